#pragma once

#include "core/rtf/RichDocument.h"

#include <QFont>
#include <QSizeF>

class QTextDocument;

namespace quillon {

// Lets the document's layout show each island's anchor (RichFormats.h) as an object: a PNG or
// JPEG picture drawn at its size, another picture as a framed box of its size with its kind, a
// table as a grid of its cells, a hidden island as nothing, a note's number raised and smaller
// and the note itself as nothing (NoteTips.h shows its text), the text of one that has text,
// and any other as a small framed box with its label. Safe to call again.
void showIslandsIn(QTextDocument& document);

// The size, in pixels at 96 dots per inch, at which an island is shown in `font`. No side is
// larger than a few thousand pixels, whatever the island says.
QSizeF islandSize(const Island& island, const QFont& font);

} // namespace quillon
