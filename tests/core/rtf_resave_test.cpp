// A document read from RTF and saved after edits: what no edit touched comes back as the bytes it
// was read from, and what was edited reads back as edited.

#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfResave.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quillon::CharFormat;
using quillon::EditedDocument;
using quillon::Paragraph;
using quillon::RichDocument;
using quillon::RtfSource;
using quillon::Run;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The corpus of real files (when configured) and the project's own documents.
std::vector<fs::path> documents() {
    std::vector<fs::path> files;
    for (const std::string_view folder :
         {std::string_view(QUILLON_RTF_CORPUS), std::string_view(QUILLON_TEST_DATA "/rtf")}) {
        std::error_code error;
        if (folder.empty() || !fs::is_directory(folder, error)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".rtf") {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Read {
    std::string bytes;
    RichDocument document;
    RtfSource source;
};

Read readDocument(const std::string& bytes) {
    Read read;
    read.bytes = bytes;
    std::optional<RichDocument> document = quillon::readRtf(bytes, read.source);
    EXPECT_TRUE(document.has_value());
    if (document) {
        read.document = std::move(*document);
    }
    return read;
}

// A paragraph as pieces of one format each, easy to edit and to build a paragraph from again.
struct Piece {
    std::string text;
    quillon::SharedCharFormat format;
    std::shared_ptr<const quillon::Island> island;
};

std::vector<Piece> piecesOf(const Paragraph& paragraph) {
    std::vector<Piece> pieces;
    for (const Run& run : paragraph.runs) {
        pieces.push_back({std::string(paragraph.textOf(run)), run.format, run.island});
    }
    return pieces;
}

Paragraph paragraphOf(const std::vector<Piece>& pieces, const quillon::ParagraphFormat& format) {
    Paragraph paragraph;
    paragraph.format = format;
    for (const Piece& piece : pieces) {
        paragraph.append(piece.text, piece.format, piece.island);
    }
    return paragraph;
}

// Text typed at a byte offset of a paragraph, in the format of the text before it (after it at
// the start), as the editor gives typed text.
Paragraph typed(const Paragraph& paragraph, std::size_t at, std::string_view text,
                const quillon::SharedCharFormat& otherwise) {
    std::vector<Piece> pieces = piecesOf(paragraph);
    std::size_t start = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t end = start + pieces[i].text.size();
        if (!pieces[i].island && at > start && at <= end) {
            pieces[i].text.insert(at - start, text);
            return paragraphOf(pieces, paragraph.format);
        }
        if (at == start) {
            // Before an island or at the start: text of its own, in the next text's format.
            quillon::SharedCharFormat format = otherwise;
            for (std::size_t j = i; j < pieces.size(); ++j) {
                if (!pieces[j].island) {
                    format = pieces[j].format;
                    break;
                }
            }
            pieces.insert(pieces.begin() + std::ptrdiff_t(i), Piece{std::string(text), format, {}});
            return paragraphOf(pieces, paragraph.format);
        }
        start = end;
    }
    quillon::SharedCharFormat format = otherwise;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (!piece->island) {
            format = piece->format;
            break;
        }
    }
    pieces.push_back({std::string(text), format, {}});
    return paragraphOf(pieces, paragraph.format);
}

// The paragraph without the bytes [from, to), which start and end characters.
Paragraph without(const Paragraph& paragraph, std::size_t from, std::size_t to) {
    std::vector<Piece> pieces = piecesOf(paragraph);
    std::size_t start = 0;
    std::vector<Piece> kept;
    for (Piece& piece : pieces) {
        const std::size_t end = start + piece.text.size();
        const std::size_t cutFrom = std::clamp(from, start, end) - start;
        const std::size_t cutTo = std::clamp(to, start, end) - start;
        if (piece.island && cutTo > cutFrom) {
            start = end;
            continue;
        }
        piece.text.erase(cutFrom, cutTo - cutFrom);
        if (!piece.text.empty()) {
            kept.push_back(std::move(piece));
        }
        start = end;
    }
    return paragraphOf(kept, paragraph.format);
}

// Where characters start in a paragraph's text, its end included.
std::vector<std::size_t> characterStarts(const Paragraph& paragraph) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i <= paragraph.text.size(); ++i) {
        if (i == paragraph.text.size() || !quillon::isUtf8Continuation(paragraph.text[i])) {
            starts.push_back(i);
        }
    }
    return starts;
}

