/*
 * Tests CodePage, found by number through get, which gives nullptr for a number it does not know.
 * A page is single-byte, UTF-8 or double-byte with lead bytes. decode maps bytes to a char32_t,
 * where replacementCharacter means no mapping, and encodeByte goes back from a character to a byte
 * of a single-byte page. The tests cover the 0x80 to 0x9F range of the Windows pages, byte round
 * trips, the symbol page's mapping, and pairs on a double-byte page.
 */
#include "core/text/CodePage.h"

#include <gtest/gtest.h>

namespace {

using quillon::CodePage;

// ICU gives every byte from 0x80 to 0x9F of the Windows code pages a character, the bytes a page
// leaves unassigned included (as the C1 control of the same number), so they survive a round trip.
TEST(CodePage, WindowsPagesDecodeEveryHighControlByte) {
    // Every byte from 0x80 to 0x9F must decode to some character on each of these pages.
    for (const int number : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        const CodePage* page = CodePage::get(number);
        ASSERT_NE(page, nullptr) << number;
        for (int byte = 0x80; byte < 0xA0; ++byte) {
            EXPECT_NE(page->decode(static_cast<unsigned char>(byte)), quillon::replacementCharacter)
                << number << " byte " << byte;
        }
    }
    const CodePage& windows1252 = *CodePage::get(1252);
    // Example: 0x81 decodes to U+0081.
    for (const unsigned char unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(windows1252.decode(unassigned), char32_t{unassigned});
    }
    EXPECT_EQ(windows1252.decode(0x80), U'\u20AC');
    // decodeUtf8 gives the UTF-8 bytes of the same character that decode gives.
    EXPECT_EQ(windows1252.decodeUtf8(0x80), "\xE2\x82\xAC");
}

TEST(CodePage, EncodeByteGivesBackTheByteOfEveryCharacterOfASingleBytePage) {
    for (const int number :
         {437, 866, 874, 1250, 1251, 1252, 1253, 1255, 10000, 28605, quillon::symbolCodePage}) {
        const CodePage& page = *CodePage::get(number);
        ASSERT_EQ(page.kind(), CodePage::Kind::SingleByte) << number;
        // Each mapped byte must encode to a byte that decodes to the same character. The byte
        // itself need not come back, since two bytes may share a character.
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t character = page.decode(static_cast<unsigned char>(byte));
            if (character == quillon::replacementCharacter) {
                continue;
            }
            const auto encoded = page.encodeByte(character);
            ASSERT_TRUE(encoded.has_value()) << number << " byte " << byte;
            EXPECT_EQ(page.decode(*encoded), character) << number << " byte " << byte;
        }
        // No single-byte page holds this CJK ideograph, and none gives a byte for the replacement
        // character.
        EXPECT_FALSE(page.encodeByte(U'\u4E00').has_value()) << number;
        EXPECT_FALSE(page.encodeByte(quillon::replacementCharacter).has_value()) << number;
    }
    // encodeByte gives nothing on a double-byte page, even for ASCII.
    EXPECT_FALSE(CodePage::get(932)->encodeByte(U'A').has_value());
}

TEST(CodePage, SymbolPageMapsToGreekAndMathsAndKeepsUnmappedBytesInPrivateUse) {
    // Bytes without a symbol mapping decode to U+F000 plus the byte, as 0x7F and 0xFF show, while
    // tab keeps its own value.
    const CodePage& symbol = *CodePage::get(quillon::symbolCodePage);
    EXPECT_EQ(symbol.decode('a'), U'\u03B1');
    EXPECT_EQ(symbol.decode('S'), U'\u03A3');
    EXPECT_EQ(symbol.decode(0xA0), U'\u20AC');
    EXPECT_EQ(symbol.decode(0xE5), U'\u2211');
    EXPECT_EQ(symbol.decode(0xFE), U'\u23AD');
    EXPECT_EQ(symbol.decode(0x7F), U'\uF07F');
    EXPECT_EQ(symbol.decode(0xFF), U'\uF0FF');
    EXPECT_EQ(symbol.decode('\t'), U'\t');
}

TEST(CodePage, DoubleBytePagesDecodePairs) {
    const CodePage& shiftJis = *CodePage::get(932);
    EXPECT_TRUE(shiftJis.isLeadByte(0x82));
    EXPECT_EQ(shiftJis.decode(0x82, 0xA0), U'\u3042');
    // The pair decode is optional: a lead byte followed by an invalid trail byte gives nothing.
    EXPECT_FALSE(shiftJis.decode(0x82, 0x20).has_value());
    EXPECT_EQ(CodePage::get(65001)->kind(), CodePage::Kind::Utf8);
    EXPECT_EQ(CodePage::get(12345), nullptr);
}

} // namespace
