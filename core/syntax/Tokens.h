#pragma once

#include <cstdint>

// What the colouring of sources speaks of: languages, kinds of tokens, the spans of text they
// cover and the state a scan stands in.
namespace quillon::syntax {

enum class Language : std::uint8_t { None, Assembler, Pascal, Basic, C, Html };

enum class Token : std::uint8_t {
    Keyword, // a language's keywords, an assembler's mnemonics
    Register,
    Directive, // assembler directives, the preprocessor, compiler directives, <!DOCTYPE>
    Comment,
    String,
    Number,
    Tag,
    Attribute,
};
inline constexpr int tokenKinds = 8;

// A run of text of one token kind, in UTF-16 code units from the start of the text coloured.
struct Span {
    std::uint32_t start;
    std::uint32_t length;
    Token token;
    bool operator==(const Span&) const = default;
};

// Where a scan stands when its text ends: inside a comment, a string, a tag … Its meaning is the
// language's own; 0 is the start of a text. It always fits in 31 bits.
using LineState = std::uint32_t;
inline constexpr LineState textStart = 0;

} // namespace quillon::syntax