std::string describe(const Paragraph& paragraph, const Paragraph& other) {
    std::string text = "[" + std::string(paragraph.format.extra.view()) + "]";
    std::size_t same = 0;
    while (same < paragraph.runs.size() && same < other.runs.size() &&
           paragraph.runs[same] == other.runs[same]) {
        ++same;
    }
    text += " (" + std::to_string(same) + " runs alike)";
    for (std::size_t r = same; r < paragraph.runs.size() && r < same + 2; ++r) {
        const Run& run = paragraph.runs[r];
        const CharFormat& format = *run.format;
        text += " {" + format.fontFamily + "/" + std::to_string(format.charset) + " " +
                std::to_string(format.fontSizeHalfPoints) +
                (format.color ? " c" + std::to_string(*format.color) : "") +
                (format.bold ? " b" : "") + (format.italic ? " i" : "") +
                (format.field.empty() ? "" : " field") + " " + std::string(format.extra.view()) +
                "}" +
                (run.island ? "<" + run.island->rtf.substr(0, 40) + ">"
                            : std::string(paragraph.textOf(run)).substr(0, 40));
    }
    return text;
}

// The paragraphs with one edit made, and which of them the edit touched.
struct Edit {
    std::vector<Paragraph> paragraphs;
    std::vector<bool> touched;
    std::vector<std::size_t> origin; // the paragraph each one was read as
    std::string what;
};

// The format of the last text before paragraph `p`, which text typed in a paragraph without text
// of its own takes.
quillon::SharedCharFormat formatBefore(const std::vector<Paragraph>& paragraphs, std::size_t p) {
    for (std::size_t before = p; before-- > 0;) {
        for (auto run = paragraphs[before].runs.rbegin(); run != paragraphs[before].runs.rend();
             ++run) {
            if (!run->island) {
                return run->format;
            }
        }
    }
    // At the start, that of the text after it.
    for (std::size_t after = p; after < paragraphs.size(); ++after) {
        for (const Run& run : paragraphs[after].runs) {
            if (!run.island) {
                return run.format;
            }
        }
    }
    return {};
}

