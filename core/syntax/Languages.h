#pragma once

#include "core/syntax/Scanner.h"
#include "core/syntax/Tokens.h"

// Each language's scanner and tables of words, behind colourText and endLine.
namespace quillon::syntax::detail {

LineState colourAssembler(std::u16string_view text, LineState state, std::vector<Span>* spans);
LineState endAssemblerLine(LineState state);
const WordTable& assemblerMnemonics();
const WordTable& assemblerRegisters();
const WordTable& assemblerDirectives();

LineState colourPascal(std::u16string_view text, LineState state, std::vector<Span>* spans);
LineState endPascalLine(LineState state);

LineState colourBasic(std::u16string_view text, LineState state, std::vector<Span>* spans);
LineState endBasicLine(LineState state);

LineState colourC(std::u16string_view text, LineState state, std::vector<Span>* spans);
LineState endCLine(LineState state);

LineState colourHtml(std::u16string_view text, LineState state, std::vector<Span>* spans);
LineState endHtmlLine(LineState state);

// A state is a mode in its low byte and what the mode needs to remember above it.
inline constexpr LineState modeOf(LineState state) {
    return state & 0xff;
}
inline constexpr LineState extraOf(LineState state) {
    return state >> 8;
}
inline constexpr LineState withExtra(LineState mode, LineState extra) {
    return mode | (extra << 8);
}

} // namespace quillon::syntax::detail
