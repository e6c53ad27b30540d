#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The bytes a document was read from, and where its parts stood in them: what a save needs to
// write every part that no edit touched as it was read.
//
// The bytes divide into the header (everything before the first paragraph: the font and colour
// tables, the style sheet, document settings), one stretch for each paragraph, and the end (the
// outer group's closing brace and whatever follows it). A paragraph's stretch runs from the end of
// the one before it to the end of its own paragraph mark, so the stretches follow one another
// without gaps, and the header, the paragraphs and the end, one after the other, are the bytes.
struct RtfSource {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    std::shared_ptr<const std::string> bytes;
    std::size_t bodyStart = 0;              // where the header ends and the first paragraph starts
    std::vector<std::size_t> paragraphEnds; // where each paragraph's stretch ends
    std::size_t fontTableClose = none;  // the closing brace of the font table, when there is one
    std::size_t colorTableClose = none; // ... of the colour table
    // The last paragraph shows nothing after the last paragraph mark, and the reader gave it no
    // format of what came before (RtfParser.cpp): bytes put before it must not give it one.
    bool lastParagraphWithoutFormat = false;

    std::size_t paragraphCount() const { return paragraphEnds.size(); }
    std::size_t paragraphStart(std::size_t paragraph) const {
        return paragraph == 0 ? bodyStart : paragraphEnds[paragraph - 1];
    }
    std::size_t end() const { return paragraphEnds.empty() ? bodyStart : paragraphEnds.back(); }
    std::string_view text() const { return bytes ? std::string_view(*bytes) : std::string_view(); }
};

} // namespace quillon
