/*
 * Gives each block of a QTextDocument as one text view, reading Qt's private piece table directly,
 * one block after another forwards or backwards. Storage holds the document's private record, its
 * character buffer, a fragment iterator kept at the current block's edge and a scratch list of
 * fragments. The constructor finds the block holding the position and its first or end fragment;
 * readBlock gathers the block's fragments and points the view into the buffer when they lie end to
 * end there, or copies them into copy_ otherwise. advance steps the iterator past the block and
 * reads the next, and oneFormat_ tells whether all the block's fragments share one format.
 */
#include "platform/search/BlockTexts.h"

#include <QTextDocument>
#include <QtGui/private/qtextdocument_p.h>
#include <algorithm>
#include <vector>

namespace quillon {

// The document's characters and its fragments: each a stretch of the characters in one format,
// in the order of the text. A block's end is a fragment of its own, one U+2029.
struct BlockTexts::Storage {
    explicit Storage(const QTextDocument& document)
        : record(*QTextDocumentPrivate::get(&document)), characters(record.buffer()) {}

    const QTextDocumentPrivate& record;
    const QString characters;
    // Forwards: the block's first fragment. Backwards: its end's fragment.
    QTextDocumentPrivate::FragmentIterator fragment;
    std::vector<const QTextFragmentData*> pieces;
};

BlockTexts::BlockTexts(const QTextDocument& document, int position, ReadDirection direction)
    : direction_(direction)
    , storage_(std::make_unique<Storage>(document))
    , block_(document.findBlock(std::clamp(position, 0, document.characterCount() - 1)))
    , position_(block_.position()) {
    const int first =
        direction == ReadDirection::Forward ? position_ : position_ + block_.length() - 1;
    storage_->fragment = storage_->record.find(first);
    readBlock();
}

BlockTexts::~BlockTexts() = default;

void BlockTexts::readBlock() {
    text_ = QStringView();
    oneFormat_ = true;
    if (!block_.isValid()) {
        return;
    }
    // The block's characters without its closing U+2029.
    const int length = block_.length() - 1;
    std::vector<const QTextFragmentData*>& pieces = storage_->pieces;
    pieces.clear();
    auto fragment = storage_->fragment;
    // Sums fragment sizes until the block's length is covered; backwards steps before taking,
    // since the iterator starts on the end fragment.
    for (int taken = 0; taken < length;) {
        if (direction_ == ReadDirection::Backward) {
            --fragment;
        }
        const QTextFragmentData* piece = fragment.value();
        pieces.push_back(piece);
        taken += int(piece->size_array[0]);
        if (direction_ == ReadDirection::Forward) {
            ++fragment;
        }
    }
    if (direction_ == ReadDirection::Backward) {
        std::reverse(pieces.begin(), pieces.end());
    }
    const QChar* characters = storage_->characters.constData();
    bool oneStretch = true;
    oneFormat_ = true;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // Fragments lie end to end in the buffer when each starts where the one before ends.
        oneStretch =
            oneStretch && pieces[i]->stringPosition ==
                              pieces[i - 1]->stringPosition + int(pieces[i - 1]->size_array[0]);
        oneFormat_ = oneFormat_ && pieces[i]->format == pieces[i - 1]->format;
    }
    if (pieces.empty()) {
        return;
    }
    if (oneStretch) {
        text_ = QStringView(characters + pieces.front()->stringPosition, length);
        return;
    }
    copy_.resize(0);
    for (const QTextFragmentData* piece : pieces) {
        copy_.append(characters + piece->stringPosition, qsizetype(piece->size_array[0]));
    }
    text_ = copy_;
}

void BlockTexts::advance() {
    if (!block_.isValid()) {
        return;
    }
    auto& fragment = storage_->fragment;
    if (direction_ == ReadDirection::Forward) {
        // Past the block's text and the fragment of its end.
        for (int skipped = 0; skipped < block_.length(); ++fragment) {
            skipped += int(fragment.value()->size_array[0]);
        }
        position_ += block_.length();
        block_ = block_.next();
    } else {
        // Back past the block's text, to the end of the block before.
        for (int skipped = 0; skipped < block_.length() - 1;) {
            --fragment;
            skipped += int(fragment.value()->size_array[0]);
        }
        // Steps onto the previous block's end fragment, where a backward read starts.
        --fragment;
        block_ = block_.previous();
        position_ -= block_.isValid() ? block_.length() : 0;
    }
    readBlock();
}

} // namespace quillon
