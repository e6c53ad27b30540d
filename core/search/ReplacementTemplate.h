#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillon::search {

// The text a regular expression's match is replaced with, from the template typed for it:
// \0 to \9 and $0 to $9 stand for the whole match and its groups (an empty text for a group that
// took no part), \n for a line break, \t for a tab, and \\ and $$ for a backslash and a dollar
// sign. Any other character is itself, a backslash or dollar sign before anything else included.
// `groups[0]` is the whole match; a group missing from `groups` is empty.
std::u16string expandReplacement(std::u16string_view replacementTemplate,
                                 std::span<const std::u16string_view> groups);

} // namespace quillon::search
