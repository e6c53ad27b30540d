/*
 * Tests RegFile, which parses the text of a Windows registry export for HKEY_CURRENT_USER into
 * keys and typed values and writes it back. Text outside the format makes parse() give a false
 * result. Lookups by key path and value name ignore case. A parsed file serializes to the same
 * bytes, with changed values rewritten in place and new ones placed after their key's last line.
 * Fixed examples cover each value form, UTF-8 and UTF-16LE files, layout keeping and rejected
 * input, and a seeded random round trip checks that parsing the written text gives an equal file.
 */
#include "core/settings/RegFile.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace {

using namespace std::string_literals;
using quillon::RegFile;
using quillon::RegistryValue;

// Paths given to value() and setValue() leave out the HKEY_CURRENT_USER part that the section
// headers carry.
constexpr const char* settingsPath = "Software\\marrowkit\\quillon\\Settings";

// One line of each form: a quoted string with doubled backslashes, a dword of eight hex digits,
// hex(7) with a type number, and plain hex: for binary data.
const std::string exampleText = "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\Settings]\n"
                                "\"tasm\"=\"C:\\\\TOOLS\\\\TASM.EXE\"\n"
                                "\"rg1\"=dword:00000003\n"
                                "\"odd\"=hex(7):41,00,00,00\n"
                                "\"bin\"=hex:01,02\n"
                                "\n";

TEST(RegFileParse, ReadsEachFormAndWritesTheSameTextBack) {
    const auto file = RegFile::parse(exampleText);
    ASSERT_TRUE(file);
    // The doubled backslashes inside the quotes read as single ones.
    EXPECT_EQ(*file->value(settingsPath, "tasm"), RegistryValue::text("C:\\TOOLS\\TASM.EXE"));
    EXPECT_EQ(*file->value(settingsPath, "rg1"), RegistryValue::number(3));
    EXPECT_EQ(*file->value(settingsPath, "odd"), RegistryValue::raw(7, {0x41, 0, 0, 0}));
    // Plain hex: carries type 3, so the value equals raw(3, ...).
    EXPECT_EQ(*file->value(settingsPath, "bin"), RegistryValue::raw(3, {1, 2}));
    EXPECT_EQ(file->value(settingsPath, "missing"), nullptr);
    // "Software" is only the start of the section's path, not a key of its own, so nothing is
    // found; parent keys are not implied.
    EXPECT_EQ(file->value("Software", "tasm"), nullptr);
    EXPECT_EQ(file->serialize(), exampleText);
}

