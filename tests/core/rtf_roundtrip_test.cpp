/*
 * Tests that writing a RichDocument as RTF and reading that RTF back gives the document again.
 * expectRoundTrip compares the result with quillon::normalized(document) rather than the document
 * as built, because split runs come back merged. The fixed tests cover character and paragraph
 * formats, RTF's own characters, text outside code page 1252, font names and the writer's exact
 * output. A seeded generator runs 500 random documents through the same check. The last tests
 * start from RTF text instead: nested fields, a footnote inside its mark's group, a table joined
 * to text, and damaged input, each of which must read the same after one write.
 */
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"
#include "core/text/CodePage.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using quillon::Alignment;
using quillon::CharFormat;
using quillon::Paragraph;
using quillon::ParagraphFormat;
using quillon::RichDocument;

// Returns nullopt when the reader rejects the written RTF, so callers must check it before using
// the result.
std::optional<RichDocument> roundTrip(const RichDocument& document) {
    return quillon::readRtf(quillon::writeRtf(document));
}

void expectRoundTrip(const RichDocument& document) {
    // The RTF is kept so that every failure message can print it; ASSERT_TRUE stops the test
    // before the empty optional would be dereferenced.
    const std::string rtf = quillon::writeRtf(document);
    const std::optional<RichDocument> back = quillon::readRtf(rtf);
    ASSERT_TRUE(back.has_value()) << rtf;
    EXPECT_EQ(back->paragraphs, quillon::normalized(document).paragraphs) << rtf;
}

// A paragraph of runs of (text, format).
Paragraph paragraph(std::initializer_list<std::pair<std::string_view, CharFormat>> runs,
                    ParagraphFormat format = {}) {
    // Runs are appended in the given order and the paragraph format is set afterwards, so an empty
    // run list still gives a paragraph that carries its format.
    Paragraph result;
    for (const auto& [text, runFormat] : runs) {
        result.append(text, runFormat);
    }
    result.format = std::move(format);
    return result;
}

RichDocument documentOf(Paragraph only) {
    RichDocument document;
    document.paragraphs.push_back(std::move(only));
    return document;
}

// Charset defaults to 0; the tests pass 2, 128, 204 and 238 to reach fonts whose text is written
// through other code pages.
CharFormat format(std::string family, int charset = 0) {
    CharFormat result;
    result.fontFamily = std::move(family);
    result.charset = charset;
    return result;
}

// Each CharFormat field is set away from its default at least once, including an odd size of 7
// half-points, colour 0 with an empty family, and negative paragraph indents.
TEST(RtfRoundTrip, EveryFormatField) {
    CharFormat bold = format("Arial");
    bold.bold = true;
    CharFormat everything = format("Times New Roman");
    everything.fontSizeHalfPoints = 36;
    everything.bold = everything.italic = everything.underline = everything.strikeOut = true;
    everything.color = 0xFF8000;
    CharFormat black = format("");
    black.color = 0x000000;
    CharFormat cyrillic = format("Arial", 204);
    cyrillic.fontSizeHalfPoints = 7;

    RichDocument document;
    document.paragraphs.push_back(
        paragraph({{"plain ", {}}, {"bold", bold}, {" all", everything}}));
    document.paragraphs.push_back(
        paragraph({{"black", black}, {"\u041F\u0440\u0438", cyrillic}},
                  ParagraphFormat{Alignment::Center, 720, 360, -360, {}}));
    document.paragraphs.push_back(
        paragraph({{"right", {}}}, ParagraphFormat{Alignment::Right, 0, 0, 0, {}}));
    document.paragraphs.push_back(
        paragraph({{"justified", everything}}, ParagraphFormat{Alignment::Justified, 1, 2, 3, {}}));
    // A paragraph with no runs must still keep its alignment and indent.
    document.paragraphs.push_back(paragraph({}, ParagraphFormat{Alignment::Center, 100, 0, 0, {}}));
    expectRoundTrip(document);
}

