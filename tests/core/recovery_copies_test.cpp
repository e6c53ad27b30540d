/*
 * Tests recovery copies. copyName builds a file name from a time stamp, a three-digit number, a
 * reason word and a cleaned, length-capped document name with an extension. isCopyName accepts
 * names that begin with such a stamp. copiesBeyondLimits takes copies in any order and returns the
 * names to remove, newest of them first. The copies it keeps fit a file count and a byte total,
 * which default to 50 files and 1,000,000,000 bytes.
 */
#include "core/recovery/CopyLimits.h"
#include "core/recovery/CopyNames.h"

#include <gtest/gtest.h>

namespace {

using quillon::CopyEntry;
using quillon::CopyReason;

std::tm december11() {
    // tm_year counts from 1900 and tm_mon from zero. Hence the subtraction, and a month index one
    // below the month shown in the stamp.
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 11;
    time.tm_hour = 18;
    time.tm_min = 36;
    time.tm_sec = 25;
    return time;
}

TEST(CopyName, HoldsTheTimeTheReasonAndAHarmlessDocumentName) {
    struct Case {
        CopyReason reason;
        std::string_view document;
        std::string_view extension;
        std::string_view expected;
    };
    // 200 bytes, of which only the first 120 appear in the copy name.
    const std::string longName(200, 'x');
    // 119 ASCII bytes and a two-byte character that would be cut in half at byte 120.
    const std::string cutInACharacter = std::string(119, 'y') + "\xC3\xA4" + "z";
    // The number 42 is written as 042, and reasons become lower-case hyphenated words. An empty
    // name, or one starting with a dot, gets Untitled in front. Slashes, line breaks and control
    // bytes each become an underscore. The extension is appended unless the name already ends with
    // it, so PROG.asm gains .txt but letter.rtf does not gain a second .rtf.
    const Case cases[] = {
        {CopyReason::newDocument, "PROG.asm", ".txt", "20261211-183625-042-new-PROG.asm.txt"},
        {CopyReason::exit, "Utitled.txt", ".txt", "20261211-183625-042-exit-Utitled.txt"},
        {CopyReason::open, "letter.rtf", ".rtf", "20261211-183625-042-open-letter.rtf"},
        {CopyReason::handOver, "", ".txt", "20261211-183625-042-hand-over-Untitled.txt"},
        {CopyReason::close, ".hidden", ".txt", "20261211-183625-042-close-Untitled.hidden.txt"},
        {CopyReason::replaced, "a/b\nc\x7F", "", "20261211-183625-042-replaced-a_b_c_"},
        {CopyReason::changedOnDisk, "notes.txt", "",
         "20261211-183625-042-changed-on-disk-notes.txt"},
        {CopyReason::setAside, "data", "", "20261211-183625-042-set-aside-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected));
        const std::string name =
            quillon::copyName(december11(), 42, c.reason, c.document, c.extension);
        EXPECT_EQ(name, c.expected);
        // Every name copyName produces must pass isCopyName.
        EXPECT_TRUE(quillon::isCopyName(name));
    }
    EXPECT_EQ(quillon::copyName(december11(), 7, CopyReason::exit, longName, ".txt"),
              "20261211-183625-007-exit-" + std::string(120, 'x') + ".txt");
    // Cutting at byte 120 would split the two-byte character, so the whole character is dropped
    // and only the 119 y remain. The z after it goes as well.
    EXPECT_EQ(quillon::copyName(december11(), 7, CopyReason::exit, cutInACharacter, ""),
              "20261211-183625-007-exit-" + std::string(119, 'y'));
}

TEST(CopyName, OnlyNamesStartingWithAStampAreCopies) {
    // A copy name needs eight digits, a hyphen, six digits, a hyphen, three digits, a hyphen and
    // at least one more character, starting at the very first byte.
    for (const char* name : {"notes of mine", "20261211-183625-042-", "20261211-183625-04x-a",
                             "2026121-1183625-042-a", ".20261211-183625-042-a", ""}) {
        EXPECT_FALSE(quillon::isCopyName(name)) << name;
    }
}

std::string stamped(int n) {
    // The three-digit field grows with n, so a larger n is a newer copy. n must stay below 900 to
    // keep three digits.
    return "20260101-000000-" + std::to_string(100 + n) + "-exit-a.txt";
}

TEST(CopyLimits, KeepTheNewestCopiesWithinFilesAndBytes) {
    struct Case {
        const char* what;
        std::vector<std::uint64_t> sizes; // oldest first
        std::vector<bool> inUse;
        std::size_t files;
        std::uint64_t bytes;
        std::vector<int> removed; // by age, 0 the oldest
    };
    // Keeping starts from the newest copy, which always stays. Once one copy would pass the byte
    // limit, every older one goes too. In {1, 10, 1}, 1 plus 10 is over 10, so both older copies
    // go. A copy in use is never removed, but it takes up the limits first, so when the oldest is
    // in use the second oldest goes instead.
    const Case cases[] = {
        {"within both", {1, 1, 1}, {}, 3, 10, {}},
        {"one file too many", {1, 1, 1, 1}, {}, 3, 10, {0}},
        {"bytes reached first", {4, 4, 4}, {}, 3, 10, {0}},
        {"an older small copy goes once a newer one does not fit", {1, 10, 1}, {}, 3, 10, {0, 1}},
        {"the newest stays whatever its size", {1, 1, 50}, {}, 3, 10, {0, 1}},
        {"a copy in use stays and counts", {1, 1, 1, 1}, {true, false, false, false}, 3, 10, {1}},
        {"nothing to keep", {}, {}, 3, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CopyEntry> copies;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            copies.push_back({stamped(int(i)), c.sizes[i], i < c.inUse.size() && c.inUse[i]});
        }
        // The order given does not matter.
        std::reverse(copies.begin(), copies.begin() + std::ptrdiff_t(copies.size() / 2));
        std::vector<std::string> expected;
        // removed lists ages oldest first. Walking it backwards gives the newest-first order the
        // function returns.
        for (auto it = c.removed.rbegin(); it != c.removed.rend(); ++it) {
            expected.push_back(stamped(*it));
        }
        EXPECT_EQ(quillon::copiesBeyondLimits(copies, c.files, c.bytes), expected);
    }
}

TEST(CopyLimits, AreFiftyFilesAndOneGigabyte) {
    std::vector<CopyEntry> copies;
    for (int i = 0; i < 60; ++i) {
        copies.push_back({stamped(i), 1});
    }
    // Sixty one-byte copies are ten over the default file limit.
    EXPECT_EQ(quillon::copiesBeyondLimits(copies).size(), 10u);
    // These three total exactly 1,000,000,000 bytes and all stay. A fourth, newer one-byte copy
    // puts the total one byte over, so the oldest goes.
    copies = {{stamped(0), 1}, {stamped(1), 599'999'999}, {stamped(2), 400'000'000}};
    EXPECT_EQ(quillon::copiesBeyondLimits(copies), std::vector<std::string>{});
    copies.push_back({stamped(3), 1});
    EXPECT_EQ(quillon::copiesBeyondLimits(copies), std::vector<std::string>{stamped(0)});
}

} // namespace
