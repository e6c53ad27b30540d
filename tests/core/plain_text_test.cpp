/*
 * Tests the plain-text codec. decodePlainText turns file bytes into UTF-8 text with LF breaks and
 * reports the file's line break. It reads the bytes as UTF-8, as UTF-8 with a byte order mark, or
 * as Windows-1252 when they are not valid UTF-8. encodePlainText writes text back with a chosen
 * break, and falls back to UTF-8 when Windows-1252 cannot hold a character. Table cases pin single
 * behaviours, and seeded random rounds check round trips. They also check that the part-at-a-time
 * functions give the same result as the whole-text calls.
 */
#include "core/text/PlainText.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quillon::LineBreak;
using quillon::TextEncoding;
using namespace std::string_literals;

// The UTF-8 byte order mark. Only a single leading mark is expected to be dropped on decode.
const std::string bom = "\xEF\xBB\xBF";

// Line breaks of any kind written as the given separator.
std::string withLineBreaks(std::string_view bytes, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            result += separator;
            // A CR directly followed by LF is one break, so the LF is skipped rather than written
            // again. An LF followed by CR is not paired, so \n\r gives two separators.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else if (bytes[i] == '\n') {
            result += separator;
        } else {
            result += bytes[i];
        }
    }
    return result;
}

// One decoding expectation: the raw file bytes, the UTF-8 text with LF breaks that should come
// out, and the encoding the bytes should be read as.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string text;
    TextEncoding encoding;
};

// googletest calls this to print a parameter, so a failure shows the case name rather than a dump
// of its bytes.
void PrintTo(const DecodeCase& decodeCase, std::ostream* out) {
    *out << decodeCase.name;
}

class DecodePlainText : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodePlainText, GivesTheTextAndTheEncodingItWasReadAs) {
    const auto decoded = quillon::decodePlainText(GetParam().bytes);
    EXPECT_EQ(decoded.text, GetParam().text);
    EXPECT_EQ(decoded.encoding, GetParam().encoding);
}

// Invalid UTF-8 anywhere makes the whole file Windows-1252. That covers overlong forms,
// surrogates, values past the last code point, a sequence cut off at the end, and a bad byte after
// a long ASCII run. Each byte then becomes its own character, and a byte order mark ahead of such
// bytes is decoded as ordinary text. Zero bytes are kept, and every CR, LF and CR LF becomes one
// LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodePlainText,
    testing::Values(
        DecodeCase{"Empty", "", "", TextEncoding::Utf8},
        DecodeCase{"ByteOrderMarkIsNotText", bom + "a\r\nb", "a\nb", TextEncoding::Utf8WithBom},
        DecodeCase{"ByteOrderMarkAlone", bom, "", TextEncoding::Utf8WithBom},
        DecodeCase{"SecondByteOrderMarkIsText", bom + bom + "x", "\xEF\xBB\xBFx",
                   TextEncoding::Utf8WithBom},
        DecodeCase{"MixedLineBreaks", "a\rb\nc\r\nd", "a\nb\nc\nd", TextEncoding::Utf8},
        DecodeCase{"CarriageReturnAtTheEnd", "line one\r\nline two\r", "line one\nline two\n",
                   TextEncoding::Utf8},
        DecodeCase{"LineFeedBeforeCarriageReturnIsTwoBreaks", "\n\r\r\n", "\n\n\n",
                   TextEncoding::Utf8},
        DecodeCase{"ZeroBytesAreKept", "a\0b\r\n\0\0c-long-enough-for-words\0"s,
                   "a\0b\n\0\0c-long-enough-for-words\0"s, TextEncoding::Utf8},
        DecodeCase{
            "MultiByteUtf8", "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
            "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", TextEncoding::Utf8},
        DecodeCase{"InvalidUtf8IsWindows1252", "Caf\xE9\r\nna\xEFve", "Caf\xC3\xA9\nna\xC3\xAFve",
                   TextEncoding::Windows1252},
        DecodeCase{"InvalidLateInALongAsciiText", "0123456789abcdef\r\n0123456789\xFC",
                   "0123456789abcdef\n0123456789\xC3\xBC", TextEncoding::Windows1252},
        DecodeCase{"Windows1252HighControlsAndUnassignedBytes",
                   "\x80\x81\x82\x8D\x8E\x8F\x90\x91\x9D\x9F",
                   "\xE2\x82\xAC\xC2\x81\xE2\x80\x9A\xC2\x8D\xC5\xBD\xC2\x8F\xC2\x90\xE2\x80\x98"
                   "\xC2\x9D\xC5\xB8",
                   TextEncoding::Windows1252},
        DecodeCase{"OverlongTwoBytes", "\xC0\xAF", "\xC3\x80\xC2\xAF", TextEncoding::Windows1252},
        DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", "\xC3\xA0\xE2\x82\xAC\xC2\xAF",
                   TextEncoding::Windows1252},
        DecodeCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", "\xC3\xB0\xC2\x8F\xC2\xBF\xC2\xBF",
                   TextEncoding::Windows1252},
        DecodeCase{"Surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC",
                   TextEncoding::Windows1252},
        DecodeCase{"AboveTheLastCodePoint", "\xF4\x90\x80\x80",
                   "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC", TextEncoding::Windows1252},
        DecodeCase{"CutSequenceAtTheEnd", "ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A",
                   TextEncoding::Windows1252},
        DecodeCase{"ByteOrderMarkBeforeInvalidBytesIsText", bom + "\xFF",
                   "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xBF", TextEncoding::Windows1252}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct LineBreakCase {
    const char* name;
    std::string bytes;
    LineBreak lineBreak;
};

