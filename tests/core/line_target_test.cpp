/*
 * Checks parseLineTarget against a table of typed inputs. A result needs a positive line with an
 * optional positive column after one colon, and blanks may surround each part. Zero, a sign, an
 * extra or dangling colon, letters, non-ASCII digits and anything past 2147483647 give no result.
 */
#include "core/search/LineTarget.h"

#include <gtest/gtest.h>

namespace {

using quillon::search::LineTarget;
using quillon::search::parseLineTarget;

TEST(ParseLineTarget, ReadsALineAndAnOptionalColumn) {
    const struct {
        std::u16string_view typed;
        std::optional<LineTarget> expected;
    } cases[] = {
        {u"12", LineTarget{12, 0}},
        {u"  12 ", LineTarget{12, 0}},
        {u"12:5", LineTarget{12, 5}},
        {u" 12 : 5 ", LineTarget{12, 5}},
        {u"1", LineTarget{1, 0}},
        {u"2147483647", LineTarget{2147483647, 0}},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"0", std::nullopt},
        {u"12:0", std::nullopt},
        {u"12:", std::nullopt},
        {u":5", std::nullopt},
        {u"12:5:3", std::nullopt},
        {u"-3", std::nullopt},
        {u"+3", std::nullopt},
        {u"1 2", std::nullopt},
        {u"12a", std::nullopt},
        {u"2147483648", std::nullopt},
        {u"99999999999999999999", std::nullopt},
        {u"\u0661\u0662", std::nullopt},
    };
    for (const auto& c : cases) {
        // Building a std::string from the UTF-16 units narrows each unit to a char, which is only
        // used to label a failing case.
        EXPECT_EQ(parseLineTarget(c.typed), c.expected)
            << std::string(c.typed.begin(), c.typed.end());
    }
}

} // namespace
