// What the reader makes of a link's instruction and of a picture's data, in the forms writers
// give them.

#include "core/rtf/RtfReader.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

// One link case: a label for failure output, the RTF to read, and the target that the run whose
// text is "here" must carry.
struct LinkCase {
    const char* what;
    std::string_view rtf;
    std::string_view target;
};

// One HYPERLINK field in several forms: a bare or \*-starred \fldinst, the instruction in a nested
// group, and the \l bookmark switch, whose target comes out with a leading '#'.
constexpr LinkCase linkCases[] = {
    {"plain instruction", R"({\rtf1 {\field{\fldinst HYPERLINK "http://x"}{\fldrslt here}}})",
     "http://x"},
    {"starred instruction", R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt here}}})",
     "http://x"},
    {"starred instruction in a group of its own",
     R"({\rtf1 {\field{\*\fldinst {HYPERLINK "http://x"}}{\*\fldrslt{here}}}})", "http://x"},
    {"bookmark in the same document",
     R"({\rtf1 {\field{\*\fldinst HYPERLINK \\l "top"}{\fldrslt here}}})", "#top"},
};

TEST(RtfLinkTarget, IsReadFromTheFieldInstruction) {
    for (const LinkCase& test : linkCases) {
        const auto document = quillon::readRtf(test.rtf);
        ASSERT_TRUE(document) << test.what;
        std::string target;
        const quillon::Paragraph& paragraph = document->paragraphs.front();
        for (const quillon::Run& run : paragraph.runs) {
            // target stays empty when no run's text is exactly "here", so a result split over
            // several runs fails the comparison.
            if (paragraph.textOf(run) == "here") {
                target = run.format->linkTarget;
            }
        }
        EXPECT_EQ(target, test.target) << test.what;
    }
}

TEST(RtfPictureData, MayBeBinaryInAGroupOfItsOwn) {
    // The data holds braces and a backslash that would be RTF syntax if parsed; \bin11 must take
    // these eleven bytes raw, even from a group nested inside \pict.
    const std::string data = "\x89PNG\r\n\x1a\n{}\\";
    const std::string rtf =
        "{\\rtf1 {\\pict\\pngblip {\\bin" + std::to_string(data.size()) + " " + data + "}}}";
    const auto document = quillon::readRtf(rtf);
    ASSERT_TRUE(document);
    const quillon::Run& run = document->paragraphs.front().runs.front();
    // The picture must become an island with decoded picture data equal byte for byte to the raw
    // input.
    ASSERT_TRUE(run.island && run.island->picture);
    EXPECT_EQ(run.island->picture->bytes, data);
}

} // namespace
