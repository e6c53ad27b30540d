// What the reader keeps of a table for the editor to show and edit as text: each cell's
// paragraphs with their formats, where each row and cell stands in the table's RTF, and how the
// rows look.

#include "core/rtf/RtfReader.h"
#include "core/rtf/TableLook.h"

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

// Collects every run's island that holds a non-empty table, in paragraph and then run order. The
// pointers point into the document, so it must outlive them.
std::vector<const Island*> tablesOf(const RichDocument& document) {
    std::vector<const Island*> tables;
    for (const Paragraph& paragraph : document.paragraphs) {
        for (const auto& run : paragraph.runs) {
            if (run.island && !run.island->table.empty()) {
                tables.push_back(run.island.get());
            }
        }
    }
    return tables;
}

// The RTF files of the corpus and of the project's own documents.
std::vector<fs::path> documentFiles() {
    // Folders that are empty or missing are skipped, so the test still runs without a corpus. Only
    // direct entries whose extension is exactly ".rtf" are taken, in whatever order the directory
    // iterator yields them.
    std::vector<fs::path> files;
    for (const std::string_view folder :
         {std::string_view(QUILLON_RTF_CORPUS), std::string_view(QUILLON_TEST_DATA "/rtf")}) {
        if (folder.empty() || !fs::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".rtf") {
                files.push_back(entry.path());
            }
        }
    }
    return files;
}

// Read in binary mode so that no line-end translation changes the bytes the reader sees.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Returns the first table island found and throws when there is none, which ends the calling test
// with an error.
const Island& onlyTable(const RichDocument& document) {
    for (const Paragraph& paragraph : document.paragraphs) {
        for (const Run& run : paragraph.runs) {
            if (run.island && !run.island->table.empty()) {
                return *run.island;
            }
        }
    }
    throw std::runtime_error("no table");
}

// Font 1 is Sans, which the cells use through \f1. In the colour table entry 0 is empty, entry 1
// is red and entry 2 is blue, so \clcbpat1 gives 0xff0000 and \brdrcf2 gives 0x0000ff.
constexpr std::string_view header = "{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}{\\f1 Sans;}}"
                                    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

// As LibreOffice writes a table: a row definition, then each cell's paragraph words and text.
constexpr std::string_view libreOfficeTable =
    "\\pard before\\par\n"
    "\\trowd\\trqc\\trgaph55\\trleft0\\clbrdrt\\brdrs\\brdrw10\\brdrcf2\\clbrdrb\\brdrs\\clcbpat1"
    "\\cellx2000\\clbrdrl\\brdrnil\\cellx4000\n"
    "\\pard\\plain\\intbl\\qc\\sa120{\\f1\\b Name}\\cell\\pard\\plain\\intbl Port\\par\\qr "
    "second {\\i line}\\cell\\row\n"
    "\\trowd\\trqc\\trgaph55\\trleft0\\cellx2000\\clmrg\\cellx4000\n"
    "\\pard\\plain\\intbl ssh\\cell 22\\cell\\row\n"
    "\\pard after\\par}";

// As Word writes one: the row definition again inside a group with \row.
constexpr std::string_view wordTable =
    "\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\trbrdrv\\brdrs\\cellx3000\\cellx6000"
    "\\pard\\plain\\intbl {a}\\cell {b}\\cell {\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrs"
    "\\trbrdrv\\brdrs\\trrh400\\cellx3000\\cellx6000\\row }\\pard after\\par}";

} // namespace

