#include "platform/search/SearchText.h"

#include "platform/editor/EditorMarks.h"
#include "platform/editor/EditorText.h"
#include "platform/richtext/RichFormats.h"

#include <QTextDocument>
#include <algorithm>

namespace quillon {

namespace {

constexpr QChar objectReplacement(0xfffc);
constexpr char16_t lineSeparator = 0x2028;

// A span joins at most this many pieces of a long line; the line goes on in the next span.
constexpr int mostPiecesJoined = 64;
// Before and after the span, a long line is read on for at least this many characters.
constexpr int contextCharacters = 4096;

// Whether `block` continues the line of `previous`, the block before it. Pieces have block
// formats of their own, so blocks of one format need no closer look.
bool joinsPrevious(const QTextBlock& previous, const QTextBlock& block) {
    return block.blockFormatIndex() != previous.blockFormatIndex() && continuesLine(block);
}

bool startsMidLine(const QTextBlock& block) {
    const QTextBlock previous = block.previous();
    return previous.isValid() && joinsPrevious(previous, block);
}

bool lineGoesOnAfter(const QTextBlock& block) {
    const QTextBlock next = block.next();
    return next.isValid() && joinsPrevious(block, next);
}

// Notes the edges of fields' text in `block`, whose text starts at `offset` in the span.
void addFieldEdges(TextSpan& span, const QTextBlock& block, int offset) {
    QTextCharFormat previous;
    bool first = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!first && !inSameField(previous, format)) {
            span.fieldEdges.push_back(offset + fragment.position() - block.position());
        }
        previous = format;
        first = false;
    }
}

// Appends a piece of the line to the span's text, as a run of its own.
void appendPiece(TextSpan& span, const QTextBlock& block, QStringView text, int position) {
    span.runOffsets.push_back(int(span.storage.size()));
    span.runPositions.push_back(position);
    addFieldEdges(span, block, int(span.storage.size()));
    span.storage.append(text);
}

// Appends the pieces of the line before `block`, back to a few thousand characters, nearest last.
void appendContextBefore(TextSpan& span, const QTextBlock& block, int position) {
    std::vector<std::pair<QTextBlock, int>> pieces;
    QTextBlock piece = block;
    for (int length = 0; length < contextCharacters && startsMidLine(piece);) {
        piece = piece.previous();
        position -= piece.length();
        length += piece.length() - 1;
        pieces.emplace_back(piece, position);
    }
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        appendPiece(span, it->first, it->first.text(), it->second);
    }
}

// Appends the pieces of the line after `block`, on to a few thousand characters.
void appendContextAfter(TextSpan& span, const QTextBlock& block, int position) {
    position += block.length();
    QTextBlock piece = block;
    for (int length = 0; length < contextCharacters && lineGoesOnAfter(piece);) {
        piece = piece.next();
        appendPiece(span, piece, piece.text(), position);
        length += piece.length() - 1;
        position += piece.length();
    }
}

} // namespace

void TextSpan::clear() {
    text = QStringView();
    storage.resize(0);
    ownFrom = 0;
    ownTo = 0;
    lineEndsAfter = false;
    ownEndsLine = true;
    islands.clear();
    fieldEdges.clear();
    literalBreaks.clear();
    runOffsets.clear();
    runPositions.clear();
}

int TextSpan::positionOf(int offset) const {
    const auto run = std::upper_bound(runOffsets.begin(), runOffsets.end(), offset) - 1;
    return runPositions[std::size_t(run - runOffsets.begin())] + offset - *run;
}

int TextSpan::endPositionOf(int offset) const {
    return offset == 0 ? positionOf(0) : positionOf(offset - 1) + 1;
}

int TextSpan::offsetOf(int position) const {
    const auto run = std::upper_bound(runPositions.begin(), runPositions.end(), position);
    if (run == runPositions.begin()) {
        return 0;
    }
    const auto index = std::size_t(run - runPositions.begin()) - 1;
    const int runEnd = index + 1 < runOffsets.size() ? runOffsets[index + 1] : int(text.size());
    return std::min(runOffsets[index] + position - runPositions[index], runEnd);
}

bool TextSpan::isLineBreak(int offset) const {
    return text[offset].unicode() == lineSeparator &&
           !std::binary_search(literalBreaks.begin(), literalBreaks.end(), offset);
}

int TextSpan::nextLineBreak(int from, int before) const {
    for (qsizetype at = text.indexOf(QChar(lineSeparator), from); at >= 0 && at < before;
         at = text.indexOf(QChar(lineSeparator), at + 1)) {
        if (isLineBreak(int(at))) {
            return int(at);
        }
    }
    return before;
}

