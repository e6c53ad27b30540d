#include "platform/application/Application.h"

#include "core/ErrorReport.h"
#include "platform/application/ActivationTracker.h"
#include "platform/base/MainForm.h"
#include "platform/base/QtStrings.h"
#include "platform/dialogs/QtDialogService.h"
#include "platform/menus/ShortcutDispatcher.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace quillon {

namespace {
// The live Application, or null when none exists.
Application* current = nullptr;
}

// Becomes the single program instance: it installs the Qt dialog service, the detached shell, the
// failure report and font substitutions, then adds both event filters to qApp, so a QApplication
// must already exist. The destructor undoes each step and clears the instance.
Application::Application()
    : shortcuts_(std::make_unique<ShortcutDispatcher>())
    , activations_(std::make_unique<ActivationTracker>()) {
    // Only one Application may exist at a time; the check runs only in debug builds.
    Q_ASSERT(current == nullptr);
    current = this;
    installDialogService(std::make_unique<QtDialogService>());
    installShell(std::make_unique<DetachedProcessShell>());
    setFailureReport([this](const char* message) { reportException(message); });
    // The windows name the Windows fonts they were drawn with; these look closest here.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("System"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Terminal"), {QStringLiteral("Liberation Mono"),
                                                            QStringLiteral("DejaVu Sans Mono")});
    qApp->installEventFilter(activations_.get());
    // In Qt the filter installed last runs first, so the shortcut dispatcher sees each event
    // before the activation tracker.
    qApp->installEventFilter(shortcuts_.get());
}

Application::~Application() {
    qApp->removeEventFilter(shortcuts_.get());
    qApp->removeEventFilter(activations_.get());
    // The report captures this, so it is cleared before the object goes away.
    setFailureReport({});
    forgetMainForm();
    installShell(nullptr);
    installDialogService(nullptr);
    current = nullptr;
}

Application& Application::instance() {
    Q_ASSERT(current != nullptr);
    return *current;
}

void Application::setTitle(const QString& title) {
    // Not the display name: Qt would add that to every window title on X11.
    title_ = title;
    QApplication::setApplicationName(title);
}

QWidget* Application::previousActiveWindow() const {
    return activations_->previous();
}

void Application::setMainForm(QWidget* form) {
    offerMainForm(form);
}

QWidget* Application::mainForm() const {
    return quillon::mainForm();
}

// Nothing may escape: the function is noexcept, so a throw from formatting or the dialog would end
// the program. The active window may be null.
void Application::reportException(const char* message) noexcept {
    try {
        const auto text = errorReportText(message);
        dialogService().reportError(QApplication::activeWindow(), quillon::toQString(text));
    } catch (...) {
        // The report itself failed; nothing is left to tell the person with.
    }
}

} // namespace quillon
