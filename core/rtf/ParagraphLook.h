#pragma once

#include "core/rtf/RichDocument.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// How a paragraph looks beyond its alignment and indents, as the control words the model keeps
// with it say: the space before and after it, its line spacing and its shading. For showing it;
// the words themselves stay as they are.
namespace quillon {

using ColorTable = std::vector<std::optional<std::uint32_t>>; // DocumentHeader::colors

struct ParagraphLook {
    int spaceBeforeTwips = 0; // \sb (\sbauto1: the automatic 14 points)
    int spaceAfterTwips = 0;  // \sa (\saauto1 likewise)
    // \sl: 0 for single spacing; N > 0 at least N twips, or with \slmult1 N/240 single lines;
    // N < 0 exactly -N twips.
    int lineSpacing = 0;
    bool lineSpacingMultiple = false;
    std::optional<std::uint32_t> shading; // 0xRRGGBB: \cbpat, \cfpat and \shading mixed

    bool operator==(const ParagraphLook&) const = default;
};

ParagraphLook paragraphLookOf(std::string_view words, const ColorTable& colors);

// The one colour a shading shows: the background colour (`background`, an index of the colour
// table) with `tenThousandths` of the pattern colour (`foreground`, black when automatic) over
// it; nullopt when neither is given.
std::optional<std::uint32_t> shadingColor(std::optional<int> background,
                                          std::optional<int> foreground, int tenThousandths,
                                          const ColorTable& colors);

} // namespace quillon
