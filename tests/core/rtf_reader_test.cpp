/*
 * Checks what readRtf makes of RTF input: the visible text of many small documents through a
 * parameterised table, character and paragraph formats and how runs merge, font and colour tables
 * met after text, property values at packing edges, damaged or oversized input, and the round trip
 * through writeRtf for kept words and islands. read() records a failed parse as a test failure and
 * returns an empty default document so the test carries on, and textOf() reduces a document to its
 * visible text. PrintTo makes each table row appear under its description in gtest output.
 */
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using quillon::Alignment;
using quillon::CharFormat;
using quillon::RichDocument;

RichDocument read(std::string_view rtf) {
    std::optional<RichDocument> document = quillon::readRtf(rtf);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value; the RTF goes into the failure message.
    EXPECT_TRUE(document.has_value()) << rtf;
    return document.value_or(RichDocument{});
}

std::string textOf(std::string_view rtf) {
    return quillon::visibleText(read(rtf));
}

struct TextCase {
    const char* what;
    std::string_view rtf;
    std::string_view text; // paragraphs joined by '\n'
};

// gtest finds this overload by argument-dependent lookup, so a failing row is shown by its
// description instead of a dump of its bytes.
void PrintTo(const TextCase& textCase, std::ostream* out) {
    *out << textCase.what;
}

class RtfReaderText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfReaderText, GivesTheText) {
    EXPECT_EQ(textOf(GetParam().rtf), GetParam().text) << GetParam().what;
}