Edit randomEdit(const std::vector<Paragraph>& original, const std::string& defaultFamily,
                std::mt19937& random) {
    const auto pick = [&random](std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(0, high)(random);
    };
    Edit edit{original, std::vector<bool>(original.size(), false), {}, {}};
    for (std::size_t i = 0; i < original.size(); ++i) {
        edit.origin.push_back(i);
    }
    const std::size_t p = pick(original.size() - 1);
    const Paragraph& paragraph = original[p];
    const std::vector<std::size_t> starts = characterStarts(paragraph);
    const std::size_t at = starts[pick(starts.size() - 1)];
    // Text in no font of its own is written in the document's default one.
    quillon::SharedCharFormat before = formatBefore(original, p);
    if (before->fontFamily.empty() && before->charset == 0) {
        before.edit().fontFamily = defaultFamily;
    }
    switch (pick(6)) {
    case 0:
        edit.what = "typed at " + std::to_string(at);
        edit.paragraphs[p] = typed(paragraph, at, "Zq w\u00e9\u4e2d{\\}", before);
        edit.touched[p] = true;
        break;
    case 1: {
        const std::size_t to = starts[std::min(starts.size() - 1, pick(starts.size() - 1))];
        edit.what =
            "deleted " + std::to_string(std::min(at, to)) + ".." + std::to_string(std::max(at, to));
        edit.paragraphs[p] = without(paragraph, std::min(at, to), std::max(at, to));
        edit.touched[p] = true;
        break;
    }
    case 2: {
        // A character typed over itself, in the format typing gives it.
        if (at == paragraph.text.size()) {
            return edit;
        }
        const std::size_t next = *std::upper_bound(starts.begin(), starts.end(), at);
        const std::string character = paragraph.text.substr(at, next - at);
        if (character == quillon::richchars::islandAnchor) {
            return edit;
        }
        edit.what = "retyped at " + std::to_string(at);
        edit.paragraphs[p] = typed(without(paragraph, at, next), at, character, before);
        edit.touched[p] = true;
        break;
    }
    case 3: {
        edit.what = "split at " + std::to_string(at);
        Paragraph second = without(paragraph, 0, at);
        edit.paragraphs[p] = without(paragraph, at, paragraph.text.size());
        edit.paragraphs.insert(edit.paragraphs.begin() + std::ptrdiff_t(p) + 1, second);
        edit.touched[p] = true;
        edit.touched.insert(edit.touched.begin() + std::ptrdiff_t(p) + 1, true);
        edit.origin.insert(edit.origin.begin() + std::ptrdiff_t(p) + 1, 0);
        break;
    }
    case 4: {
        if (p + 1 >= original.size()) {
            return edit;
        }
        edit.what = "joined to the next";
        std::vector<Piece> pieces = piecesOf(paragraph);
        for (Piece& piece : piecesOf(original[p + 1])) {
            pieces.push_back(std::move(piece));
        }
        edit.paragraphs[p] = paragraphOf(pieces, paragraph.format);
        edit.paragraphs.erase(edit.paragraphs.begin() + std::ptrdiff_t(p) + 1);
        edit.touched[p] = true;
        edit.touched.erase(edit.touched.begin() + std::ptrdiff_t(p) + 1);
        edit.origin.erase(edit.origin.begin() + std::ptrdiff_t(p) + 1);
        break;
    }
    case 5:
        if (original.size() < 2) {
            return edit;
        }
        // As the editor deletes it: with the paragraph end before it when it is the last.
        edit.what = "deleted paragraph";
        edit.paragraphs.erase(edit.paragraphs.begin() + std::ptrdiff_t(p));
        edit.touched.erase(edit.touched.begin() + std::ptrdiff_t(p));
        edit.origin.erase(edit.origin.begin() + std::ptrdiff_t(p));
        edit.touched[std::min(p, edit.touched.size() - 1)] = true;
        break;
    default: {
        edit.what = "new paragraph after";
        // As Enter at its end makes it, which touches the paragraph too.
        Paragraph added = typed(without(paragraph, 0, paragraph.text.size()), 0, "New", before);
        edit.paragraphs.insert(edit.paragraphs.begin() + std::ptrdiff_t(p) + 1, added);
        edit.touched[p] = true;
        edit.touched.insert(edit.touched.begin() + std::ptrdiff_t(p) + 1, true);
        edit.origin.insert(edit.origin.begin() + std::ptrdiff_t(p) + 1, 0);
        break;
    }
    }
    edit.what += " of paragraph " + std::to_string(p);
    // Text joined to a table is written as paragraphs around it (RtfRoundTrip), and two tables
    // with nothing between them are read as one: not edits that read back as they are.
    const auto isTable = [](const Paragraph& candidate) {
        return candidate.runs.size() == 1 && candidate.runs[0].island &&
               !candidate.runs[0].island->table.empty();
    };
    for (std::size_t i = 1; i < edit.paragraphs.size(); ++i) {
        if (isTable(edit.paragraphs[i - 1]) && isTable(edit.paragraphs[i])) {
            return Edit{};
        }
    }
    for (const Paragraph& changed : edit.paragraphs) {
        bool text = false;
        for (const Run& run : changed.runs) {
            if (run.island && run.island->endsParagraph && (text || &run != &changed.runs.back())) {
                return Edit{};
            }
            text = text || !run.island;
        }
    }
    return edit;
}

// The document as the editor would hand it to a save: untouched paragraphs kept, each by the
// index of the paragraph it was read as.
EditedDocument editedOf(const Edit& edit) {
    EditedDocument edited;
    for (std::size_t i = 0; i < edit.paragraphs.size(); ++i) {
        if (edit.touched[i]) {
            edited.add(edit.paragraphs[i]);
        } else {
            edited.keep(edit.origin[i]);
        }
    }
    return edited;
}

