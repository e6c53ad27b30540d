#pragma once

#include <QPlainTextDocumentLayout>

namespace quillon {

// The plain text editor's layout, with each block laid out by its own paragraph format as a word
// processor shows it: its alignment (left, centre, right, justified when the text wraps) and its
// left, right and first-line indents (a negative first-line indent hangs, as list items do).
// Blocks with the plain format are laid out as the plain layout does, at no extra cost.
class ParagraphLayout final : public QPlainTextDocumentLayout {

public:
    explicit ParagraphLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

private:
    bool laidOutAsParagraph(const QTextBlock& block) const;
    void layOutParagraph(const QTextBlock& block) const;
};

} // namespace quillon
