/*
 * Covers ToolOutputLines, which gathers process output arriving in pieces into whole lines, and
 * displayText, which makes a line's bytes showable. feed returns the lines completed so far and
 * pending shows the unfinished tail. finish hands that tail over once and then gives std::nullopt.
 * The tests check that breaks and multi-byte characters split across pieces come out whole, that
 * an over-long line is cut with a count, and how tabs, controls and bad bytes are drawn.
 */
#include "core/build/ToolOutput.h"

#include <gtest/gtest.h>

namespace {

using quillon::ToolOutputLines;
using Lines = std::vector<std::string>;

// Feeds `bytes` one byte at a time, so every character and line break is split between pieces.
Lines feedBytewise(ToolOutputLines& output, std::string_view bytes) {
    Lines lines;
    for (char byte : bytes) {
        // The view covers only this loop's byte, which is overwritten on the next turn.
        for (std::string& line : output.feed(std::string_view(&byte, 1))) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

TEST(ToolOutputLines, LinesSplitAcrossPiecesComeOutWhole) {
    // CR LF ends the first line with the CR removed, and the text after the last break stays
    // pending.
    const std::string_view bytes = "caf\xC3\xA9 \xE2\x82\xAC\r\nsecond\n\xF0\x9F\x98\x80 tail";
    ToolOutputLines bytewise;
    EXPECT_EQ(feedBytewise(bytewise, bytes), (Lines{"caf\xC3\xA9 \xE2\x82\xAC", "second"}));
    EXPECT_EQ(bytewise.pending(), "\xF0\x9F\x98\x80 tail");
    EXPECT_EQ(bytewise.finish(), "\xF0\x9F\x98\x80 tail");
    EXPECT_EQ(bytewise.finish(), std::nullopt);

    // Feeding all the bytes at once must give the same lines as feeding them byte by byte.
    ToolOutputLines whole;
    EXPECT_EQ(whole.feed(bytes), (Lines{"caf\xC3\xA9 \xE2\x82\xAC", "second"}));
}

TEST(ToolOutputLines, AHalfWrittenCharacterIsNotShownUntilItIsComplete) {
    ToolOutputLines output;
    // The last two bytes begin a three-byte character, so pending holds back everything past "ab"
    // until the third byte comes.
    EXPECT_TRUE(output.feed("ab\xE2\x82").empty());
    EXPECT_EQ(output.pending(), "ab");
    EXPECT_EQ(output.feed("\xAC\n"), Lines{"ab\xE2\x82\xAC"});
    EXPECT_EQ(output.pending(), "");
    EXPECT_EQ(output.finish(), std::nullopt);
}

TEST(ToolOutputLines, AnEmptyLastLineIsStillALine) {
    ToolOutputLines output;
    // Two breaks make two empty lines, and nothing is left for finish.
    EXPECT_EQ(output.feed("\n\n"), (Lines{"", ""}));
    EXPECT_EQ(output.finish(), std::nullopt);
}

TEST(ToolOutputLines, ALongLineIsCutAtACharacterWithTheRestCounted) {
    // The argument is the most bytes kept of one line. The three-byte character would take bytes 6
    // to 8, past 7, so 5 are kept, and 3 + 10,000,000 = 10,000,003 bytes are counted.
    ToolOutputLines output(7);
    // Seven bytes would end inside the euro sign, so five are kept.
    std::string line = "abcde\xE2\x82\xAC" + std::string(10'000'000, 'x');
    Lines lines;
    for (std::size_t at = 0; at < line.size(); at += 65536) {
        for (std::string& done : output.feed(std::string_view(line).substr(at, 65536))) {
            lines.push_back(done);
        }
    }
    EXPECT_EQ(output.pending(), "abcde");
    lines.push_back(*output.finish());
    EXPECT_EQ(lines, Lines{"abcde \xE2\x80\xA6 [10000003 more bytes not shown]"});
    // After finish the next line starts fresh under the same limit.
    EXPECT_EQ(output.feed("short\n"), Lines{"short"});
}

TEST(DisplayText, ShowsBadBytesAndControlsVisibly) {
    // Tabs fill to the next multiple of eight, so "a" reaches column 8 and "abcdefgh" reaches 16.
    // Controls, DEL and a lone CR get visible symbols. Each byte of a broken sequence becomes one
    // replacement, while a complete C1 pair becomes one.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain", "plain"},
        {"a\tb", "a       b"},
        {"abcdefgh\tc", "abcdefgh        c"},
        {std::string_view("nul\0!", 5), "nul\xE2\x90\x80!"},
        {"\x1B[31mred", "\xE2\x90\x9B[31mred"},
        {"bell\x07 del\x7F", "bell\xE2\x90\x87 del\xE2\x90\xA1"},
        {"lone\rcr", "lone\xE2\x90\x8D"
                     "cr"},
        {"bad \xFF\xFE end", "bad \xEF\xBF\xBD\xEF\xBF\xBD end"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"c1 \xC2\x85", "c1 \xEF\xBF\xBD"},
        {"ok \xC3\xA4", "ok \xC3\xA4"},
    };
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(std::string(bytes));
        EXPECT_EQ(quillon::displayText(bytes), shown);
    }
}

} // namespace
