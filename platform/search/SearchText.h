#pragma once

#include "platform/search/BlockTexts.h"

#include <QString>
#include <QStringView>
#include <vector>

class QTextDocument;

namespace quillon {

// A part of the document's text as a search reads it: one block, or pieces of a very long line
// joined again (EditorText.h), with marks given back the characters they stand for
// (EditorMarks.h). U+2028 is a line break, except at `literalBreaks`.
struct TextSpan {
    // Valid until the reader moves on: a view of the document's own characters, or of `storage`.
    QStringView text;
    QString storage;
    // The part of `text` the span stands for: a match belongs to the span when it starts there.
    // Where a long line goes on before or after it, a few thousand characters of it are read as
    // well, so that a match may run on beyond the span and see what comes before it.
    int ownFrom = 0;
    int ownTo = 0;
    // Whether a line ends right after the span's own part, where the next span starts.
    bool lineEndsAfter = false;
    // Whether the own part ends where its line ends (or the text does): a match may start at its
    // very end, as an empty match at a line's end does. Otherwise the line goes on in the next
    // span, whose match that is.
    bool ownEndsLine = true;
    // Where islands' anchors are (RichFormats.h): no match holds one.
    std::vector<int> islands;
    // Where the text of a field (a link's) meets other text: no match goes over it.
    std::vector<int> fieldEdges;
    // U+2028 of the file, held as marks: characters, not line breaks.
    std::vector<int> literalBreaks;
    // The stretches of `text` whose document positions follow one another: each starts at
    // runOffsets[i] in `text` and at runPositions[i] in the document.
    std::vector<int> runOffsets;
    std::vector<int> runPositions;

    void clear();
    // The document position of an offset into `text`.
    int positionOf(int offset) const;
    // The document position where a match ending at `offset` ends: at the end of the piece it
    // ends in, rather than at the start of the next.
    int endPositionOf(int offset) const;
    // The offset of a document position the span holds; a position before the span is its first
    // offset.
    int offsetOf(int position) const;
    // Whether a match starting at `offset` belongs to the span.
    bool owns(int offset) const {
        return offset >= ownFrom && (offset < ownTo || (offset == ownTo && ownEndsLine));
    }
    // Whether text[offset] is a line break.
    bool isLineBreak(int offset) const;

    // Calls `stretch(from, to)` for each stretch of `text` that a match may lie within, in order,
    // until it returns false: the parts between islands and, with `lineByLine`, between line
    // breaks too. Returns false when a call did.
    template <typename Stretch> bool forEachStretch(bool lineByLine, Stretch&& stretch) const {
        int from = 0;
        std::size_t island = 0;
        std::size_t edge = 0;
        const int size = int(text.size());
        for (;;) {
            while (island < islands.size() && islands[island] < from) {
                ++island;
            }
            while (edge < fieldEdges.size() && fieldEdges[edge] <= from) {
                ++edge;
            }
            int end = island < islands.size() ? islands[island] : size;
            if (lineByLine) {
                end = nextLineBreak(from, end);
            }
            // An edge lies between two characters; an island or a line break is one.
            const bool atEdge = edge < fieldEdges.size() && fieldEdges[edge] < end;
            end = atEdge ? fieldEdges[edge] : end;
            if (!stretch(from, end)) {
                return false;
            }
            if (end >= size) {
                return true;
            }
            from = atEdge ? end : end + 1;
        }
    }

private:
    // The first line break at `from` or later and before `before`, or `before`.
    int nextLineBreak(int from, int before) const;
};

// Reads the document span by span from a position on, forwards or backwards. The first span
// holds the position's block. The document must not change while it reads.
class SpanReader final {
public:
    // With `marks`, marks are given back their characters and islands noted; without, they stay
    // U+FFFC, and every U+2028 is a line break.
    SpanReader(const QTextDocument& document, int position, ReadDirection direction,
               bool marks = true);

    // Reads the next span into `span`, whose text is valid until the next call; false after the
    // last.
    bool next(TextSpan& span);
    // How many characters of the document the spans read so far stand for.
    qint64 read() const { return read_; }

private:
    void readLongLineForward(TextSpan& span);
    void readLongLineBackward(TextSpan& span);
    void restoreMarks(TextSpan& span) const;

    const QTextDocument& document_;
    ReadDirection direction_;
    BlockTexts blocks_;
    bool marks_;
    bool movePending_ = false;
    qint64 read_ = 0;
};

} // namespace quillon
