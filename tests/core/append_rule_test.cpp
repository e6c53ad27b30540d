/*
 * Tests the rule for appending a line to text with appendLine, appendInsertion and
 * endsWithLineBreak. Empty text, and text ending in \r\n, \n or \r, gets the line and then \r\n.
 * Any other text gets \r\n and then the line, with no break after it. appendInsertion gives just
 * the added part, knowing only whether the text ends in a break, so it treats empty text as if it
 * ended in one.
 */
#include "core/composer/AppendRule.h"

#include <gtest/gtest.h>

namespace {

struct AppendCase {
    std::string_view text;
    std::string_view line;
    std::string_view whole;
    std::string_view insertion;
};

TEST(AppendRule, AddsTheLineOnANewLine) {
    const AppendCase cases[] = {
        {"", "<br>", "<br>\r\n", "<br>\r\n"},
        {"\r\n", "<br>", "\r\n<br>\r\n", "<br>\r\n"},
        {"abc", "<br>", "abc\r\n<br>", "\r\n<br>"},
        {"<html>\r\n<body>", "</body>", "<html>\r\n<body>\r\n</body>", "\r\n</body>"},
        {"abc\n", "<p>", "abc\n<p>\r\n", "<p>\r\n"},
        {"abc\r", "<p>", "abc\r<p>\r\n", "<p>\r\n"},
        {"abc", "", "abc\r\n", "\r\n"},
        {"", "", "\r\n", "\r\n"},
    };
    for (const auto& c : cases) {
        // Printed through PrintToString so the \r and \n of a failing case show as escapes.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(quillon::appendLine(c.text, c.line), c.whole);
        EXPECT_EQ(quillon::appendInsertion(quillon::endsWithLineBreak(c.text), c.line),
                  c.insertion);
    }
}

TEST(AppendRule, BuildsAPageLineByLineFromEmpty) {
    std::string page;
    for (const char* line : {"<html>", "<head>", "<title>Home</title>", "</head>"}) {
        // From empty, each line ends in \r\n, so the next one follows directly.
        page = quillon::appendLine(page, line);
    }
    EXPECT_EQ(page, "<html>\r\n<head>\r\n<title>Home</title>\r\n</head>\r\n");
}

TEST(AppendRule, AddsASecondLineBreakNeverAfterTypedText) {
    std::string page = "typed";
    // "typed" becomes "typed\r\n<br>" with no break after it, so "<hr width=>" again gets only a
    // leading \r\n.
    page = quillon::appendLine(page, "<br>");
    page = quillon::appendLine(page, "<hr width=>");
    EXPECT_EQ(page, "typed\r\n<br>\r\n<hr width=>");
}

} // namespace