// clang-format off
const TextCase textCases[] = {
    {"plain text", R"({\rtf1 Hello, world})", "Hello, world"},
    {"paragraphs", R"({\rtf1 one\par two\par three})", "one\ntwo\nthree"},
    {R"(a final \par leaves an empty last paragraph)", R"({\rtf1 one\par})", "one\n"},
    {"line, tab and special spaces", R"({\rtf1 a\line b\tab c\~d\-e\_f})",
     "a\u2028b\tc\u00A0d\u00ADe\u2011f"},
    {"backslash-newline is a paragraph end", "{\\rtf1 a\\\nb\\\r\nc}", "a\nb\nc"},
    {"raw line ends are ignored", "{\\rtf1 a\r\nb\nc}", "abc"},
    {"escaped braces and backslash", R"({\rtf1 \{x\}\\})", "{x}\\"},
    {"typographic symbols",
     R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\emspace\enspace})",
     "\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u2003\u2002"},
    {"the delimiting space belongs to the control word", R"({\rtf1 \b  two})", " two"},
    {"a negative parameter ends at the first non-digit", R"({\rtf1 \li-720x})", "x"},
    {"cp1252 by default", R"({\rtf1 caf\'e9 \'80 \'93q\'94})", "caf\u00E9 \u20AC \u201Cq\u201D"},
    {R"(\ansicpg1251)",
     R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", "\u041F\u0440\u0438\u0432\u0435\u0442"},
    {R"(font charset beats \ansicpg)",
     R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset204 Arial;}}\f1\'c4\'e0 \f0\'c4})",
     "\u0414\u0430 \u00C4"},
    {"fonts met in turn keep their own code pages",
     R"({\rtf1\ansi{\fonttbl{\f0 A;}{\f8\fcharset204 B;}{\f16\fcharset161 C;}})"
     R"(\f8\'c4\f0\'c4\f16\'c4\f8\'c4{\f0\'c4}\'c4})",
     "\u0414\u00C4\u0394\u0414\u00C4\u0414"},
    {R"(a font without \fcharset uses \ansicpg)",
     R"({\rtf1\ansi\ansicpg1250{\fonttbl{\f0 Arial;}}\f0 \'9a})", "\u0161"},
    {R"(cp932 pairs from two \'hh)",
     R"({\rtf1\ansi\ansicpg932 \'82\'a0\'93\'fa\'96\'7b})", "\u3042\u65E5\u672C"},
    {"cp932 trail byte written as a plain character",
     R"({\rtf1\ansi\ansicpg932 \'83e\'83X\'83g})", "\u30C6\u30B9\u30C8"},
    {"cp932 single-byte katakana", R"({\rtf1\ansi\ansicpg932 \'b1\'b2})", "\uFF71\uFF72"},
    {"cp932 lead byte without a trail", R"({\rtf1\ansi\ansicpg932 \'82\par x})", "\uFFFD\nx"},
    {"fcharset128 font under cp1252",
     R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f1\fcharset128 MS Gothic;}}\f1\'82\'a0})", "\u3042"},
    {"cp936", R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4})", "\u4E2D\u6587"},
    {"cp65001 bytes", R"({\rtf1\ansi\ansicpg65001 \'e2\'82\'ac!})", "\u20AC!"},
    {"Mac Roman", R"({\rtf1\mac \'8e})", "\u00E9"},
    {"Symbol font", R"({\rtf1{\fonttbl{\f3\fcharset2 Symbol;}}\f3\'b7\'61})", "\u2022\u03B1"},
    {R"(\u with one fallback character)", R"({\rtf1 \u8364?x})", "\u20ACx"},
    {R"(\u negative is +65536)", R"({\rtf1 \u-4064?})", "\uF020"},
    {R"(\uc2 skips two fallback characters)", R"({\rtf1\uc2\u8364 ABC})", "\u20ACC"},
    {R"(\uc0 skips nothing)", R"({\rtf1\uc0\u8364 ABC})", "\u20ACABC"},
    {R"(\'hh counts as one fallback character)", R"({\rtf1\uc2\u24180\'94\'4e abc})", "\u5E74 abc"},
    {"a control word counts as one fallback character", R"({\rtf1\uc1\u8364\bullet x})", "\u20ACx"},
    {"fallback characters after a raw line end", "{\\rtf1 \\u8364\r\n?x}", "\u20ACx"},
    {"a tab as the fallback character", "{\\rtf1 \\u8364\tx}", "\u20ACx"},
    {"the input ends inside the fallback", R"({\rtf1\uc3 a\u8364 AB)", "a\u20AC"},
    {"a high surrogate's fallback, then text", R"({\rtf1 \u-10179?x})", "\uFFFDx"},
    {R"(\uc is scoped to its group)", R"({\rtf1{\uc3 \u8364 ABC}\u8364 ABC})", "\u20AC\u20ACBC"},
    {"a group end stops the skipping", R"({\rtf1\uc3{\u8364 A}BC})", "\u20ACBC"},
    // The same, after text of the run, where the reader reads on without a token of its own.
    {"mid-run: \\u and its fallback", R"({\rtf1 a\u8364?x})", "a\u20ACx"},
    {"mid-run: \\'hh as the fallback", R"({\rtf1 a\u8217\'92b})", "a\u2019b"},
    {"mid-run: \\uc2 with escaped fallbacks", R"({\rtf1\uc2 a\u24180\'94\'4e abc})", "a\u5E74 abc"},
    {"mid-run: \\uc2 with plain fallbacks", R"({\rtf1\uc2 a\u8364 ABC})", "a\u20ACC"},
    {"mid-run: a word inside the fallback", R"({\rtf1\uc2 a\u8364?\bullet x})", "a\u20ACx"},
    {"mid-run: a group inside the fallback", R"({\rtf1\uc2 a\u8364?{}B})", "a\u20ACB"},
    {"mid-run: raw line ends", "{\\rtf1 a\r\nb\\u8364\r\n?c}", "ab\u20ACc"},
    {"mid-run: surrogate pair", R"({\rtf1 a\u-10179?\u-9047?b})", "a\U0001F4A9b"},
    {"mid-run: symbols and words for characters", R"({\rtf1 a\~b\{c\\d\emdash e\tab f})",
     "a\u00A0b{c\\d\u2014e\tf"},
    {"mid-run: raw and escaped cp1252 bytes", "{\\rtf1 a\x93q\\'94b}", "a\u201Cq\u201Db"},
    {"mid-run: a double-byte code page", R"({\rtf1\ansi\ansicpg932 a\'82\'a0b\'82\'a2})",
     "a\u3042b\u3044"},
    {"mid-run: UTF-8 bytes", R"({\rtf1\ansi\ansicpg65001 a\'e2\'82\'acb})", "a\u20ACb"},
    {"mid-run: half an escape", R"({\rtf1 a\'4 b})", "a b"},
    {"mid-run: a format word ends the stretch", R"({\rtf1 a\b b\b0 c})", "abc"},
    {"surrogate pair", R"({\rtf1 \u-10179?\u-9047?})", "\U0001F4A9"},
    {"surrogate pair without fallbacks", R"({\rtf1\uc0\u55357\u56489})", "\U0001F4A9"},
    {"unpaired high surrogate", R"({\rtf1\uc0 a\u-10240 b})", "a\uFFFDb"},
    {"unpaired low surrogate", R"({\rtf1\uc0 a\u-9216 b})", "a\uFFFDb"},
    {"reversed surrogates", R"({\rtf1\uc0 \u-9216\u-10240 b})", "\uFFFD\uFFFDb"},
    {"high surrogate at a paragraph end", R"({\rtf1\uc0 \u-10240\par b})", "\uFFFD\nb"},
    {"field result kept, instruction skipped",
     R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt here}} now})", "see here now"},
    {"a starred field result keeps its text",
     R"({\rtf1 a {\field{\*\fldinst {HYPERLINK "x"}}{\*\fldrslt{LINKTEXT}}} b})", "a LINKTEXT b"},
    {"unknown ignorable destination", R"({\rtf1 a{\*\unknownthing b}c})", "ac"},
    {"unknown control words are ignored", R"({\rtf1 a\foo b{\bar c}})", "abc"},
    {"skipped destinations",
     R"({\rtf1{\stylesheet{\s1 Normal;}}{\info{\title T}}{\header H}{\footer F})"
     R"({\pict\wmetafile8 0a0b}{\object{\*\objdata 00}}{\*\themedata 50}{\*\listtable{\list x}}body})",
     "body"},
    {"footnote skipped, its mark numbered", R"({\rtf1 a\chftn{\footnote \chftn note}b})", "a1b"},
    {"list labels are text", R"({\rtf1{\listtext 1.\tab}item})", "1.\titem"},
    {R"(bullet levels without \listtext get a bullet)",
     R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23}{\listlevel\levelnfc0}\listid7}})"
     R"({\*\listoverridetable{\listoverride\listid7\ls1}})"
     R"(\ls1\ilvl0 a\par\ls1\ilvl1 b\par{\listtext x\tab}\ls1\ilvl0 c\par\pard d})",
     "\u2022\ta\nb\nx\tc\nd"},
    {R"(\upr keeps the \ud part)",
     R"({\rtf1{\upr{\fonttbl{\f0 A;}}{\*\ud{\fonttbl{\f0 U;}}}}x})", "x"},
    {R"(\upr body text)", R"({\rtf1{\upr{ansi}{\*\ud{uni}}}})", "uni"},
    {R"(\bin skips raw bytes, braces included)", "{\\rtf1 a{\\pict\\bin4 {{}}}c}", "ac"},
    {R"(\bin outside a picture)", "{\\rtf1 a\\bin3 x}yb}", "ab"},
    {"table cells and rows", R"({\rtf1\trowd\cellx1 A\cell B\cell\row C})", "A\tB\nC"},
    {"nested tables", R"({\rtf1 A\nestcell{\*\nesttableprops\nestrow}\nestrow B})", "A\t\nB"},
    {R"(a second \rtf1 header inside the body)",
     R"({\rtf1\ansi\deff0 {\rtf1\ansi\deff0 {\fonttbl{\f0 Arial;}}\f0 inner}outer})", "innerouter"},
    {"text after the outer group is ignored", "{\\rtf1 a}b}c", "a"},
    {"trailing zero bytes", std::string_view("{\\rtf1 a}\0\0\0", 12), "a"},
    {"missing closing braces", R"({\rtf1{\b a{\i b)", "ab"},
    {"an extra closing brace ends the document", R"({\rtf1 a}}b)", "a"},
    {"leading white space", " \r\n\t{\\rtf1 a}", "a"},
    {"an empty document has one empty paragraph", R"({\rtf1})", ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderText, testing::ValuesIn(textCases));

