#pragma once

#include "core/rtf/RichDocument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a save needs of the paragraphs it writes in part anew: the reader reads the bytes again
// and notes, for the paragraphs in the stretches asked for, where each character and each place
// between two tokens stood, and the state the reader was in there.
namespace quillon::rtf {

// The reader's character state, as the control words read set it.
struct CharState {
    int font = -1; // -1: the default font (\deff)
    int fontSize = 24;
    int color = -1; // -1: automatic
    int highlight = -1;
    int background = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool superscript = false;
    bool subscript = false;
    RawRtf field;
    // Shared by the saved states of the groups inside the link's field, so that opening a group
    // copies no string. Null when the text is no link's. Compared by address: states that differ
    // only in that are told apart by the run formats made of them.
    std::shared_ptr<const std::string> linkTarget;
    RawRtf extra;

    std::string_view link() const {
        return linkTarget ? std::string_view(*linkTarget) : std::string_view();
    }

    bool operator==(const CharState&) const = default;
};

// What text put in at a place would be read in.
struct ReadState {
    SharedCharFormat format; // the format of the text
    CharState chars;
    ParagraphFormat paragraph;
    int uc = 1;
    int defaultFont = 0;
    std::size_t depth = 0; // groups open inside the outer one
};

// Text of a paragraph and the bytes it was read from.
struct TextPiece {
    std::size_t text;   // where it starts in its paragraph's text
    std::size_t length; // its bytes of text
    std::size_t begin;  // its bytes in the source
    std::size_t end;
    std::uint32_t state;
    // The text is the bytes themselves, so that it may be cut between any two characters.
    bool asRead;
};

// A place between two tokens where text can go: outside kept groups, field instructions, tables
// and the fallback characters of a \u.
struct CutPoint {
    std::size_t offset;
    std::uint32_t state;
};

struct RecordedParagraph {
    Paragraph paragraph;         // as the reader gives it
    ParagraphFormat formatAtEnd; // the reader's paragraph format where it ends
    std::size_t begin = 0;       // its stretch of the bytes
    std::size_t contentEnd = 0;  // where its paragraph mark (\par) starts; its end if none
    std::size_t end = 0;
    std::size_t firstPiece = 0; // its pieces in Recording::pieces
    std::size_t pieceEnd = 0;
};

struct Recording {
    // The stretches of the bytes to note, sorted and apart: [first, second].
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    std::vector<ReadState> states;
    std::vector<TextPiece> pieces;
    std::vector<CutPoint> cuts; // by offset
    std::vector<RecordedParagraph> paragraphs;

    bool covers(std::size_t offset) const {
        // The last stretch that starts at or before the offset.
        auto after = std::upper_bound(
            stretches.begin(), stretches.end(), offset,
            [](std::size_t value, const auto& stretch) { return value < stretch.first; });
        return after != stretches.begin() && offset <= std::prev(after)->second;
    }
    // Whether the paragraph whose stretch is [begin, end) lies in a stretch to note.
    bool holds(std::size_t begin, std::size_t end) const {
        auto after = std::upper_bound(
            stretches.begin(), stretches.end(), begin,
            [](std::size_t value, const auto& stretch) { return value < stretch.first; });
        if (after == stretches.begin()) {
            return false;
        }
        const std::size_t last = std::prev(after)->second;
        return end <= last && (begin < last || begin == end);
    }
};

// Reads `bytes` again, filling `recording` for the stretches it names; the document holds only the
// paragraphs recorded.
RichDocument readRecording(std::string_view bytes, Recording& recording);

} // namespace quillon::rtf
