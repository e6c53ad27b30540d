/*
 * Expands a replacement template in a single pass. Each backslash or dollar sign is looked at
 * together with the character after it. A recognised pair is replaced by its expansion and both
 * characters are consumed. Any other character is copied as it is.
 */
#include "core/search/ReplacementTemplate.h"

namespace quillon::search {

std::u16string expandReplacement(std::u16string_view replacementTemplate,
                                 std::span<const std::u16string_view> groups) {
    std::u16string text;
    text.reserve(replacementTemplate.size());
    for (std::size_t i = 0; i < replacementTemplate.size(); ++i) {
        const char16_t c = replacementTemplate[i];
        const bool escape = c == u'\\' || c == u'$';
        // A backslash or dollar sign that ends the template is copied as it is.
        if (!escape || i + 1 == replacementTemplate.size()) {
            text += c;
            continue;
        }
        const char16_t next = replacementTemplate[i + 1];
        // Only one digit is read, so "$12" gives group 1 followed by "2". A digit beyond `groups`
        // gives an empty text.
        if (next >= u'0' && next <= u'9') {
            const auto group = std::size_t(next - u'0');
            if (group < groups.size()) {
                text += groups[group];
            }
        } else if (next == c) {
            text += c;
        } else if (c == u'\\' && next == u'n') {
            text += u'\n';
        } else if (c == u'\\' && next == u't') {
            text += u'\t';
        } else {
            text += c;
            continue;
        }
        ++i;
    }
    return text;
}

} // namespace quillon::search