// The text mixes RTF's own characters, text that looks like control words, digits straight after a
// format change, and control bytes. All of these must be escaped or delimited, or the reader would
// take them as RTF syntax.
TEST(RtfRoundTrip, SpecialCharactersAndEscapes) {
    RichDocument document;
    document.paragraphs.push_back(paragraph(
        {{"tab\there\u2028line \u00A0nbsp\u00ADsoft\u2011hard {braces} back\\slash; 12", {}}}));
    document.paragraphs.push_back(paragraph({{" leading and trailing spaces  ", {}}}));
    document.paragraphs.push_back(paragraph({{"\\b not a control word, \\'41 not a byte", {}}}));
    // The digits follow a font change, so the writer must end the control word before them;
    // otherwise "1234" would be read as its numeric parameter.
    document.paragraphs.push_back(paragraph({{"1234 digits after a format", format("Arial")}}));
    document.paragraphs.push_back(paragraph({{"control \x01\x1f\r\n\x7f characters", {}}}));
    expectRoundTrip(document);
}

TEST(RtfRoundTrip, TextOutsideCp1252) {
    RichDocument document;
    document.paragraphs.push_back(paragraph({{"caf\u00E9 \u20AC \u201Cquoted\u201D \u00FF \u0100 "
                                              "\u4E2D\u6587 \u05E9\u05DC\u05D5\u05DD "
                                              "\uFFFD \uFFFF",
                                              {}}}));
    document.paragraphs.push_back(paragraph({{"\U0001F4A9 \U00010330\U0001034A \U0010FFFF", {}}}));
    // Runs in charsets 128, 2 and 238 check that text in non-default charsets still reads back as
    // the same characters.
    document.paragraphs.push_back(
        paragraph({{"\u3042\u65E5\u672C \u00E9", format("MS Mincho", 128)},
                   {"\u2022\u03B1 a", format("Symbol", 2)},
                   {"\u00E9\u0160", format("Arial CE", 238)}}));
    expectRoundTrip(document);
}

// Font names hold the font table's separator ';', braces, a backslash, non-ASCII text and a tab;
// one name is empty but has a charset.
TEST(RtfRoundTrip, FontNamesNeedingEscapes) {
    RichDocument document;
    document.paragraphs.push_back(
        paragraph({{"a", format("Font; with {braces} \\ and \u00E9\u4E2D")},
                   {"b", format("", 204)},
                   {"c", format("Tab\tName")}}));
    expectRoundTrip(document);
}

TEST(RtfRoundTrip, NormalizesRunsAndEmptyDocuments) {
    RichDocument document;
    // The empty run in another format leaves nothing behind: "a" and "b" in the same format merge
    // into one run.
    document.paragraphs.push_back(paragraph({{"a", {}}, {"", format("X")}, {"b", {}}}));
    const std::optional<RichDocument> back = roundTrip(document);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->paragraphs.size(), 1u);
    ASSERT_EQ(back->paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(back->paragraphs[0].text, "ab");

    // An empty document reads back as one empty paragraph.
    EXPECT_EQ(roundTrip(RichDocument{})->paragraphs, std::vector<Paragraph>{Paragraph{}});
}

TEST(RtfRoundTrip, WritesTheHeaderAndOnlyFormatChanges) {
    CharFormat bold;
    bold.bold = true;
    RichDocument document;
    document.paragraphs.push_back(paragraph({{"a", bold}}));
    document.paragraphs.push_back(paragraph({{"b", bold}}));
    const std::string rtf = quillon::writeRtf(document);
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // the header.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0", 0), 0u) << rtf;
    // find equals rfind when the text occurs at most once: a second paragraph in the same format
    // must not repeat \b.
    EXPECT_EQ(rtf.find("\\b"), rtf.rfind("\\b")) << "bold is written once: " << rtf;
    EXPECT_NE(rtf.find("\\par"), std::string::npos);
    EXPECT_NE(quillon::writeRtf(documentOf(paragraph({{"\u00E9", {}}}))).find("\\'e9"),
              std::string::npos);
    // U+1F4A9 is the surrogate pair D83D DCA9; as signed 16-bit numbers these are 55357 - 65536 =
    // -10179 and 56489 - 65536 = -9047, each followed by a '?' fallback.
    EXPECT_NE(
        quillon::writeRtf(documentOf(paragraph({{"\U0001F4A9", {}}}))).find("\\u-10179?\\u-9047?"),
        std::string::npos);
}