// A byte order mark or any other character before the opening brace is rejected, as is a cut-off
// {\rt; a bare {\rtf without a version number is accepted.
TEST(RtfReader, RejectsWhatIsNotRtf) {
    EXPECT_FALSE(quillon::readRtf("").has_value());
    EXPECT_FALSE(quillon::readRtf("hello").has_value());
    EXPECT_FALSE(quillon::readRtf("{\\rt").has_value());
    EXPECT_FALSE(quillon::readRtf("x{\\rtf1 a}").has_value());
    EXPECT_FALSE(quillon::readRtf("\xEF\xBB\xBF{\\rtf1 a}").has_value());
    EXPECT_TRUE(quillon::readRtf("{\\rtf").has_value());
}

TEST(RtfReader, ReadsCharacterFormats) {
    const RichDocument document =
        read(R"({\rtf1\deff0{\fonttbl{\f0\froman\fcharset0 Times;}{\f1\fswiss\fcharset204 Arial;}})"
             R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
             R"(plain {\b bold}{\i\ul it}\strike s\strike0\f1\fs36\cf2 big\cf0 x\plain y})");
    ASSERT_EQ(document.paragraphs.size(), 1u);
    const quillon::Paragraph& paragraph = document.paragraphs[0];
    const auto& runs = paragraph.runs;
    // One run per change of format: "plain ", "bold", "it", "s", "big", "x", "y"; the groups
    // around bold and it restore the state when they close, while \strike0 and \plain change it in
    // place.
    ASSERT_EQ(runs.size(), 7u);

    // \deff0 makes Times the family of unformatted text; charset is left at its default, which the
    // comparison expects \fcharset0 to match.
    CharFormat times;
    times.fontFamily = "Times";
    EXPECT_EQ(paragraph.textOf(runs[0]), "plain ");
    EXPECT_EQ(runs[0].format, times);

    CharFormat bold = times;
    bold.bold = true;
    EXPECT_EQ(paragraph.textOf(runs[1]), "bold");
    EXPECT_EQ(runs[1].format, bold);

    CharFormat italicUnderline = times;
    italicUnderline.italic = italicUnderline.underline = true;
    EXPECT_EQ(runs[2].format, italicUnderline);

    CharFormat strike = times;
    strike.strikeOut = true;
    EXPECT_EQ(paragraph.textOf(runs[3]), "s");
    EXPECT_EQ(runs[3].format, strike);

    // \f1 gives Arial with charset 204 from its \fcharset, \fs36 is 36 half-points, and \cf2 is
    // blue 0x0000FF, entry 2 because the table starts with an empty entry 0.
    CharFormat big;
    big.fontFamily = "Arial";
    big.charset = 204;
    big.fontSizeHalfPoints = 36;
    big.color = 0x0000FF;
    EXPECT_EQ(paragraph.textOf(runs[4]), "big");
    EXPECT_EQ(runs[4].format, big);

    // \cf0 picks the empty entry 0, so x loses its colour but keeps font and size; \plain then
    // returns y to the default font's format.
    big.color.reset();
    EXPECT_EQ(paragraph.textOf(runs[5]), "x");
    EXPECT_EQ(runs[5].format, big);
    EXPECT_EQ(paragraph.textOf(runs[6]), "y");
    EXPECT_EQ(runs[6].format, times);
}

