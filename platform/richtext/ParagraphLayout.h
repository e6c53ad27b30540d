#pragma once

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <memory>

namespace quillon {

// What the layout tells whatever decorates its blocks (the colours of a source) of the blocks it
// lays out and of the document's changes.
class BlockDecoration {
public:
    virtual ~BlockDecoration() = default;
    // Before a block is measured or laid out; not while the document reports a change.
    virtual void prepare(const QTextBlock& block) = 0;
    // After the document changed: `added` characters from `from` on replace `removed` ones.
    virtual void changed(int from, int removed, int added) = 0;
};

// The plain text editor's layout, with each block laid out by its own paragraph format as a word
// processor shows it: its alignment (left, centre, right, justified when the text wraps), its
// left, right and first-line indents (a negative first-line indent hangs, as list items do), the
// space before and after it (its top and bottom margins) and its line spacing (line height).
// Blocks with the plain format are laid out as the plain layout does, at no extra cost.
class ParagraphLayout final : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    explicit ParagraphLayout(QTextDocument* document);
    ~ParagraphLayout() override;

    QRectF blockBoundingRect(const QTextBlock& block) const override;

    BlockDecoration* decoration() const { return decoration_.get(); }
    void setDecoration(std::unique_ptr<BlockDecoration> decoration);

protected:
    void documentChanged(int from, int removed, int added) override;

private:
    bool laidOutAsParagraph(const QTextBlock& block) const;
    qreal lineWidth(const QTextBlock& block) const;
    void layOutParagraph(const QTextBlock& block) const;

    std::unique_ptr<BlockDecoration> decoration_;
    bool changing_ = false; // within documentChanged
};

} // namespace quillon
