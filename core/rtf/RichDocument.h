#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The document model behind the editor's rich mode: paragraphs of UTF-8 text, divided into runs
// of one format each.
namespace quillon {

// Characters with a meaning of their own inside a run's text.
namespace richchars {
inline constexpr std::string_view tab = "\t";
inline constexpr std::string_view lineBreak = "\u2028";         // \line: a break inside a paragraph
inline constexpr std::string_view nonBreakingSpace = "\u00A0";  // \~
inline constexpr std::string_view optionalHyphen = "\u00AD";    // \-
inline constexpr std::string_view nonBreakingHyphen = "\u2011"; // \_
inline constexpr std::string_view islandAnchor = "\uFFFC";     // the place of an island
} // namespace richchars

// Labels of the islands that the writer and the editor tell apart from others.
namespace islandlabels {
inline constexpr const char* footnote = "footnote";
inline constexpr const char* footnoteMark = "footnote mark"; // \chftn: the note's number
inline constexpr const char* listLabel = "list label";
} // namespace islandlabels

// Raw RTF control words kept with a format: shared between the runs and paragraphs that have the
// same, compared by content.
class RawRtf {
public:
    RawRtf() = default;
    explicit RawRtf(std::string text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}

    std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    bool empty() const { return !text_; }
    bool operator==(const RawRtf& other) const {
        return text_ == other.text_ || view() == other.view();
    }

private:
    std::shared_ptr<const std::string> text_;
};

struct CharFormat {
    std::string fontFamily;      // from the font table; empty = the default font
    int fontSizeHalfPoints = 24; // \fs
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::optional<std::uint32_t> color; // 0xRRGGBB from the colour table; nullopt = automatic
    int charset = 0;                    // the font's \fcharset
    bool superscript = false;           // \super, \up
    bool subscript = false;             // \sub, \dn
    std::optional<std::uint32_t> highlight;  // \highlight, 0xRRGGBB
    std::optional<std::uint32_t> background; // \cb, \chcbpat, 0xRRGGBB
    std::string linkTarget;                  // the target of the hyperlink the text is the result of
    // The field the text is the result of: the RTF between "{\field" and its "{\fldrslt" group
    // (the instruction, "{\*\fldinst {HYPERLINK "x"}}"); empty when the text is not a field's.
    RawRtf field;
    // Character-level control words the model does not hold ("\lang1033\insrsid5"), kept as
    // read and written back around the run's text.
    RawRtf extra;

    bool operator==(const CharFormat&) const = default;
};

// A character format shared by the runs that have it: it reads as the format it holds, and edit()
// gives the run a copy of its own to change. A reader gives equal formats one object, so that a
// run costs a pointer rather than a format.
class SharedCharFormat {
public:
    SharedCharFormat() : format_(defaultFormat()) {}
    SharedCharFormat(CharFormat format) // NOLINT(google-explicit-constructor): reads as a format
        : format_(std::make_shared<CharFormat>(std::move(format))) {}

    const CharFormat& operator*() const { return *format_; }
    const CharFormat* operator->() const { return format_.get(); }
    operator const CharFormat&() const { return *format_; } // NOLINT(google-explicit-constructor)

    CharFormat& edit() {
        if (format_.use_count() > 1) {
            format_ = std::make_shared<CharFormat>(*format_);
        }
        return *format_;
    }

    // Whether the two are one object; formats from one reader are equal only when they are.
    bool sameObject(const SharedCharFormat& other) const { return format_ == other.format_; }

    bool operator==(const SharedCharFormat& other) const {
        return format_ == other.format_ || *format_ == *other.format_;
    }
    bool operator==(const CharFormat& other) const { return *format_ == other; }

private:
    static const std::shared_ptr<CharFormat>& defaultFormat() {
        static const std::shared_ptr<CharFormat> format = std::make_shared<CharFormat>();
        return format;
    }

    std::shared_ptr<CharFormat> format_;
};

enum class PictureKind { Png, Jpeg, Wmf, Emf, Dib, Bitmap, Other };

// What the editor draws for a picture island.
struct Picture {
    PictureKind kind = PictureKind::Other;
    std::string bytes; // the image file's bytes, for the kinds the editor can draw (PNG, JPEG)
    int widthTwips = 0;  // \picwgoal, or the picture's own size where that is missing
    int heightTwips = 0; // \pichgoal

    bool operator==(const Picture&) const = default;
};

struct Paragraph;

// Bytes of a table island's RTF, from its start.
struct CellBytes {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const CellBytes&) const = default;
};

