/*
 * Turns a label into a picture that can be pressed: the mouse, the keyboard and a screen reader
 * each end in Click, which emits OnClick. A left press is only accepted, and the click comes on
 * the release, and only when the release is inside the widget, so dragging off cancels it. Space
 * arms spaceDown_ when pressed and clicks when let go; losing focus disarms it. The first TImage
 * built installs a Qt accessibility factory that gives each TImage a button interface with the
 * press action.
 */
#include "platform/windows/TImage.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

namespace quillon {

namespace {

class AccessibleImage final : public QAccessibleWidget {
public:
    explicit AccessibleImage(TImage* image) : QAccessibleWidget(image, QAccessible::Button) {}

    QStringList actionNames() const override {
        // The press action is added to the actions the base class already offers.
        return QAccessibleWidget::actionNames() << pressAction();
    }

    // As Qt's buttons do, the press comes once the reader's request has been answered: what it
    // starts may ask a question of its own.
    void doAction(const QString& actionName) override {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        QPointer<TImage> image = static_cast<TImage*>(widget());
        // With image as the context object, Qt drops the call if the picture is deleted first.
        QTimer::singleShot(0, image, [image] { image->Click(); });
    }

    // No shortcut is reported for any action.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* accessibleImage(const QString& className, QObject* object) {
    if (className == QLatin1String(TImage::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new AccessibleImage(static_cast<TImage*>(object));
    }
    return nullptr;
}

bool isPlain(const QKeyEvent& event) {
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TImage::TImage(QWidget* parent) : QLabel(parent) {
    // A function-local static runs its initializer once, so the factory is installed a single time
    // per process.
    [[maybe_unused]] static const bool readable = [] {
        QAccessible::installFactory(accessibleImage);
        return true;
    }();
    // Both Tab and a click give it the keyboard.
    setFocusPolicy(Qt::StrongFocus);
}

void TImage::Click() {
    emit OnClick();
}

void TImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Accepting the press makes the release come to this widget as well.
        event->accept();
    } else {
        QLabel::mousePressEvent(event);
    }
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (rect().contains(event->position().toPoint())) {
        Click();
    }
}

// Return presses at once; Space, as on a button, when it is let go.
void TImage::keyPressEvent(QKeyEvent* event) {
    if (isPlain(*event) && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        Click();
        return;
    }
    if (isPlain(*event) && event->key() == Qt::Key_Space) {
        event->accept();
        // Held Space sends repeated presses; only the first one arms, so holding it gives one
        // click.
        if (!event->isAutoRepeat()) {
            spaceDown_ = true;
        }
        return;
    }
    QLabel::keyPressEvent(event);
}

void TImage::keyReleaseEvent(QKeyEvent* event) {
    // Repeated releases while Space is held are ignored; only the real release clicks.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceDown_) {
        spaceDown_ = false;
        event->accept();
        Click();
        return;
    }
    QLabel::keyReleaseEvent(event);
}

void TImage::focusOutEvent(QFocusEvent* event) {
    // Without this, a Space released after the keyboard has moved away would still click once
    // focus comes back.
    spaceDown_ = false;
    QLabel::focusOutEvent(event);
}

void TImage::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    // The style shows it as on its own controls: once the keyboard has moved in the window.
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // The style is given the widget's own background, so it can draw a frame that shows against
    // it.
    frame.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

} // namespace quillon