// Without the bullets a reader shows for list items that have no label of their own: they are
// never written, and a paragraph gets one when it is read, wherever an edit put it.
// Nor the words that no text took, which the reader keeps as a hidden island where they were
// forgotten: they change nothing, and paragraphs edited around them may take them along.
RichDocument withoutLabelsNeverWritten(RichDocument document) {
    for (Paragraph& paragraph : document.paragraphs) {
        std::vector<Piece> pieces = piecesOf(paragraph);
        std::erase_if(pieces, [](const Piece& piece) {
            return piece.island && ((piece.island->rtf.empty() &&
                                     piece.island->label == quillon::islandlabels::listLabel) ||
                                    (piece.island->hidden && piece.island->label == "RTF" &&
                                     piece.island->rtf.front() == '\\'));
        });
        paragraph = paragraphOf(pieces, paragraph.format);
    }
    return quillon::normalized(std::move(document));
}

struct Damaged {
    const char* name;
    const char* reason;
};

// Files whose braces do not balance. Unchanged, they come back as they are like any other; edited,
// they are written where the reader read them, which other readers may take otherwise.
constexpr Damaged damagedFiles[] = {
    {"striprtf-py__ansicpg1250", "the outer group closes before the theme data"},
    {"striprtf-py__sample_3", "the outer group closes before the last paragraphs"},
    {"striprtf-r__brace_mismatch_1", "the outer group closes before the document's end"},
    {"striprtf-r__brace_mismatch_2", "the outer group closes before the last paragraphs"},
    {"tika__testBinControlWord", "\\bin data holds braces; the outer group never closes"},
    {"tika__testRTFTIKA_1713", "the outer group closes before the HTML it holds"},
    {"tika__testRTFTIKA_2500", "the outer group closes before the last line"},
};

// Whether the outer group closes at the document's end, as in a document that is not damaged.
bool closesAtTheEnd(const Read& read) {
    const std::string_view rest = std::string_view(read.bytes).substr(read.source.end());
    return rest.starts_with('}') &&
           rest.find_first_not_of(std::string_view(" \r\n\t\0", 5), 1) == std::string_view::npos;
}

bool listedAsDamaged(const fs::path& file) {
    return std::any_of(std::begin(damagedFiles), std::end(damagedFiles),
                       [&](const Damaged& damaged) { return file.stem() == damaged.name; });
}

TEST(RtfResave, TheDamagedFilesAreThoseListed) {
    for (const fs::path& file : documents()) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(!closesAtTheEnd(readDocument(readFile(file))), listedAsDamaged(file));
    }
}

TEST(RtfResave, AnUnchangedDocumentIsItsBytes) {
    const std::vector<fs::path> files = documents();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const Read read = readDocument(readFile(file));
        ASSERT_EQ(read.source.paragraphCount(), read.document.paragraphs.size());
        EditedDocument kept;
        kept.keep(0, read.source.paragraphCount());
        EXPECT_EQ(quillon::writeRtf(kept, read.source, read.document.header), read.bytes);
        // Every paragraph handed over as it is, as after an edit undone: the same bytes.
        EditedDocument handedOver;
        for (const Paragraph& paragraph : read.document.paragraphs) {
            handedOver.add(paragraph);
        }
        EXPECT_EQ(quillon::writeRtf(handedOver, read.source, read.document.header), read.bytes);
    }
}

// Whether `rtf` holds control words, empty groups and line ends alone.
bool onlyWords(std::string rtf) {
    std::erase_if(rtf, [](char c) { return c == '\r' || c == '\n'; });
    for (std::size_t at = rtf.find("{}"); at != std::string::npos; at = rtf.find("{}")) {
        rtf.erase(at, 2);
    }
    return rtf.find_first_of("{}") == std::string::npos;
}

