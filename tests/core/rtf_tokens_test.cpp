// The lexical level of the RTF reader: control words' names and parameters, read eight bytes at a
// time where the input has them and a byte at a time near its end, give the same tokens.
#include "core/rtf/RtfKeywords.h"
#include "core/rtf/RtfTokens.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quillon::rtf::addToPrefix;
using quillon::rtf::isDigit;
using quillon::rtf::isLetter;
using quillon::rtf::parseNumber;
using quillon::rtf::scanLetters;

struct Name {
    std::size_t length;
    std::uint64_t prefix;
};

Name namedByteByByte(const std::string& text) {
    Name name{0, 0};
    while (name.length < text.size() && isLetter(static_cast<unsigned char>(text[name.length]))) {
        name.prefix =
            addToPrefix(name.prefix, name.length, static_cast<unsigned char>(text[name.length]));
        ++name.length;
    }
    return name;
}

struct Number {
    std::int64_t value;
    bool hasParam;
    std::size_t length;
};

Number numberByteByByte(const std::string& text) {
    std::size_t at = 0;
    bool negative = false;
    if (text.size() > 1 && text[0] == '-' && isDigit(static_cast<unsigned char>(text[1]))) {
        negative = true;
        at = 1;
    }
    const std::size_t digits = at;
    std::int64_t value = 0;
    while (at < text.size() && isDigit(static_cast<unsigned char>(text[at]))) {
        if (value < 10'000'000'000) {
            value = value * 10 + (text[at] - '0');
        }
        ++at;
    }
    return {negative ? -value : value, at != digits, at};
}

// `text` as the end of the input, and followed by more of it, so that it is read both ways.
std::vector<std::string> inputsOf(const std::string& text) {
    return {text, text + "\\par}", text + " trailing text of the document", text + "\x80\xff"};
}

Name scanned(const std::string& input) {
    const auto* begin = reinterpret_cast<const unsigned char*>(input.data());
    std::uint64_t prefix = 0;
    const unsigned char* end = scanLetters(begin, begin + input.size(), prefix);
    return {static_cast<std::size_t>(end - begin), prefix};
}

Number parsed(const std::string& input) {
    const auto* begin = reinterpret_cast<const unsigned char*>(input.data());
    const unsigned char* p = begin;
    bool hasParam = false;
    const std::int64_t value = parseNumber(p, begin + input.size(), hasParam);
    return {value, hasParam, static_cast<std::size_t>(p - begin)};
}

TEST(RtfTokens, EveryByteEndsANameOrNotAsIsLetterSays) {
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t at = 0; at < 10; ++at) {
            const std::string text = std::string(at, 'q') + char(byte) + "abcdefgh";
            for (const std::string& input : {text, text.substr(0, at + 1)}) {
                const Name expected = namedByteByByte(input);
                const Name got = scanned(input);
                EXPECT_EQ(got.length, expected.length) << "byte " << byte << " after " << at;
                EXPECT_EQ(got.prefix, expected.prefix) << "byte " << byte << " after " << at;
            }
        }
    }
}

TEST(RtfTokens, EveryByteEndsAParameterOrNotAsIsDigitSays) {
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t at = 0; at < 10; ++at) {
            const std::string text = std::string(at, '7') + char(byte) + "12345678";
            for (const std::string& input : {text, text.substr(0, at + 1), "-" + text}) {
                const Number expected = numberByteByByte(input);
                const Number got = parsed(input);
                EXPECT_EQ(got.value, expected.value) << "byte " << byte << " after " << at;
                EXPECT_EQ(got.hasParam, expected.hasParam) << "byte " << byte << " after " << at;
                EXPECT_EQ(got.length, expected.length) << "byte " << byte << " after " << at;
            }
        }
    }
}

TEST(RtfTokens, NamesAndParametersOfEveryLengthAtTheInputsEndAndInside) {
    const std::vector<std::string> names = {"b",        "fs",       "par",
                                            "pard",     "plain",    "fcharset",
                                            "ansicpg",  "listtext", "listoverridetable",
                                            "LEVELnfc", "Zz"};
    const std::vector<std::string> parameters = {
        "",          "0",         "7",           "-1", "-360", "720",        "1234567", "12345678",
        "-12345678", "123456789", "99999999999", "-",  "-x",   "0000000001", "65535"};
    for (const std::string& name : names) {
        for (const std::string& input : inputsOf(name)) {
            const Name expected = namedByteByByte(input);
            const Name got = scanned(input);
            EXPECT_EQ(got.length, expected.length) << input;
            EXPECT_EQ(got.prefix, expected.prefix) << input;
        }
    }
    for (const std::string& parameter : parameters) {
        for (const std::string& input : inputsOf(parameter)) {
            const Number expected = numberByteByByte(input);
            const Number got = parsed(input);
            EXPECT_EQ(got.value, expected.value) << input;
            EXPECT_EQ(got.hasParam, expected.hasParam) << input;
            EXPECT_EQ(got.length, expected.length) << input;
        }
    }
}

} // namespace
