#include "platform/richtext/ParagraphLayout.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

bool hasParagraphFormat(const QTextBlockFormat& format) {
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    return (horizontal != 0 && horizontal != Qt::AlignLeft && horizontal != Qt::AlignLeading) ||
           format.leftMargin() != 0 || format.rightMargin() != 0 || format.textIndent() != 0 ||
           format.topMargin() != 0 || format.bottomMargin() != 0 ||
           format.lineHeightType() != QTextBlockFormat::SingleHeight;
}

// The height a line takes in its paragraph, by the paragraph's line spacing, from the height its
// text needs. The text stands at the top of it, as LibreOffice shows it: more spacing opens room
// below each line.
qreal lineBoxHeight(const QTextBlockFormat& format, qreal natural) {
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return natural * format.lineHeight() / 100;
    case QTextBlockFormat::MinimumHeight:
        return std::max(natural, format.lineHeight());
    case QTextBlockFormat::FixedHeight:
        return format.lineHeight();
    case QTextBlockFormat::LineDistanceHeight:
        return natural + format.lineHeight();
    default:
        return natural;
    }
}

// The height of a laid-out line's text, as the plain layout counts it.
qreal naturalHeight(const QTextLine& line) {
    qreal height = line.height();
    if (line.leading() < 0) {
        height += std::ceil(line.leading());
    }
    return height;
}

// Lines never get narrower than this, whatever the indents ask.
constexpr qreal narrowestLine = 8;

// Without wrapping a line has no right end to align to: every line starts at the left.
Qt::Alignment shownAlignment(const QTextBlockFormat& format, const QTextOption& option) {
    if (option.wrapMode() == QTextOption::NoWrap) {
        return Qt::AlignLeft;
    }
    return format.alignment() & Qt::AlignHorizontal_Mask;
}

} // namespace

ParagraphLayout::ParagraphLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

ParagraphLayout::~ParagraphLayout() = default;

void ParagraphLayout::setDecoration(std::unique_ptr<BlockDecoration> decoration) {
    decoration_ = std::move(decoration);
}

void ParagraphLayout::documentChanged(int from, int removed, int added) {
    const QScopedValueRollback<bool> changing(changing_, true);
    if (decoration_) {
        decoration_->changed(from, removed, added);
    }
    QPlainTextDocumentLayout::documentChanged(from, removed, added);
}

QRectF ParagraphLayout::blockBoundingRect(const QTextBlock& block) const {
    if (decoration_ && !changing_ && block.isValid()) {
        decoration_->prepare(block);
    }
    // The plain layout lays a block out when it is first needed; a block with a paragraph format
    // is laid out again here, before anyone reads its lines.
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isVisible()) {
        return rect;
    }
    const QTextBlockFormat format = block.blockFormat();
    if (!hasParagraphFormat(format)) {
        return rect;
    }
    if (!laidOutAsParagraph(block)) {
        layOutParagraph(block);
        rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    }
    // The layout's lines end where their text does; the last one's spacing and the space after
    // the paragraph come below.
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() > 0) {
        const qreal natural = naturalHeight(layout->lineAt(layout->lineCount() - 1));
        rect.setHeight(rect.height() + lineBoxHeight(format, natural) - natural);
    }
    rect.setHeight(rect.height() + format.bottomMargin());
    return rect;
}

bool ParagraphLayout::laidOutAsParagraph(const QTextBlock& block) const {
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() == 0) {
        return false;
    }
    const QTextBlockFormat format = block.blockFormat();
    const QTextLine first = layout->lineAt(0);
    const qreal indent = format.leftMargin() + format.textIndent();
    const qreal expectedX = document()->documentMargin() + std::max<qreal>(indent, 0);
    const qreal expectedY = format.topMargin();
    // Line spacing shows from the second line on.
    const bool secondInPlace =
        layout->lineCount() < 2 || std::abs(layout->lineAt(1).y() - expectedY -
                                            lineBoxHeight(format, naturalHeight(first))) < 0.01;
    return layout->textOption().alignment() ==
               shownAlignment(format, document()->defaultTextOption()) &&
           std::abs(first.x() - expectedX) < 0.01 && std::abs(first.y() - expectedY) < 0.01 &&
           secondInPlace;
}

qreal ParagraphLayout::lineWidth(const QTextBlock& block) const {
    // The width the plain layout gives its lines: the widget's, less the page's margins. Taken
    // from the block as the plain layout laid it out, which it does once more if the block holds
    // lines of another layout.
    QTextLayout* layout = block.layout();
    const auto laidOutPlain = [&] {
        const QTextLine first = layout->lineAt(0);
        return layout->lineCount() > 0 && first.x() == document()->documentMargin() &&
               first.y() == 0 &&
               layout->textOption().alignment() == document()->defaultTextOption().alignment();
    };
    if (!laidOutPlain()) {
        layout->clearLayout();
        QPlainTextDocumentLayout::blockBoundingRect(block);
    }
    return layout->lineCount() > 0 ? layout->lineAt(0).width() : narrowestLine;
}

void ParagraphLayout::layOutParagraph(const QTextBlock& block) const {
    const QTextBlockFormat format = block.blockFormat();
    const qreal margin = document()->documentMargin();
    QTextLayout* layout = block.layout();
    const qreal width = lineWidth(block);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(shownAlignment(format, option));
    layout->setTextOption(option);
    const int linesBefore = block.lineCount();

    layout->beginLayout();
    qreal height = format.topMargin();
    for (bool first = true;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) {
            break;
        }
        // A negative first-line indent starts the line left of the others, never left of the
        // page's margin.
        const qreal left =
            std::max<qreal>(format.leftMargin() + (first ? format.textIndent() : 0), 0);
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max(narrowestLine, width - left - format.rightMargin()));
        const qreal natural = naturalHeight(line);
        line.setPosition(QPointF(margin + left, height));
        height += lineBoxHeight(format, natural);
    }
    layout->endLayout();

    QTextBlock counted = block;
    counted.setLineCount(layout->lineCount());
    if (layout->lineCount() != linesBefore) {
        auto* self = const_cast<ParagraphLayout*>(this);
        emit self->documentSizeChanged(documentSize());
    }
}

} // namespace quillon
