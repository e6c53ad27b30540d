/*
 * Finds the colour the editor drew some text in by reading the painted viewport, not the
 * document's formats. drawnColourOf finds the text, takes caret rectangles at its two ends, then
 * repaints and grabs the viewport. Within that span it keeps the pixel farthest from the Base
 * colour. That pixel's offset from the background is matched by direction against the Text colour
 * and each token colour, so glyph edges blended toward the background still point to the hue they
 * were drawn in.
 */
#include "support/DrawnColours.h"

#include "core/syntax/TokenColours.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"

#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace quillon::test {

namespace {

// How far a colour stands from the background, per channel.
std::array<double, 3> inkOf(QColor colour, QColor background) {
    // Background minus colour: on white (255,255,255), a pixel of (192,0,0) gives (63,255,255).
    return {double(background.red() - colour.red()), double(background.green() - colour.green()),
            double(background.blue() - colour.blue())};
}

double length(const std::array<double, 3>& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The candidate whose ink points the way `ink` does.
QColor nearestByInk(const std::array<double, 3>& ink, const std::vector<QColor>& candidates,
                    QColor background) {
    QColor best;
    // Below any cosine. A candidate equal to the background gives 0/0, a NaN that never compares
    // greater, so it is never picked.
    double bestCosine = -2;
    for (const QColor& candidate : candidates) {
        const auto direction = inkOf(candidate, background);
        // Cosine ignores length. A pixel blended halfway to the background has half the ink but
        // the same direction, so it still scores 1 against its colour.
        const double cosine = (ink[0] * direction[0] + ink[1] * direction[1] + ink[2] * direction[2]) /
                              (length(ink) * length(direction));
        if (cosine > bestCosine) {
            bestCosine = cosine;
            best = candidate;
        }
    }
    return best;
}

} // namespace

QColor drawnColourOf(TRichEdit& editor, const QString& text) {
    QTextDocument& document = *editor.document();
    // Dropping the last character leaves out the document's closing paragraph separator. The index
    // of the first match is then used directly as a cursor position.
    const qsizetype at =
        editorText(document, 0, document.characterCount() - 1, "\n").indexOf(text);
    if (at < 0) {
        return QColor(Qt::magenta);
    }
    QTextCursor start(&document);
    start.setPosition(int(at));
    QTextCursor end(&document);
    end.setPosition(int(at + text.size()));
    const QRect first = editor.cursorRect(start);
    const QRect last = editor.cursorRect(end);
    // Different tops mean the text runs onto another line, and one rectangle would not cover it.
    if (first.top() != last.top()) {
        return QColor(Qt::magenta);
    }
    // The grab must show the current painting, so the repaint and its pending events come first.
    editor.viewport()->repaint();
    QCoreApplication::processEvents();
    const QImage shown = editor.viewport()->grab().toImage();
    // Inset one pixel from each caret, and clipped to the image so that pixelColor reads stay
    // inside it.
    const QRect area = QRect(QPoint(first.left() + 1, first.top()),
                             QPoint(last.left() - 1, last.bottom()))
                           .intersected(shown.rect());
    const QPalette palette = editor.widget()->palette();
    const QColor background = palette.color(QPalette::Base);
    std::optional<std::array<double, 3>> deepest;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const auto ink = inkOf(shown.pixelColor(x, y), background);
            if (!deepest || length(ink) > length(*deepest)) {
                deepest = ink;
            }
        }
    }
    if (!deepest || length(*deepest) < 60) {
        return QColor(Qt::magenta); // nothing inked there
    }
    const QColor plain = palette.color(QPalette::Text);
    // The Text colour comes first, and the strict greater-than keeps it on ties.
    std::vector<QColor> candidates{plain};
    for (int kind = 0; kind < syntax::tokenKinds; ++kind) {
        const syntax::Colour colour = syntax::colourOf(syntax::Token(kind));
        candidates.emplace_back(colour.red, colour.green, colour.blue);
    }
    const QColor drawn = nearestByInk(*deepest, candidates, background);
    return drawn == plain ? QColor() : drawn;
}

} // namespace quillon::test