// Every line here uses a form this program would not write itself, yet serialize() gives back the
// same bytes, byte order mark and CR LF included.
TEST(RegFileParse, AcceptsCrLfCommentsContinuationsAndTheDefaultValue) {
    const std::string text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                             "; written by hand\r\n"
                             "\r\n"
                             "[hkey_current_user\\A]\r\n"
                             "@=\"default\"\r\n"
                             "\"long\"=hex(b):01,02,\\\r\n"
                             "  03,04,05,\\\r\n"
                             "  06,07,08\r\n"
                             "\"text\"=hex(1):61,00,0a,00,62,00,00,00\r\n"
                             "\"four\"=hex(4):ff,ff,ff,ff\r\n"
                             "\"short\"=hex(4):01,00\r\n"
                             "  ;indented comment\r\n"
                             "[HKEY_CURRENT_USER]\r\n"
                             "\"atRoot\"=dword:0000000A\r\n";
    const auto file = RegFile::parse(text);
    ASSERT_TRUE(file);
    // The section names the hive in lower case and the key as "A"; "a" still finds it because key
    // paths compare case-insensitively, and the @ line is the value with the empty name.
    EXPECT_EQ(file->value("a", "")->string, "default");
    // The three lines joined by trailing backslashes make one value of eight bytes, and hex(b)
    // gives type 11.
    EXPECT_EQ(file->value("A", "long")->bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(file->value("A", "long")->type, 11u);
    // hex(1) data decodes as UTF-16LE with its closing zero unit dropped, so
    // 61,00,0a,00,62,00,00,00 equals text("a\nb") with the newline kept.
    EXPECT_EQ(*file->value("A", "text"), RegistryValue::text("a\nb"));
    // Four little-endian bytes under hex(4) equal number(0xFFFFFFFF).
    EXPECT_EQ(*file->value("A", "four"), RegistryValue::number(0xFFFFFFFF));
    // Two bytes are too few for a number, so the value stays raw with the bytes as read.
    EXPECT_EQ(file->value("A", "short")->bytes, (std::vector<std::uint8_t>{1, 0}));
    // A section that names the hive alone is the root key, whose path is the empty string.
    EXPECT_EQ(file->value("", "atRoot")->dword, 10u);
    EXPECT_EQ(file->serialize(), text);
}

// Each parameter is a whole text that parse() must refuse.
class RegFileRejects : public testing::TestWithParam<std::string> {};

TEST_P(RegFileRejects, TextThatIsNotARegFile) {
    EXPECT_FALSE(RegFile::parse(GetParam())) << GetParam();
}

// A valid header and section, so each case that appends to it fails only on its last line.
const std::string head = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n";

// Refused: no header or the REGEDIT4 one, a value before any section, another hive or one with
// extra letters, a section deleting a key, an empty path part, an unclosed bracket, and value
// lines with a backslash-n escape, text after the closing quote, dword data of seven or nine
// digits or a non-hex digit, single-digit or empty hex bytes, a trailing comma, an empty or
// over-long hex type, a deleting "-", no "=", spaces around "=" and a tab in a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileRejects,
    testing::Values(""s, "\n"s, "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n"s, "[HKEY_CURRENT_USER\\K]\n"s,
                    "Windows Registry Editor Version 5.00\n\"a\"=\"value before a section\"\n"s,
                    "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\K]\n"s,
                    "Windows Registry Editor Version 5.00\n[-HKEY_CURRENT_USER\\K]\n"s,
                    "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K\\\\L]\n"s,
                    "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K\n"s,
                    "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USERS]\n"s,
                    head + "just words", head + "\"a\"=\"unterminated", head + "\"a=\"x\"",
                    head + "\"a\"=\"bad \\n escape\"", head + "\"a\"=\"x\" trailing",
                    head + "\"a\"=dword:1234567", head + "\"a\"=dword:123456789",
                    head + "\"a\"=dword:1234567g", head + "\"a\"=hex:0g", head + "\"a\"=hex:1,2",
                    head + "\"a\"=hex:01,", head + "\"a\"=hex:01,,02", head + "\"a\"=hex(7:01",
                    head + "\"a\"=hex():01", head + "\"a\"=hex(123456789):01", head + "\"a\"=-",
                    head + "\"a\"", head + "\"a\" = \"spaced\"", head + "\"tab\tname\"=\"x\""));

// Pairs a string set as a value with the exact line serialize() must write for it.
struct CarriedString {
    std::string text;
    const char* line;
};

class RegFileStrings : public testing::TestWithParam<CarriedString> {};

// Checks the written line, then that parsing gives the same string back as a regSz value.
TEST_P(RegFileStrings, AreQuotedWhenTheyCanBeAndReadBackUnchanged) {
    RegFile file;
    file.setValue("K", "v", RegistryValue::text(GetParam().text));
    const std::string text = file.serialize();
    // The appended "\n" makes the expected line match only where it ends a line.
    EXPECT_NE(text.find(std::string(GetParam().line) + "\n"), std::string::npos) << text;
    const auto back = RegFile::parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value("K", "v")->string, GetParam().text);
    EXPECT_EQ(back->value("K", "v")->type, quillon::regSz);
}

// Quotes and backslashes are escaped and UTF-8 stays as it is inside quotes; a string holding CR,
// LF, a tab, a zero byte or 0x7F goes out as hex(1) UTF-16LE with a closing zero unit, a four-byte
// UTF-8 sequence becoming two 16-bit units.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileStrings,
    testing::Values(
        CarriedString{"", "\"v\"=\"\""},
        CarriedString{"say \"hi\" \\ bye", "\"v\"=\"say \\\"hi\\\" \\\\ bye\""},
        CarriedString{"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"v\"=\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        CarriedString{"a\r\nb", "\"v\"=hex(1):61,00,0d,00,0a,00,62,00,00,00"},
        CarriedString{"tab\t", "\"v\"=hex(1):74,00,61,00,62,00,09,00,00,00"},
        CarriedString{"nul\0in"s, "\"v\"=hex(1):6e,00,75,00,6c,00,00,00,69,00,6e,00,00,00"},
        CarriedString{"\xF0\x9F\x98\x80\x7F", "\"v\"=hex(1):3d,d8,00,de,7f,00,00,00"}));

