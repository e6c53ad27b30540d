// A table cell edited as text: the table's RTF changes only where the cell's text stood, and it
// reads back as the table with that cell's new text.

#include "core/rtf/RtfReader.h"
#include "core/rtf/TableCellEdit.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace quillon;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view header = "{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}{\\f1 Sans;}}";
constexpr std::string_view table =
    "\\trowd\\trqc\\trgaph55\\cellx2000\\cellx4000\\cellx6000\n"
    "\\pard\\plain\\intbl\\qc{\\f1\\b Name}\\cell\\pard\\plain\\intbl Port\\par\\qr "
    "second {\\i line}\\cell\\cell\\row\n"
    "\\trowd\\cellx2000\\cellx4000\\cellx6000\n"
    "\\pard\\plain\\intbl ssh\\cell 22\\cell caf\\u233?\\cell\\row\n";
constexpr std::string_view after = "\\pard after\\par}";

const Island* firstTable(const RichDocument& document) {
    for (const Paragraph& paragraph : document.paragraphs) {
        for (const Run& run : paragraph.runs) {
            if (run.island && !run.island->table.empty()) {
                return run.island.get();
            }
        }
    }
    return nullptr;
}

// The table read back from a document that holds `rtf` in place of the table's RTF.
Island readBack(std::string_view documentStart, std::string_view rtf, std::string_view rest) {
    const auto document =
        readRtf(std::string(documentStart) + std::string(rtf) + std::string(rest));
    EXPECT_TRUE(document);
    const Island* found = document ? firstTable(*document) : nullptr;
    EXPECT_NE(found, nullptr);
    return found ? *found : Island{};
}

// The edited table is what reading its RTF gives, and its RTF is the old one but for the bytes
// of the edited cell's content.
void expectSoundEdit(const Island& before, const Island& edited, std::size_t row, std::size_t cell,
                     std::string_view documentStart, std::string_view rest) {
    const Island read = readBack(documentStart, edited.rtf, rest);
    ASSERT_EQ(read.table.size(), before.table.size());
    for (std::size_t r = 0; r < read.table.size(); ++r) {
        ASSERT_EQ(read.table[r].cells.size(), before.table[r].cells.size());
        EXPECT_EQ(read.table[r].begin, edited.table[r].begin) << "row " << r;
        EXPECT_EQ(read.table[r].end, edited.table[r].end) << "row " << r;
        for (std::size_t c = 0; c < read.table[r].cells.size(); ++c) {
            const TableCell& got = read.table[r].cells[c];
            const TableCell& made = edited.table[r].cells[c];
            EXPECT_EQ(got.text, made.text) << r << "," << c;
            EXPECT_EQ(got.contentBegin, made.contentBegin) << r << "," << c;
            EXPECT_EQ(got.contentEnd, made.contentEnd) << r << "," << c;
        }
        for (std::size_t c = 0; c < read.table[r].cells.size(); ++c) {
            // The edited cell's new text may be read in more runs than it was made with.
            if (r != row || c != cell) {
                EXPECT_EQ(read.table[r].cells[c].runBytes, edited.table[r].cells[c].runBytes);
                EXPECT_EQ(read.table[r].cells[c].marks, edited.table[r].cells[c].marks);
                EXPECT_EQ(read.table[r].cells[c].text, before.table[r].cells[c].text);
            }
        }
    }
    const TableCell& old = before.table[row].cells[cell];
    const TableCell& now = edited.table[row].cells[cell];
    EXPECT_EQ(edited.rtf.substr(0, old.contentBegin), before.rtf.substr(0, old.contentBegin));
    EXPECT_EQ(edited.rtf.substr(now.contentEnd), before.rtf.substr(old.contentEnd));
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST(RtfTableCellEdit, ChangesOnlyTheTextOfTheRunsItReaches) {
    const std::string start = std::string(header);
    const Island before = readBack(start, table, after);
    struct Case {
        std::size_t row;
        std::size_t cell;
        std::string text;
        std::string_view oldBytes; // of the cell's content, as they become
        std::string_view newBytes;
    };
    const std::vector<Case> cases = {
        // typed into a run inside a group: it takes the run's format
        {0, 0, "Names", "{\\f1\\b Name}", "{\\f1\\b Names}"},
        // deleted across two runs: each keeps what is left of it, in its own format
        {0, 1, "Port\nsecondine", "second {\\i line}", "second{\\i ine}"},
        // typed into an empty cell: at its mark
        {0, 2, "x", "\\cell\\cell\\row", "\\cell x\\cell\\row"},
        // the RTF's own characters, and characters outside ASCII
        {1, 0, "s{s}\\h\xc3\x9f", "ssh\\cell", "s\\{s\\}\\\\h{\\uc1\\u223?}\\cell"},
        // retyped over a \u and its fallback
        {1, 2, "cafe", "caf\\u233?\\cell", "cafe\\cell"},
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(edit.text);
        const std::optional<Island> edited = withCellText(before, edit.row, edit.cell, edit.text);
        ASSERT_TRUE(edited);
        std::string expected = before.rtf;
        const std::size_t at = expected.find(edit.oldBytes);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, edit.oldBytes.size(), edit.newBytes);
        EXPECT_EQ(edited->rtf, expected);
        EXPECT_EQ(edited->table[edit.row].cells[edit.cell].text, edit.text);
        expectSoundEdit(before, *edited, edit.row, edit.cell, start, after);
    }

    const Island bold = *withCellText(before, 0, 0, "Names");
    EXPECT_TRUE(bold.table[0].cells[0].paragraphs[0].runs[0].format->bold);
    // The old text again gives the old bytes again.
    EXPECT_EQ(withCellText(bold, 0, 0, "Name")->rtf, before.rtf);
}

