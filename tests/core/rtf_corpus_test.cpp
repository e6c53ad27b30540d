// The RTF reader against real files written by other programs, and the text LibreOffice makes of
// them. The files are not part of the repository: QUILLON_RTF_CORPUS names the folder (see
// /work/shared/corpus/README.md), and the tests skip when it is not given.

#include "core/text/CodePage.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One entry of the exclusion table: name is a file's stem, compared with fs::path::stem(), so it
// has no folder and no .rtf extension; reason says why its text cannot match the reference.
struct Exclusion {
    const char* name;
    const char* reason;
};

// Files whose text cannot match LibreOffice's, each for a reason that is not a fault of ours.
constexpr Exclusion exclusions[] = {
    {"striprtf-r__special-chars",
     "bullets are U+27A2 in both \\listtext and \\leveltext; LibreOffice writes U+2022"},
    {"tika__testRTFHyperlinkAndStyles",
     "\\'94 in a \\fcharset1 font under \\ansicpg1252 is U+201D; LibreOffice gives U+FFFD"},
    {"tika__testRTFInvalidUnicode",
     "unpaired surrogates give U+FFFD here; LibreOffice writes '?' and drops the next space"},
    {"tika__testRTFJapanese",
     "a bullet is U+F0DC (Wingdings) in \\listtext and \\leveltext; LibreOffice substitutes "
     "U+25E6"},
    {"tika__testRTFListLibreOffice",
     "LibreOffice's own export wrote the bullet as a lone cp932 lead byte (\\'96, OpenSymbol "
     "\\fcharset128); LibreOffice rebuilds U+2022 from its list table"},
};

// A linear search by exact stem over the few entries; the pointer it returns points into the
// constexpr table, which lives for the whole program, and nullptr means the file is not excluded.
const Exclusion* findExclusion(std::string_view name) {
    for (const Exclusion& exclusion : exclusions) {
        if (name == exclusion.name) {
            return &exclusion;
        }
    }
    return nullptr;
}

