/*
 * Exercises PlainMatcher, built from a PlainQuery holding a needle, a match-case flag and a
 * whole-word flag, over UTF-16 text. find returns the first TextRange at or after a starting
 * offset. findLast returns the last match that ends at or before a limit. forEach calls back with
 * successive matches that never overlap, until the callback returns false. The cases pin down
 * several rules: case folding maps one character to one character, offsets count UTF-16 units, and
 * whole-word search has its own notion of a word character.
 */
#include "core/search/PlainMatcher.h"
#include "core/search/Words.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quillon::search::PlainMatcher;
using quillon::search::PlainQuery;
using quillon::search::TextRange;

// One row of the table. what labels a failure, from is the unit offset where the search starts,
// and expected is the half-open unit range of the match, or nullopt.
struct FindCase {
    const char* what;
    std::u16string text;
    std::u16string needle;
    bool matchCase;
    bool wholeWords;
    std::size_t from;
    std::optional<TextRange> expected;
};

TEST(PlainMatcher, FindsTheFirstMatchFromAPlace) {
    // Offsets count UTF-16 units, so a Deseret letter or an emoji spans two, and a lone surrogate
    // counts as a character by itself. Folding is one to one: sharp s never matches ss, while
    // final sigma matches sigma. Starting at 1 skips the ǅ at 0, so the match is ǆ at 2. For whole
    // words, letters, digits, underscores, combining marks and supplementary letters join words,
    // while punctuation and the text's ends part them. In a--b the needle -- finds nothing.
    const FindCase cases[] = {
        {"plain", u"mov eax, ebx", u"eax", false, false, 0, TextRange{4, 7}},
        {"from after the first", u"eax eax", u"eax", false, false, 1, TextRange{4, 7}},
        {"from the match itself", u"eax eax", u"eax", false, false, 4, TextRange{4, 7}},
        {"from the end", u"eax", u"eax", false, false, 3, std::nullopt},
        {"from past the end", u"eax", u"eax", false, false, 9, std::nullopt},
        {"an empty needle matches nothing", u"eax", u"", false, false, 0, std::nullopt},
        {"a needle longer than the text", u"ea", u"eax", false, false, 0, std::nullopt},
        {"cut off at the end", u"mov ea", u"eax", false, false, 0, std::nullopt},
        {"either case", u"MOV EAX", u"eax", false, false, 0, TextRange{4, 7}},
        {"the case asked for", u"MOV EAX, eax", u"eax", true, false, 0, TextRange{9, 12}},
        {"the case asked for, none", u"MOV EAX", u"eax", true, false, 0, std::nullopt},
        {"a needle in capitals", u"mov eax", u"EAX", false, false, 0, TextRange{4, 7}},
        {"Greek", u"ΚΑΛΗΜΕΡΑ κόσμε", u"καλημερα", false, false, 0, TextRange{0, 8}},
        {"Cyrillic", u"Привет МИР", u"мир", false, false, 0, TextRange{7, 10}},
        {"final sigma folds as sigma", u"ΟΔΟΣ", u"οδος", false, false, 0, TextRange{0, 4}},
        {"Kelvin sign folds to k", u"5 \u212A", u"k", false, false, 0, TextRange{2, 3}},
        {"long s folds to s", u"\u017Ftop", u"STOP", false, false, 0, TextRange{0, 4}},
        {"capital sharp s folds to sharp s", u"STRA\u1E9EE", u"straße", false, false, 0,
         TextRange{0, 6}},
        {"sharp s does not become ss", u"strasse", u"straße", false, false, 0, std::nullopt},
        {"accents matter", u"cafe café", u"CAFÉ", false, false, 0, TextRange{5, 9}},
        {"Deseret in either case", u"a \U00010400\U00010401 b", u"\U00010428\U00010429", false,
         false, 0, TextRange{2, 6}},
        {"Deseret, the case asked for", u"\U00010400 \U00010428", u"\U00010428", true, false, 0,
         TextRange{3, 5}},
        {"after a pair", u"\U0001F600x", u"X", false, false, 0, TextRange{2, 3}},
        {"a lone surrogate is a character of its own", u"\xD800x\xDC00", u"x", false, false, 0,
         TextRange{1, 2}},
        {"many units fold to its first", u"ǅ ǆ", u"Ǆ", false, false, 1, TextRange{2, 3}},
        {"whole word", u"eax, eaxx, eax", u"eax", false, true, 0, TextRange{0, 3}},
        {"whole word, not inside a longer one", u"reax eaxx eax", u"eax", false, true, 0,
         TextRange{10, 13}},
        {"an underscore joins words", u"my_eax eax", u"eax", false, true, 0, TextRange{7, 10}},
        {"a digit joins words", u"eax2 eax", u"eax", false, true, 0, TextRange{5, 8}},
        {"punctuation parts words", u"(eax)", u"eax", false, true, 0, TextRange{1, 4}},
        {"accented letters join words", u"éeax eax", u"eax", false, true, 0, TextRange{5, 8}},
        {"a combining mark joins words", u"eax\u0301 eax", u"eax", false, true, 0, TextRange{5, 8}},
        {"the text's ends part words", u"eax", u"eax", false, true, 0, TextRange{0, 3}},
        {"a supplementary letter joins words", u"\U00010400eax eax", u"eax", false, true, 0,
         TextRange{6, 9}},
        {"a needle of punctuation stands between words", u"a--b", u"--", false, true, 0,
         std::nullopt},
        {"a needle with blanks", u"mov  eax, 1", u"  eax", false, false, 0, TextRange{3, 8}},
    };
    for (const FindCase& c : cases) {
        const PlainMatcher matcher(PlainQuery{c.needle, c.matchCase, c.wholeWords});
        // A from at or past the text's end gives nullopt rather than failing.
        EXPECT_EQ(matcher.find(c.text, c.from), c.expected) << c.what;
    }
}