// Invalid UTF-8 in a string that can be quoted is kept as raw bytes, but one that must go out as
// hex(1) has the bad byte replaced already when it is set, as the reads before serialize() show.
TEST(RegFileStrings, BytesThatAreNotUtf8AreKeptUnlessWrittenAsUtf16) {
    const std::string latin1Path = "/opt/caf\xE9/tasm";
    RegFile file;
    file.setValue("K", "path", RegistryValue::text(latin1Path));
    file.setValue("K", "lines", RegistryValue::text("a\xFF\n"));
    EXPECT_EQ(file.value("K", "path")->string, latin1Path);
    // The newline forces the UTF-16 form, so \xFF becomes EF BF BD, the UTF-8 for U+FFFD.
    EXPECT_EQ(file.value("K", "lines")->string, "a\xEF\xBF\xBD\n");

    const std::string text = file.serialize();
    EXPECT_NE(text.find("\"path\"=\"" + latin1Path + "\"\n"), std::string::npos) << text;
    const auto back = RegFile::parse(text);
    ASSERT_TRUE(back);
    // Comparing whole files shows both values, as stored by setValue(), survive the round trip.
    EXPECT_EQ(*back, file);
}

// A store as a person or another program left it: a byte order mark, CR LF, comments, forms this
// program would write otherwise (upper-case digits, hex(1) and hex(4) for a string and a number,
// continuation lines of their own width), bytes that are not UTF-8, a key in two sections and a
// value named twice. Written back, it changes only where a value changed or was added.
TEST(RegFileLayout, OnlyTheValuesSetToSomethingElseAreWrittenAnew) {
    // The first section ends with a continuation line of its own indent, an indented comment and a
    // blank line.
    const std::string top = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                            "\r\n"
                            "; kept by hand\r\n"
                            "[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\Settings]\r\n"
                            "\"tasm\"=\"/opt/caf\xE9/tasm\"\r\n"
                            "\"rg1\"=dword:0000000A\r\n"
                            "\"Font\"=hex(1):41,00,72,00,69,00,61,00,6c,00,00,00\r\n"
                            "\"Save normal text\"=hex(4):00,00,00,00\r\n"
                            "\"moret\"=\"first\"\r\n"
                            "\"blob\"=hex:01,02,\\\r\n"
                            "      03\r\n"
                            "  ; between the values\r\n"
                            "\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                            "@=\"x\"\r\n"
                            "\r\n";
    // The same key again in lower case, naming "moret" a second time in capitals; this later line
    // supplies the value.
    const std::string again = "[hkey_current_user\\software\\marrowkit\\quillon\\settings]\r\n"
                              "\"MORET\"=\"second\"\r\n";
    const std::string text = top + again;
    auto file = RegFile::parse(text);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->value(settingsPath, "tasm")->string, "/opt/caf\xE9/tasm");
    EXPECT_EQ(file->value(settingsPath, "moret")->string, "second");
    // Nothing has been set yet, so the text comes back byte for byte.
    EXPECT_EQ(file->serialize(), text);

    // The same values again change nothing.
    EXPECT_FALSE(file->setValue(settingsPath, "Font", RegistryValue::text("Arial")));
    // hex(4) with four zero bytes equals number(0), so this is no change either.
    EXPECT_FALSE(file->setValue(settingsPath, "Save normal text", RegistryValue::number(0)));
    EXPECT_FALSE(file->setValue(settingsPath, "rg1", RegistryValue::number(10)));
    EXPECT_EQ(file->serialize(), text);

    // A changed value returns true and only its own line is rewritten, in the file's CR LF style.
    EXPECT_TRUE(file->setValue(settingsPath, "rg1", RegistryValue::number(2)));
    // The rewritten line is the later "MORET" one, written with the name as first seen, "moret";
    // the new "App state" follows it as the key's last line.
    EXPECT_TRUE(file->setValue(settingsPath, "moret", RegistryValue::text("third")));
    EXPECT_TRUE(file->setValue(settingsPath, "App state", RegistryValue::text("max")));
    // A key not in the file is added at the end as a new section after a blank line, with a blank
    // line after it.
    EXPECT_TRUE(file->setValue("Software\\New", "n", RegistryValue::number(1)));
    std::string expected = text;
    const auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("\"rg1\"=dword:0000000A\r\n", "\"rg1\"=dword:00000002\r\n");
    replace("\"MORET\"=\"second\"\r\n", "\"moret\"=\"third\"\r\n\"App state\"=\"max\"\r\n");
    expected += "\r\n[HKEY_CURRENT_USER\\Software\\New]\r\n\"n\"=dword:00000001\r\n\r\n";
    EXPECT_EQ(file->serialize(), expected);
    // The rewritten text is itself a layout that parse() and serialize() keep unchanged.
    EXPECT_EQ(RegFile::parse(expected)->serialize(), expected);
}