// Paragraphs alike, but that words of state before a table (left by a paragraph removed before
// it) are read as the start of the table's RTF, and that footnotes, in the text and in tables'
// cells, are numbered anew.
bool sameParagraph(const Paragraph& back, const Paragraph& edited) {
    if (back.text != edited.text || !(back.format == edited.format) ||
        back.runs.size() != edited.runs.size()) {
        return false;
    }
    for (std::size_t r = 0; r < back.runs.size(); ++r) {
        const Run& a = back.runs[r];
        const Run& b = edited.runs[r];
        const auto withoutLineEnds = [](const std::string& rtf) {
            return std::string_view(rtf).substr(
                std::min(rtf.find_first_not_of("\r\n"), rtf.size()));
        };
        if (a.island && b.island && !a.island->table.empty() && !b.island->table.empty()) {
            const std::string_view was = withoutLineEnds(b.island->rtf);
            const std::string_view is = a.island->rtf;
            if (is.ends_with(was) && onlyWords(std::string(is.substr(0, is.size() - was.size())))) {
                continue;
            }
        }
        if (a.island && b.island && a.island->label == "footnote mark" &&
            a.island->rtf == b.island->rtf && a.format == b.format) {
            continue;
        }
        if (!(a == b)) {
            return false;
        }
    }
    return true;
}

TEST(RtfResave, EditedDocumentsReadBackAsEdited) {
    const std::vector<fs::path> files = documents();
    ASSERT_FALSE(files.empty());
    std::mt19937 random(20251213);
    int edits = 0;
    for (const fs::path& file : files) {
        if (listedAsDamaged(file)) {
            continue;
        }
        const Read read = readDocument(readFile(file));
        std::string defaultFamily;
        for (const quillon::FontDefinition& font : read.document.header.fonts) {
            if (font.number == read.document.header.defaultFont) {
                defaultFamily = font.family;
            }
        }
        for (int trial = 0; trial < 12; ++trial) {
            const Edit edit = randomEdit(read.document.paragraphs, defaultFamily, random);
            if (edit.what.empty()) {
                continue;
            }
            SCOPED_TRACE(file.filename().string() + ": " + edit.what);
            const std::string written =
                quillon::writeRtf(editedOf(edit), read.source, read.document.header);
            std::optional<RichDocument> back = quillon::readRtf(written);
            ASSERT_TRUE(back.has_value());
            RichDocument expected;
            expected.paragraphs = edit.paragraphs;
            // A table's paragraph has the format of text before it, or none (RtfParser).
            for (Paragraph& paragraph : expected.paragraphs) {
                if (std::all_of(paragraph.runs.begin(), paragraph.runs.end(),
                                [](const quillon::Run& run) { return run.island != nullptr; }) &&
                    !paragraph.runs.empty() && !paragraph.runs.back().island->table.empty()) {
                    paragraph.format = {};
                }
            }
            expected = withoutLabelsNeverWritten(quillon::normalized(std::move(expected)));
            back = withoutLabelsNeverWritten(std::move(*back));
            EXPECT_EQ(back->paragraphs.size(), expected.paragraphs.size());
            for (std::size_t i = 0;
                 i < std::min(expected.paragraphs.size(), back->paragraphs.size()); ++i) {
                EXPECT_EQ(back->paragraphs[i].text, expected.paragraphs[i].text)
                    << "paragraph " << i;
                EXPECT_TRUE(sameParagraph(back->paragraphs[i], expected.paragraphs[i]))
                    << "paragraph " << i
                    << "\n  read back: " << describe(back->paragraphs[i], expected.paragraphs[i])
                    << "\n  edited:    " << describe(expected.paragraphs[i], back->paragraphs[i]);
            }
            ++edits;
        }
    }
    EXPECT_GT(edits, 100);
}

} // namespace