void PrintTo(const LineBreakCase& lineBreakCase, std::ostream* out) {
    *out << lineBreakCase.name;
}

class LineBreakOf : public testing::TestWithParam<LineBreakCase> {};

TEST_P(LineBreakOf, IsTheFilesOwnWhenEveryBreakIsAlikeElseCrLf) {
    // lineBreakOf and the lineBreak reported by decodePlainText must agree for every case.
    EXPECT_EQ(quillon::lineBreakOf(GetParam().bytes), GetParam().lineBreak);
    EXPECT_EQ(quillon::decodePlainText(GetParam().bytes).lineBreak, GetParam().lineBreak);
}

// A file keeps LF or CR only when every break is of that kind. Any mix gives CrLf, and so does no
// break at all. LF then CR is two different breaks, so a\n\rb counts as mixed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakOf,
    testing::Values(LineBreakCase{"Empty", "", LineBreak::CrLf},
                    LineBreakCase{"NoLineBreak", "one line", LineBreak::CrLf},
                    LineBreakCase{"CrLf", "a\r\nb\r\n", LineBreak::CrLf},
                    LineBreakCase{"LineFeeds", "a\nb\n\n", LineBreak::Lf},
                    LineBreakCase{"CarriageReturns", "\ra\rb", LineBreak::Cr},
                    LineBreakCase{"Windows1252LineFeeds", "caf\xE9\n", LineBreak::Lf},
                    LineBreakCase{"LineFeedsAndOneCrLf", "a\nb\r\nc\n", LineBreak::CrLf},
                    LineBreakCase{"CarriageReturnsAndOneCrLf", "a\rb\r\n", LineBreak::CrLf},
                    LineBreakCase{"LineFeedThenCarriageReturn", "a\n\rb", LineBreak::CrLf}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct EncodeCase {
    const char* name;
    std::string text;
    TextEncoding requested;
    std::string bytes;
    TextEncoding used;
    // Defaults to CrLf, so most rows leave it out. requested is the encoding asked for, and used
    // is the one the encoder actually chose.
    LineBreak lineBreak = LineBreak::CrLf;
};

void PrintTo(const EncodeCase& encodeCase, std::ostream* out) {
    *out << encodeCase.name;
}

class EncodePlainText : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodePlainText, WritesTheLineBreaksAskedForInTheEncodingUsed) {
    const auto encoded =
        quillon::encodePlainText(GetParam().text, GetParam().requested, GetParam().lineBreak);
    EXPECT_EQ(encoded.bytes, GetParam().bytes);
    EXPECT_EQ(encoded.encoding, GetParam().used);
}