// What the editor shows and edits of a table island: rows of cells side by side.
struct TableCell {
    std::string text;       // UTF-8, paragraphs separated by '\n'
    int rightEdgeTwips = 0; // \cellx
    // Its paragraphs as read, with their runs' formats and the paragraph words said in the table.
    std::vector<Paragraph> paragraphs;
    // Where its content stands in the table's RTF (Island::rtf): from the end of the cell before
    // it, or the row's start, to its \cell.
    std::size_t contentBegin = 0;
    std::size_t contentEnd = 0;
    // By paragraph, where the text of each of its runs stands: text tokens one after another and
    // nothing else, so that an edit can replace them. A paragraph with no text has one empty run
    // where its mark stands. `marks` are the bytes of each paragraph's mark but the last (\par).
    // Both are empty for a cell that is not edited as text: one that holds a nested table or a
    // note's mark.
    std::vector<std::vector<CellBytes>> runBytes;
    std::vector<CellBytes> marks;

    // A cell is the RTF its table holds. The formats its paragraphs show depend also on the state
    // the table is read in, which a writer may set otherwise around the same RTF: they are left
    // out.
    bool operator==(const TableCell& other) const {
        return text == other.text && rightEdgeTwips == other.rightEdgeTwips &&
               contentBegin == other.contentBegin && contentEnd == other.contentEnd;
    }
};
struct TableRow {
    std::vector<TableCell> cells;
    // Where it stands in the table's RTF: the rows follow one another from its start to its end.
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const TableRow&) const = default;
};

// A part of the document the model does not hold as text and formats (a picture, an object, a
// table, a field's instruction, a footnote, a header, the style sheet, an unknown destination …),
// kept as the RTF it was read from and written back where it was. Deleting its anchor deletes it.
struct Island {
    std::string rtf;                // written back byte for byte
    std::string label;              // a short name of what it holds, for the box drawn in its place
    std::optional<Picture> picture; // set when it is a picture the editor can show
    std::vector<TableRow> table;    // set when it is a table
    std::string text;    // the text shown in its place and counted in visibleText(): a list label
                         // (\listtext), a footnote mark's number; empty for most islands
    bool hidden = false; // nothing is drawn in its place: a bookmark, an index entry, the
                         // fallback picture of a shape (\nonshppict), a page or section break
    bool endsParagraph = false; // its RTF ends the paragraph (a table's last \row, \page, \sect):
                                // the writer writes no \par after it

    bool operator==(const Island&) const = default;
};

// A stretch of its paragraph's text in one format: text, or the anchor of an island.
struct Run {
    std::size_t start = 0;  // where its text starts in the paragraph's text, in bytes
    std::size_t length = 0; // bytes of UTF-8; an island's anchor is richchars::islandAnchor
    SharedCharFormat format;
    std::shared_ptr<const Island> island = nullptr; // set for an island's anchor

    bool operator==(const Run& other) const {
        return start == other.start && length == other.length && format == other.format &&
               (island == other.island || (island && other.island && *island == *other.island));
    }
};

enum class Alignment { Left, Center, Right, Justified };

struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    int leftIndentTwips = 0;
    int rightIndentTwips = 0;
    int firstLineIndentTwips = 0;
    // Paragraph-level control words the model does not hold ("\sb120\keepn\ls1\ilvl0"), kept
    // as read and written back after the paragraph's \pard.
    RawRtf extra;

    bool operator==(const ParagraphFormat&) const = default;
};

// A paragraph holds its text whole, and its runs divide it: one string and one vector a
// paragraph, however many runs it has.
struct Paragraph {
    std::string text; // UTF-8: the texts of its runs one after the other
    std::vector<Run> runs;
    ParagraphFormat format;
    // The format of its paragraph mark, for a paragraph that shows nothing (showsSomething()) and
    // is not the document's last nor ended by an island (a break): its empty line is as high as
    // the mark's font. The default for
    // others. Only what the model holds: the words it does not are the paragraph's island.
    SharedCharFormat mark;

    std::string_view textOf(const Run& run) const {
        return std::string_view(text).substr(run.start, run.length);
    }

    // Adds a run of `runText` at the end.
    Run& append(std::string_view runText, SharedCharFormat runFormat,
                std::shared_ptr<const Island> island = nullptr) {
        Run& run = runs.emplace_back();
        run.start = text.size();
        run.length = runText.size();
        run.format = std::move(runFormat);
        run.island = std::move(island);
        text += runText;
        return run;
    }
    Run& appendIsland(std::shared_ptr<const Island> island, SharedCharFormat anchorFormat = {}) {
        return append(richchars::islandAnchor, std::move(anchorFormat), std::move(island));
    }

    bool operator==(const Paragraph&) const = default;
};

// Whether a reader shows anything of the paragraph: text, or an island other than a hidden one.
inline bool showsSomething(const Paragraph& paragraph) {
    for (const Run& run : paragraph.runs) {
        if (run.island ? !run.island->hidden || !run.island->text.empty() : run.length > 0) {
            return true;
        }
    }
    return false;
}

