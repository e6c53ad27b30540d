/*
 * Turns Ctrl with the wheel over the editor's viewport, and Ctrl with the plus, equals, minus or 0
 * key in the window, into zoom steps on a TRichEdit. A single filter object, owned by the window,
 * watches both the window and the viewport. Wheel events count only when they come from the
 * viewport, and key presses only when they come from anywhere else.
 */
#include "platform/editor/EditorZoom.h"

#include "platform/editor/TRichEdit.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace quillon {

namespace {

// One step for each notch of a wheel; a touchpad's smaller turns add up to one.
constexpr int notch = 120;

class ZoomKeysAndWheel final : public QObject {
public:
    ZoomKeysAndWheel(QWidget& window, TRichEdit& editor) : QObject(&window), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel && watched == editor_.viewport()) {
            return onWheel(*static_cast<QWheelEvent*>(event));
        }
        if (event->type() == QEvent::KeyPress && watched != editor_.viewport()) {
            return onKey(*static_cast<const QKeyEvent*>(event));
        }
        return false;
    }

private:
    bool onWheel(QWheelEvent& wheel) {
        if ((wheel.modifiers() & Qt::ControlModifier) == 0) {
            // Turning without Ctrl drops any partial turn, so the next Ctrl turn starts counting
            // from zero.
            turned_ = 0;
            return false;
        }
        turned_ += wheel.angleDelta().y();
        // Touchpad deltas 50, 50, 50 reach 150, giving one step with 30 left over; division
        // truncates toward zero, so -150 gives -1 step and keeps -30.
        const int steps = turned_ / notch;
        turned_ -= steps * notch;
        if (steps != 0) {
            editor_.SetZoom(editor_.Zoom() + steps);
        }
        // Accepted even before a whole step has built up, so the viewport does not scroll
        // meanwhile.
        wheel.accept();
        return true;
    }

    bool onKey(const QKeyEvent& key) {
        // Shift and keypad are ignored so that plus typed with Shift or on the keypad still
        // counts; any other modifier alongside Ctrl declines the key.
        const Qt::KeyboardModifiers modifiers =
            key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (modifiers != Qt::ControlModifier) {
            return false;
        }
        switch (key.key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            editor_.SetZoom(editor_.Zoom() + 1);
            return true;
        case Qt::Key_Minus:
            editor_.SetZoom(editor_.Zoom() - 1);
            return true;
        case Qt::Key_0:
            editor_.SetZoom(0);
            return true;
        default:
            return false;
        }
    }

    TRichEdit& editor_;
    int turned_ = 0;
};

} // namespace

void zoomWithKeysAndWheel(QWidget& window, TRichEdit& editor) {
    // The window is the filter's parent and deletes it, so nothing here frees it.
    auto* filter = new ZoomKeysAndWheel(window, editor);
    window.installEventFilter(filter);
    editor.viewport()->installEventFilter(filter);
}

} // namespace quillon
