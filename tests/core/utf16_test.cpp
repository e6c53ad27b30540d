/*
 * Checks the conversions between UTF-16LE bytes and WTF-8 or UTF-8. WTF-8 keeps lone surrogates,
 * so converting back gives the same bytes, while UTF-8 replaces them.
 */
#include "core/text/Utf16.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Writes each 16-bit unit as two bytes, low byte first.
std::string unitsLe(std::u16string_view units) {
    std::string bytes;
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(Utf16, EverySequenceOfUnitsComesBackFromWtf8Unchanged) {
    // The lone halves at both ends of the surrogate ranges can land side by side, so random joins
    // also make valid pairs, along with CR LF and a zero unit.
    const std::u16string pieces[] = {u"a",      u"\u00E9", u"\u20AC", u"\U0001F600", u"\xD800",
                                     u"\xDBFF", u"\xDC00", u"\xDFFF", u"\r\n",       u"\0"};
    std::mt19937 random(20261213);
    // 5000 rounds of 0 to 11 pieces each; ASSERT stops at the first failure and prints its bytes.
    for (int round = 0; round < 5000; ++round) {
        std::u16string units;
        for (int i = static_cast<int>(random() % 12); i > 0; --i) {
            units += pieces[random() % std::size(pieces)];
        }
        const std::string bytes = unitsLe(units);
        ASSERT_EQ(quillon::utf16LeFromWtf8(quillon::wtf8FromUtf16Le(bytes)), bytes)
            << testing::PrintToString(bytes);
    }
}

struct Conversion {
    std::u16string units;
    std::string wtf8;
    std::string utf8;
};

class Utf16Conversions : public testing::TestWithParam<Conversion> {};

TEST_P(Utf16Conversions, GiveWtf8OrUtf8WithReplacements) {
    const std::string bytes = unitsLe(GetParam().units);
    EXPECT_EQ(quillon::wtf8FromUtf16Le(bytes), GetParam().wtf8);
    EXPECT_EQ(quillon::utf8FromUtf16Le(bytes), GetParam().utf8);
    EXPECT_EQ(quillon::utf16LeFromWtf8(GetParam().wtf8), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16Conversions,
    testing::Values(
        Conversion{u"", "", ""},
        Conversion{u"caf\u00E9 \u20AC", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        Conversion{u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        Conversion{u"a\xD800z", "a\xED\xA0\x80z", "a\xEF\xBF\xBDz"},
        Conversion{u"\xDFFF\xD800", "\xED\xBF\xBF\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"}));

TEST(Utf16, BytesThatAreNoWtf8BecomeReplacementsAndAnOddByteIsLeftOut) {
    // A bad lead byte and a lead byte cut short at the end each give one replacement unit.
    EXPECT_EQ(quillon::utf16LeFromWtf8("a\xFF\xC3"), unitsLe(u"a\uFFFD\uFFFD"));
    EXPECT_EQ(quillon::utf16LeFromWtf8("\xED\xA0"), unitsLe(u"\uFFFD\uFFFD"));
    // Three bytes make one unit and one odd byte, which is dropped.
    EXPECT_EQ(quillon::wtf8FromUtf16Le(std::string("a\0b", 3)), "a");
}

} // namespace
