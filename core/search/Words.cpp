/*
 * Decides whether a match stands as a whole word by looking at one code point on each side of it.
 * Surrogate pairs are decoded, so a letter outside the Basic Multilingual Plane counts as one
 * character. ASCII characters are classified directly, and every other character by its ICU
 * general category.
 */
#include "core/search/Words.h"

#include <unicode/uchar.h>

namespace quillon::search {

namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char32_t pair(char16_t high, char16_t low) {
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

// Needs at > 0, which isWholeWord checks first. A lone surrogate is returned as it is; its
// category is not among those accepted, so it does not count as a word character.
char32_t codePointBefore(std::u16string_view text, std::size_t at) {
    const char16_t last = text[at - 1];
    if (isLowSurrogate(last) && at >= 2 && isHighSurrogate(text[at - 2])) {
        return pair(text[at - 2], last);
    }
    return last;
}

char32_t codePointAt(std::u16string_view text, std::size_t at) {
    const char16_t first = text[at];
    if (isHighSurrogate(first) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
        return pair(first, text[at + 1]);
    }
    return first;
}

} // namespace

bool isWordCharacter(char32_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_';
    }
    const auto mask = U_GET_GC_MASK(UChar32(c));
    // A character counts if it is a letter, a mark, a number or connector punctuation. A hyphen is
    // not one of these, so "pre" in "pre-set" counts as a whole word.
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_PC_MASK)) != 0;
}

bool isWholeWord(std::u16string_view text, std::size_t start, std::size_t end) {
    const bool wordBefore = start > 0 && isWordCharacter(codePointBefore(text, start));
    const bool wordAfter = end < text.size() && isWordCharacter(codePointAt(text, end));
    return !wordBefore && !wordAfter;
}

} // namespace quillon::search
