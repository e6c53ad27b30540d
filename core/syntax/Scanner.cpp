/*
 * Builds each WordTable once as a sorted list with duplicates removed. A lookup narrows the UTF-16
 * word into an ASCII buffer and binary-searches that list.
 */
#include "core/syntax/Scanner.h"

#include <algorithm>
#include <array>

namespace quillon::syntax::detail {

WordTable::WordTable(std::initializer_list<std::string_view> words, Case wordCase)
    : words_(words), case_(wordCase) {
    std::sort(words_.begin(), words_.end());
    words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
    for (const std::string_view word : words_) {
        // longest_ lets contains reject a longer word before copying anything.
        longest_ = std::max(longest_, word.size());
    }
}

bool WordTable::contains(std::u16string_view word) const {
    std::array<char, 32> buffer{};
    // Words longer than the table's longest word or the 32-character buffer are rejected first, so
    // the copy below stays within the buffer.
    if (word.empty() || word.size() > longest_ || word.size() > buffer.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char16_t c = case_ == Case::Any ? toAsciiLower(word[i]) : word[i];
        // A character of 0x80 or above cannot be in a table of ASCII words.
        if (c >= 0x80) {
            return false;
        }
        buffer[i] = char(c);
    }
    return std::binary_search(words_.begin(), words_.end(),
                              std::string_view(buffer.data(), word.size()));
}

} // namespace quillon::syntax::detail
