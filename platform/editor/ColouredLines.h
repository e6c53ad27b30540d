#pragma once

#include "core/syntax/Tokens.h"

#include <QBrush>
#include <QColor>
#include <QRectF>
#include <QTextBlock>
#include <vector>

class QPainter;

namespace quillon {

// A selection as the view shows it over a block, in positions from the block's start:
// [start, end), its background (none: Qt::NoBrush) and the colour of its text (none: the text
// keeps its own).
struct ShownSelection {
    int start;
    int end;
    QBrush background;
    QBrush text;
    bool fullWidth = false; // its lines are filled from edge to edge
};

// Draws a laid-out block at `offset` (its place in the painter's coordinates), where it meets
// `exposed`: the selections' backgrounds, then its text, each stretch in the colour of its
// span's token, `plain` between spans, or the colour of a selection over it. Each stretch's
// glyphs are those the layout shaped, drawn once. A line that holds right-to-left text takes
// no token colours.
void drawColouredBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset,
                       const QRectF& exposed, const std::vector<syntax::Span>& spans,
                       const QColor& plain, const std::vector<ShownSelection>& selections);

} // namespace quillon
