#pragma once

#include <QString>
#include <QStringView>
#include <QTextBlock>
#include <memory>

class QTextDocument;

namespace quillon {

enum class ReadDirection { Forward, Backward };

// The texts of a document's blocks one after another, read where the document keeps its
// characters: a block's text is a view of them when they are kept in one stretch, as they are
// after a load, and a copy when edits have scattered them. QTextBlock::text() looks each block's
// characters up afresh in the document's trees, which takes about a microsecond a block, a
// fifth of a second for a text of 200 MB; this walks the trees in order.
//
// It reads Qt's own record of the document (QTextDocumentPrivate, from Qt's private headers,
// Debian's qt6-base-private-dev), which Qt may change between versions. The document must not
// change while it reads.
class BlockTexts final {
public:
    // Starts at the block holding `position`.
    BlockTexts(const QTextDocument& document, int position, ReadDirection direction);
    ~BlockTexts();
    BlockTexts(const BlockTexts&) = delete;
    BlockTexts& operator=(const BlockTexts&) = delete;

    bool atEnd() const { return !block_.isValid(); }
    const QTextBlock& block() const { return block_; }
    int position() const { return position_; }
    // The block's text: valid until the reader moves on.
    QStringView text() const { return text_; }
    // Whether all the block's text has one format.
    bool oneFormat() const { return oneFormat_; }
    // Moves on to the next block, or the one before when reading backwards.
    void advance();

private:
    struct Storage;

    void readBlock();

    ReadDirection direction_;
    std::unique_ptr<Storage> storage_;
    QTextBlock block_;
    int position_;
    QStringView text_;
    bool oneFormat_ = true;
    QString copy_; // the text of a block kept in several stretches
};

} // namespace quillon
