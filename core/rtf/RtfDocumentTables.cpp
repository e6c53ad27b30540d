/*
 * Builds the font and colour tables that a document is written with. The constructor starts them
 * from the header's tables, or from a single automatic colour for a new document, and records
 * where the added entries begin. During writing, fontNumber, colorIndex and tablesOf look up each
 * run's entries and append any that are missing. The write methods output only what has been added
 * by the time they are called, so every lookup has to happen before the tables are written.
 */
#include "core/rtf/RtfDocumentTables.h"

#include <algorithm>
#include <limits>

namespace quillon::rtf {

DocumentTables::DocumentTables(const DocumentHeader& header)
    : header_(header)
    , sourceFonts_(!header.fontTable.empty())
    , sourceColors_(!header.colorTable.empty()) {
    if (sourceFonts_) {
        int highest = -1;
        for (const FontDefinition& font : header_.fonts) {
            fonts_.push_back({font.family, font.charset, font.number});
            sourceFontNumbers_.push_back(font.number);
            highest = std::max(highest, font.number);
        }
        std::sort(sourceFontNumbers_.begin(), sourceFontNumbers_.end());
        // New numbers follow the highest, unless that leaves no room: then the gaps are used.
        nextFontNumber_ = highest < std::numeric_limits<int>::max() / 2 ? highest + 1 : 0;
        // This is taken before any font is added, so it matches no header font and no added font.
        noFontNumber_ = freeFontNumber();
    }
    firstNewFont_ = fonts_.size();
    if (sourceColors_) {
        colors_ = header_.colors;
    } else {
        colors_.push_back(std::nullopt);
    }
    firstNewColor_ = colors_.size();
}

CharFormat DocumentTables::plainFormat() const {
    CharFormat format;
    if (sourceFonts_) {
        for (const FontDefinition& font : header_.fonts) {
            if (font.number == header_.defaultFont) {
                format.fontFamily = font.family;
                format.charset = font.charset;
                break;
            }
        }
    }
    return format;
}

int DocumentTables::fontNumber(const CharFormat& format) {
    // In a new document, text in the default face with charset 0 is font 0 and adds no entry.
    // Fonts that are added are numbered from 1 upward.
    if (!sourceFonts_ && format.fontFamily.empty() && format.charset == 0) {
        return 0;
    }
    // The font found last is checked first, since consecutive runs often share a font. After that
    // comes a linear search.
    if (lastFont_ < fonts_.size() && fonts_[lastFont_].charset == format.charset &&
        fonts_[lastFont_].family == format.fontFamily) {
        return fonts_[lastFont_].number;
    }
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i].charset == format.charset && fonts_[i].family == format.fontFamily) {
            lastFont_ = i;
            return fonts_[i].number;
        }
    }
    // With a header, a format that has no family, charset 0 and no match in the header gets the
    // reserved unused number. It is not added to the table.
    if (sourceFonts_ && format.fontFamily.empty() && format.charset == 0) {
        return noFontNumber_;
    }
    fonts_.push_back({format.fontFamily, format.charset, freeFontNumber()});
    lastFont_ = fonts_.size() - 1;
    return fonts_.back().number;
}

// The next font number from nextFontNumber_ on that no font of the header has.
int DocumentTables::freeFontNumber() {
    // For example, with header numbers {0, 1, 5} and the counter at 0, successive calls return 2,
    // 3, 4 and then 6.
    while (
        std::binary_search(sourceFontNumbers_.begin(), sourceFontNumbers_.end(), nextFontNumber_)) {
        ++nextFontNumber_;
    }
    return nextFontNumber_++;
}

