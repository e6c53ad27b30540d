/*
 * Checks the UTF-8 helpers. decodeUtf8 reads one code point at an index and moves the index past
 * it. appendUtf8 encodes a code point, and isValidUtf8 judges a whole string. scanToStop finds the
 * first byte of a compile-time set of stops, with or without a destination to copy into. Every
 * check is made against either a table of hand-made sequences or a plain reference computed in the
 * test.
 */
#include "core/text/Utf8.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using quillon::decodeUtf8;
using quillon::replacementCharacter;

// advance is where the index must stand after one decode that starts at 0.
struct DecodeCase {
    const char* name;
    std::string bytes;
    char32_t character;
    std::size_t advance;
};

// Every ill-formed row moves one byte, so decoding can pick up again at the next byte. Overlong
// forms, surrogates and values above U+10FFFF count as ill-formed even when all their continuation
// bytes are present.
TEST(Utf8, DecodesWellFormedSequencesAndRejectsIllFormedOnesOneByteAtATime) {
    const DecodeCase cases[] = {
        {"ascii", "A", U'A', 1},
        {"two bytes", "\xC3\xA9", U'\u00E9', 2},
        {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"highest code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"overlong two bytes", "\xC0\x80", replacementCharacter, 1},
        {"overlong three bytes", "\xE0\x80\x80", replacementCharacter, 1},
        {"overlong four bytes", "\xF0\x80\x80\x80", replacementCharacter, 1},
        {"surrogate", "\xED\xA0\x80", replacementCharacter, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", replacementCharacter, 1},
        {"lone continuation", "\x80", replacementCharacter, 1},
        {"truncated", "\xE2\x82", replacementCharacter, 1},
        {"broken by ascii", "\xE2\x41\xAC", replacementCharacter, 1},
        {"invalid lead", "\xFF", replacementCharacter, 1},
    };
    for (const DecodeCase& decodeCase : cases) {
        std::size_t index = 0;
        EXPECT_EQ(decodeUtf8(decodeCase.bytes, index), decodeCase.character) << decodeCase.name;
        EXPECT_EQ(index, decodeCase.advance) << decodeCase.name;
        // Each row is a single sequence, so the whole string is valid exactly when it decodes to
        // something other than the replacement character.
        EXPECT_EQ(quillon::isValidUtf8(decodeCase.bytes),
                  decodeCase.character != replacementCharacter)
            << decodeCase.name;
    }
}

TEST(Utf8, EveryCodePointSurvivesEncodingAndSurrogatesBecomeTheReplacementCharacter) {
    // The loop goes one past U+10FFFF to reach the out-of-range case, and ends at 0x110001, so
    // char32_t cannot wrap.
    for (char32_t c = 0; c <= 0x110000; ++c) {
        std::string bytes;
        quillon::appendUtf8(c, bytes);
        // Surrogates and values past U+10FFFF come back as the replacement character.
        const bool encodable = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        std::size_t index = 0;
        ASSERT_EQ(decodeUtf8(bytes, index), encodable ? c : replacementCharacter)
            << std::uint32_t{c};
        // Decoding must also use up every byte appendUtf8 wrote, including for a replaced value.
        ASSERT_EQ(index, bytes.size()) << std::uint32_t{c};
    }
}

// The reference predicate that scanToStop is compared with. A zero in first, second or third marks
// that slot as unused, so NUL can never be a named stop.
template <quillon::ScanStops stops> bool stopsAt(unsigned char byte) {
    return (stops.nonAscii && byte >= 0x80) || (stops.controls && byte < 0x20) ||
           (stops.first != 0 && byte == stops.first) ||
           (stops.second != 0 && byte == stops.second) || (stops.third != 0 && byte == stops.third);
}

// Random runs of every length, mostly of bytes the scan passes over and of neighbours of the
// bytes it stops at, compared with a byte-by-byte search.
template <quillon::ScanStops stops> void expectScanFindsTheFirstStop() {
    // Six copies of 'a' make runs of passing bytes likely. The other bytes are the stops used
    // below, their neighbours, the control and DEL limits, and high bytes.
    const unsigned char alphabet[] = {'a',  'a',  'a',  'a',  'a',  'a',  ' ', '\t',
                                      '\r', '\n', 0x0C, 0x0E, '\\', '[',  '{', '|',
                                      '}',  '~',  0x1F, 0x7F, 0x80, 0xC3, 0xFF};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    for (int round = 0; round < 4000; ++round) {
        // Lengths cycle through 0 to 69, so a stop can fall at every position, and an input may
        // hold no stop at all.
        std::string bytes(static_cast<std::size_t>(round % 70), 'a');
        for (char& byte : bytes) {
            byte = static_cast<char>(alphabet[pick(random)]);
        }
        const char* begin = bytes.data();
        const char* end = begin + bytes.size();
        const char* expected = std::find_if(
            begin, end, [](char byte) { return stopsAt<stops>(static_cast<unsigned char>(byte)); });
        // The buffer has 16 spare bytes. Only the part before the stop is compared, so nothing
        // written at or after the stop is checked.
        std::string copy(bytes.size() + 16, '\0');
        // Called once without a destination and once with one, and both calls must return the same
        // stop.
        ASSERT_EQ(quillon::scanToStop<stops>(begin, end, nullptr), expected) << bytes;
        ASSERT_EQ(quillon::scanToStop<stops>(begin, end, copy.data()), expected) << bytes;
        ASSERT_EQ(copy.substr(0, std::size_t(expected - begin)),
                  bytes.substr(0, std::size_t(expected - begin)));
    }
}

TEST(Utf8Scan, StopsAtTheFirstByteOfItsSetAtAnyPosition) {
    // Three sets of stops: non-ASCII and CR; CR and LF only; non-ASCII, controls and three
    // punctuation bytes.
    expectScanFindsTheFirstStop<quillon::ScanStops{.nonAscii = true, .first = '\r'}>();
    expectScanFindsTheFirstStop<quillon::ScanStops{
        .nonAscii = false, .first = '\r', .second = '\n'}>();
    expectScanFindsTheFirstStop<quillon::ScanStops{
        .nonAscii = true, .controls = true, .first = '\\', .second = '{', .third = '}'}>();
}

} // namespace