// Adding after a last line without a line break first supplies the break, so the new line does not
// run into the old one.
TEST(RegFileLayout, AValueAddedAfterALastLineWithoutALineBreakGoesOnANewLine) {
    const std::string text =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"";
    auto file = RegFile::parse(text);
    ASSERT_TRUE(file);
    file->setValue("K", "b", RegistryValue::text("2"));
    EXPECT_EQ(file->serialize(), text + "\n\"b\"=\"2\"\n");
}

// UTF-16LE as Windows' own export writes it: a byte order mark and CR LF.
std::string utf16Le(std::u16string_view text) {
    // FF FE opens the text as a UTF-16LE byte order mark.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        // Each 16-bit unit goes out low byte first; surrogate pairs in the input pass through as
        // two units.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(RegFileUtf16, IsReadAndWrittenBackInItsOwnEncoding) {
    const std::u16string top = u"Windows Registry Editor Version 5.00\r\n"
                               u"\r\n"
                               u"[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\Settings]\r\n"
                               u"\"tasm\"=\"C:\\\\Outils\\\\\u00E9t\u00E9\\\\tasm.exe\"\r\n";
    // A lone surrogate: Windows keeps any sequence of UTF-16 units in a string.
    const std::u16string odd = u"\"odd\"=\"a\xD800z\"\r\n";
    const std::u16string font = u"\"Font\"=\"Courier \U0001F600\"\r\n";
    const std::string bytes = utf16Le(top + odd + font + u"\r\n");
    auto file = RegFile::parse(bytes);
    ASSERT_TRUE(file);
    // The byte order mark selects UTF-16LE, and encoding() keeps that choice for serialize().
    EXPECT_EQ(file->encoding(), RegFile::Encoding::utf16Le);
    // Values are handed out as UTF-8 whatever the file's encoding.
    EXPECT_EQ(file->value(settingsPath, "tasm")->string, "C:\\Outils\\\xC3\xA9t\xC3\xA9\\tasm.exe");
    EXPECT_EQ(file->value(settingsPath, "Font")->string, "Courier \xF0\x9F\x98\x80");
    // The unpaired unit on the "odd" line is kept, so the bytes come back unchanged.
    EXPECT_EQ(file->serialize(), bytes);

    // The invalid byte \xFF in the new string is written as U+FFFD, and the new rg1 line goes
    // after Font, before the trailing blank line.
    file->setValue(settingsPath, "Font", RegistryValue::text("Arial \xC3\xA9\xFF"));
    file->setValue(settingsPath, "rg1", RegistryValue::number(3));
    EXPECT_EQ(file->serialize(), utf16Le(top + odd + u"\"Font\"=\"Arial \u00E9\uFFFD\"\r\n" +
                                         u"\"rg1\"=dword:00000003\r\n" + u"\r\n"));
}

// UTF-16 text needs whole 16-bit units, so one stray byte at the end makes parse() fail.
TEST(RegFileUtf16, AnOddNumberOfBytesIsNoFileToWriteBack) {
    EXPECT_FALSE(RegFile::parse(utf16Le(u"Windows Registry Editor Version 5.00\r\n") + "x"));
}

