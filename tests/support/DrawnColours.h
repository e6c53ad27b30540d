#pragma once

#include <QColor>
#include <QString>

namespace quillon {
class TRichEdit;
}

namespace quillon::test {

// The colour the editor draws the first `text` on one of its lines in, read off the painted
// view: of the token colours and the editor's text colour, the one the inked pixels there
// (glyphs' edges are blends with the background) lean to. Invalid for the editor's own text
// colour; magenta when no such text is shown on one line.
QColor drawnColourOf(TRichEdit& editor, const QString& text);

} // namespace quillon::test
