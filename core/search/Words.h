#pragma once

#include <cstddef>
#include <string_view>

namespace quillon::search {

// Whether a character belongs to a word: letters, combining marks, digits and other numbers, and
// connector punctuation such as the underscore.
bool isWordCharacter(char32_t c);

// Whether [start, end) of `text` stands as a whole word: the characters right before and right
// after it, if any, are no word characters. The ends of `text` are the ends of a line or a
// picture's place, where no word goes on.
bool isWholeWord(std::u16string_view text, std::size_t start, std::size_t end);

} // namespace quillon::search