// A CR LF or a lone CR already in the text is written as one break each. A request for
// Windows-1252 is kept only when every character has a Windows-1252 byte. Otherwise, as with a
// character outside the basic plane or the C1 control in its case, the whole text is written as
// UTF-8 without a byte order mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodePlainText,
    testing::Values(EncodeCase{"Empty", "", TextEncoding::Utf8, "", TextEncoding::Utf8},
                    EncodeCase{"EmptyWithByteOrderMark", "", TextEncoding::Utf8WithBom, bom,
                               TextEncoding::Utf8WithBom},
                    EncodeCase{"Utf8", "a\n\xC3\xA9\n\n", TextEncoding::Utf8,
                               "a\r\n\xC3\xA9\r\n\r\n", TextEncoding::Utf8},
                    EncodeCase{"Utf8WithByteOrderMark", "a\nb", TextEncoding::Utf8WithBom,
                               bom + "a\r\nb", TextEncoding::Utf8WithBom},
                    EncodeCase{"CrLfAndLoneCrInTheTextAreOneBreakEach", "a\r\nb\rc\r",
                               TextEncoding::Utf8, "a\r\nb\r\nc\r\n", TextEncoding::Utf8},
                    EncodeCase{"Windows1252", "\xE2\x82\xAC \xC3\xBC\xC2\x81\n\xC5\xB8\xC3\xBF",
                               TextEncoding::Windows1252, "\x80 \xFC\x81\r\n\x9F\xFF",
                               TextEncoding::Windows1252},
                    EncodeCase{"Windows1252KeepsZeroAndCrLf", "a\0b\r\nc"s,
                               TextEncoding::Windows1252, "a\0b\r\nc"s, TextEncoding::Windows1252},
                    EncodeCase{"UnrepresentableCharacterTurnsTheWholeTextToUtf8",
                               "\xC3\xA9t\xC3\xA9\n\xE2\x9C\x93", TextEncoding::Windows1252,
                               "\xC3\xA9t\xC3\xA9\r\n\xE2\x9C\x93", TextEncoding::Utf8},
                    EncodeCase{"C1ControlWithoutAWindows1252Byte", "x\xC2\x80",
                               TextEncoding::Windows1252, "x\xC2\x80", TextEncoding::Utf8},
                    EncodeCase{"CharacterBeyondTheBasicPlane", "\xF0\x9F\x98\x80",
                               TextEncoding::Windows1252, "\xF0\x9F\x98\x80", TextEncoding::Utf8},
                    EncodeCase{"LineFeeds", "a\n\xC3\xA9\r\nb\r\n", TextEncoding::Utf8WithBom,
                               bom + "a\n\xC3\xA9\nb\n", TextEncoding::Utf8WithBom, LineBreak::Lf},
                    EncodeCase{"CarriageReturns", "a\n\xC3\xA9\r\nb\r", TextEncoding::Utf8,
                               "a\r\xC3\xA9\rb\r", TextEncoding::Utf8, LineBreak::Cr},
                    EncodeCase{"Windows1252LineFeeds", "\xC3\xA9\n\r\nx\r",
                               TextEncoding::Windows1252, "\xE9\n\nx\n", TextEncoding::Windows1252,
                               LineBreak::Lf},
                    EncodeCase{"Windows1252CarriageReturns", "\xC3\xA9\n\r\nx",
                               TextEncoding::Windows1252, "\xE9\r\rx", TextEncoding::Windows1252,
                               LineBreak::Cr}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PlainTextRoundTrip, EveryWindows1252ByteSurvives) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        // CR and LF are left out because encoding would rewrite them as CR LF. The remaining bytes
        // are not valid UTF-8, which forces Windows-1252, and encoding must map every character
        // back to its own byte.
        if (byte != '\r' && byte != '\n') {
            bytes += static_cast<char>(byte);
        }
    }
    const auto decoded = quillon::decodePlainText(bytes);
    ASSERT_EQ(decoded.encoding, TextEncoding::Windows1252);
    const auto encoded = quillon::encodePlainText(decoded.text, decoded.encoding);
    EXPECT_EQ(encoded.encoding, TextEncoding::Windows1252);
    EXPECT_EQ(encoded.bytes, bytes);
}