namespace {

// A paragraph of the document with `text` put in at byte `at`, in the format of the text before.
EditedDocument withTextAt(const Read& read, std::size_t paragraph, std::size_t at,
                          std::string_view text) {
    EditedDocument edited;
    for (std::size_t i = 0; i < read.document.paragraphs.size(); ++i) {
        if (i == paragraph) {
            edited.add(typed(read.document.paragraphs[i], at, text,
                             formatBefore(read.document.paragraphs, i)));
        } else {
            edited.keep(i);
        }
    }
    return edited;
}

// An edit changes only what it edits: text typed in the format around it adds only that text,
// wherever the bytes of that format are, and a character typed over itself changes nothing.
TEST(RtfResave, TypedTextAddsOnlyItself) {
    struct Case {
        const char* what;
        std::string rtf;
        std::size_t paragraph;
        std::size_t at;
        std::string typed;
        std::string written;
    };
    const std::string head = R"({\rtf1\ansi{\fonttbl{\f0 Times;}{\f1 Arial;}})";
    const Case cases[] = {
        {"a word at the end of the last paragraph", R"(\pard\f1\fs28 One.\par Two.})", 1, 4, " Zq",
         R"(\pard\f1\fs28 One.\par Two. Zq})"},
        {"a word at the end of text in a group of its own", R"(\pard{\b\f1 Bold} plain\par})", 0, 4,
         "er", R"(\pard{\b\f1 Bolder} plain\par})"},
        {"a word after the last paragraph mark", R"(\pard\f1 One.\par })", 1, 0, "Zq",
         R"(\pard\f1 One.\par Zq})"},
        {"a character in the middle of a word", R"(\pard\f1 Wrd\par})", 0, 1, "o",
         R"(\pard\f1 Word\par})"},
        {"text escaped as RTF", R"(\pard\f1 A\par})", 0, 1, "{\u00e9}",
         R"(\pard\f1 A\{\'e9\}\par})"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const Read read = readDocument(head + test.rtf);
        EXPECT_EQ(quillon::writeRtf(withTextAt(read, test.paragraph, test.at, test.typed),
                                    read.source, read.document.header),
                  head + test.written);
    }
    // Typed over itself, in the format typing gives it, a character changes nothing.
    const Read read = readDocument(head + R"(\pard\f1 Word {\b bold} end\par})");
    for (const std::size_t at : {1, 6, 11}) {
        const Paragraph& paragraph = read.document.paragraphs[0];
        const std::string character = paragraph.text.substr(at, 1);
        EditedDocument retyped;
        retyped.add(typed(without(paragraph, at, at + 1), at, character,
                          formatBefore(read.document.paragraphs, 0)));
        retyped.keep(1);
        EXPECT_EQ(quillon::writeRtf(retyped, read.source, read.document.header), read.bytes)
            << "at " << at;
    }
}

// Text after the last paragraph mark of a document that ends in a list (as Google Docs ends one,
// with the latent styles after it) is a paragraph of its own, not one more item; and every font
// new text names is added to the font table.
TEST(RtfResave, TextAfterTheLastParagraphMarkIsAParagraphOfItsOwn) {
    const Read read = readDocument(
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\*\listtable{\list\listid1{\listlevel\levelnfc0}}})"
        R"({\*\listoverridetable{\listoverride\listid1\ls1}})"
        R"(\pard\ls1\li720\fi-360\f0 Item\par{\*\latentstyles\lsdstimax1}})");
    ASSERT_EQ(read.document.paragraphs.size(), 2u);
    EXPECT_EQ(read.document.paragraphs[1].format, quillon::ParagraphFormat{})
        << "nothing after the last paragraph mark is in the list";
    CharFormat other;
    other.fontFamily = "Georgia";
    Paragraph last = read.document.paragraphs[1];
    last.append("Zq", other);
    EditedDocument edited;
    edited.keep(0);
    edited.add(last);
    const std::string written = quillon::writeRtf(edited, read.source, read.document.header);
    const std::optional<RichDocument> back = quillon::readRtf(written);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->paragraphs.size(), 2u);
    EXPECT_EQ(back->paragraphs[1].format.extra.view(), "") << written;
    EXPECT_EQ(back->paragraphs[1].runs.back().format->fontFamily, "Georgia") << written;
    EXPECT_EQ(back->header.fonts.size(), 2u) << written;
}

} // namespace