// In the first cell, \qc, \sa120 and the {\f1\b ...} group give a centred paragraph with \sa120
// kept among its extra words and one bold Sans run.
TEST(RtfTableCells, HoldTheirParagraphsWithTheirFormats) {
    const auto document = readRtf(std::string(header) + std::string(libreOfficeTable));
    ASSERT_TRUE(document);
    const Island& table = onlyTable(*document);
    ASSERT_EQ(table.table.size(), 2u);
    const TableCell& name = table.table[0].cells[0];
    ASSERT_EQ(name.paragraphs.size(), 1u);
    EXPECT_EQ(name.paragraphs[0].text, "Name");
    EXPECT_EQ(name.paragraphs[0].format.alignment, Alignment::Center);
    EXPECT_NE(name.paragraphs[0].format.extra.view().find("\\sa120"), std::string_view::npos);
    ASSERT_EQ(name.paragraphs[0].runs.size(), 1u);
    EXPECT_TRUE(name.paragraphs[0].runs[0].format->bold);
    EXPECT_EQ(name.paragraphs[0].runs[0].format->fontFamily, "Sans");

    const TableCell& port = table.table[0].cells[1];
    // The \par inside the second cell splits it into two paragraphs; the cell's text joins them
    // with "\n".
    ASSERT_EQ(port.paragraphs.size(), 2u);
    EXPECT_EQ(port.text, "Port\nsecond line");
    EXPECT_EQ(port.paragraphs[0].text, "Port");
    // \pard\plain resets the alignment for "Port", while the \qr after \par applies only to the
    // paragraph that follows it.
    EXPECT_EQ(port.paragraphs[0].format.alignment, Alignment::Left);
    EXPECT_EQ(port.paragraphs[1].text, "second line");
    EXPECT_EQ(port.paragraphs[1].format.alignment, Alignment::Right);
    // "second " and "{\i line}" are two runs, and only the second is italic.
    ASSERT_EQ(port.paragraphs[1].runs.size(), 2u);
    EXPECT_TRUE(port.paragraphs[1].runs[1].format->italic);
    EXPECT_FALSE(port.paragraphs[1].runs[0].format->bold);
}

// The rows follow one another over the whole of the table's RTF, each ending with its \row (and
// the group its \row is in); a cell's content ends where its \cell starts.
// Over the fixtures here and every table of the corpus and of the project's documents.
TEST(RtfTableCells, KnowWhereTheyStandInTheTablesRtf) {
    // The two fixtures come first, so as long as each gives one table island, tables[0] and
    // tables[1] are theirs, which the t < 2 test further down relies on.
    std::vector<std::string> files = {std::string(header) + std::string(libreOfficeTable),
                                      std::string(header) + std::string(wordTable)};
    for (const fs::path& file : documentFiles()) {
        files.push_back(bytesOf(file));
    }
    std::vector<const Island*> tables;
    std::vector<RichDocument> documents;
    // Reserving keeps documents from reallocating while it grows, so the pointers taken through
    // documents.back() keep pointing at the elements they were taken from.
    documents.reserve(files.size());
    for (const std::string& bytes : files) {
        const auto document = readRtf(bytes);
        ASSERT_TRUE(document);
        documents.push_back(*document);
        const std::vector<const Island*> found = tablesOf(documents.back());
        tables.insert(tables.end(), found.begin(), found.end());
    }
    EXPECT_GE(tables.size(), 2u);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const Island& island = *tables[t];
        // Text in the corpus files may be spelt with escapes, so whether a run's text appears
        // literally in the RTF is checked only for the fixtures.
        const bool fixture = t < 2; // whose text stands in its RTF as it reads
        std::string rows;
        std::size_t expectedBegin = 0;
        for (const TableRow& row : island.table) {
            // The first row starts at 0 and each next row starts where the one before ended;
            // together with the check after the loop, the rows cover the whole RTF with no gap and
            // no overlap.
            EXPECT_EQ(row.begin, expectedBegin);
            const std::string_view bytes =
                std::string_view(island.rtf).substr(row.begin, row.end - row.begin);
            rows += bytes;
            // Searched anywhere in the row, not only at its end: in the Word fixture, \row is
            // followed by the closing brace of its group.
            EXPECT_NE(bytes.rfind("\\row"), std::string_view::npos);
            expectedBegin = row.end;
            for (const TableCell& cell : row.cells) {
                EXPECT_LE(row.begin, cell.contentBegin);
                EXPECT_LE(cell.contentBegin, cell.contentEnd);
                // The cell's content ends exactly where its \cell word begins; substr throws if
                // contentEnd lies past the end of the RTF.
                EXPECT_TRUE(
                    std::string_view(island.rtf).substr(cell.contentEnd).starts_with("\\cell"));
                const std::string_view content =
                    std::string_view(island.rtf)
                        .substr(cell.contentBegin, cell.contentEnd - cell.contentBegin);
                for (const Paragraph& paragraph : cell.paragraphs) {
                    for (const quillon::Run& run : paragraph.runs) {
                        // For example, the run "Name" is found inside the content "{\f1\b Name}".
                        EXPECT_TRUE(!fixture ||
                                    content.find(paragraph.textOf(run)) != std::string_view::npos);
                    }
                }
            }
        }
        EXPECT_EQ(rows, island.rtf);
    }
}

