#pragma once

class QWidget;

namespace quillon {

// Moves a small tool window beside its owner's window, on its right where the screen has room,
// else on the side with more room, against the screen's edge, so that it covers as little of the
// owner's text as it can.
void placeBeside(QWidget& window, const QWidget& owner);

} // namespace quillon
