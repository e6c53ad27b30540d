/*
 * Paints one text block's laid-out lines itself. For each line inside the exposed area it fills
 * the selection backgrounds, splits the line into coloured stretches from the syntax spans,
 * recolours the parts under selections in their text colours, and draws each stretch's glyph runs
 * with its own pen. Lines holding right-to-left text ignore the syntax spans and are drawn in the
 * plain colour, apart from selections.
 */
#include "platform/editor/ColouredLines.h"

#include "core/syntax/TokenColours.h"

#include <QGlyphRun>
#include <QPainter>
#include <QStringView>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>

namespace quillon {

namespace {

bool holdsRightToLeft(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        // Characters below U+0590 count as not right-to-left without a direction lookup, which
        // keeps plain Latin lines cheap.
        if (c.unicode() < 0x0590) {
            return false;
        }
        // Strong right-to-left letters and the embedding, override and isolate controls that open
        // right-to-left text count; weak and neutral directions do not.
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            return false;
        }
    });
}

// A stretch of a line and the colour it is drawn in.
struct ColouredStretch {
    int start;
    int end;
    QRgb colour;
};
using Stretches = QVarLengthArray<ColouredStretch, 32>;

QRgb tokenColour(syntax::Token token) {
    const syntax::Colour colour = syntax::colourOf(token);
    return qRgb(colour.red, colour.green, colour.blue);
}

// Appends a stretch, joining it to the last one when they meet in one colour.
void append(Stretches& stretches, int start, int end, QRgb colour) {
    if (end <= start) {
        return;
    }
    if (!stretches.isEmpty() && stretches.last().end == start &&
        stretches.last().colour == colour) {
        stretches.last().end = end;
    } else {
        stretches.append({start, end, colour});
    }
}

// The line's stretches from `from` to `to` in the colours of `spans`, in order.
Stretches stretchesOf(const std::vector<syntax::Span>& spans, int from, int to, QRgb plain) {
    Stretches stretches;
    // The spans are expected in order of start, so that those ending at or before `from` come
    // first; partition_point then finds the first span reaching into the line.
    auto span = std::partition_point(spans.begin(), spans.end(), [&](const syntax::Span& s) {
        return int(s.start + s.length) <= from;
    });
    int at = from;
    for (; span != spans.end() && int(span->start) < to; ++span) {
        const int start = std::max(int(span->start), at);
        const int end = std::min(int(span->start + span->length), to);
        append(stretches, at, start, plain);
        append(stretches, start, end, tokenColour(span->token));
        at = std::max(at, end);
    }
    append(stretches, at, to, plain);
    return stretches;
}

// The stretches with [start, end) in `colour`.
Stretches recoloured(const Stretches& stretches, int start, int end, QRgb colour) {
    Stretches result;
    // Each stretch is cut into its part before `start`, its part inside the range and its part
    // from `end`. Example: red 0..10 with blue 3..6 gives red 0..3, blue 3..6, red 6..10.
    for (const ColouredStretch& stretch : stretches) {
        append(result, stretch.start, std::min(stretch.end, start), stretch.colour);
        append(result, std::max(stretch.start, start), std::min(stretch.end, end), colour);
        append(result, std::max(stretch.start, end), stretch.end, stretch.colour);
    }
    return result;
}

// Fills `area` as the view fills a selection's: to the whole pixels it touches.
void fill(QPainter& painter, const QRectF& area, const QBrush& brush) {
    // toAlignedRect rounds outwards, so fractional edges still cover the whole pixels.
    painter.fillRect(area.toAlignedRect(), brush);
}

void drawBackgrounds(QPainter& painter, const QTextLine& line, const QPointF& origin,
                     bool lastLine, const QRectF& exposed,
                     const std::vector<ShownSelection>& selections) {
    const int from = line.textStart();
    const int to = from + line.textLength();
    // The paragraph's end counts as a character after the last line's text.
    const int reach = to + (lastLine ? 1 : 0);
    const qreal top = origin.y() + line.y();
    const qreal height = line.height();
    for (const ShownSelection& selection : selections) {
        // Selections without a background, or lying wholly outside the line and its paragraph end,
        // draw nothing here.
        if (selection.background.style() == Qt::NoBrush || selection.end <= from ||
            selection.start >= reach) {
            continue;
        }
        // A full-width selection spans the exposed area's whole width at the line's height,
        // whatever its columns.
        if (selection.fullWidth) {
            fill(painter, QRectF(exposed.left(), top, exposed.width(), height),
                 selection.background);
            continue;
        }
        // Clamping the selection to the line keeps both edges on this line before cursorToX turns
        // them into x positions.
        const qreal left = origin.x() + line.cursorToX(std::max(selection.start, from));
        const qreal right = origin.x() + line.cursorToX(std::min(selection.end, to));
        fill(painter, QRectF(left, top, right - left, height), selection.background);
        // A selection that runs past the last line's text takes in the paragraph end, drawn as a
        // block a quarter of the line height wide.
        if (lastLine && selection.end > to) {
            fill(painter, QRectF(right, top, height / 4, height), selection.background);
        }
    }
}

} // namespace

void drawColouredBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset,
                       const QRectF& exposed, const std::vector<syntax::Span>& spans,
                       const QColor& plain, const std::vector<ShownSelection>& selections) {
    const QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0) {
        return;
    }
    const QPointF origin = offset + layout->position();
    const QString text = block.text();
    // An empty span list, given to right-to-left lines so that all their text starts plain.
    const std::vector<syntax::Span> none;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qreal top = origin.y() + line.y();
        // Lines come top to bottom: those above the exposed area are skipped, and the first one
        // below it ends the loop.
        if (top + line.height() < exposed.top()) {
            continue;
        }
        if (top > exposed.bottom()) {
            break;
        }
        // Backgrounds go down before any glyphs, so text is drawn over them.
        drawBackgrounds(painter, line, origin, i == layout->lineCount() - 1, exposed, selections);
        const int from = line.textStart();
        const int to = from + line.textLength();
        const bool rightToLeft = holdsRightToLeft(QStringView(text).mid(from, to - from));
        Stretches stretches = stretchesOf(rightToLeft ? none : spans, from, to, plain.rgb());
        // Selections are applied in order, so where two overlap the later one's text colour wins.
        for (const ShownSelection& selection : selections) {
            if (selection.text.style() != Qt::NoBrush && selection.start < to &&
                selection.end > from) {
                stretches = recoloured(stretches, selection.start, selection.end,
                                       selection.text.color().rgb());
            }
        }
        // glyphRuns limited to a character range gives just that stretch's glyphs, so each stretch
        // is drawn in its own colour.
        for (const ColouredStretch& stretch : stretches) {
            painter.setPen(QColor(stretch.colour));
            for (const QGlyphRun& run : line.glyphRuns(stretch.start, stretch.end - stretch.start)) {
                painter.drawGlyphRun(origin, run);
            }
        }
    }
}

} // namespace quillon
