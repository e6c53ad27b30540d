#pragma once

class QMimeData;
class QTextCursor;

namespace quillon {

// Copies between the rich editors of this program keep what the copied text alone cannot: its
// formats and islands (pictures, tables, footnotes). The clipboard holds the text shown, for other
// programs, and a mark naming the selection kept here; a paste that finds the mark of one of the
// latest copies inserts that selection instead of the text.
void addRichSelection(QMimeData& data, const QTextCursor& selection);

// Inserts, in place of the cursor's selection, the selection kept for `data`; false when `data`
// holds none of the latest copies of this program.
bool insertRichSelection(QTextCursor& cursor, const QMimeData& data);

} // namespace quillon
