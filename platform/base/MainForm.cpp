/*
 * Holds the main window in one function-local QPointer, so the first form offered stays until it
 * is forgotten or destroyed.
 */
#include "platform/base/MainForm.h"

#include <QPointer>
#include <QWidget>

namespace quillon {

namespace {
QPointer<QWidget>& current() {
    static QPointer<QWidget> form;
    return form;
}
} // namespace

QWidget* mainForm() {
    return current();
}

void offerMainForm(QWidget* form) {
    // Later offers are ignored.
    if (current() == nullptr) {
        current() = form;
    }
}

void forgetMainForm() {
    current() = nullptr;
}

} // namespace quillon
