#pragma once

class QWidget;

namespace quillon {

class TRichEdit;

// Lets Ctrl+wheel over `editor`, and Ctrl++ (or Ctrl+=), Ctrl+- and Ctrl+0 in `window`, show the
// editor's text larger, smaller and at its own size again (TRichEdit::SetZoom). Keys a menu
// item takes never get here.
void zoomWithKeysAndWheel(QWidget& window, TRichEdit& editor);

} // namespace quillon