// Random files built from pieces chosen to hit the line-break, zero-byte and encoding paths,
// at lengths that cross the eight-byte steps of the fast scans.
std::string randomBytes(std::mt19937& random, bool validUtf8Only) {
    // Every piece is valid UTF-8, so validUtf8Only rounds always decode as UTF-8. The byte order
    // mark can land anywhere, which tests that only a leading one is dropped.
    static const std::vector<std::string> validPieces = {"\r",
                                                         "\n",
                                                         "\r\n",
                                                         "\0"s,
                                                         "a",
                                                         "0123456789abcdef",
                                                         "\xC3\xA9",
                                                         "\t ",
                                                         "\xE2\x82\xAC",
                                                         "\xF0\x9F\x98\x80",
                                                         bom,
                                                         "\xC2\x81"};
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<std::size_t> piece(0, validPieces.size() - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> highByte(0x80, 0xFF);
    std::uniform_int_distribution<int> choice(0, 9);
    std::string bytes;
    // Zero to 40 pieces, so many files cross one or more eight-byte steps.
    for (int i = length(random); i > 0; --i) {
        const int kind = validUtf8Only ? 0 : choice(random);
        // Kinds 0 to 4, half the draws, add a valid piece, 5 to 7 add a high byte and 8 to 9 add
        // any byte. validUtf8Only forces kind 0.
        if (kind < 5) {
            bytes += validPieces[piece(random)];
        } else if (kind < 8) {
            bytes += static_cast<char>(highByte(random));
        } else {
            bytes += static_cast<char>(anyByte(random));
        }
    }
    return bytes;
}

// Whether every line break of the bytes is the same: all CR LF, all LF or all CR.
bool lineBreaksAlike(std::string_view bytes) {
    // If rewriting every break as one kind leaves the bytes unchanged, they were all that kind.
    // Bytes with no break pass the first test.
    const std::string crLf = withLineBreaks(bytes, "\r\n");
    return crLf == bytes || withLineBreaks(bytes, "\n") == bytes ||
           withLineBreaks(bytes, "\r") == bytes;
}

TEST(PlainTextRoundTrip, DecodeThenEncodeGivesTheBytesBackWithTheirLineBreaksWhenAlike) {
    // A fixed seed makes every round repeatable.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        // Every fourth round uses only valid pieces, where the exact decoded text and encoding are
        // known in advance.
        const bool validUtf8Only = round % 4 == 0;
        const std::string bytes = randomBytes(random, validUtf8Only);
        SCOPED_TRACE(testing::PrintToString(bytes));

        const auto decoded = quillon::decodePlainText(bytes);
        // Decoded text never holds CR, because every break, whatever its kind, becomes LF.
        EXPECT_EQ(decoded.text.find('\r'), std::string::npos);
        if (validUtf8Only) {
            // Only a mark at the very start counts. A later mark stays in the decoded text.
            const bool marked = bytes.starts_with(bom);
            EXPECT_EQ(decoded.encoding, marked ? TextEncoding::Utf8WithBom : TextEncoding::Utf8);
            EXPECT_EQ(
                decoded.text,
                withLineBreaks(std::string_view(bytes).substr(marked ? bom.size() : 0), "\n"));
        }
        // With no line break given, encodePlainText writes CR LF and keeps the encoding the bytes
        // were read as.
        const auto encoded = quillon::encodePlainText(decoded.text, decoded.encoding);
        EXPECT_EQ(encoded.encoding, decoded.encoding);
        ASSERT_EQ(encoded.bytes, withLineBreaks(bytes, "\r\n"));
        const auto kept =
            quillon::encodePlainText(decoded.text, decoded.encoding, decoded.lineBreak);
        // Passing the detected break restores the exact bytes when the breaks were alike. Mixed
        // files report CrLf and so come back as all CR LF.
        ASSERT_EQ(kept.bytes, lineBreaksAlike(bytes) ? bytes : withLineBreaks(bytes, "\r\n"));
    }
}