// Random documents from a small alphabet that reaches every path of the writer.
class RandomDocuments {
public:
    // A fixed seed makes every run generate the same documents, so a failure can be repeated.
    explicit RandomDocuments(unsigned seed) : random_(seed) {}

    // Draws 0 to 6 paragraphs, so some documents are empty. Each indent is nonzero in one draw of
    // three. Each paragraph gets 0 to 5 runs.
    RichDocument next() {
        RichDocument document;
        const int paragraphs = pick(0, 6);
        for (int i = 0; i < paragraphs; ++i) {
            Paragraph paragraph;
            paragraph.format.alignment = static_cast<Alignment>(pick(0, 3));
            paragraph.format.leftIndentTwips = pick(0, 2) == 0 ? pick(-2000, 20000) : 0;
            paragraph.format.rightIndentTwips = pick(0, 2) == 0 ? pick(-2000, 20000) : 0;
            paragraph.format.firstLineIndentTwips = pick(0, 2) == 0 ? pick(-2000, 2000) : 0;
            const int runs = pick(0, 5);
            for (int j = 0; j < runs; ++j) {
                paragraph.append(text(), charFormat());
            }
            document.paragraphs.push_back(std::move(paragraph));
        }
        return document;
    }

private:
    // Bounds are inclusive, and a new distribution is made on each call, so only random_ carries
    // state between calls.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Charset 0 appears three times in ten slots, so it is drawn 3 times in 10. The size is 24 one
    // time in four, strikeOut is set one time in four, and the colour is set in half of the draws.
    CharFormat charFormat() {
        static const char* const families[] = {"",          "Arial",  "Times New Roman",
                                               "MS Gothic", "Symbol", "A;{b}\\"};
        static const int charsets[] = {0, 0, 0, 1, 2, 77, 128, 134, 204, 238};
        CharFormat format;
        format.fontFamily = families[pick(0, 5)];
        format.charset = charsets[pick(0, 9)];
        // The size is drawn from 1 up, so a size of zero is never generated.
        format.fontSizeHalfPoints = pick(0, 3) == 0 ? 24 : pick(1, 400);
        format.bold = pick(0, 1) != 0;
        format.italic = pick(0, 1) != 0;
        format.underline = pick(0, 1) != 0;
        format.strikeOut = pick(0, 3) == 0;
        if (pick(0, 1) != 0) {
            format.color = static_cast<std::uint32_t>(pick(0, 0xFFFFFF));
        }
        return format;
    }

    std::string text() {
        static const char32_t specials[] = {'\\',    '{',     '}',    '\t',   ' ',    ';',
                                            '?',     '0',     '-',    0x2028, 0x00A0, 0x00AD,
                                            0x2011,  0x00E9,  0x20AC, 0x0416, 0x3042, 0xFFFD,
                                            0x1F600, 0x10330, 0x0007, 0x000A, 0x00FF, 0xFEFF};
        std::string result;
        const int length = pick(0, 12);
        for (int i = 0; i < length; ++i) {
            if (pick(0, 2) == 0) {
                quillon::appendUtf8(specials[pick(0, std::size(specials) - 1)], result);
            } else {
                result += static_cast<char>(pick(0x20, 0x7E));
            }
        }
        return result;
    }

