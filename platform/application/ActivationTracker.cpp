/*
 * Application-wide filter: when a top-level window other than the current one is activated, the
 * current one becomes previous. QPointer makes a destroyed window read as null, and events always
 * pass on.
 */
#include "platform/application/ActivationTracker.h"

#include <QEvent>

namespace quillon {

bool ActivationTracker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window != current_) {
            previous_ = current_;
            current_ = window;
        }
    }
    return false;
}

} // namespace quillon