// Cuts after line feeds, as a reader or writer working a part at a time does.
std::vector<std::string_view> partsEndingAfterLineFeeds(std::string_view text,
                                                        std::mt19937& random) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // About a third of line feeds end a part, chosen from a per-round generator so the cuts
        // repeat. The remainder, possibly empty, becomes the last part.
        if (text[i] == '\n' && random() % 3 == 0) {
            parts.push_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Cuts where plainTextPartEnd lets a reader cut, after about `size` bytes.
std::vector<std::string_view> partsAsTheReaderCuts(std::string_view bytes, std::size_t size) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start < bytes.size();) {
        // Each part must be non-empty, or start would never advance and the loop would not end.
        const std::size_t end = quillon::plainTextPartEnd(bytes, start + size - 1);
        EXPECT_GT(end, start);
        parts.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return parts;
}

TEST(PlainTextInParts, ReadAndWrittenPartByPartAsAWhole) {
    std::mt19937 random(20261212);
    for (int round = 0; round < 20000; ++round) {
        const std::string bytes = randomBytes(random, round % 2 == 0);
        SCOPED_TRACE(testing::PrintToString(bytes));
        const auto whole = quillon::decodePlainText(bytes);

        // Every part is decoded with this one encoding, so it must match what a whole decode
        // chooses from the same bytes.
        const TextEncoding encoding = quillon::plainTextEncodingOf(bytes);
        ASSERT_EQ(encoding, whole.encoding);
        std::string text;
        std::mt19937 cuts(static_cast<std::mt19937::result_type>(round));
        // byteOrderMarkLength removes the mark once before splitting, so decodePlainTextAs sees
        // only the body.
        const std::string_view body =
            std::string_view(bytes).substr(quillon::byteOrderMarkLength(encoding));
        // A cut right after LF never splits a CR LF pair or a multi-byte sequence, since LF ends
        // neither.
        for (const std::string_view part : partsEndingAfterLineFeeds(body, cuts)) {
            text += quillon::decodePlainTextAs(part, encoding);
        }
        ASSERT_EQ(text, whole.text);
        text.clear();
        // Part sizes from 1 to 7 place reader cuts at many offsets. The joined parts must still
        // decode to exactly the whole text.
        for (const std::string_view part : partsAsTheReaderCuts(body, 1 + round % 7)) {
            text += quillon::decodePlainTextAs(part, encoding);
        }
        ASSERT_EQ(text, whole.text);

        // Saved in Windows-1252 when it was read so and still holds every character, else in
        // UTF-8, with the byte order mark once.
        const LineBreak lineBreak = static_cast<LineBreak>(round % 3);
        // The second text appends two characters, so the save encoding is also decided on text
        // that differs from what was read.
        for (const std::string& saved : {whole.text, whole.text + "\u20AC\u0100"}) {
            const auto wholeEncoding = quillon::encodePlainText(saved, encoding, lineBreak);
            // A part writer sees only one part. The choice between Windows-1252 and UTF-8 is
            // therefore made up front, with windows1252Holds run over the whole text, and must
            // equal what encodePlainText picks.
            const TextEncoding partEncoding = quillon::plainTextSaveEncoding(
                encoding, quillon::windows1252Holds(saved));
            ASSERT_EQ(partEncoding, wholeEncoding.encoding);
            std::string written;
            bool first = true;
            for (const std::string_view part : partsEndingAfterLineFeeds(saved, cuts)) {
                // first is true only for the opening part, so a byte order mark, when the encoding
                // has one, is written just there.
                written += quillon::encodePlainTextPart(part, partEncoding, first, lineBreak);
                first = false;
            }
            ASSERT_EQ(written, wholeEncoding.bytes);
        }
    }
}

} // namespace