TEST(RegFileKeys, CompareCaseInsensitivelyAndKeepFirstCaseAndOrder) {
    RegFile file;
    file.setValue("Software\\Second", "Zeta", RegistryValue::number(1));
    file.createKey("Software\\First");
    // This call and the next name the key in other cases and reach the same section; replacing
    // "ZETA" keeps the name "Zeta" as first written while the value becomes a string.
    file.setValue("SOFTWARE\\second", "alpha", RegistryValue::text("a"));
    file.setValue("software\\SECOND", "ZETA", RegistryValue::text("replaced"));
    // createKey() on a key already present adds nothing.
    file.createKey("software\\first");

    EXPECT_TRUE(file.hasKey("software\\FIRST"));
    // "Software" was never created itself, so creating keys below it does not make it a key.
    EXPECT_FALSE(file.hasKey("Software"));
    // Keys come out in the order first made, each after a blank line, and a key without values is
    // written as its header alone.
    EXPECT_EQ(file.serialize(), "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Second]\n"
                                "\"Zeta\"=\"replaced\"\n"
                                "\"alpha\"=\"a\"\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\First]\n"
                                "\n");
}

TEST(RegFileKeys, ManyKeysAndValuesAreFoundInAnyCaseAndReplacedInPlace) {
    // Enough names to make the lookup tables grow many times over.
    std::string text = "Windows Registry Editor Version 5.00\n";
    // Forty keys of 500 values each, the last line of each key naming Name7 again in capitals.
    for (int k = 0; k < 40; ++k) {
        text += "\n[HKEY_CURRENT_USER\\Key" + std::to_string(k) + "]\n";
        for (int v = 0; v < 500; ++v) {
            // Seven zeros and a 1 make the eight hex digits a dword line needs.
            text += "\"Name" + std::to_string(v) + "\"=dword:" + std::string(7, '0') + "1\n";
        }
        text += "\"NAME7\"=dword:00000002\n";
    }
    const auto file = RegFile::parse(text);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->keys().size(), 40u);
    for (const auto& key : file->keys()) {
        ASSERT_EQ(key.values.size(), 500u) << key.path;
        // The repeated name replaced value 7 in place: the count stays 500, the name keeps its
        // first case and the dword is the later 2.
        EXPECT_EQ(key.values[7].name, "Name7");
        EXPECT_EQ(key.values[7].value.dword, 2u);
    }
    ASSERT_NE(file->value("KEY39", "name499"), nullptr);
    EXPECT_EQ(file->value("key0", "nAmE0")->dword, 1u);
    // Names run from 0 to 499 and keys from 0 to 39, so these two lookups are just past the end.
    EXPECT_EQ(file->value("key0", "Name500"), nullptr);
    EXPECT_EQ(file->value("Key40", "Name0"), nullptr);
}

TEST(RegFileKeys, RefusesPathsAndNamesTheFormatCannotCarry) {
    RegFile file;
    // A leading or trailing backslash, an empty part or a line break cannot appear in a section
    // header.
    for (const char* path : {"\\Lead", "Trail\\", "Dou\\\\ble", "Line\nBreak"}) {
        EXPECT_FALSE(RegFile::isValidKeyPath(path)) << path;
        EXPECT_THROW(file.createKey(path), std::invalid_argument) << path;
    }
    EXPECT_THROW(file.setValue("K", "line\nbreak", RegistryValue::text("x")),
                 std::invalid_argument);
    // The refused calls leave the file equal to an empty one.
    EXPECT_EQ(file, RegFile{});
}

TEST(RegFileValues, ForeignTypesAndLongDataSurviveARoundTrip) {
    RegFile file;
    std::vector<std::uint8_t> many(300);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i] = static_cast<std::uint8_t>(i);
    }
    file.setValue("K", "qword", RegistryValue::raw(11, {1, 2, 3, 4, 5, 6, 7, 8}));
    // Type 0 with no data is written as hex(0): with nothing after the colon.
    file.setValue("K", "none", RegistryValue::raw(0, {}));
    file.setValue("K", "custom", RegistryValue::raw(0xFFFFFFFF, {9}));
    file.setValue("K", "expand", RegistryValue::raw(2, quillon::utf16LeBytes("%PATH%", true)));
    file.setValue("K", "many", RegistryValue::raw(3, many));
    const std::string text = file.serialize();
    for (const char* line : {"\"qword\"=hex(b):01,02,03,04,05,06,07,08\n", "\"none\"=hex(0):\n",
                             "\"custom\"=hex(ffffffff):09\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // Every line, those of the 300-byte value included, must be at most 80 characters, so long hex
    // data is split over continuation lines.
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        start = end + 1;
    }
    // The parse result is compared directly with the file; a failed parse would not match.
    EXPECT_EQ(RegFile::parse(text), file);
}

