/*
 * Tests how a document's language is chosen from its kind entry and file name, and that every
 * token kind's colour is readable on white. A specific source kind decides the language whatever
 * the name, text and rich text never get one, and only the all-files kind falls back to the
 * extension of the final path component, matched in any case. Entry 0, being no kind, gives no
 * language.
 */
#include "core/kinds/KindEntries.h"
#include "core/syntax/SourceLanguage.h"
#include "core/syntax/TokenColours.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string_view>

namespace {

using quillon::syntax::Language;
namespace entries = quillon::entries;

TEST(SourceLanguage, TheKindDecidesAndAllFilesLeavesItToTheExtension) {
    struct Case {
        int entry;
        std::string_view fileName;
        Language language;
    };
    // A bare ".c" name counts as no extension, an extension on a directory does not count, and
    // only the last extension is read, so "prog.c.bak" gets none.
    const Case cases[] = {
        {entries::assembler, "/home/ana/PROG.asm", Language::Assembler},
        // The kind wins over the name: a Pascal source saved as .txt is still Pascal.
        {entries::pascal, "/home/ana/notes.txt", Language::Pascal},
        {entries::basic, "", Language::Basic},
        {entries::c, "x.asm", Language::C},
        {entries::html, "page", Language::Html},
        {entries::text, "/src/prog.c", Language::None},
        {entries::richText, "/src/prog.c", Language::None},
        {entries::allFiles, "/src/PROG.ASM", Language::Assembler},
        {entries::allFiles, "/src/boot.s", Language::Assembler},
        {entries::allFiles, "/src/unit.PAS", Language::Pascal},
        {entries::allFiles, "/src/game.bas", Language::Basic},
        {entries::allFiles, "/src/list.h", Language::C},
        {entries::allFiles, "/www/index.htm", Language::Html},
        {entries::allFiles, "/www/index.XHTML", Language::Html},
        {entries::allFiles, "/src/notes.txt", Language::None},
        {entries::allFiles, "/src/Makefile", Language::None},
        {entries::allFiles, "/home/ana/.c", Language::None},
        {entries::allFiles, "/home/ana.c/readme", Language::None},
        {entries::allFiles, "/src/prog.c.bak", Language::None},
        {0, "x.c", Language::None},
    };
    for (const Case& example : cases) {
        EXPECT_EQ(quillon::syntax::languageOfDocument(example.entry, example.fileName),
                  example.language)
            << example.entry << ' ' << example.fileName;
    }
}

// WCAG's relative luminance and contrast ratio.
double luminance(quillon::syntax::Colour colour) {
    const auto channel = [](std::uint8_t value) {
        // Each channel is linearised from sRGB before weighting, as WCAG's relative luminance
        // requires.
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red) + 0.7152 * channel(colour.green) +
           0.0722 * channel(colour.blue);
}

TEST(TokenColours, ReadableOnWhiteAndToldApartFromBlackAndEachOther) {
    std::set<std::tuple<int, int, int>> kinds;
    for (int token = 0; token < quillon::syntax::tokenKinds; ++token) {
        const quillon::syntax::Colour colour =
            quillon::syntax::colourOf(quillon::syntax::Token(token));
        // White has luminance 1, so this is (1 + 0.05) / (L + 0.05); 4.5 is WCAG's minimum for
        // normal text.
        const double contrast = 1.05 / (luminance(colour) + 0.05);
        EXPECT_GE(contrast, 4.5) << "token " << token;
        // A brightest channel of at least 0x70 keeps every colour apart from the default black
        // text.
        EXPECT_GE(std::max({colour.red, colour.green, colour.blue}), 0x70) << "token " << token;
        // The set holds each distinct RGB triple once, so its size counts the different colours.
        kinds.insert({colour.red, colour.green, colour.blue});
    }
    // Tags share the keywords' colour and attributes the registers': they never meet.
    EXPECT_EQ(kinds.size(), std::size_t(quillon::syntax::tokenKinds - 2));
}

} // namespace