// Row 0 comes from \trqc and \trgaph55. Cell 0 spans from \trleft0 to \cellx2000, is shaded with
// colour 1 (red), has a top border in colour 2 (blue) and a bottom border with no colour given
// (0x000000), and has no left border. Cell 1 starts at the previous \cellx, 2000, and its \brdrnil
// gives no left border. In row 1, \clmrg marks cell 1 as merged with the one before it.
TEST(RtfTableCells, RowsLookAsTheirDefinitionsSay) {
    const auto document = readRtf(std::string(header) + std::string(libreOfficeTable));
    ASSERT_TRUE(document);
    const std::vector<RowLook> rows = tableLookOf(onlyTable(*document), document->header.colors);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].alignment, Alignment::Center);
    EXPECT_EQ(rows[0].paddingTwips, 55);
    ASSERT_EQ(rows[0].cells.size(), 2u);
    const CellLook& shaded = rows[0].cells[0];
    EXPECT_EQ(shaded.leftTwips, 0);
    EXPECT_EQ(shaded.rightTwips, 2000);
    EXPECT_EQ(shaded.shading, std::optional<std::uint32_t>(0xff0000));
    EXPECT_EQ(shaded.borders[std::size_t(Side::Top)], std::optional<std::uint32_t>(0x0000ff));
    EXPECT_EQ(shaded.borders[std::size_t(Side::Bottom)], std::optional<std::uint32_t>(0x000000));
    EXPECT_FALSE(shaded.borders[std::size_t(Side::Left)]);
    EXPECT_EQ(rows[0].cells[1].leftTwips, 2000);
    EXPECT_FALSE(rows[0].cells[1].shading);
    EXPECT_FALSE(rows[0].cells[1].borders[std::size_t(Side::Left)]);
    EXPECT_TRUE(rows[1].cells[1].mergedWithPrevious);

    // \trrh400 appears only in the definition given again inside the {...\row} group, and
    // \trleft-108 moves cell 0's left edge to -108. \trbrdrt puts a top border on each cell and
    // \trbrdrv a border between the cells; there is no bottom border and no border on the outer
    // sides.
    const auto word = readRtf(std::string(header) + std::string(wordTable));
    ASSERT_TRUE(word);
    const std::vector<RowLook> wordRows = tableLookOf(onlyTable(*word), word->header.colors);
    ASSERT_EQ(wordRows.size(), 1u);
    EXPECT_EQ(wordRows[0].heightTwips, 400); // from the definition given again before \row
    EXPECT_EQ(wordRows[0].cells[0].leftTwips, -108);
    // The row's borders: on top of every cell, between the cells, not outside them.
    EXPECT_TRUE(wordRows[0].cells[0].borders[std::size_t(Side::Top)]);
    EXPECT_TRUE(wordRows[0].cells[0].borders[std::size_t(Side::Right)]);
    EXPECT_TRUE(wordRows[0].cells[1].borders[std::size_t(Side::Left)]);
    EXPECT_FALSE(wordRows[0].cells[0].borders[std::size_t(Side::Left)]);
    EXPECT_FALSE(wordRows[0].cells[1].borders[std::size_t(Side::Bottom)]);
}