// Long texts take the vectorised scan for the match's first character; a match is found wherever
// it sits among the eight units the scan looks at at once, and at the text's very end.
TEST(PlainMatcher, FindsAMatchAtEveryPlaceOfALongText) {
    for (const bool matchCase : {false, true}) {
        const PlainMatcher matcher(PlainQuery{u"Needle", matchCase, false});
        // The filler repeats the needle's first letter in lower case. Without case, each unit is
        // then a candidate start that the scan must reject.
        for (std::size_t at = 0; at < 40; ++at) {
            std::u16string text(40, u'n');
            text.replace(at, 6, u"Needle");
            text.resize(40);
            // From at = 35 on, replace grows the text and resize cuts it back to 40. Only part of
            // the needle is then left, and no match is expected.
            const bool whole = at + 6 <= 40;
            EXPECT_EQ(matcher.find(text),
                      whole ? std::optional(TextRange{at, at + 6}) : std::nullopt)
                << at << (matchCase ? " with case" : "");
        }
    }
}

std::vector<TextRange> allMatches(const PlainMatcher& matcher, std::u16string_view text) {
    std::vector<TextRange> found;
    // Returning true from every callback keeps forEach going to the end of the text.
    matcher.forEach(text, 0, [&](const TextRange& match) {
        found.push_back(match);
        return true;
    });
    return found;
}

TEST(PlainMatcher, MatchesFollowOneAnotherWithoutOverlapping) {
    const PlainMatcher matcher(PlainQuery{u"aa", false, false});
    // After a match the scan resumes at the match's end. So in aaaaa the ranges {1, 3} and {3, 5}
    // are never reported, and the fifth a is left over.
    EXPECT_EQ(allMatches(matcher, u"aaaaa"), (std::vector<TextRange>{{0, 2}, {2, 4}}));
    EXPECT_EQ(matcher.findLast(u"aaaaa", 5), (TextRange{2, 4}));
    // With limit 3, the match {2, 4} ends past the limit. The earlier {0, 2} is returned, not the
    // overlapping {1, 3}.
    EXPECT_EQ(matcher.findLast(u"aaaaa", 3), (TextRange{0, 2}));
    EXPECT_EQ(matcher.findLast(u"aaaaa", 1), std::nullopt);

    const PlainMatcher words(PlainQuery{u"ab", false, true});
    // Each ab inside abab touches a word character, so only the first and last ab count as whole
    // words.
    EXPECT_EQ(allMatches(words, u"ab abab ab"), (std::vector<TextRange>{{0, 2}, {8, 10}}));
    // Limit 9 excludes {8, 10}, which ends at 10.
    EXPECT_EQ(words.findLast(u"ab abab ab", 9), (TextRange{0, 2}));
}

TEST(PlainMatcher, StopsWhenTheCallerHasSeenEnough) {
    const PlainMatcher matcher(PlainQuery{u"a", true, false});
    int seen = 0;
    // The callback allows one more match and then refuses the second. forEach reports false
    // because it was stopped, after exactly two calls.
    EXPECT_FALSE(matcher.forEach(u"aaaa", 0, [&](const TextRange&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
    // With no match the callback never runs, and forEach returns true.
    EXPECT_TRUE(matcher.forEach(u"bbb", 0, [](const TextRange&) { return false; }));
}

} // namespace
