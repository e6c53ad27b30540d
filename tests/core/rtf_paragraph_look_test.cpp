// What a paragraph's kept control words say of how it looks: the space around it, its line
// spacing and its shading, as the editor shows them.

#include "core/rtf/ParagraphLook.h"

#include <gtest/gtest.h>
#include <string_view>

using quillon::ColorTable;
using quillon::ParagraphLook;
using quillon::paragraphLookOf;

namespace {

// Colour indexes 0 to 4: entry 0 has no colour, and the cases expect an index naming it, or past
// the table, to shade nothing; the others are black, red, white and 0xffe080.
const ColorTable colors = {std::nullopt, 0x000000, 0xff0000, 0xffffff, 0xffe080};

// Fills ParagraphLook in field order; the defaults give no line spacing, not a multiple, and no
// shading.
ParagraphLook look(int before, int after, int lineSpacing = 0, bool multiple = false,
                   std::optional<std::uint32_t> shading = std::nullopt) {
    return {before, after, lineSpacing, multiple, shading};
}

struct LookCase {
    const char* what;
    std::string_view words;
    ParagraphLook look;
};

// Worked numbers: red over white at \shading5000 is half of each, and half of 255 is 127.5, kept
// as 0x7f, giving 0xff7f7f; \shading2500 alone gives 0xbfbfbf, 191 being three quarters of 255
// rounded down; after "\bin4 " the four bytes \sb9 are data, so only \sb10 counts.
const LookCase lookCases[] = {
    {"no words", "", look(0, 0)},
    {"space before and after", "\\sb120\\sa240\\keepn", look(120, 240)},
    {"a later word of a name wins", "\\sb120\\sa240\\sb0", look(0, 240)},
    {"automatic space", "\\sbauto1\\sb100\\saauto0\\sa100", look(280, 100)},
    {"a multiple of single lines", "\\sl480\\slmult1", look(0, 0, 480, true)},
    {"at least", "\\sl300\\slmult0", look(0, 0, 300, false)},
    {"exactly", "\\sl-300", look(0, 0, -300, false)},
    {"a background colour", "\\cbpat4", look(0, 0, 0, false, 0xffe080)},
    {"a pattern over a background", "\\cbpat3\\cfpat2\\shading5000",
     look(0, 0, 0, false, 0xff7f7f)},
    {"a grey shading alone", "\\shading2500", look(0, 0, 0, false, 0xbfbfbf)},
    {"an automatic or missing colour shades nothing", "\\cbpat0\\cbpat99", look(0, 0)},
    {"words in an ignorable group are not the paragraph's", "{\\*\\pn\\sb999\\cbpat4}\\sa60",
     look(0, 60)},
    {"\\bin data is not read", "\\bin4 \\sb9\\sb10", look(10, 0)},
    {"a negative space is none", "\\sb-20", look(0, 0)},
};

// Each row is checked on its own, with its description as the failure message.
TEST(ParagraphLook, IsReadFromTheParagraphsWords) {
    for (const LookCase& test : lookCases) {
        EXPECT_EQ(paragraphLookOf(test.words, colors), test.look) << test.what;
    }
}

} // namespace