TEST(RtfReader, TogglesAndUnderlineVariants) {
    const RichDocument document = read(R"({\rtf1 \b\i a\b0 b\i0\uldb c\ul0 d\ulwave e\ulnone f})");
    const auto& runs = document.paragraphs.at(0).runs;
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_TRUE(runs[0].format->bold && runs[0].format->italic);
    EXPECT_TRUE(!runs[1].format->bold && runs[1].format->italic);
    EXPECT_TRUE(runs[2].format->underline && !runs[2].format->italic);
    EXPECT_FALSE(runs[3].format->underline);
    EXPECT_TRUE(runs[4].format->underline);
    EXPECT_FALSE(runs[5].format->underline);
}

// \b0 and \i0 clear what is already off, and the groups around b and c change nothing, so a to d
// share one format and merge; only e is bold.
TEST(RtfReader, MergesAdjacentRunsWithEqualFormats) {
    const RichDocument document = read(R"({\rtf1 a{b}{\b0 c}\i0 d{\b e}})");
    const quillon::Paragraph& paragraph = document.paragraphs.at(0);
    const auto& runs = paragraph.runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(paragraph.textOf(runs[0]), "abcd");
    EXPECT_EQ(paragraph.textOf(runs[1]), "e");
}

TEST(RtfReader, ColourTableEntryZeroIsAutomaticUnlessGiven) {
    // A table that starts with ';' leaves entry 0 empty, so \cf0 gives no colour.
    EXPECT_FALSE(read(R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf0 a})")
                     .paragraphs[0]
                     .runs[0]
                     .format->color);
    // Without the leading ';' the first given colour is entry 0, so \cf0 gives 0x010203.
    EXPECT_EQ(
        read(R"({\rtf1{\colortbl\red1\green2\blue3;}\cf0 a})").paragraphs[0].runs[0].format->color,
        0x010203u);
    // \cf7 past a one-entry table gives no colour.
    EXPECT_FALSE(read(R"({\rtf1{\colortbl;}\cf7 a})").paragraphs[0].runs[0].format->color);
}

