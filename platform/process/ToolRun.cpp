/*
 * Runs one external tool and reports its output and its end. start forks; the child calls setsid,
 * points stdin at /dev/null and both output streams into one pipe, then execs. A second
 * close-on-exec pipe carries back the errno of a failed exec. In the parent, a notifier reads the
 * output pipe in bounded pieces, and exit is detected either by a process descriptor or by a 50 ms
 * timer. reap collects the status and drains the remaining output before emitting finished. It
 * then watches any process of the group that is still running, by descriptor or by a 250 ms timer,
 * and emits groupEnded once none is left.
 */
#include "platform/process/ToolRun.h"

#include "platform/files/SafeFile.h"
#include "platform/process/ProcessGroup.h"

#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quillon {

namespace {

// The most read at once, so a tool that writes without pause cannot hold up the event loop.
constexpr qsizetype readLimit = 64 * 1024;
// How long a stopped tool gets to end by itself before it is killed.
constexpr int stopGraceMs = 2000;
// How often a group whose processes cannot be watched is looked at.
constexpr int groupPollMs = 250;

// Resets the descriptor to -1, so closing the same one twice does nothing.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
    }
    fd = -1;
}

// Returns -1 when the call is not available at build time or fails; callers then fall back to
// polling.
int openProcessFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

// A name with a slash is used as given; execv runs after chdir, so a relative path is taken from
// `folder`. An empty result means the program was not found on PATH.
QString resolvedProgram(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        return program;
    }
    return QStandardPaths::findExecutable(program);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void execChild(const char* path, char* const* argv, const char* folder, int outputFd,
                            int inputFd, int errorFd) {
    ::setsid();
    // The tool ignores SIGPIPE so that it survives when the editor closes the read end.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    // The child inherits the parent's blocked signals, and they would stay blocked across exec.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Descriptors some library opened without close-on-exec must not reach the tool.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // dup2 clears close-on-exec on descriptors 0 to 2, so these are the only pipe ends the tool
    // gets. A failed dup2 or chdir also falls through to the error report.
    if (::dup2(inputFd, STDIN_FILENO) >= 0 && ::dup2(outputFd, STDOUT_FILENO) >= 0 &&
        ::dup2(outputFd, STDERR_FILENO) >= 0 && (folder == nullptr || ::chdir(folder) == 0)) {
        ::execv(path, argv);
    }
    // The parent reads exactly sizeof(int) bytes from the error pipe; exit status 127 follows.
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(errorFd, &error, sizeof error);
    ::_exit(127);
}

} // namespace

// On failure startError_ is set and pid_ stays -1, so started() is false.
ToolRun::ToolRun(QString program, QStringList arguments, QString folder)
    : program_(std::move(program)), arguments_(std::move(arguments)), folder_(std::move(folder)) {
    start();
}

ToolRun::~ToolRun() {
    closeFd(outputFd_);
    closeFd(exitFd_);
    // The member notifier is dropped before its descriptor is closed.
    memberNotifier_.reset();
    closeFd(memberFd_);
}