    // The documents depend on the seed and on the exact order of pick calls, so reordering the
    // draws changes every generated document.
    std::mt19937 random_;
};

TEST(RtfRoundTrip, RandomDocuments) {
    RandomDocuments documents(20240611);
    for (int i = 0; i < 500; ++i) {
        const RichDocument document = documents.next();
        const std::string rtf = quillon::writeRtf(document);
        const std::optional<RichDocument> back = quillon::readRtf(rtf);
        ASSERT_TRUE(back.has_value()) << rtf;
        // ASSERT stops at the first mismatch; the message gives the document's index so that it
        // can be regenerated from the same seed.
        ASSERT_EQ(back->paragraphs, quillon::normalized(document).paragraphs) << "document " << i << ":\n" << rtf;
    }
}

// The search goes on from at + 1, so overlapping matches each count: "aa" occurs twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t found = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
        ++found;
    }
    return found;
}

// A field inside another field's result (a table of contents holding links, a page number in a
// link) is written back once, inside the field around it, and its text is read once.
TEST(RtfRoundTrip, NestedFieldsAreWrittenOnceInsideTheirField) {
    // Each case pairs an RTF input with the text a reader should see and the pieces of it that
    // must appear unchanged in the written output.
    struct Case {
        const char* what;
        std::string rtf;
        std::string text;              // what a reader sees
        std::vector<std::string> kept; // pieces of the input the output must hold as they are
    };
    const std::string link = R"({\field{\*\fldinst HYPERLINK "http://e.org/"}{\fldrslt Entry}})";
    const std::string page = R"({\field{\*\fldinst PAGE}{\fldrslt 1}})";
    // The kept pieces have no space between \fldrslt and the inner field, so the writer must put
    // the nested field straight after it.
    const Case cases[] = {
        {"a link in a field's result",
         R"({\rtf1 Before {\field{\*\fldinst PAGEREF x}{\fldrslt )" + link + R"(}} After})",
         "Before Entry After",
         {R"({\field{\*\fldinst PAGEREF x}{\fldrslt)" + link + "}}"}},
        {"a page number in a link",
         R"({\rtf1 Before {\field{\*\fldinst HYPERLINK "http://e.org/"}{\fldrslt Page )" + page +
             R"(}} After})",
         "Before Page 1 After",
         {page + "}}"}},
        {"a table of contents over paragraphs",
         R"({\rtf1 Before\par {\field{\*\fldinst TOC \\o "1-3"}{\fldrslt )" + link + R"(\par )" +
             link + R"(}}\par After})",
         "Before\nEntry\nEntry\nAfter",
         {R"({\field{\*\fldinst TOC \\o "1-3"}{\fldrslt)" + link, link + "}}"}},
    };
    for (const Case& test : cases) {
        const std::optional<RichDocument> document = quillon::readRtf(test.rtf);
        ASSERT_TRUE(document.has_value()) << test.what;
        // visibleText joins paragraphs with "\n", as the third case's expected text shows.
        EXPECT_EQ(quillon::visibleText(*document), test.text) << test.what;
        const std::string written = quillon::writeRtf(*document);
        for (const std::string& piece : test.kept) {
            EXPECT_NE(written.find(piece), std::string::npos) << test.what << "\n" << written;
        }
        // Equal counts of "\field" show that the nested field is written neither twice nor
        // dropped.
        EXPECT_EQ(occurrences(written, "\\field"), occurrences(test.rtf, "\\field"))
            << test.what << "\n"
            << written;
        const std::optional<RichDocument> again = quillon::readRtf(written);
        ASSERT_TRUE(again.has_value()) << test.what;
        // The whole document is compared, not only its paragraphs, so anything else the reader
        // keeps must also survive the second pass.
        EXPECT_TRUE(*again == *document) << test.what << "\n" << written;
    }
}