TEST(RtfReader, ParagraphFormatsFollowThePar) {
    const RichDocument document = read(
        R"({\rtf1\qc\li720\ri360\fi-360 a\par b\par\pard\qr c\par\pard{\qj d\par}e\par\qd f})");
    ASSERT_EQ(document.paragraphs.size(), 6u);
    const auto& p = document.paragraphs;
    EXPECT_EQ(p[0].format.alignment, Alignment::Center);
    EXPECT_EQ(p[0].format.leftIndentTwips, 720);
    EXPECT_EQ(p[0].format.rightIndentTwips, 360);
    EXPECT_EQ(p[0].format.firstLineIndentTwips, -360);
    EXPECT_EQ(p[1].format, p[0].format) << "\\par keeps the paragraph format";
    EXPECT_EQ(p[2].format,
              (quillon::ParagraphFormat{Alignment::Right, 0, 0, 0, quillon::RawRtf("\\qr")}))
        << "the words are kept as read too";
    EXPECT_EQ(p[3].format.alignment, Alignment::Justified) << "format at the \\par counts";
    EXPECT_EQ(p[4].format.alignment, Alignment::Left) << "restored when the group closed";
    EXPECT_EQ(p[5].format.alignment, Alignment::Justified);
}

TEST(RtfReader, DecodesFontNamesInTheFontsCodePage) {
    // \fcharset128 makes the name decode through cp932: the two byte pairs become U+FF2D and
    // U+FF33, and the {\*\falt x} group stays out of the family.
    const RichDocument document =
        read(R"({\rtf1{\fonttbl{\f0\fnil\fcharset128 \'82\'6c\'82\'72 Gothic{\*\falt x};}}\f0 a})");
    EXPECT_EQ(document.paragraphs[0].runs[0].format->fontFamily, "\uFF2D\uFF33 Gothic");
    EXPECT_EQ(document.paragraphs[0].runs[0].format->charset, 128);
}

TEST(RtfReader, TakesTheFontTableFromTheUdPartOfUpr) {
    const RichDocument document =
        read(R"({\rtf1{\upr{\fonttbl{\f0 A;}}{\*\ud{\fonttbl{\f0 U;}}}}x})");
    EXPECT_EQ(document.paragraphs.at(0).runs.at(0).format->fontFamily, "U");
}

TEST(RtfReader, ClampsHugeParameters) {
    // Parameters are clamped, not wrapped: the huge size becomes 2147483647 and the huge negative
    // one -2147483647; \li1 is a paragraph word, so it does not start a run of its own.
    const RichDocument document = read(R"({\rtf1\fs99999999999 a\fs-99999999999999999999 b\li1})");
    const quillon::Paragraph& paragraph = document.paragraphs.at(0);
    const auto& runs = paragraph.runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(paragraph.textOf(runs[0]), "a");
    EXPECT_EQ(runs[0].format->fontSizeHalfPoints, 2147483647);
    EXPECT_EQ(runs[1].format->fontSizeHalfPoints, -2147483647);
}

