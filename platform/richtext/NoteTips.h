#pragma once

class QPlainTextEdit;

namespace quillon {

// Shows the text of a footnote or endnote in a tooltip while the mouse rests on its number (or
// on the raised mark of its own it is given) in `editor`'s rich document.
void showNotesOnHover(QPlainTextEdit& editor);

} // namespace quillon
