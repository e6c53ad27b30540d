#include "platform/search/ToolWindowPlace.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quillon {

void placeBeside(QWidget& window, const QWidget& owner) {
    constexpr int gap = 8;
    const QRect ownerFrame = owner.frameGeometry();
    const QSize size = window.frameGeometry().size();
    const QScreen* screen = owner.screen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : ownerFrame;
    const int top = std::clamp(ownerFrame.top(), room.top(),
                               std::max(room.top(), room.bottom() + 1 - size.height()));
    const int right = ownerFrame.right() + 1 + gap;
    const int left = ownerFrame.left() - gap - size.width();
    int x = right;
    if (right + size.width() > room.right() + 1) {
        // Where the screen has no room beside the window, on the side with more room, against
        // the screen's edge: over as little of the window as can be.
        const bool leftHasMore =
            ownerFrame.left() - room.left() > room.right() - ownerFrame.right();
        x = leftHasMore ? std::max(left, room.left()) : room.right() + 1 - size.width();
    }
    window.move(x, top);
}

} // namespace quillon