// QUILLON_RTF_CORPUS is a string literal fixed at build time; an empty value, or a path that is
// not a directory, gives no folder, and every corpus test then skips with skipReason().
std::optional<fs::path> corpusFolder() {
    const std::string_view configured = QUILLON_RTF_CORPUS;
    if (configured.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    // The error_code overload does not throw for a missing or unreadable path: is_directory
    // returns false and the folder counts as absent.
    if (!fs::is_directory(configured, error)) {
        return std::nullopt;
    }
    return fs::path(configured);
}

// Tells the two cases apart the way corpusFolder does, so the skip message says whether the
// setting is empty or names no existing directory.
std::string skipReason() {
    const std::string_view configured = QUILLON_RTF_CORPUS;
    if (configured.empty()) {
        return "QUILLON_RTF_CORPUS is empty: configure with -DQUILLON_RTF_CORPUS=<folder of .rtf "
               "files with reference/*.txt> to run the corpus tests";
    }
    return "the RTF corpus folder " + std::string(configured) + " does not exist";
}

std::string readFile(const fs::path& path) {
    // Binary mode keeps \r\n and every other byte as stored, so the reader sees exactly the bytes
    // of the file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only regular files with extension .rtf are listed, so the reference folder is passed over;
// directory_iterator's order is unspecified, and sorting gives the same order of files, and of
// failures, on every run.
std::vector<fs::path> rtfFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".rtf") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool isWhiteSpace(char32_t c) {
    // Unicode's White_Space: the ASCII blanks, NEL, no-break spaces, the typographic spaces and
    // the line and paragraph separators. LibreOffice writes some spaces as U+2006 and \~ as U+00A0.
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Every run of white space becomes one blank; none at either end.
std::string collapseWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // blank records that white space was seen since the last kept character; a blank is written
    // only before the next kept character and only once out holds something, which drops leading
    // and trailing runs. Two spaces, a, a tab and U+2006, b, a space give "a b".
    bool blank = false;
    std::size_t index = 0;
    while (index < text.size()) {
        const std::size_t start = index;
        // decodeUtf8 moves index past one code point, so start..index spans its bytes; the loop
        // relies on that to advance, and the original bytes, not a re-encoding, are copied out.
        const char32_t c = quillon::decodeUtf8(text, index);
        if (isWhiteSpace(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) {
            out += ' ';
        }
        blank = false;
        out.append(text.substr(start, index - start));
    }
    return out;
}

std::string describeDifference(const std::string& ours, const std::string& reference) {
    const auto mismatch =
        std::mismatch(ours.begin(), ours.end(), reference.begin(), reference.end());
    // mismatch stops at the end of the shorter string, so at is never more than either size and
    // both substr calls start inside their strings; when one text is a prefix of the other, at is
    // the shorter length.
    const auto at = static_cast<std::size_t>(mismatch.first - ours.begin());
    // Each excerpt starts up to 60 bytes before the difference and runs 160 bytes: a difference at
    // byte 100 shows bytes 40 to 199 of both sides, one at byte 20 shows bytes 0 to 159.
    const std::size_t from = at > 60 ? at - 60 : 0;
    std::ostringstream message;
    message << "first difference at byte " << at << " (ours " << ours.size() << " bytes, reference "
            << reference.size() << ")\n  ours:      ..." << ours.substr(from, 160)
            << "\n  reference: ..." << reference.substr(from, 160);
    return message.str();
}

// Each .rtf file must parse and give at least one paragraph; an empty folder fails rather than
// passing with nothing checked.
TEST(RtfCorpus, EveryFileLoads) {
    const std::optional<fs::path> folder = corpusFolder();
    if (!folder) {
        GTEST_SKIP() << skipReason();
    }
    const std::vector<fs::path> files = rtfFiles(*folder);
    ASSERT_FALSE(files.empty()) << "no .rtf files in " << *folder;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::optional<quillon::RichDocument> document = quillon::readRtf(readFile(file));
        // ASSERT ends the test at the first file that does not parse, and SCOPED_TRACE names that
        // file.
        ASSERT_TRUE(document.has_value());
        EXPECT_FALSE(document->paragraphs.empty());
    }
}

// Compares the reader's visible text with the LibreOffice text for each file that has
// reference/<stem>.txt and no exclusion; both sides are collapsed first, so runs of any kind of
// white space compare equal.
TEST(RtfCorpus, TextMatchesTheLibreOfficeReferences) {
    const std::optional<fs::path> folder = corpusFolder();
    if (!folder) {
        GTEST_SKIP() << skipReason();
    }
    int compared = 0;
    int matched = 0;
    for (const fs::path& file : rtfFiles(*folder)) {
        const std::string name = file.stem().string();
        const fs::path referencePath = *folder / "reference" / (name + ".txt");
        // Files without a reference are skipped and not counted in compared.
        if (!fs::exists(referencePath) || findExclusion(name) != nullptr) {
            continue;
        }
        SCOPED_TRACE(name);
        const std::optional<quillon::RichDocument> document = quillon::readRtf(readFile(file));
        ASSERT_TRUE(document.has_value());
        const std::string ours = collapseWhiteSpace(quillon::visibleText(*document));
        const std::string reference = collapseWhiteSpace(readFile(referencePath));
        // ADD_FAILURE rather than an assertion reports every differing file in one run, while
        // matched counts the files that agree.
        ++compared;
        if (ours == reference) {
            ++matched;
        } else {
            ADD_FAILURE() << name << ": " << describeDifference(ours, reference);
        }
    }
    // The bracketed padding lines the summary up with gtest's own output lines.
    std::cout << "[          ] " << matched << " of " << compared
              << " files with references match (excluded: " << std::size(exclusions) << ")\n";
    // The test fails as a whole when fewer than 70 compared files match, on top of one failure for
    // each file that differs.
    EXPECT_GE(matched, 70);
}

// Where two documents first differ, for a failure message.
std::string firstDifference(const quillon::RichDocument& a, const quillon::RichDocument& b) {
    // Checks go from coarse to fine and return at the first difference: the header, the paragraph
    // count, then each paragraph's format, text and runs in order.
    if (!(a.header == b.header)) {
        return "the header differs";
    }
    if (a.paragraphs.size() != b.paragraphs.size()) {
        return std::to_string(a.paragraphs.size()) + " paragraphs, then " +
               std::to_string(b.paragraphs.size());
    }
    for (std::size_t i = 0; i < a.paragraphs.size(); ++i) {
        const quillon::Paragraph& x = a.paragraphs[i];
        const quillon::Paragraph& y = b.paragraphs[i];
        if (!(x.format == y.format)) {
            return "paragraph " + std::to_string(i) + "'s format";
        }
        if (x.text != y.text) {
            return "paragraph " + std::to_string(i) +
                   "'s text\n  first:  " + x.text.substr(0, 200) +
                   "\n  second: " + y.text.substr(0, 200);
        }
        // Runs are walked to the longer list's length; an index past either list's end counts as a
        // difference, and only the side that has the run is shown, its text cut to 80 bytes and
        // its island's RTF to 200.
        for (std::size_t r = 0; r < std::max(x.runs.size(), y.runs.size()); ++r) {
            if (r >= x.runs.size() || r >= y.runs.size() || !(x.runs[r] == y.runs[r])) {
                std::string what = "paragraph " + std::to_string(i) + " run " + std::to_string(r);
                if (r < x.runs.size()) {
                    what +=
                        "\n  first:  " + std::string(x.textOf(x.runs[r]).substr(0, 80)) +
                        (x.runs[r].island ? " island " + x.runs[r].island->rtf.substr(0, 200) : "");
                }
                if (r < y.runs.size()) {
                    what +=
                        "\n  second: " + std::string(y.textOf(y.runs[r]).substr(0, 80)) +
                        (y.runs[r].island ? " island " + y.runs[r].island->rtf.substr(0, 200) : "");
                }
                return what;
            }
        }
    }
    return "equal";
}

// Each file is read, written with writeRtf and read again; the second reading must equal the
// first, and the RTF of each island of the first reading must appear verbatim in the written text.
TEST(RtfCorpus, ReadWriteReadGivesTheSameDocument) {
    const std::optional<fs::path> folder = corpusFolder();
    if (!folder) {
        GTEST_SKIP() << skipReason();
    }
    int islands = 0;
    for (const fs::path& file : rtfFiles(*folder)) {
        SCOPED_TRACE(file.filename().string());
        const std::optional<quillon::RichDocument> document = quillon::readRtf(readFile(file));
        ASSERT_TRUE(document.has_value());
        const std::string written = quillon::writeRtf(*document);
        const std::optional<quillon::RichDocument> again = quillon::readRtf(written);
        ASSERT_TRUE(again.has_value());
        // gtest streams the message only when the check fails, so firstDifference runs only for
        // documents that differ.
        EXPECT_TRUE(*again == *document) << firstDifference(*document, *again);
        for (const quillon::Paragraph& paragraph : document->paragraphs) {
            for (const quillon::Run& run : paragraph.runs) {
                if (run.island) {
                    ++islands;
                    // Islands are counted over all files, for the check after the loop.
                    EXPECT_NE(written.find(run.island->rtf), std::string::npos)
                        << "island not written back: " << run.island->rtf.substr(0, 200);
                }
            }
        }
    }
    // The round trip must have met more than 100 islands across the corpus; with fewer, the
    // message names the content expected to become islands.
    EXPECT_GT(islands, 100) << "the corpus' pictures, tables, fields and footnotes are islands";
}

// Keeps the exclusion table current: each excluded file and its reference must exist, the file
// must still parse, and its collapsed text must still differ from the reference, so an entry that
// now matches fails and asks to be removed.
TEST(RtfCorpus, ExcludedFilesExistAndStillDiffer) {
    const std::optional<fs::path> folder = corpusFolder();
    if (!folder) {
        GTEST_SKIP() << skipReason();
    }
    for (const Exclusion& exclusion : exclusions) {
        SCOPED_TRACE(exclusion.name);
        // The path is built from the table's stem, so a misspelt entry fails here instead of
        // excluding nothing unnoticed.
        const fs::path file = *folder / (std::string(exclusion.name) + ".rtf");
        const fs::path referencePath =
            *folder / "reference" / (std::string(exclusion.name) + ".txt");
        ASSERT_TRUE(fs::exists(file) && fs::exists(referencePath))
            << "excluded file or its reference is missing";
        const std::optional<quillon::RichDocument> document = quillon::readRtf(readFile(file));
        ASSERT_TRUE(document.has_value());
        EXPECT_NE(collapseWhiteSpace(quillon::visibleText(*document)),
                  collapseWhiteSpace(readFile(referencePath)))
            << "now matches its reference: remove it from the exclusion table";
    }
}

} // namespace