TEST(RtfTableCellEdit, SplitsAndJoinsParagraphsWithinTheCell) {
    const std::string start = std::string(header);
    const Island before = readBack(start, table, after);
    for (const std::string_view text :
         {std::string_view("Po\nrt\nsecond line"), std::string_view("Portsecond line"),
          std::string_view("Port\n\nsecond line"), std::string_view("P"), std::string_view("")}) {
        SCOPED_TRACE(text);
        const std::optional<Island> edited = withCellText(before, 0, 1, text);
        ASSERT_TRUE(edited);
        EXPECT_EQ(edited->table[0].cells[1].text, text);
        expectSoundEdit(before, *edited, 0, 1, start, after);
        // And typing on in the edited cell goes on working.
        const std::optional<Island> again =
            withCellText(*edited, 0, 1, std::string(text) + "\nmore");
        ASSERT_TRUE(again);
        expectSoundEdit(*edited, *again, 0, 1, start, after);
    }
    EXPECT_FALSE(withCellText(before, 2, 0, "no such row"));
    // A cell that holds a nested table, or a note's mark, is not edited as text: its text does
    // not say what its RTF holds.
    const Island nested =
        readBack(start,
                 "\\trowd\\cellx3000\\cellx6000\\pard\\intbl outer\\par\\itap2 in\\nestcell "
                 "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}\\cell "
                 "two{\\super\\chftn}{\\footnote\\chftn note}\\cell\\row\n",
                 after);
    ASSERT_EQ(nested.table.size(), 1u);
    ASSERT_EQ(nested.table[0].cells.size(), 2u);
    EXPECT_FALSE(withCellText(nested, 0, 0, "outer!"));
    EXPECT_FALSE(withCellText(nested, 0, 1, "two!"));
    EXPECT_FALSE(withCellText(before, 0, 3, "no such cell"));
}