// The same character state gives another format once the tables it refers to have changed.
TEST(RtfReader, FormatsFollowTablesReadAfterText) {
    struct Case {
        const char* what;
        std::string_view rtf;
        std::string_view before; // the font family, or the colour, of the run "a"
        std::string_view after;  // of the run "b"
    };
    const auto familyOf = [](const quillon::Run& run) { return run.format->fontFamily; };
    const auto colorOf = [](const quillon::Run& run) {
        return run.format->color ? std::to_string(*run.format->color) : std::string("auto");
    };
    // In the first case no font table exists when a is read, so a has an empty family and b, read
    // after the table, has Arial.
    const Case fontCases[] = {
        {"a font table after text", R"({\rtf1 a{\fonttbl{\f0 Arial;}}b})", "", "Arial"},
        {"\\deff after text", R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}}a\deff1 b})", "A", "B"},
    };
    for (const Case& test : fontCases) {
        const RichDocument document = read(test.rtf);
        const auto& runs = document.paragraphs.at(0).runs;
        ASSERT_EQ(runs.size(), 2u) << test.what;
        EXPECT_EQ(familyOf(runs[0]), test.before) << test.what;
        EXPECT_EQ(familyOf(runs[1]), test.after) << test.what;
    }
    // \cf1 comes before any colour table, so a has no colour; b, read after the table defines
    // entry 1, is red.
    const RichDocument coloured = read(R"({\rtf1\cf1 a{\colortbl;\red255\green0\blue0;}b})");
    const auto& runs = coloured.paragraphs.at(0).runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(colorOf(runs[0]), "auto");
    EXPECT_EQ(colorOf(runs[1]), std::to_string(0xFF0000));
}

// Many more character states than the reader keeps resolved: each run still has its own format.
TEST(RtfReader, KeepsTheFormatOfEveryStateOfALongDocument) {
    std::string rtf = "{\\rtf1 ";
    // Ten thousand sizes, each in a run of its own; the final \fs1 repeats the first state, and y
    // must still come out with size 1 ten thousand states later.
    constexpr int sizes = 10000;
    for (int size = 1; size <= sizes; ++size) {
        rtf += "\\fs" + std::to_string(size) + " x";
    }
    rtf += "\\fs1 y}";
    const RichDocument document = read(rtf);
    const auto& runs = document.paragraphs.at(0).runs;
    // One run per size plus the run of y; no two neighbours share a size, so none merge.
    ASSERT_EQ(runs.size(), std::size_t(sizes) + 1);
    for (int size = 1; size <= sizes; ++size) {
        ASSERT_EQ(runs[std::size_t(size) - 1].format->fontSizeHalfPoints, size);
    }
    EXPECT_EQ(runs.back().format->fontSizeHalfPoints, 1);
    EXPECT_EQ(document.paragraphs[0].textOf(runs.back()), "y");
}

// Each property at the edges of the numbers the reader packs a state into, just past them, and at
// numbers that share their low bits: runs that differ in it have formats of their own.
TEST(RtfReader, KeepsEveryPropertyAtTheEdgesOfPackedStates) {
    // Fonts either side of 262144, which is 2^18, and fonts 14 to 16, each named by a different
    // letter, so a run showing the wrong family shows a mix-up between these numbers.
    std::string rtf = "{\\rtf1{\\fonttbl{\\f262142 A;}{\\f262143 B;}{\\f262144 C;}{\\f14 D;}"
                      "{\\f15 E;}{\\f16 F;}}{\\colortbl;";
    // Entry index has red index % 256 and green index / 256, so every index up to 1030 has a
    // colour of its own: 1021 is 3 * 256 + 253, giving 0xFD0307.
    for (int index = 1; index <= 1030; ++index) {
        rtf += "\\red" + std::to_string(index % 256) + "\\green" + std::to_string(index / 256) +
               "\\blue7;";
    }
    rtf += "}";
    // Computes the RGB that the table loop wrote for an index, packed red, green, blue from the
    // high byte down.
    const auto colour = [](int index) {
        return std::uint32_t(index % 256) << 16 | std::uint32_t(index / 256) << 8 | 7;
    };
    struct Run {
        std::string word;
        std::function<bool(const CharFormat&)> holds;
    };
    std::vector<Run> expected;
    const auto font = [](std::string family) {
        return [family](const CharFormat& format) { return format.fontFamily == family; };
    };
    expected.push_back({"\\f262142", font("A")});
    expected.push_back({"\\f262143", font("B")});
    expected.push_back({"\\f262144", font("C")});
    expected.push_back({"\\f14", font("D")});
    expected.push_back({"\\f15", font("E")});
    expected.push_back({"\\f16", font("F")});
    // Colour indexes either side of 1021 and of 253, and the small indexes 1 and 2.
    for (const int index : {1020, 1021, 1022, 252, 253, 254, 1, 2}) {
        const std::string number = std::to_string(index);
        const std::uint32_t rgb = colour(index);
        expected.push_back(
            {"\\cf" + number, [rgb](const CharFormat& f) { return f.color == rgb; }});
        // \highlight and \cb are checked only at the indexes below 1000; \cf is checked at all of
        // them.
        if (index < 1000) {
            expected.push_back({"\\highlight" + number,
                                [rgb](const CharFormat& f) { return f.highlight == rgb; }});
            expected.push_back(
                {"\\cb" + number, [rgb](const CharFormat& f) { return f.background == rgb; }});
        }
    }
    // Sizes either side of 4096, which is 2^12, and from -1 to 3.
    for (const int size : {4094, 4095, 4096, -1, 0, 1, 2, 3}) {
        expected.push_back({"\\fs" + std::to_string(size),
                            [size](const CharFormat& f) { return f.fontSizeHalfPoints == size; }});
    }
    // Each word sits in a group of its own with " x", so the group end restores the defaults and
    // every entry gives one run; each pair of neighbouring entries differs, so nothing merges.
    for (const Run& run : expected) {
        rtf += "{" + run.word + " x}";
    }
    rtf += "}";
    const RichDocument document = read(rtf);
    const auto& runs = document.paragraphs.at(0).runs;
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The failure message names the control word whose run came out wrong.
        EXPECT_TRUE(expected[i].holds(*runs[i].format)) << expected[i].word;
    }
}

