#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace quillon {
class TRichEdit;
}

// A word typed into a table cell as a person would: a click at the end of the cell's text, then
// the word's keys.
namespace quillon::tools {

// The cell a word was typed into, and its text before and after, as the document holds it
// (paragraphs separated by '\n').
struct TypedCell {
    int table = 0; // the tables of the document counted from 0, those the editor shows
    int row = 0;
    int cell = 0;
    QString before;
    QString after;
};

// Why no word was typed into a cell.
struct NoCell {
    QString why;
    bool hasTable = false;
};

// Types `word` at the end of the first cell, in the document's order, that holds text and that
// the editor edits (a cell that holds a nested table or a note's mark it does not); in a document
// whose tables hold no text, into the first empty cell the editor edits.
std::variant<TypedCell, NoCell> typeIntoFirstCell(TRichEdit& editor, const QString& word);

} // namespace quillon::tools
