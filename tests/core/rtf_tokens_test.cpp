// The lexical level of the RTF reader: control words' names, read eight bytes at a time where the
// input has them and a byte at a time near its end, are the same names.
#include "core/rtf/RtfKeywords.h"
#include "core/rtf/RtfTokens.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quillon::rtf::addToPrefix;
using quillon::rtf::isLetter;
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

} // namespace
