/*
 * Builds the go-to-line tool window: one field with a Go button and a status line, in a layout of
 * fixed size. Go is the default button, so Enter in the field asks as well. The window only emits
 * goAsked and leaves reading the field to its owner. open() refills the field and the status each
 * time, places the window beside its owner only on the first open, and selects the field so that
 * typing replaces it. hidden() fires only for hides that are not spontaneous.
 */
#include "platform/search/GoToLineWindow.h"

#include "platform/menus/FieldMenu.h"
#include "platform/search/ToolWindowPlace.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillon {

GoToLineWindow::GoToLineWindow(QWidget& owner) : QDialog(&owner, Qt::Tool) {
    setObjectName(QStringLiteral("goToLineWindow"));
    setWindowTitle(QStringLiteral("Go to line"));
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("line"));
    field_->setMinimumWidth(120);
    auto* label = new QLabel(QStringLiteral("&Line, or line:column:"));
    label->setBuddy(field_);
    auto* go = new QPushButton(QStringLiteral("&Go"));
    go->setObjectName(QStringLiteral("go"));
    go->setDefault(true);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("status"));
    // The status is shown as plain text, so it is displayed as written.
    status_->setTextFormat(Qt::PlainText);
    grid->addWidget(label, 0, 0);
    grid->addWidget(field_, 0, 1);
    grid->addWidget(go, 0, 2);
    grid->addWidget(status_, 1, 0, 1, 3);

    connect(go, &QPushButton::clicked, this, &GoToLineWindow::goAsked);
    giveFieldItsOwnKeys(*field_);
}

void GoToLineWindow::open(const QString& typed, const QString& status) {
    field_->setText(typed);
    setStatus(status);
    if (!placed_) {
        // The size is settled before placing, so placeBeside() works from the real size.
        adjustSize();
        placeBeside(*this, *parentWidget());
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
    field_->setFocus();
    field_->selectAll();
}

QString GoToLineWindow::typed() const {
    return field_->text();
}

void GoToLineWindow::setStatus(const QString& text) {
    status_->setText(text);
}

QString GoToLineWindow::status() const {
    return status_->text();
}

void GoToLineWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) {
        emit hidden();
    }
}

} // namespace quillon