void ToolRun::start() {
    const QString path = resolvedProgram(program_);
    if (path.isEmpty()) {
        startError_ = QString::fromLocal8Bit(std::strerror(ENOENT));
        return;
    }
    const QByteArray pathBytes = QFile::encodeName(path);
    // argv[0] is the program as given, not the resolved path.
    std::vector<QByteArray> argumentBytes{QFile::encodeName(program_)};
    for (const QString& argument : arguments_) {
        argumentBytes.push_back(argument.toUtf8());
    }
    // argv points into argumentBytes, which must not change until after the fork.
    std::vector<char*> argv;
    for (QByteArray& bytes : argumentBytes) {
        argv.push_back(bytes.data());
    }
    argv.push_back(nullptr);
    const QByteArray folderBytes = QFile::encodeName(folder_);

    std::array<int, 2> outputPipe{-1, -1};
    std::array<int, 2> errorPipe{-1, -1};
    // Every descriptor is close-on-exec, so a failure path needs to close only what was actually
    // opened.
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || ::pipe2(outputPipe.data(), O_CLOEXEC) != 0 ||
        ::pipe2(errorPipe.data(), O_CLOEXEC) != 0) {
        startError_ = QString::fromLocal8Bit(std::strerror(errno));
        for (int fd : {input, outputPipe[0], outputPipe[1], errorPipe[0], errorPipe[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return;
    }
    // The clock starts before fork, so elapsedMs includes the tool's startup.
    clock_.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        execChild(pathBytes.constData(), argv.data(),
                  folderBytes.isEmpty() ? nullptr : folderBytes.constData(), outputPipe[1], input,
                  errorPipe[1]);
    }
    // errno is taken before the close calls that follow can change it.
    const int forkError = errno;
    ::close(input);
    ::close(outputPipe[1]);
    ::close(errorPipe[1]);
    if (pid < 0) {
        startError_ = QString::fromLocal8Bit(std::strerror(forkError));
        ::close(outputPipe[0]);
        ::close(errorPipe[0]);
        return;
    }
    // The pipe closes when exec succeeds; only a failed start writes into it, at once.
    int childError = 0;
    // Blocks until exec succeeds, which closes the error pipe and makes read return 0, or until
    // the child writes its errno.
    const ssize_t got =
        retryingOnInterrupt([&] { return ::read(errorPipe[0], &childError, sizeof childError); });
    ::close(errorPipe[0]);
    // A child that failed calls _exit at once, so this blocking waitpid is short; it reaps the
    // child so no zombie is left.
    if (got == sizeof childError) {
        ::waitpid(pid, nullptr, 0);
        ::close(outputPipe[0]);
        startError_ = QString::fromLocal8Bit(std::strerror(childError));
        return;
    }

    // pid_ is set only after exec is known to have succeeded.
    pid_ = pid;
    outputFd_ = outputPipe[0];
    ::fcntl(outputFd_, F_SETFL, ::fcntl(outputFd_, F_GETFL) | O_NONBLOCK);
    outputNotifier_ = std::make_unique<QSocketNotifier>(outputFd_, QSocketNotifier::Read);
    connect(outputNotifier_.get(), &QSocketNotifier::activated, this, [this] { readOutput(); });

    // The descriptor becomes readable when the tool exits.
    exitFd_ = openProcessFd(pid_);
    if (exitFd_ >= 0) {
        ::fcntl(exitFd_, F_SETFD, FD_CLOEXEC);
        exitNotifier_ = std::make_unique<QSocketNotifier>(exitFd_, QSocketNotifier::Read);
        connect(exitNotifier_.get(), &QSocketNotifier::activated, this, &ToolRun::reap);
    } else {
        exitPoll_ = new QTimer(this);
        connect(exitPoll_, &QTimer::timeout, this, &ToolRun::reap);
        exitPoll_->start(50);
    }
}

// Reads at most readLimit (64 KiB) per call and returns true only when bytes arrived.
bool ToolRun::readOutput() {
    if (outputFd_ < 0) {
        return false;
    }
    QByteArray bytes(readLimit, Qt::Uninitialized);
    const ssize_t got = retryingOnInterrupt(
        [&] { return ::read(outputFd_, bytes.data(), static_cast<size_t>(bytes.size())); });
    if (got > 0) {
        bytes.truncate(got);
        emit output(bytes);
        return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return false;
    }
    // The end of the output; the tool itself may still be running.
    closeOutput();
    return false;
}

void ToolRun::closeOutput() {
    outputNotifier_.reset();
    closeFd(outputFd_);
}

void ToolRun::reap() {
    // Guards against several wakeups from the notifier or the poll timer.
    if (ended_) {
        return;
    }
    int status = 0;
    const pid_t got = retryingOnInterrupt([&] { return ::waitpid(pid_, &status, WNOHANG); });
    // 0 means the tool is still running: a spurious wakeup or a poll tick.
    if (got == 0) {
        return;
    }
    ended_ = true;
    exitNotifier_.reset();
    closeFd(exitFd_);
    if (exitPoll_ != nullptr) {
        exitPoll_->stop();
    }
    // What the tool wrote before it ended is still in the pipe; whatever something it left
    // behind writes later is not its output.
    for (int reads = 0; reads < 64 && readOutput(); ++reads) {
    }
    closeOutput();
    ToolEnd end;
    // A failed waitpid (got < 0) is reported as exit code 0.
    if (got > 0 && WIFSIGNALED(status)) {
        end.kind = ToolEnd::Kind::Signalled;
        end.code = WTERMSIG(status);
    } else {
        end.code = got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }
    end.elapsedMs = clock_.elapsed();
    // Set before finished is emitted, so handlers of finished already see the right
    // groupRunning().
    groupEnded_ = !watchGroup();
    emit finished(end);
    if (groupEnded_) {
        emit groupEnded();
    }
}

bool ToolRun::watchGroup() {
    memberNotifier_.reset();
    closeFd(memberFd_);
    // The tool's pid doubles as the group id because setsid made the tool the group leader.
    const pid_t member = runningMemberOf(pid_);
    // 0 means no process of the group is left. -1 means a process may be left but cannot be
    // identified, so the code below falls back to polling.
    if (member == 0) {
        if (groupPoll_ != nullptr) {
            groupPoll_->stop();
        }
        return false;
    }
    // The process found may end at any moment, even before it is watched; then the group is
    // looked at again.
    memberFd_ = member > 0 ? openProcessFd(member) : -1;
    if (memberFd_ >= 0) {
        ::fcntl(memberFd_, F_SETFD, FD_CLOEXEC);
        memberNotifier_ = std::make_unique<QSocketNotifier>(memberFd_, QSocketNotifier::Read);
        // When this member ends, groupWatched searches again for another one.
        connect(memberNotifier_.get(), &QSocketNotifier::activated, this, &ToolRun::groupWatched);
        if (groupPoll_ != nullptr) {
            groupPoll_->stop();
        }
        return true;
    }
    if (groupPoll_ == nullptr) {
        groupPoll_ = new QTimer(this);
        connect(groupPoll_, &QTimer::timeout, this, &ToolRun::groupWatched);
    }
    // Polling is used both when process descriptors are unavailable and when the member could not
    // be identified.
    groupPoll_->start(groupPollMs);
    return true;
}

void ToolRun::groupWatched() {
    // groupEnded_ ensures groupEnded is emitted once, whether reap or this method sees the group
    // end first.
    if (!groupEnded_ && !watchGroup()) {
        groupEnded_ = true;
        emit groupEnded();
    }
}

void ToolRun::stop() {
    // The negative pid signals the whole group; nothing is sent when the group has already ended.
    if (!groupRunning()) {
        return;
    }
    ::kill(-pid_, SIGTERM);
    // The timer uses this as its context, so destroying the run cancels the kill.
    QTimer::singleShot(stopGraceMs, this, [this] {
        // A group that ended within the grace period is not sent SIGKILL.
        if (groupRunning()) {
            ::kill(-pid_, SIGKILL);
        }
    });
}

} // namespace quillon
