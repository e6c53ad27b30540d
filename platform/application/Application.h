#pragma once

#include "platform/base/HandlerGuard.h"
#include "platform/dialogs/DialogService.h"
#include "platform/process/Shell.h"

#include <QObject>
#include <QString>
#include <memory>
#include <utility>

class QWidget;

namespace quillon {

class ActivationTracker;
class ShortcutDispatcher;

// The program-wide application object: its title, the dialogs and shell it uses, the keyboard
// shortcut dispatcher, and the report of failures that end handlers. While it lives, the Qt
// dialogs and the detached shell are installed unless something else is.
class Application final {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& instance();

    void setTitle(const QString& title);
    const QString& title() const { return title_; }

    // The first form created becomes the main form.
    void setMainForm(QWidget* form);
    QWidget* mainForm() const;

    // The window of the program that was active before the current one.
    QWidget* previousActiveWindow() const;

    DialogService& dialogs() { return dialogService(); }
    void setDialogs(std::unique_ptr<DialogService> dialogs) {
        installDialogService(std::move(dialogs));
    }
    Shell& shell() { return installedShell(); }
    void setShell(std::unique_ptr<Shell> shell) { installShell(std::move(shell)); }

    // Runs a handler; any failure it raises ends it and is shown by the default report.
    template <typename Handler> void guard(Handler&& handler) noexcept {
        quillon::guard(std::forward<Handler>(handler));
    }

    void reportException(const char* message) noexcept;

private:
    QString title_;
    std::unique_ptr<ShortcutDispatcher> shortcuts_;
    std::unique_ptr<ActivationTracker> activations_;
};

} // namespace quillon