// rtf is a std::string, unlike TextCase's view, because these inputs are built at run time and
// must own their bytes.
struct HostileCase {
    const char* what;
    std::string rtf;
    std::string_view text;
};

std::vector<HostileCase> hostileCases() {
    return {
        {"100,000 nested groups",
         "{\\rtf1 a" + std::string(100000, '{') + "deep" + std::string(100000, '}') + "b}", "ab"},
        {"100,000 nested groups, never closed", "{\\rtf1 a" + std::string(100000, '{') + "x", "a"},
        {"100,000 unbalanced closing braces", "{\\rtf1 a" + std::string(100000, '}'), "a"},
        {"\\bin with a huge count", "{\\rtf1 a\\bin999999999 xyz}", "a"},
        {"\\bin with a negative count", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"truncated font table", "{\\rtf1{\\fonttbl", ""},
        {"truncated inside a control word", "{\\rtf1 a\\b", "a"},
        {"truncated hex escape", "{\\rtf1 a\\'4", "a"},
        {"bad hex escape", "{\\rtf1 a\\'zzb}", "azzb"},
        {"a bare {\\rtf", "{\\rtf", ""},
        {"a lone backslash at the end", "{\\rtf1 a\\", "a"},
        {"very long control word", "{\\rtf1 \\" + std::string(100000, 'x') + " a}", "a"},
        {"very long parameter", "{\\rtf1 \\fs" + std::string(100000, '9') + " a}", "a"},
        {"\\uc huge", "{\\rtf1\\uc99999999999\\u65 bcdefghijklmnopqrstuvwxyz}", "Arstuvwxyz"},
        {"\\u out of range", "{\\rtf1\\u99999999?}", "\uFFFD"},
        {"a 50 MB picture",
         "{\\rtf1 a{\\pict\\pngblip\\picwgoal1440\\pichgoal1440 " + std::string(50'000'000, '7') +
             "}b}",
         "ab"},
        {"a picture cut short", "{\\rtf1 a{\\pict\\pngblip\\picwgoal1440 89504e470d0a", "a"},
        {"a picture of a huge size",
         "{\\rtf1 a{\\pict\\jpegblip\\picwgoal2147483647\\pichgoal-9 ffd8}b}", "ab"},
    };
}

