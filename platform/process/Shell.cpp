/*
 * Keeps one process-wide Shell in a static that installShell swaps and installedShell returns. The
 * viewer is also a single static, which setViewer replaces for all DetachedProcessShell objects.
 * start builds a ToolRun and hands it to the viewer. Without a viewer, it keeps only runs that
 * started, and drops ended ones each time it is called.
 */
#include "platform/process/Shell.h"

#include "platform/process/ToolRun.h"

#include <algorithm>

namespace quillon {

namespace {

std::unique_ptr<Shell>& installed() {
    static std::unique_ptr<Shell> shell;
    return shell;
}

DetachedProcessShell::Viewer& viewer() {
    static DetachedProcessShell::Viewer instance;
    return instance;
}

} // namespace

Shell& installedShell() {
    // A Shell must be installed before the first call; only debug builds check this.
    Q_ASSERT(installed() != nullptr);
    return *installed();
}

std::unique_ptr<Shell> installShell(std::unique_ptr<Shell> shell) {
    // The previous shell, possibly null, is returned to the caller.
    std::swap(installed(), shell);
    return shell;
}

DetachedProcessShell::DetachedProcessShell() = default;
DetachedProcessShell::~DetachedProcessShell() = default;

void DetachedProcessShell::setViewer(Viewer newViewer) {
    viewer() = std::move(newViewer);
}

void Shell::execute(const QString& program, const QString& parameters, const QString& folder) {
    // The parameters are passed as one argument and never split: "-a -b" reaches the program as a
    // single argument.
    start(program, parameters.isEmpty() ? QStringList() : QStringList{parameters}, folder);
}

void DetachedProcessShell::start(const QString& program, const QStringList& arguments,
                                 const QString& folder) {
    if (program.isEmpty()) {
        return;
    }
    auto run = std::make_unique<ToolRun>(program, arguments, folder);
    if (viewer()) {
        viewer()(std::move(run));
        return;
    }
    // Ended runs are pruned only when the next program starts, so they stay here until then.
    std::erase_if(unwatched_, [](const auto& kept) { return !kept->running(); });
    // Without a viewer, a run that failed to start is destroyed here and its start error is lost.
    if (run->started()) {
        unwatched_.push_back(std::move(run));
    }
}

} // namespace quillon

void ShellExecute(const QString& file, const QString& parameters, const QString& folder,
                  int showCommand) {
    Q_UNUSED(showCommand);
    quillon::installedShell().execute(file, parameters, folder);
}
