#pragma once

#include "core/syntax/Tokens.h"

#include <cstdint>

namespace quillon::syntax {

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Colour&) const = default;
};

// The colour each kind of token is drawn in: dark enough to read in the editor's bold font on
// its white background, and told apart from black text and from one another.
constexpr Colour colourOf(Token token) {
    switch (token) {
    case Token::Keyword:
    case Token::Tag:
        return {0x00, 0x00, 0xa0}; // dark blue
    case Token::Register:
    case Token::Attribute:
        return {0x8b, 0x00, 0x8b}; // dark magenta
    case Token::Directive:
        return {0x9a, 0x4a, 0x00}; // brown
    case Token::Comment:
        return {0x00, 0x7a, 0x00}; // green
    case Token::String:
        return {0xb0, 0x00, 0x00}; // dark red
    case Token::Number:
        return {0x00, 0x70, 0x7a}; // teal
    }
    return {0, 0, 0};
}

} // namespace quillon::syntax