int DocumentTables::colorIndex(const std::optional<std::uint32_t>& color, std::size_t from) {
    // Only the low 24 bits are compared and stored, so two values that differ only above 0xRRGGBB
    // share one entry.
    const std::optional<std::uint32_t> wanted =
        color ? std::optional<std::uint32_t>(*color & 0xFFFFFF) : std::nullopt;
    // The remembered index is used only when it is at or after `from`. This keeps highlight and
    // background lookups from returning entry 0, which for them means none.
    if (lastColor_ >= from && lastColor_ < colors_.size() && colors_[lastColor_] == wanted) {
        return static_cast<int>(lastColor_);
    }
    for (std::size_t i = from; i < colors_.size(); ++i) {
        if (colors_[i] == wanted) {
            lastColor_ = i;
            return static_cast<int>(i);
        }
    }
    colors_.push_back(wanted);
    lastColor_ = colors_.size() - 1;
    return static_cast<int>(lastColor_);
}

RunTables DocumentTables::tablesOf(const CharFormat& format) {
    // Automatic colour is no \cf at all, or an empty entry after a \plain; highlight and
    // background 0 mean none.
    return {fontNumber(format), format.color ? colorIndex(format.color) : -1,
            format.highlight ? colorIndex(format.highlight, 1) : 0,
            format.background ? colorIndex(format.background, 1) : 0};
}

bool DocumentTables::provideAutomaticColor() {
    // The first empty entry is found by colorIndex. In a new document that is always entry 0.
    if (sourceColors_ && std::find(colors_.begin(), colors_.end(), std::nullopt) == colors_.end()) {
        return false;
    }
    automaticColor_ = colorIndex(std::nullopt);
    return true;
}

void DocumentTables::writeNewFonts(RtfWords& words) const {
    for (std::size_t i = firstNewFont_; i < fonts_.size(); ++i) {
        // Each added font is written as "{\fN\fnil\fcharsetC Name;}".
        words.verbatim('{');
        words.control("f", fonts_[i].number);
        words.control("fnil");
        words.control("fcharset", fonts_[i].charset);
        words.verbatim(' ');
        words.escapedName(fonts_[i].family);
        words.verbatim(";}");
    }
}

void DocumentTables::writeFontTable(RtfWords& words) const {
    if (sourceFonts_) {
        std::string_view table = header_.fontTable;
        // The header's table is copied up to its last byte, so that added fonts can go inside it
        // before the closing brace is written again.
        table.remove_suffix(1); // its closing brace
        words.copy(table);
    } else if (!fonts_.empty()) {
        words.verbatim("{\\fonttbl");
    } else {
        return;
    }
    writeNewFonts(words);
    words.verbatim('}');
}

void DocumentTables::writeNewColors(RtfWords& words) const {
    if (!hasNewColors()) {
        return;
    }
    if (sourceColors_) {
        // The header's last entry may lack its ';'.
        const std::string_view table = header_.colorTable;
        // The search starts before the closing brace and skips spaces and line breaks. For
        // example, "{\colortbl;\red255\green0\blue0}" ends in '0', so a ';' is written first to
        // keep the first added entry from running into the last one.
        const std::size_t last = table.find_last_not_of(" \r\n", table.size() - 2);
        if (last != std::string_view::npos && table[last] != ';') {
            words.verbatim(';');
        }
    }
    for (std::size_t i = firstNewColor_; i < colors_.size(); ++i) {
        // An empty entry is only its ';'. A colour such as 0x336699 is written as
        // \red51\green102\blue153;.
        if (const std::optional<std::uint32_t> rgb = colors_[i]) {
            words.control("red", static_cast<int>((*rgb >> 16) & 0xFF));
            words.control("green", static_cast<int>((*rgb >> 8) & 0xFF));
            words.control("blue", static_cast<int>(*rgb & 0xFF));
        }
        words.verbatim(';');
    }
}

void DocumentTables::writeColorTable(RtfWords& words) const {
    if (sourceColors_) {
        std::string_view table = header_.colorTable;
        table.remove_suffix(1);
        words.copy(table);
    } else if (colors_.size() > 1) {
        // The ';' written here is entry 0, the automatic colour the constructor put first.
        // writeNewColors then writes from entry 1 on.
        words.verbatim("{\\colortbl;");
    } else {
        return;
    }
    writeNewColors(words);
    words.verbatim('}');
}

} // namespace quillon::rtf
