#pragma once

#include "core/syntax/Tokens.h"

#include <string_view>
#include <vector>

// How a source is coloured: what each kind of source calls a keyword, a comment, a string …
// Text is UTF-16, as the editor holds it, so that positions are the editor's.
namespace quillon::syntax {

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
