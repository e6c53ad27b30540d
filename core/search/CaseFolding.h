#pragma once

#include <cstdint>

// Simple case folding, one code point to one: a text and its folded form are equally long, so a
// match found in the folded text is the match in the text itself.
namespace quillon::search {

// The folded form of a UTF-16 code unit of the Basic Multilingual Plane; a surrogate stays as it
// is.
char16_t foldedUnit(char16_t unit);

// The folded forms of all 65,536 code units, indexed by the unit, for loops that fold many.
const char16_t* foldedUnits();

// The folded form of any code point.
char32_t foldedCodePoint(char32_t c);

} // namespace quillon::search