// Builds text from pieces that mean something to the format or to UTF-8, so names and strings hit
// escapes, brackets, control bytes, invalid UTF-8 and keyword fragments.
std::string randomText(std::mt19937& random, std::size_t maxLength) {
    static const std::vector<std::string> pieces{"a",
                                                 "Z",
                                                 " ",
                                                 "\\",
                                                 "\"",
                                                 "@",
                                                 "[",
                                                 "]",
                                                 ";",
                                                 "=",
                                                 ",",
                                                 ":",
                                                 "\t",
                                                 "\r",
                                                 "\n",
                                                 "\0"s,
                                                 "\x7F",
                                                 "\xC3\xA9",
                                                 "\xF0\x9F\x98\x80",
                                                 "\xFF",
                                                 "hex:",
                                                 "dword:",
                                                 "\xEF\xBB\xBF"};
    std::string text;
    // The length counts pieces, not bytes, so a text can be longer than maxLength bytes.
    const auto length = std::uniform_int_distribution<std::size_t>(0, maxLength)(random);
    for (std::size_t i = 0; i < length; ++i) {
        text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    return text;
}

// Draws one of six kinds: a text, a number, raw data of a small or any 32-bit type, dword-typed
// data of 0 to 6 bytes, or regSz data of arbitrary bytes that need not be valid UTF-16.
RegistryValue randomValue(std::mt19937& random) {
    std::vector<std::uint8_t> bytes(std::uniform_int_distribution<std::size_t>(0, 120)(random));
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    switch (random() % 6) {
    case 0:
        return RegistryValue::text(randomText(random, 12));
    case 1:
        return RegistryValue::number(static_cast<std::uint32_t>(random()));
    case 2:
        return RegistryValue::raw(static_cast<std::uint32_t>(random() % 12), bytes);
    case 3:
        // size % 7 leaves 0 to 6 bytes, so four-byte dwords appear alongside lengths that cannot
        // be numbers.
        bytes.resize(bytes.size() % 7);
        return RegistryValue::raw(quillon::regDword, bytes);
    case 4:
        return RegistryValue::raw(quillon::regSz, bytes);
    default:
        return RegistryValue::raw(static_cast<std::uint32_t>(random()), bytes);
    }
}

TEST(RegFileProperty, ParsingTheWrittenTextGivesTheSameFile) {
    // A fixed seed makes every run draw the same 500 files.
    std::mt19937 random(20261211);
    for (int round = 0; round < 500; ++round) {
        RegFile file;
        const int keys = static_cast<int>(random() % 4);
        for (int k = 0; k < keys; ++k) {
            std::string path;
            // Zero parts leaves the empty path, which is the root key.
            const int parts = static_cast<int>(random() % 3);
            for (int p = 0; p < parts; ++p) {
                std::string part = randomText(random, 5);
                // An empty part is replaced too, since joining it would put two backslashes
                // together or leave one at an end.
                if (part.empty() || !RegFile::isValidKeyPath(part)) {
                    part = std::string("k").append(std::to_string(p));
                }
                path += (p ? "\\" : "") + part;
            }
            file.createKey(path);
            const int values = static_cast<int>(random() % 5);
            for (int v = 0; v < values; ++v) {
                std::string name = randomText(random, 6);
                if (!RegFile::isValidValueName(name)) {
                    name = std::string("n").append(std::to_string(v));
                }
                // A name drawn twice for one key replaces the earlier value, as setValue() does
                // everywhere.
                file.setValue(path, name, randomValue(random));
            }
        }
        const std::string text = file.serialize();
        const auto back = RegFile::parse(text);
        ASSERT_TRUE(back) << text;
        ASSERT_EQ(*back, file) << text;
        // Writing the parsed file again must give the same text, not only an equal file.
        ASSERT_EQ(back->serialize(), text);
    }
}

} // namespace
