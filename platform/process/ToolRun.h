#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace quillon {

// How a tool ended.
struct ToolEnd {
    enum class Kind { Exited, Signalled };
    Kind kind = Kind::Exited;
    // The exit status, or the number of the signal that ended it.
    int code = 0;
    qint64 elapsedMs = 0;
};

// One start of an external tool: the program runs in a session of its own (so it is a process
// group that can be stopped as a whole), with no terminal and an empty standard input, and its
// standard output and error come through one pipe, so they arrive in the order it wrote them.
// Nothing here ever waits for the tool.
class ToolRun final : public QObject {
    Q_OBJECT

public:
    // Starts `program` (searched for on PATH when it names no folder) with `arguments` in
    // `folder` (the current one when empty).
    ToolRun(QString program, QStringList arguments, QString folder);
    // A tool still running is left running: only this end of the pipe is closed. It ignores the
    // broken pipe, so it can still finish its work after the editor has gone.
    ~ToolRun() override;
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    const QString& program() const { return program_; }
    const QStringList& arguments() const { return arguments_; }
    const QString& folder() const { return folder_; }
    bool started() const { return pid_ > 0; }
    // Why the program could not be started; empty when it was.
    const QString& startError() const { return startError_; }
    bool running() const { return started() && !ended_; }
    // Whether the tool or any process of its group still runs: what it started may outlive it.
    bool groupRunning() const { return started() && !groupEnded_; }
    pid_t pid() const { return pid_; }

    // Asks every process of the tool's group to end, and kills those still running two seconds
    // later, whether the tool itself is among them or has ended already.
    void stop();

signals:
    void output(const QByteArray& bytes);
    // After the last output. groupRunning() tells whether what the tool started still runs.
    void finished(const quillon::ToolEnd& end);
    // After finished, once no process of the tool's group runs any more.
    void groupEnded();

private:
    void start();
    // Reads one piece; false when there was nothing to read.
    bool readOutput();
    void closeOutput();
    void reap();
    // Looks for a process of the ended tool's group that still runs and watches it; true while
    // there is one.
    bool watchGroup();
    void groupWatched();

    QString program_;
    QStringList arguments_;
    QString folder_;
    QString startError_;
    pid_t pid_ = -1;
    int outputFd_ = -1;
    int exitFd_ = -1;
    bool ended_ = false;
    bool groupEnded_ = false;
    QElapsedTimer clock_;
    std::unique_ptr<QSocketNotifier> outputNotifier_;
    std::unique_ptr<QSocketNotifier> exitNotifier_;
    // Where the kernel has no process descriptors, the end is looked for now and then.
    QTimer* exitPoll_ = nullptr;
    // A process of the group that outlives the tool, watched until it ends.
    int memberFd_ = -1;
    std::unique_ptr<QSocketNotifier> memberNotifier_;
    QTimer* groupPoll_ = nullptr;
};

} // namespace quillon
