#pragma once

#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfWords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quillon::rtf {

// A run's entries in the font and colour tables.
struct RunTables {
    int font;
    int color;      // -1: automatic
    int highlight;  // 0: none
    int background; // 0: none
};

// The font and colour tables a document is written with: those of the header it was read with,
// numbers and all, with the fonts and colours its runs have that they lack added at their end; or,
// for a new document, tables of what its runs have.
class DocumentTables {
public:
    explicit DocumentTables(const DocumentHeader& header);

    // Whether the fonts are those of the header's font table, with its numbers.
    bool fromSource() const { return sourceFonts_; }
    // The font text is in where nothing else set one: the header's default font.
    int defaultFont() const { return sourceFonts_ ? header_.defaultFont : 0; }

    // The format text has after \plain: the default font at 12 points, nothing else.
    CharFormat plainFormat() const;

    int fontNumber(const CharFormat& format);
    // The index of `color` in the colour table from entry `from` on; added when it is not there.
    int colorIndex(const std::optional<std::uint32_t>& color, std::size_t from = 0);
    RunTables tablesOf(const CharFormat& format);

    // The entry that is no colour, for automatic text after coloured text: the table's own, or
    // one added. False when the header's table has none and one added would change it: then
    // coloured runs are written in groups of their own, so that their colour ends with them.
    bool provideAutomaticColor();
    int automaticColor() const { return automaticColor_; }

    std::size_t fontCount() const { return fonts_.size(); }
    std::size_t colorCount() const { return colors_.size(); }

    // The font table, then the colour table: the header's with what was added, or new ones.
    void writeFontTable(RtfWords& words) const;
    void writeColorTable(RtfWords& words) const;
    // Only the entries added to the header's tables, to go before each one's closing brace.
    bool hasNewFonts() const { return firstNewFont_ < fonts_.size(); }
    bool hasNewColors() const { return firstNewColor_ < colors_.size(); }
    void writeNewFonts(RtfWords& words) const;
    void writeNewColors(RtfWords& words) const;

private:
    struct FontKey {
        std::string_view family;
        int charset;
        int number;
    };

    int freeFontNumber();

    const DocumentHeader& header_;
    const bool sourceFonts_;
    const bool sourceColors_;
    std::vector<FontKey> fonts_;
    std::size_t firstNewFont_ = 0; // fonts_ from here on are not in the header's table
    std::size_t lastFont_ = 0;
    int nextFontNumber_ = 1;
    std::vector<int> sourceFontNumbers_; // sorted: the numbers the header's fonts have
    int noFontNumber_ = 0; // a number no font has: text in the default face with no family
    std::vector<std::optional<std::uint32_t>> colors_; // the colour table, entry 0 first
    std::size_t firstNewColor_ = 0;
    std::size_t lastColor_ = 0;
    int automaticColor_ = 0;
};

} // namespace quillon::rtf
