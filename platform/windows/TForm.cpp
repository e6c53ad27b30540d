/*
 * Carries Qt's window events into the form's own handlers, and adds modal showing and the keys of
 * a dialog. ShowModal runs a nested event loop that the hidden signal ends, and closeModal stores
 * the result that ShowModal then returns. A show made by the program sets activationPending_, and
 * the next WindowActivate uses it up. That way a fresh showing counts as an activation even when
 * the window active before was one of the form's own.
 */
#include "platform/windows/TForm.h"

#include "core/Failure.h"
#include "core/Messages.h"
#include "platform/application/Application.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>

namespace quillon {

TForm::TForm(QWidget* parent) : QMainWindow(parent) {
    Application::instance().setMainForm(this);
}

void TForm::closeModal(ModalResult result) {
    modalResult_ = result;
    close();
}

void TForm::Show() {
    // Activating a window that is already active brings no new WindowActivate, so FormActivate is
    // called here directly.
    if (isVisible() && isActiveWindow()) {
        Application::instance().guard([this] { FormActivate(); });
        raise();
        return;
    }
    show();
    raise();
    activateWindow();
}

ModalResult TForm::ShowModal() {
    if (isVisible()) {
        // Qt applies modality when a window is shown, so a form already visible is refused.
        throw Failure(std::string(messages::cannotMakeVisibleWindowModal));
    }
    // Resetting this keeps a result from an earlier showing out of this one.
    modalResult_ = ModalResult::None;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // A close hides the form, so hidden is what ends the loop.
    const auto connection = connect(this, &TForm::hidden, &loop, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    loop.exec();
    disconnect(connection);
    // Back to modeless, so that a later Show does not block other windows.
    setWindowModality(Qt::NonModal);
    // Closed by its close box, by Escape or by close() without closeModal: this counts as Cancel.
    if (modalResult_ == ModalResult::None) {
        modalResult_ = ModalResult::Cancel;
    }
    return modalResult_;
}

bool TForm::isOwnWindow(const QWidget* window) const {
    // Walks up the parents, so a null window (nothing was active) gives false.
    for (const QWidget* w = window; w != nullptr; w = w->parentWidget()) {
        if (w == this) {
            return true;
        }
    }
    return false;
}

bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        const bool fromElsewhere = !isOwnWindow(Application::instance().previousActiveWindow());
        // activationPending_ makes the first activation after a show count, even when it comes
        // back from one of the form's own windows.
        if (activationPending_ || fromElsewhere) {
            activationPending_ = false;
            Application::instance().guard([this] { FormActivate(); });
        }
    }
    return QMainWindow::event(event);
}

void TForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore, and do not count as
    // showing the form.
    if (!event->spontaneous()) {
        activationPending_ = true;
        Application::instance().guard([this] { FormShow(); });
    }
}

void TForm::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // A minimize hides spontaneously, and it must not end ShowModal's loop.
    if (!event->spontaneous()) {
        emit hidden();
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    Application::instance().guard([this] { FormClose(); });
    QMainWindow::closeEvent(event);
}

void TForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Application::instance().guard([this] { FormResize(); });
}

void TForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // Maximizing, minimizing and restoring change the size without always sending a resize, so
        // they reach FormResize here too.
        Application::instance().guard([this] { FormResize(); });
    }
}

void TForm::SetCancelButton(QAbstractButton* button) {
    cancelButton_ = button;
}

QPushButton* TForm::buttonForReturn() const {
    // A push button that has the keyboard and is not the default one leaves Return to its form.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused != nullptr) {
        // A disabled push button with the keyboard takes Return away, and the default button is
        // not tried.
        return focused->isEnabled() ? focused : nullptr;
    }
    const auto buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        // Buttons of the form's child windows are skipped by the window() test.
        if (button->isDefault() && button->window() == this && button->isVisible() &&
            button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

// Only keys that the control with the keyboard did not take come here: an editor keeps Return
// for its line breaks.
void TForm::keyPressEvent(QKeyEvent* event) {
    // Keypad Enter carries KeypadModifier, which is masked so that it still counts as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (QPushButton* button = buttonForReturn()) {
            event->accept();
            button->click();
            return;
        }
    }
    if (plain && event->key() == Qt::Key_Escape) {
        // A QPointer becomes null when the cancel button is deleted; without it, and without
        // SetClosedByEscape, Escape goes on to QMainWindow.
        if (cancelButton_ != nullptr && cancelButton_->isEnabled()) {
            event->accept();
            cancelButton_->click();
            return;
        }
        if (closedByEscape_) {
            event->accept();
            close();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace quillon
