#pragma once

#include <optional>
#include <string_view>

namespace quillon::search {

// Where "go to line" takes the caret: a line and, when one was given, a column, both from 1.
struct LineTarget {
    int line = 0;
    int column = 0; // 0: none given
    bool operator==(const LineTarget&) const = default;
};

// Reads "LINE" or "LINE:COLUMN", blanks around either number allowed. Nothing for anything else,
// for 0 and for numbers too large to be a line or column of any text.
std::optional<LineTarget> parseLineTarget(std::u16string_view typed);

} // namespace quillon::search
