/*
 * Watches the frame a window manager draws around a top-level window and uses it to size or pin
 * that window. WindowFrameWatch hears Qt's show, move, resize and state-change events on the
 * window and, where XCB is available, X property notifications for it. A burst of these becomes
 * one check on a zero-delay timer, and the check emits changed only when the window handle's frame
 * margins differ from the last ones seen. keepOuterSize listens to that signal and sets the
 * window's own area to the outer size less the frame. makeFixedWindow sets window hints and a
 * fixed size, and installs a filter that undoes minimising, maximising and full screen.
 */
#include "platform/windows/WindowFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <memory>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
// Defined only when the XCB header exists; without it nativeEventFilter ignores every native
// event.
#define QUILLON_HAS_XCB 1
#endif

namespace quillon {

// The watch is a child of the window, so it is destroyed with it. It filters both the window's Qt
// events and every native event of the application.
WindowFrameWatch::WindowFrameWatch(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// When QCoreApplication is already gone there is no native filter left to remove.
WindowFrameWatch::~WindowFrameWatch() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool WindowFrameWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef QUILLON_HAS_XCB
    // A window manager announces its frame in a property of the window (_NET_FRAME_EXTENTS),
    // often without moving or resizing the window: no Qt event follows.
    if (window_ == nullptr || !window_->testAttribute(Qt::WA_WState_Created) ||
        eventType != QByteArrayLiteral("xcb_generic_event_t")) {
        // Checking WA_WState_Created first means winId() below is never asked of a window that has
        // no native window yet, since asking would create one.
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit of response_type marks an event sent by another client; masking it lets such
    // property notifications count as well.
    if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
        const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
        // Any property change on this window starts a check. Changes that leave the frame as it
        // was emit nothing, because check compares the margins.
        if (notice->window == static_cast<xcb_window_t>(window_->winId())) {
            checkSoon();
        }
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}

// Only the watched window's events start a check, and no event is ever consumed.
bool WindowFrameWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            checkSoon();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowFrameWatch::checkSoon() {
    // A Move and a Resize handled in the same pass give a single check. The timer's context is
    // this watch, so nothing runs once the watch is gone.
    if (checkPending_) {
        return;
    }
    checkPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before check runs, so a resize that a changed handler makes can schedule the
        // next check.
        checkPending_ = false;
        check();
    });
}

void WindowFrameWatch::check() {
    // window_ becomes null when the window is destroyed. A hidden window or one without a window
    // handle keeps its last frame_ until a later event checks again.
    if (window_ == nullptr || !window_->isVisible() || window_->windowHandle() == nullptr) {
        return;
    }
    const QMargins frame = window_->windowHandle()->frameMargins();
    // frame_ starts empty, so the first non-empty frame is told, and a window manager that reports
    // no frame never triggers changed.
    if (frame == frame_) {
        return;
    }
    frame_ = frame;
    emit changed(frame);
}

WindowFrameWatch* keepOuterSize(QWidget* window, QSize outer) {
    auto* watch = new WindowFrameWatch(window);
    // The size of the window's own area the last time it was fitted; a different size means the
    // person resized the window, which is then left as it is.
    auto fitted = std::make_shared<QSize>(outer);
    // The window is the connection's context, so the lambda is dropped along with the window.
    // fitted is shared so every call sees the last fitted size.
    QObject::connect(watch, &WindowFrameWatch::changed, window,
                     [window, outer, fitted](QMargins frame) {
                         // In these states the window manager chooses the size. fitted is left
                         // unchanged, so fitting resumes if the normal size comes back.
                         if (window->windowState() &
                             (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
                             return;
                         }
                         // Example: with outer 640×480 and a frame of 4, 24, 4, 4, the window is
                         // still 640×480, so inner becomes 632×452. If the frame later turns into
                         // 0, 30, 0, 0, inner becomes 640×450. A person's resize to 700×500 no
                         // longer matches fitted, so the size is kept.
                         if (window->size() != *fitted) {
                             return;
                         }
                         const QSize inner = outer.shrunkBy(frame);
                         *fitted = inner;
                         if (window->size() != inner) {
                             window->resize(inner);
                         }
                     });
    return watch;
}

namespace {

// The states a fixed window is never left in.
constexpr Qt::WindowStates refused =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Puts a fixed window back to its normal state whenever something minimises, maximises or
// shows it full screen.
class FixedState final : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter is installed only on a QWidget window, which makes the cast safe.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->windowState() & refused) {
                // Deferred so the window manager finishes its own change first. The state is
                // tested again because the window may be hidden or restored by then, and the
                // window as context drops the call if it is destroyed.
                QTimer::singleShot(0, window, [window] {
                    if (window->isVisible() && (window->windowState() & refused)) {
                        // Clears only the refused bits, so any others such as WindowActive are
                        // kept.
                        window->setWindowState(window->windowState() & ~refused);
                    }
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void makeFixedWindow(QWidget* window, QSize client) {
    // With CustomizeWindowHint only the listed hints apply: a title, the system menu and a close
    // button, with no minimise or maximise button.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // A fixed size sets the minimum and maximum alike, so the window cannot be resized.
    window->setFixedSize(client);
    // The filter's parent is the window, which owns and deletes it.
    window->installEventFilter(new FixedState(window));
}

} // namespace quillon
