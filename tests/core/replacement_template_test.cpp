#include "core/search/ReplacementTemplate.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using quillon::search::expandReplacement;

TEST(ExpandReplacement, PutsTheGroupsAndEscapesInPlace) {
    // The match "mov eax, 1" of "(\w+) (\w+), (\d)", with no fourth group.
    const std::array<std::u16string_view, 4> groups{u"mov eax, 1", u"mov", u"eax", u"1"};
    const struct {
        std::u16string_view replacement;
        std::u16string_view expected;
    } cases[] = {
        {u"", u""},
        {u"plain", u"plain"},
        {u"\\0", u"mov eax, 1"},
        {u"$0", u"mov eax, 1"},
        {u"\\1 \\3, \\2", u"mov 1, eax"},
        {u"$1 $3, $2", u"mov 1, eax"},
        {u"[\\7]", u"[]"},
        {u"\\2\\n\\t\\1", u"eax\n\tmov"},
        {u"\\\\1 $$1", u"\\1 $1"},
        {u"a\\b $x", u"a\\b $x"},
        {u"trailing \\", u"trailing \\"},
        {u"trailing $", u"trailing $"},
        {u"$$$1", u"$mov"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expandReplacement(c.replacement, groups), c.expected)
            << std::string(c.replacement.begin(), c.replacement.end());
    }
}

TEST(ExpandReplacement, AGroupBeyondTheMatchIsEmpty) {
    const std::array<std::u16string_view, 1> groups{u"x"};
    // Groups 1 and 2 lie past the one-entry array, so both expand to nothing and only group 0,
    // "x", appears between the brackets.
    EXPECT_EQ(expandReplacement(u"<\\0\\1$2>", groups), u"<x>");
}

} // namespace
