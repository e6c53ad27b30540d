#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace quillon {

class ToolRun;

// Starts external programs. The real one starts them detached; tests record what was asked.
class Shell {
public:
    virtual ~Shell() = default;
    // Starts `program` with `arguments` in `folder` (the current one when empty), without a shell
    // and without waiting. Reports nothing when the program cannot be started.
    virtual void start(const QString& program, const QStringList& arguments,
                       const QString& folder) = 0;
    // Starts `program` with `parameters` as its one argument, none when it is empty.
    void execute(const QString& program, const QString& parameters, const QString& folder);
};

// The shell external programs are started through, installed by the application (the detached
// one) or by a test (one that records).
Shell& installedShell();
// Installs `shell` in place of the current one, which is given back.
std::unique_ptr<Shell> installShell(std::unique_ptr<Shell> shell);

// Starts each program as a ToolRun: in a session of its own, never waited for, and left running
// when the editor ends. Each run, started or not, goes to the viewer that shows the tools'
// output; while there is none, runs that started are kept here until they end.
class DetachedProcessShell final : public Shell {
public:
    using Viewer = std::function<void(std::unique_ptr<ToolRun>)>;

    DetachedProcessShell();
    ~DetachedProcessShell() override;

    // The one viewer of all shells; an empty function removes it.
    static void setViewer(Viewer viewer);

    void start(const QString& program, const QStringList& arguments,
               const QString& folder) override;

private:
    std::vector<std::unique_ptr<ToolRun>> unwatched_;
};

} // namespace quillon

// The shell-execution routine the build commands call. The show command is accepted for the
// callers' sake; every program is shown normally.
void ShellExecute(const QString& file, const QString& parameters, const QString& folder = {},
                  int showCommand = 5);