SpanReader::SpanReader(const QTextDocument& document, int position, ReadDirection direction,
                       bool marks)
    : document_(document)
    , direction_(direction)
    , blocks_(document, position, direction)
    , marks_(marks) {}

bool SpanReader::next(TextSpan& span) {
    // The last span may be a view of the block's text, which moving on would overwrite.
    if (movePending_) {
        blocks_.advance();
        movePending_ = false;
    }
    if (blocks_.atEnd()) {
        return false;
    }
    span.clear();
    const QTextBlock block = blocks_.block();
    if (startsMidLine(block) || lineGoesOnAfter(block)) {
        if (direction_ == ReadDirection::Forward) {
            readLongLineForward(span);
        } else {
            readLongLineBackward(span);
        }
    } else {
        // Most spans are one block, read where the document keeps it.
        span.text = blocks_.text();
        span.runOffsets.push_back(0);
        span.runPositions.push_back(blocks_.position());
        span.ownTo = int(span.text.size());
        span.lineEndsAfter = block.next().isValid();
        if (!blocks_.oneFormat()) {
            addFieldEdges(span, block, 0);
        }
        read_ += block.length();
        movePending_ = true;
    }
    if (marks_ && span.text.contains(objectReplacement)) {
        restoreMarks(span);
    }
    return true;
}

void SpanReader::readLongLineForward(TextSpan& span) {
    appendContextBefore(span, blocks_.block(), blocks_.position());
    span.ownFrom = int(span.storage.size());
    QTextBlock last;
    int lastPosition = 0;
    for (int pieces = 0; pieces < mostPiecesJoined; ++pieces) {
        last = blocks_.block();
        lastPosition = blocks_.position();
        appendPiece(span, last, blocks_.text(), lastPosition);
        read_ += last.length();
        blocks_.advance();
        if (blocks_.atEnd() || !joinsPrevious(last, blocks_.block())) {
            break;
        }
    }
    span.ownTo = int(span.storage.size());
    span.ownEndsLine = blocks_.atEnd() || !joinsPrevious(last, blocks_.block());
    span.lineEndsAfter = !blocks_.atEnd() && span.ownEndsLine;
    appendContextAfter(span, last, lastPosition);
    span.text = span.storage;
}

void SpanReader::readLongLineBackward(TextSpan& span) {
    // The span's own pieces, from the last back.
    struct Piece {
        QTextBlock block;
        QString text;
        int position;
    };
    std::vector<Piece> own;
    const QTextBlock last = blocks_.block();
    const int lastPosition = blocks_.position();
    QTextBlock first;
    int firstPosition = 0;
    for (int pieces = 0; pieces < mostPiecesJoined; ++pieces) {
        first = blocks_.block();
        firstPosition = blocks_.position();
        own.push_back({first, blocks_.text().toString(), firstPosition});
        read_ += first.length();
        blocks_.advance();
        if (!startsMidLine(first)) {
            break;
        }
    }
    appendContextBefore(span, first, firstPosition);
    span.ownFrom = int(span.storage.size());
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        appendPiece(span, it->block, it->text, it->position);
    }
    span.ownTo = int(span.storage.size());
    span.ownEndsLine = !lineGoesOnAfter(last);
    span.lineEndsAfter = last.next().isValid() && span.ownEndsLine;
    appendContextAfter(span, last, lastPosition);
    span.text = span.storage;
}

// Gives marks back their characters, and notes where islands are.
void SpanReader::restoreMarks(TextSpan& span) const {
    if (span.text.data() != span.storage.constData()) {
        span.storage = span.text.toString();
        span.text = span.storage;
    }
    int blockEnd = -1; // the end of the block looked at last
    for (qsizetype at = span.storage.indexOf(objectReplacement); at >= 0;
         at = span.storage.indexOf(objectReplacement, at + 1)) {
        const int position = span.positionOf(int(at));
        if (position < blockEnd) {
            continue;
        }
        const QTextBlock block = document_.findBlock(position);
        blockEnd = block.position() + block.length();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString fragmentText = fragment.text();
            const char16_t code = markedCode(fragment.charFormat());
            for (qsizetype i = fragmentText.indexOf(objectReplacement); i >= 0;
                 i = fragmentText.indexOf(objectReplacement, i + 1)) {
                const int offset = span.offsetOf(fragment.position() + int(i));
                if (offset >= span.storage.size() || span.storage[offset] != objectReplacement) {
                    continue; // outside what was read
                }
                if (code == 0) {
                    span.islands.push_back(offset);
                    continue;
                }
                span.storage[offset] = QChar(code);
                if (code == lineSeparator) {
                    span.literalBreaks.push_back(offset);
                }
            }
        }
    }
    span.text = span.storage;
}

} // namespace quillon
