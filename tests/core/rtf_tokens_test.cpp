// The lexical level of the RTF reader: control words' names and parameters, read eight bytes at a
// time where the input has them and a byte at a time near its end, are the same names and numbers.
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

TEST(RtfTokens, NamesOfEveryLengthAtTheInputsEndAndInside) {
    const std::vector<std::string> names = {"b",        "fs",       "par",
                                            "pard",     "plain",    "fcharset",
                                            "ansicpg",  "listtext", "listoverridetable",
                                            "LEVELnfc", "Zz"};
    for (const std::string& name : names) {
        for (const std::string& input : inputsOf(name)) {
            const Name expected = namedByteByByte(input);
            const Name got = scanned(input);
            EXPECT_EQ(got.length, expected.length) << input;
            EXPECT_EQ(got.prefix, expected.prefix) << input;
        }
    }
}

struct Number {
    std::int64_t value;
    bool hasParam;
    std::size_t length;
};

Number numberByteByByte(const std::string& text) {
    std::size_t at = 0;
    bool negative = false;
    if (text.size() >= 2 && text[0] == '-' && isDigit(static_cast<unsigned char>(text[1]))) {
        negative = true;
        at = 1;
    }
    const std::size_t digits = at;
    std::int64_t value = 0;
    for (; at < text.size() && isDigit(static_cast<unsigned char>(text[at])); ++at) {
        if (value < 10'000'000'000) {
            value = value * 10 + (text[at] - '0');
        }
    }
    return {negative ? -value : value, at != digits, at};
}

TEST(RtfTokens, NumbersOfEveryLengthAtTheInputsEndAndInside) {
    const std::string digits = "9081726354453627189";
    std::vector<std::string> numbers = {"", "-", "--1", "-x", "0", "00", "007", "-0"};
    for (std::size_t length = 1; length <= digits.size(); ++length) {
        numbers.push_back(digits.substr(0, length));
        numbers.push_back(std::string("-").append(digits, 0, length));
        numbers.push_back(digits.substr(digits.size() - length));
    }
    // What may follow a parameter: its delimiter, a next word, a byte that is no digit though near
    // one (the bytes next to '0' and '9', and those with the high bit).
    const std::vector<std::string> followers = {"", " ", "\\par", "/", ":", "\x80", "\xb0",
                                                "\xb9", "}", "a1234567"};
    for (const std::string& number : numbers) {
        for (const std::string& follower : followers) {
            const std::string input = number + follower;
            const Number expected = numberByteByByte(input);
            const auto* begin = reinterpret_cast<const unsigned char*>(input.data());
            const unsigned char* p = begin;
            bool hasParam = false;
            const std::int64_t value = parseNumber(p, begin + input.size(), hasParam);
            EXPECT_EQ(value, expected.value) << input;
            EXPECT_EQ(hasParam, expected.hasParam) << input;
            EXPECT_EQ(static_cast<std::size_t>(p - begin), expected.length) << input;
        }
    }
}

} // namespace