// A font of the font table a document was read with.
struct FontDefinition {
    int number = 0; // \fN
    std::string family;
    int charset = 0;
    bool operator==(const FontDefinition&) const = default;
};

// What of a read document's header the writer writes back: its font and colour tables (the
// islands' RTF refers to their numbers), its code page and everything before the first paragraph
// that the model does not hold (the style sheet, the info group, list tables, document and section
// settings). Empty for a new document.
struct DocumentHeader {
    int codePage = 1252;  // \ansicpg
    int defaultFont = 0;  // \deff
    int unicodeSkip = 1;  // \uc where the text starts: kept RTF may hold \u and fallbacks
    std::string fontTable;  // "{\fonttbl ...}" as read
    std::vector<FontDefinition> fonts;
    std::string colorTable; // "{\colortbl ...}" as read
    std::vector<std::optional<std::uint32_t>> colors; // its entries; nullopt = automatic
    std::string prologue;   // the rest, as read, in order
    bool operator==(const DocumentHeader&) const = default;
};

struct RichDocument {
    std::vector<Paragraph> paragraphs;
    DocumentHeader header;

    bool operator==(const RichDocument&) const = default;
};

// The text a reader sees: the runs' texts, with each island's anchor replaced by what is shown
// in its place (its text; a table's cells separated by tabs, its rows by '\n'), and paragraphs
// joined by '\n'.
inline std::string visibleText(const RichDocument& document) {
    std::string text;
    bool first = true;
    for (const Paragraph& paragraph : document.paragraphs) {
        if (!first) {
            text += '\n';
        }
        first = false;
        for (const Run& run : paragraph.runs) {
            if (!run.island) {
                text += paragraph.textOf(run);
                continue;
            }
            text += run.island->text;
            for (std::size_t row = 0; row < run.island->table.size(); ++row) {
                if (row > 0) {
                    text += '\n';
                }
                const std::vector<TableCell>& cells = run.island->table[row].cells;
                for (std::size_t cell = 0; cell < cells.size(); ++cell) {
                    if (cell > 0) {
                        text += '\t';
                    }
                    text += cells[cell].text;
                }
            }
        }
    }
    return text;
}

// The text of a document: its paragraphs' texts joined by '\n'.
inline std::string plainText(const RichDocument& document) {
    std::string text;
    bool first = true;
    for (const Paragraph& paragraph : document.paragraphs) {
        if (!first) {
            text += '\n';
        }
        first = false;
        text += paragraph.text;
    }
    return text;
}

// A paragraph's control words as they are written after its \pard: those it was read with, in
// their order, with the alignment and indents the model holds added where they do not already say
// them (before the others; after them where they say another value).
std::string paragraphWords(const ParagraphFormat& format);

// The form the RTF reader gives a document: no empty runs, adjacent runs with equal formats merged,
// paragraph formats whose words say their alignment and indents, marks only where a paragraph
// shows nothing and in no field and with no words the model does not hold (those of an empty
// paragraph are an island of it), and at least one paragraph.
// Writing a document and reading it back gives normalized(document).
inline RichDocument normalized(RichDocument document) {
    for (Paragraph& paragraph : document.paragraphs) {
        if (&paragraph == &document.paragraphs.back()) {
            paragraph.mark = SharedCharFormat(); // the document's end ends it, with no mark
        }
        if (std::string words = paragraphWords(paragraph.format);
            words != paragraph.format.extra.view()) {
            paragraph.format.extra = RawRtf(std::move(words));
        }
        std::vector<Run> runs;
        runs.reserve(paragraph.runs.size());
        for (Run& run : paragraph.runs) {
            if (run.length == 0) {
                continue;
            }
            if (!runs.empty() && !run.island && !runs.back().island &&
                runs.back().format == run.format) {
                runs.back().length += run.length;
            } else {
                runs.push_back(std::move(run));
            }
        }
        paragraph.runs = std::move(runs);
        if (showsSomething(paragraph) ||
            (!paragraph.runs.empty() && paragraph.runs.back().island &&
             paragraph.runs.back().island->endsParagraph)) {
            paragraph.mark = SharedCharFormat(); // no mark, or an island's end ends it
        } else if (!paragraph.mark->field.empty() || !paragraph.mark->linkTarget.empty() ||
                   !paragraph.mark->extra.empty()) {
            CharFormat& mark = paragraph.mark.edit();
            mark.field = RawRtf();
            mark.linkTarget.clear();
            mark.extra = RawRtf();
        }
    }
    if (document.paragraphs.empty()) {
        document.paragraphs.emplace_back();
    }
    return document;
}

} // namespace quillon
