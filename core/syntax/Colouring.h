#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// How a source is coloured: what each kind of source calls a keyword, a comment, a string …
// Text is UTF-16, as the editor holds it, so that positions are the editor's.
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

// Colours `text`, a line or a part of one, from `state`: appends a span for each token to
// `spans` (nothing when it is null, for a scan that only wants the state) and returns the state
// at the end of `text`. A line held in several parts is coloured part after part, each from the
// state the one before ended in, as if it were one.
LineState colourText(Language language, std::u16string_view text, LineState state,
                     std::vector<Span>* spans);

// The state a line that ends in `state` leaves to the next line: a line comment or a string
// that has no continuation ends with its line, a block comment goes on.
LineState endLine(Language language, LineState state);

} // namespace quillon::syntax
