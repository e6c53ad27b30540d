#pragma once

#include <QPointF>
#include <optional>

class QPlainTextEdit;
class QString;

namespace quillon {

struct CellPlace;

// Lets the tables of `editor`'s rich document be edited as text. A click in a cell puts the caret
// in it; typed and pasted text, Backspace, Delete and Enter change that cell's text only, and
// each change is one step Undo gives back, the table with its layout. The arrow keys, Home and
// End move in the cell and on to the cells around it, and out of the table past its edges; a
// click outside the table, Escape or a key with Ctrl other than Ctrl+V leaves the cell. A
// selection that holds a table's anchor holds the whole table: deleting it deletes the table.
void editTableCellsIn(QPlainTextEdit& editor);

// Puts `text` into the cell being edited in `editor`, at its caret; false when none is.
bool insertIntoEditedCell(QPlainTextEdit& editor, const QString& text);

// Where the caret at `place` in a cell of the table whose anchor is at `anchor` shows in
// `editor`'s viewport: the middle of the caret, where a click puts it there. Empty when no table
// is there or its line is not laid out.
std::optional<QPointF> cellPlaceShownAt(QPlainTextEdit& editor, int anchor, const CellPlace& place);

} // namespace quillon