// A footnote with a mark of its own stays in the group of that mark, where readers look for it.
TEST(RtfRoundTrip, AFootnoteStaysInTheGroupOfItsMark) {
    const std::string rtf = R"({\rtf1 A{\super\loch *{\*\footnote *\pard Note.}} B})";
    const std::optional<RichDocument> document = quillon::readRtf(rtf);
    ASSERT_TRUE(document.has_value());
    const std::string written = quillon::writeRtf(*document);
    // The written group may leave out the input's \loch, but the footnote must stay after the "*"
    // mark inside the \super group.
    EXPECT_NE(written.find(R"(\super *{\*\footnote *\pard Note.}})"), std::string::npos) << written;
    const std::optional<RichDocument> again = quillon::readRtf(written);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(*again == *document) << written;
}

// Text that an edit joined to a table (Delete at the end of the paragraph before it, Backspace at
// the start of the one after it) is written as paragraphs of its own around the table: readers
// would otherwise drop it or take it into the table.
TEST(RtfRoundTrip, TextJoinedToATableIsWrittenAsParagraphsAroundIt) {
    const std::optional<RichDocument> read = quillon::readRtf(
        R"({\rtf1 Before\par\trowd\cellx1000\cellx2000\intbl A\cell B\cell\row\pard After\par})");
    ASSERT_TRUE(read.has_value());
    std::shared_ptr<const quillon::Island> table;
    for (const Paragraph& paragraph : read->paragraphs) {
        for (const quillon::Run& run : paragraph.runs) {
            // Keeps the last run whose island holds a table; other runs leave table as it was.
            table = run.island && !run.island->table.empty() ? run.island : table;
        }
    }
    ASSERT_TRUE(table);
    // Builds what an edit would leave: text, then the table island, then text, in one centred
    // paragraph.
    Paragraph joined;
    joined.append("Before", CharFormat{});
    joined.appendIsland(table);
    joined.append("After", CharFormat{});
    joined.format.alignment = Alignment::Center;
    const std::string rtf = quillon::writeRtf(documentOf(joined));
    const std::optional<RichDocument> back = quillon::readRtf(rtf);
    ASSERT_TRUE(back.has_value()) << rtf;
    std::vector<std::string> texts;
    for (const Paragraph& paragraph : back->paragraphs) {
        texts.push_back(paragraph.text);
    }
    // The table's own paragraph reads as U+FFFC, one object replacement character.
    ASSERT_EQ(texts, (std::vector<std::string>{"Before", "\uFFFC", "After"})) << rtf;
    EXPECT_EQ(back->paragraphs.front().format.alignment, Alignment::Center) << rtf;
    // Both paragraphs split off around the table keep the joined paragraph's alignment.
    EXPECT_EQ(back->paragraphs.back().format.alignment, Alignment::Center) << rtf;
    // Text before a table in a file's paragraph is read so too.
    const std::optional<RichDocument> unbroken =
        quillon::readRtf(R"({\rtf1 Before\trowd\cellx1000\intbl A\cell\row\pard After})");
    ASSERT_TRUE(unbroken.has_value());
    ASSERT_EQ(unbroken->paragraphs.size(), 3u);
    EXPECT_EQ(unbroken->paragraphs[0].text, "Before");
    EXPECT_EQ(unbroken->paragraphs[2].text, "After");
}

// A paragraph mark is never written in superscript or subscript: some readers then take it for
// no paragraph end and lose the text before it.
TEST(RtfRoundTrip, ParagraphMarksAreWrittenOutsideSuperscript) {
    CharFormat superscript;
    superscript.superscript = true;
    CharFormat subscript;
    subscript.subscript = true;
    RichDocument document;
    document.paragraphs.push_back(paragraph({{"x", {}}, {"2", superscript}}));
    document.paragraphs.push_back(paragraph({{"H", {}}, {"2", subscript}}));
    document.paragraphs.push_back(paragraph({{"next", {}}}));
    const std::string rtf = quillon::writeRtf(document);
    // Exactly two: only the first two paragraphs end in superscript or subscript, while the third
    // ends in plain text and adds none.
    EXPECT_EQ(occurrences(rtf, "\\nosupersub\\par"), 2u) << rtf;
    expectRoundTrip(document);
}

