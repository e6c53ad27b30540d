#pragma once

class QKeyEvent;
class QPlainTextEdit;

namespace quillon {

// Backspace at the start of a list item (before or after its label), or Delete at the end of the
// paragraph before one, joins the item to the paragraph before it as a word processor does: the
// item's label goes, its text follows the paragraph's, and one Undo gives both back. True when
// the key was taken.
bool joinListItemOnKey(QPlainTextEdit& editor, const QKeyEvent& key);

} // namespace quillon
