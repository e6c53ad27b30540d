#pragma once

#include <QRectF>
#include <QTextBlock>
#include <functional>

class QPainter;

namespace quillon {

// Paints what a rich document shows behind its text: the shading of paragraphs, from their left
// indent to their right one and over their lines, as LibreOffice shades them. Walks
// the blocks from `first` on for as long as they are in `exposed`; `rectOf` gives a block's place
// in the painter's coordinates. `width` is the width the text is laid out in, page margins
// included.
void paintBlockBackgrounds(QPainter& painter, QTextBlock first, const QRectF& exposed, qreal width,
                           const std::function<QRectF(const QTextBlock&)>& rectOf);

} // namespace quillon
