/*
 * Fills the background shading of paragraphs, block by block from `first`. Hidden blocks are
 * skipped, and the walk stops at the first block whose top lies below the exposed area. Each
 * shaded block's rectangle is narrowed by the document margin and its own indents, and it covers
 * the lines only, without the spacing above and below.
 */
#include "platform/richtext/BlockBackgrounds.h"

#include "platform/richtext/RichFormats.h"

#include <QPainter>
#include <QTextDocument>
#include <algorithm>

namespace quillon {

void paintBlockBackgrounds(QPainter& painter, QTextBlock first, const QRectF& exposed, qreal width,
                           const std::function<QRectF(const QTextBlock&)>& rectOf) {
    if (!first.isValid()) {
        return;
    }
    // The document margin is added on the left and subtracted from `width` on the right.
    const qreal margin = first.document()->documentMargin();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (!block.isVisible()) {
            continue;
        }
        const QRectF rect = rectOf(block);
        // Blocks come in vertical order, so nothing after this block can be exposed.
        if (rect.top() > exposed.bottom()) {
            break;
        }
        const QTextBlockFormat format = block.blockFormat();
        const QColor shading = paragraphShadingOf(format);
        // Blocks above the exposed area are still walked, just not painted.
        if (!shading.isValid() || rect.bottom() < exposed.top()) {
            continue;
        }
        // The shading starts at whichever lies further left: the left margin or the first line's
        // start. With leftMargin 40 and textIndent -20, it starts at 20. With textIndent -60, it
        // starts at 0, because the value is clamped.
        const qreal left =
            margin + std::max<qreal>(0, std::min(format.leftMargin(),
                                                 format.leftMargin() + format.textIndent()));
        const qreal right = width - margin - format.rightMargin();
        // Over the lines alone, not the space before and after them.
        const qreal top = rect.top() + format.topMargin();
        const qreal bottom = rect.bottom() - format.bottomMargin();
        // Negative widths or heights are clamped to 0 rather than drawn.
        painter.fillRect(QRectF(rect.left() + left, top, std::max<qreal>(0, right - left),
                                std::max<qreal>(0, bottom - top)),
                         shading);
    }
}

} // namespace quillon
