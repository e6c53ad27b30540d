#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The document model behind the editor's rich mode: paragraphs of formatted runs of UTF-8 text.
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

    bool operator==(const CharFormat&) const = default;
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

// What the editor draws for a table island: rows of cells side by side.
struct TableCell {
    std::string text;      // UTF-8, paragraphs separated by '\n'
    int rightEdgeTwips = 0; // \cellx
    bool operator==(const TableCell&) const = default;
};
struct TableRow {
    std::vector<TableCell> cells;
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

    bool operator==(const Island&) const = default;
};

struct Run {
    std::string text; // UTF-8; richchars::islandAnchor alone when the run is an island's anchor
    CharFormat format;
    std::shared_ptr<const Island> island = nullptr; // set for an island's anchor

    bool operator==(const Run& other) const {
        return text == other.text && format == other.format &&
               (island == other.island || (island && other.island && *island == *other.island));
    }
};

enum class Alignment { Left, Center, Right, Justified };

struct ParagraphFormat {
    Alignment alignment = Alignment::Left;
    int leftIndentTwips = 0;
    int rightIndentTwips = 0;
    int firstLineIndentTwips = 0;

    bool operator==(const ParagraphFormat&) const = default;
};

struct Paragraph {
    std::vector<Run> runs;
    ParagraphFormat format;

    bool operator==(const Paragraph&) const = default;
};

struct RichDocument {
    std::vector<Paragraph> paragraphs;

    bool operator==(const RichDocument&) const = default;
};

// The text of a paragraph: its runs' texts one after the other.
inline std::string plainText(const Paragraph& paragraph) {
    std::string text;
    for (const Run& run : paragraph.runs) {
        text += run.text;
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
        for (const Run& run : paragraph.runs) {
            text += run.text;
        }
    }
    return text;
}

// The form the RTF reader gives a document: no empty runs, adjacent runs with equal formats merged,
// and at least one paragraph. Writing a document and reading it back gives normalized(document).
inline RichDocument normalized(RichDocument document) {
    for (Paragraph& paragraph : document.paragraphs) {
        std::vector<Run> runs;
        runs.reserve(paragraph.runs.size());
        for (Run& run : paragraph.runs) {
            if (run.text.empty()) {
                continue;
            }
            if (!runs.empty() && !run.island && !runs.back().island &&
                runs.back().format == run.format) {
                runs.back().text += run.text;
            } else {
                runs.push_back(std::move(run));
            }
        }
        paragraph.runs = std::move(runs);
    }
    if (document.paragraphs.empty()) {
        document.paragraphs.emplace_back();
    }
    return document;
}

} // namespace quillon