// The labels of a list's items in a cell ({\listtext ...}) are text the editor shows, which
// readers that number lists themselves skip: text typed next to a label goes into the item's text.
TEST(RtfTableCellEdit, KeepsTypedTextOutOfListLabels) {
    const std::string start = std::string(header);
    const std::string_view list = "\\trowd\\cellx4000\n"
                                  "\\pard\\intbl{\\listtext 1.\\tab}\\ls1 one\\par"
                                  "{\\listtext 2.\\tab}\\ls1 two\\cell\\row\n";
    const Island before = readBack(start, list, after);
    ASSERT_EQ(before.table[0].cells[0].text, "1.\tone\n2.\ttwo");
    const auto labels = [](const std::string& rtf) {
        std::vector<std::string> found;
        for (std::size_t at = rtf.find("{\\listtext"); at != std::string::npos;
             at = rtf.find("{\\listtext", at + 1)) {
            found.push_back(rtf.substr(at, rtf.find('}', at) - at));
        }
        return found;
    };
    // Each edit as the editor makes it, key by key, from the cell's text before.
    const std::vector<std::vector<std::string>> edits = {
        {"1.\tone\n\n2.\ttwo", "1.\tone\nZq\n2.\ttwo"}, // Enter at the end of "one", then a word
        {"1.\tone\n2.\tZtwo"},                          // typed before "two"
        {"1.\tone\n2.\t\ntwo"},                         // Enter before "two"
    };
    for (const std::vector<std::string>& steps : edits) {
        SCOPED_TRACE(steps.back());
        Island edited = before;
        for (const std::string& text : steps) {
            const std::optional<Island> next = withCellText(edited, 0, 0, text);
            ASSERT_TRUE(next);
            expectSoundEdit(edited, *next, 0, 0, start, after);
            edited = *next;
        }
        EXPECT_EQ(labels(edited.rtf), labels(before.rtf));
    }
}

// A word typed at the end of each cell and in the middle of it, in every table of the corpus and
// of the project's documents: only that cell's text changes when the document is read again.
TEST(RtfTableCellEdit, KeepsEveryOtherCellOfRealTables) {
    std::vector<fs::path> files;
    for (const std::string_view folder :
         {std::string_view(QUILLON_RTF_CORPUS), std::string_view(QUILLON_TEST_DATA "/rtf")}) {
        if (!folder.empty() && fs::is_directory(folder)) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() == ".rtf") {
                    files.push_back(entry.path());
                }
            }
        }
    }
    int tables = 0;
    int cells = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = bytesOf(file);
        const auto document = readRtf(bytes);
        ASSERT_TRUE(document);
        const Island* found = firstTable(*document);
        if (found == nullptr) {
            continue;
        }
        const std::size_t at = bytes.find(found->rtf);
        if (at == std::string::npos) {
            continue; // a table the reader repaired
        }
        ++tables;
        const std::string_view start = std::string_view(bytes).substr(0, at);
        const std::string_view rest = std::string_view(bytes).substr(at + found->rtf.size());
        const Island before = readBack(start, found->rtf, rest);
        for (std::size_t r = 0; r < std::min<std::size_t>(before.table.size(), 3); ++r) {
            for (std::size_t c = 0; c < before.table[r].cells.size(); ++c) {
                if (before.table[r].cells[c].runBytes.empty()) {
                    continue; // a nested table or a note's mark: not edited as text
                }
                ++cells;
                const std::string& text = before.table[r].cells[c].text;
                std::size_t half = text.size() / 2;
                while (half > 0 && (static_cast<unsigned char>(text[half]) & 0xc0) == 0x80) {
                    --half;
                }
                for (const std::string& typed : {text + "Zq", "Zq" + text, text.substr(0, half)}) {
                    const std::optional<Island> edited = withCellText(before, r, c, typed);
                    ASSERT_TRUE(edited) << r << "," << c;
                    expectSoundEdit(before, *edited, r, c, start, rest);
                }
            }
        }
    }
    EXPECT_GE(tables, 1);
    EXPECT_GE(cells, tables);
}