// Words the model does not hold and no text takes before \plain or the group's end (section
// settings after \sect, as word processors write them) are kept where they stood.
TEST(RtfReader, WordsNoTextTakesAreKept) {
    // In the first case \sect ends the paragraph and the section words after it meet no text
    // before \plain; in the second they sit in a group that closes before any text. Either way the
    // written RTF must hold the three words in order and read back to the same document.
    const std::pair<std::string, std::string> cases[] = {
        {"{\\rtf1 a\\sect \\sectd\\sbknone\\linex0\\pard\\plain b}", "a\nb"},
        {"{\\rtf1 a{\\sectd\\sbknone\\linex0}b}", "ab"},
    };
    for (const auto& [rtf, text] : cases) {
        SCOPED_TRACE(rtf);
        const std::optional<RichDocument> document = quillon::readRtf(rtf);
        ASSERT_TRUE(document.has_value());
        EXPECT_EQ(quillon::visibleText(*document), text);
        const std::string written = quillon::writeRtf(*document);
        EXPECT_NE(written.find("\\sectd\\sbknone\\linex0"), std::string::npos) << written;
        // Both sides are optionals, so a written text that no longer parses also fails this check.
        EXPECT_TRUE(quillon::readRtf(written) == document) << written;
    }
}

// What the reader keeps as islands, the writer writes back byte for byte, whatever it held.
TEST(RtfReader, IslandsAreWrittenBackByteForByte) {
    // A 5 MB picture, a picture with extreme size words, an unknown starred destination whose
    // \bin3 takes three of the closing braces as data so that only the fourth closes it, and a
    // footnote with paragraph words of its own.
    const std::vector<std::string> islands = {
        "{\\pict\\pngblip\\picwgoal1440\\pichgoal1440 " + std::string(5'000'000, 'a') + "}",
        "{\\pict\\jpegblip\\picwgoal2147483647\\pichgoal-9 ffd8}",
        "{\\*\\unknowndestination {with} \\'e9 bytes\\bin3 }}}}",
        "{\\footnote \\pard\\plain a note\\par}",
    };
    for (const std::string& island : islands) {
        SCOPED_TRACE(island.substr(0, 60));
        const std::optional<RichDocument> document =
            quillon::readRtf("{\\rtf1 before" + island + "after}");
        ASSERT_TRUE(document.has_value());
        // The island adds no visible text between before and after, and the written RTF must
        // contain it unchanged.
        EXPECT_EQ(quillon::visibleText(*document), "beforeafter");
        EXPECT_NE(quillon::writeRtf(*document).find(island), std::string::npos);
    }
}

TEST(RtfReader, SurvivesHostileInput) {
    for (const HostileCase& hostile : hostileCases()) {
        SCOPED_TRACE(hostile.what);
        const std::optional<RichDocument> document = quillon::readRtf(hostile.rtf);
        ASSERT_TRUE(document.has_value());
        // Each case must parse and give exactly its text; SCOPED_TRACE names the case, since the
        // inputs are too large to print.
        EXPECT_EQ(quillon::visibleText(*document), hostile.text);
    }
}

TEST(RtfReader, BareOpeningBraceIsNotRtf) {
    // A lone { is rejected even though {\rtf with nothing more is accepted.
    EXPECT_FALSE(quillon::readRtf("{").has_value());
}

// Text is copied in blocks that may read past a piece's end: pieces of every length, ending at
// every distance from the input's end, with and without the closing brace, come out whole.
TEST(RtfReader, TextNearTheEndOfTheInputComesOutWhole) {
    // 46 distinct characters, of which up to 40 are used, so no two positions of a piece hold the
    // same character.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string text = letters.substr(0, length);
        for (const std::string& ending : {std::string(), std::string("}"), std::string("\\par}")}) {
            for (const std::string& before :
                 {std::string(" "), std::string("\\b "), std::string("\\u8364?")}) {
                // For length 3, opening " " and ending "}" the input is {\rtf1\ansi abc\'e9abc};
                // the escape splits the text into two pieces, and with no ending the second piece
                // runs to the input's last byte.
                const std::string rtf = "{\\rtf1\\ansi" + before + text + "\\'e9" + text + ending;
                const std::optional<quillon::RichDocument> document = quillon::readRtf(rtf);
                ASSERT_TRUE(document.has_value()) << rtf;
                const std::string expected =
                    (before == "\\u8364?" ? std::string("\u20AC") : std::string()) + text +
                    "\u00E9" + text;
                // Only the first paragraph's text is compared, so the empty last paragraph that
                // the \par} ending leaves makes no difference.
                EXPECT_EQ(document->paragraphs.front().text, expected) << rtf;
            }
        }
    }
}

} // namespace
