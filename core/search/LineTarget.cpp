/*
 * Reads the text typed for "go to line". The text before the first colon is the line and the text
 * after it is the column. Each part must be a positive decimal number that fits an int, and spaces
 * and tabs around it are allowed.
 */
#include "core/search/LineTarget.h"

#include <limits>

namespace quillon::search {

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs are trimmed, and not other whitespace.
std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A positive number of decimal digits that fits an int.
std::optional<int> positiveNumber(std::u16string_view text) {
    text = trimmed(text);
    if (text.empty()) {
        return std::nullopt;
    }
    // A long long holds value * 10 + digit for any value up to INT_MAX without overflowing, so the
    // check below can run after each digit. For "2147483648" it fails at the last digit.
    long long value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
        if (value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    // "000" reads as 0 and is refused, the same as "0".
    if (value == 0) {
        return std::nullopt;
    }
    return int(value);
}

} // namespace

std::optional<LineTarget> parseLineTarget(std::u16string_view typed) {
    // With no colon, substr(0, npos) takes the whole text. "12:" fails because its column is
    // empty. "12:3:4" fails because "3:4" is not all digits.
    const std::size_t colon = typed.find(u':');
    const std::optional<int> line = positiveNumber(typed.substr(0, colon));
    if (!line) {
        return std::nullopt;
    }
    if (colon == std::u16string_view::npos) {
        return LineTarget{*line, 0};
    }
    const std::optional<int> column = positiveNumber(typed.substr(colon + 1));
    if (!column) {
        return std::nullopt;
    }
    return LineTarget{*line, *column};
}

} // namespace quillon::search