// Damaged or unusual input: whatever the reader makes of it, writing that and reading it again
// gives the same document, so an unchanged save never changes what is shown.
TEST(RtfRoundTrip, DamagedInputReadsTheSameAfterWriting) {
    // Each input is cut short or malformed in one way. The reader must still accept it, and its
    // result must be a fixed point of writing then reading.
    const std::vector<std::string> inputs = {
        R"({\rtf\pc)",                              // a code page and nothing else
        R"({\rtf1 a{{b}}c\bin99999999)",            // \bin cut short by the end
        R"({\rtf1 {\*\foo x\bin50 ab)",             // ... inside a kept group
        R"({\rtf1 a{\field{\*\fldinst X\bin40 ab)", // ... inside a field's instruction
        R"({\rtf1 a{\upr{x\bin30 ab)",              // ... inside \upr's first group
        R"({\rtf1{\fonttbl{\f0 A\u-10240 x}})",     // half a surrogate pair at the end
        R"({\rtf1 {\f2\fcharse\fonttbl{\f2\fcharset2 Symbol;}}x})", // words before \fonttbl
        R"({\rtf1 {\fcharse\listtable{\list}}x})",
        R"({\rtf1 a{\field{\*\fldinst HYPERLINK "u"}{\fldrsltx nki}}k})", // a field with no result
        R"({\rtf1 a{\field junk\par\row{\*\fldinst X}{\fldrslt R}}})",    // text before the result
        R"({\rtf1{\fonttbl{\f0 A;}}x{\fonttbl{\f0 B;}}\f0 y})",           // a second font table
        R"({\rtf1\ansi\ansicpg65001 x{\fonttbl{\f0{\rtf1\ansi}}}\ansicpg1250 y})", // late code
                                                                                   // pages
        R"({\rtf1\deff255 x})",                                 // a default font never defined
        R"({\rtf1{\fonttbl{\f0 Name )",                         // a font table cut short
        R"({\rtf1 {\*(\gener x}})",                             // text after \*
        R"({\rtf1 x{\uc2{\fonttbl{\f0 A\u26085\'93\f0 B;}}}})", // \uc around a font table
        R"({\rtf1 {\fojipsn0\fchars\'88 x;}y})",                // words before a kept group
        R"({\rtf1 a{\field{\*\fldinst X}{\fldrslt A}{\fldrslt B}}})",   // two results
        R"({\rtf1 A\cell\row\chftn x})",                                // a mark read again
        R"({\rtf1{\fonttbl{\f0 A;}}a{\field{\x e*\fonttbl{\f1 U;}}}})", // a table in a field
        R"({\rtf1 x{\*\foo{\f0\u-10240 x)",                         // half a pair in a kept group
        R"({\rtf1 a{\*\sa120 b}c})",                                // a known word after \*
        R"({\rtf1 A\cell\row{\fonttbl{\f0 A;}}\trowd B\cell\row})", // a table holding a table
        R"({\rtf1 x{\fonsi\ansicpg1252\deff1\fonttbl{\f1\fcharset204 C;}}})", // header words
    };
    for (const std::string& input : inputs) {
        const std::optional<RichDocument> document = quillon::readRtf(input);
        ASSERT_TRUE(document.has_value()) << input;
        const std::string rtf = quillon::writeRtf(*document);
        const std::optional<RichDocument> again = quillon::readRtf(rtf);
        ASSERT_TRUE(again.has_value()) << input;
        // The input is printed first because it, not the written RTF, is what reproduces the
        // failure.
        EXPECT_TRUE(*again == *document) << input << "\nwritten as\n" << rtf;
    }
}

} // namespace
