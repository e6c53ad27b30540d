// The document's tables: fonts (names, charsets, code pages), colours and lists (which levels have
// bullets). Each table is also kept as read, for the writer to write back.
#include "core/rtf/RtfParser.h"

#include <algorithm>
#include <cstring>

namespace quillon::rtf {

namespace {

// The level format value that isBulletList() counts as a bullet; a level with any other format
// gets no bullet.
constexpr int bulletLevelFormat = 23;
// Caps on how many entries the tables hold. Entries past a cap are dropped rather than stored, so
// the tables stay bounded whatever the document holds.
constexpr std::size_t maxLists = 4096;
constexpr std::size_t maxFonts = 65536;
constexpr std::size_t maxListLevels = 9;
constexpr std::size_t maxColors = 65536;
// appendFontName() cuts a name at this many bytes.
constexpr std::size_t maxFontNameBytes = 256;

// Removes only spaces, not tabs, from both ends: "  Arial " becomes "Arial", and a name of spaces
// alone becomes empty.
void trimSpaces(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    // The tail is erased first so that `first`, counted from the front, still points at the first
    // kept character.
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, first);
}

} // namespace

// Returns true when the keyword is taken here. Red, Green and Blue are taken in any destination;
// Font, and ListStyle outside a list table, return false so that the caller handles them.
bool Parser::onTableKeyword(const Keyword& keyword, bool hasParam, int param) {
    switch (keyword.kind) {
    case Kw::FontTable:
        // fontTableAt_ holds the group that opened the first font table. A table in another group
        // is a second one; the same group read again after a rewind takes the next branch and is
        // read afresh.
        if (cur_.dest == Dest::Text && !cur_.kept && fontTableAt_ != npos &&
            fontTableAt_ != cur_.groupOpen) {
            // A second font table is kept as read (not at the outer level, where it would take
            // the rest of the document); the first one alone names the fonts.
            startKeptGroup(Keep::Document, Kept::Island);
        } else if (cur_.dest == Dest::Text && !cur_.kept) {
            // A character still pending belongs to the text before the table, so it is written out
            // before the destination changes.
            if (pending_) {
                flushPending(); // into the text it belongs to
            }
            fontTableAt_ = cur_.groupOpen; // the same group when read again after a rewind
            // The writer puts the table in the header, away from the \uc around it here: its
            // names are read the same wherever it stood.
            cur_.uc = 1;
            startKeptGroup(Keep::Document, Kept::FontTable);
            cur_.dest = Dest::FontTable;
            // No entry is current until the first font keyword with a number.
            currentFont_ = -1;
        }
        return true;
    case Kw::ColorTable:
        if (cur_.dest == Dest::Text && !cur_.kept && colorTableAt_ != npos &&
            colorTableAt_ != cur_.groupOpen) {
            startKeptGroup(Keep::Document, Kept::Island);
        } else if (cur_.dest == Dest::Text && !cur_.kept) {
            if (pending_) {
                flushPending();
            }
            colorTableAt_ = cur_.groupOpen;
            startKeptGroup(Keep::Document, Kept::ColorTable);
            cur_.dest = Dest::ColorTable;
            // A table read again starts from nothing. Formats resolved against the old colours are
            // dropped.
            colors_.clear();
            red_ = green_ = blue_ = 0;
            colorGiven_ = false;
            forgetResolvedFormats();
        }
        return true;
    case Kw::ListTable:
        // The list table is always kept whole as read, but its lists and overrides are still
        // gathered for isBulletList().
        if (cur_.dest == Dest::Text && !cur_.kept) {
            startKeptGroup(Keep::Document, Kept::Island);
            cur_.dest = Dest::ListTable;
        }
        return true;
    case Kw::Font:
        if (cur_.dest != Dest::FontTable) {
            return false;
        }
        // A font keyword without a number is ignored. finishFontEntry() trims the entry before it,
        // which no later text can reach.
        if (hasParam) {
            finishFontEntry();
            // fontIndex_ maps a font number to its slot in fonts_. A number seen again reuses its
            // slot, and the entry is reset, so the later definition wins.
            auto [it, added] = fontIndex_.try_emplace(param, fonts_.size());
            if (added) {
                // When fonts_ is full, the index entry just added is removed so it cannot point
                // past fonts_. currentFont_ stays -1, so the entry's name, charset and code page
                // are all ignored.
                if (fonts_.size() >= maxFonts) {
                    fontIndex_.erase(it);
                    return true;
                }
                fonts_.emplace_back();
            }
            FontEntry& font = fonts_[it->second];
            font = FontEntry{};
            font.number = param;
            currentFont_ = static_cast<int>(it->second);
            // Clearing the cached page also makes currentCodePage() empty its per-font cache,
            // since this font's page may differ now.
            codePage_ = nullptr;
            forgetResolvedFormats();
        }
        return true;
    case Kw::FontCharset:
        // currentFontEntry() is null outside a font table or before any entry, so a stray charset
        // keyword changes nothing.
        if (FontEntry* font = currentFontEntry()) {
            font->charset = param;
        }
        return true;
    case Kw::FontCodePage:
        if (FontEntry* font = currentFontEntry()) {
            font->codePage = param;
        }
        return true;
    case Kw::Red:
        // Clamped, so \red300 gives 255 and a negative value gives 0. colorGiven_ tells an entry
        // of values apart from a bare ";".
        red_ = std::clamp(param, 0, 255);
        colorGiven_ = true;
        return true;
    case Kw::Green:
        green_ = std::clamp(param, 0, 255);
        colorGiven_ = true;
        return true;
    case Kw::Blue:
        blue_ = std::clamp(param, 0, 255);
        colorGiven_ = true;
        return true;
    case Kw::List:
        // A new list ends any override being read.
        if (cur_.dest == Dest::ListTable && lists_.size() < maxLists) {
            lists_.emplace_back();
            inOverride_ = false;
        }
        return true;
    case Kw::ListLevel:
        // Levels belong to the last list, outside overrides, at most nine. Each starts with format
        // 0 until LevelFormat sets it.
        if (cur_.dest == Dest::ListTable && !lists_.empty() && !inOverride_ &&
            lists_.back().levelFormats.size() < maxListLevels) {
            lists_.back().levelFormats.push_back(0);
        }
        return true;
    case Kw::LevelFormat:
        if (cur_.dest == Dest::ListTable && !lists_.empty() && !inOverride_ &&
            !lists_.back().levelFormats.empty()) {
            lists_.back().levelFormats.back() = param;
        }
        return true;
    case Kw::ListId:
        if (cur_.dest == Dest::ListTable) {
            // Inside an override the list id and the style may come in either order. If the style
            // came first, the map is updated here; otherwise overrideList_ holds the id until
            // ListStyle stores it.
            if (inOverride_) {
                overrideList_ = param;
                if (overrideStyle_ != 0) {
                    overrides_[overrideStyle_] = param;
                }
            } else if (!lists_.empty()) {
                lists_.back().id = param;
                // A list id seen again points at the later list.
                listById_[param] = lists_.size() - 1;
            }
        }
        return true;
    case Kw::ListOverride:
        if (cur_.dest == Dest::ListTable) {
            overrideStyle_ = 0;
            overrideList_ = 0;
            inOverride_ = true;
        }
        return true;
    case Kw::ListStyle:
        if (cur_.dest == Dest::ListTable) {
            if (inOverride_ && param != 0 &&
                (overrides_.size() < maxLists || overrides_.count(param) != 0)) {
                overrideStyle_ = param;
                overrides_[param] = overrideList_;
            }
            return true;
        }
        return false; // a paragraph's list: a paragraph format
    default:
        return false;
    }
}

void Parser::onTablePlain(const unsigned char* text, std::size_t length) {
    // In the font table, text up to the first ';' is the name, and it may arrive over several
    // calls ("Times " then "New Roman;"). Text after the ';' is dropped.
    if (cur_.dest == Dest::FontTable) {
        FontEntry* font = currentFontEntry();
        if (font == nullptr || font->nameDone) {
            return;
        }
        const auto* semicolon = static_cast<const unsigned char*>(std::memchr(text, ';', length));
        const std::size_t part = semicolon ? static_cast<std::size_t>(semicolon - text) : length;
        appendFontName(std::string_view(reinterpret_cast<const char*>(text), part));
        if (semicolon != nullptr) {
            font->nameDone = true;
        }
        return;
    }
    // In the colour table, only ';' counts. "\red255\green0\blue0;" stores 0xFF0000, while a bare
    // ";" stores no colour, for a default.
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == ';') {
            if (colors_.size() < maxColors) {
                colors_.push_back(colorGiven_ ? std::optional<std::uint32_t>(
                                                    std::uint32_t(red_) << 16 |
                                                    std::uint32_t(green_) << 8 | std::uint32_t(blue_))
                                              : std::nullopt);
            }
            red_ = green_ = blue_ = 0;
            colorGiven_ = false;
        }
    }
}

void Parser::onTableGroupClosed(Dest closing) {
    // The destination after the close is no longer the colour table, so the table's own group
    // closed, not a group inside it. A last entry is added only if a value was given.
    if (closing == Dest::ColorTable && cur_.dest != Dest::ColorTable && colorGiven_) {
        // A last entry without its ';'.
        if (colors_.size() < maxColors) {
            colors_.push_back(std::uint32_t(red_) << 16 | std::uint32_t(green_) << 8 |
                              std::uint32_t(blue_));
        }
        colorGiven_ = false;
        forgetResolvedFormats();
    }
    // When the font table closes, the last entry is trimmed and code pages are looked up again.
    if (closing == Dest::FontTable && cur_.dest != Dest::FontTable) {
        finishFontEntry();
        codePage_ = nullptr;
        forgetResolvedFormats();
    }
}

// Appends to a font's name while it fits, cutting only between characters, so that a name reads
// back the same after writing.
void Parser::appendFontName(std::string_view text) {
    FontEntry* font = currentFontEntry();
    if (font == nullptr || font->nameDone || font->nameFull) {
        return;
    }
    // There is no underflow here: name stays at or below the limit, because reaching it sets
    // nameFull.
    const std::size_t room = maxFontNameBytes - font->name.size();
    if (text.size() <= room) {
        font->name += text;
        return;
    }
    std::size_t cut = room;
    // text[cut] is the first byte not kept. It exists because text is longer than room. While it
    // is a UTF-8 continuation byte, the cut moves back: with room 2, "aé" (61 C3 A9) keeps only
    // "a".
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    font->name += text.substr(0, cut);
    font->nameFull = true;
}

void Parser::finishFontEntry() {
    if (currentFont_ >= 0) {
        trimSpaces(fonts_[static_cast<std::size_t>(currentFont_)].name);
    }
    currentFont_ = -1;
}

// Looks up by the font's number, not its slot.
const FontEntry* Parser::findFont(int number) const {
    const auto it = fontIndex_.find(number);
    return it == fontIndex_.end() ? nullptr : &fonts_[it->second];
}

FontEntry* Parser::currentFontEntry() {
    if (cur_.dest != Dest::FontTable || currentFont_ < 0) {
        return nullptr;
    }
    return &fonts_[static_cast<std::size_t>(currentFont_)];
}

// A negative or out-of-range index gives no colour. An entry written as a bare ";" also gives
// none.
std::optional<std::uint32_t> Parser::colorAt(int index) const {
    if (index >= 0 && static_cast<std::size_t>(index) < colors_.size()) {
        return colors_[static_cast<std::size_t>(index)];
    }
    return std::nullopt;
}

// Whether a paragraph in list \ls`style` at `level` has a bullet. Writers that leave out \listtext
// (TextEdit does) still show the bullet; numbered levels would need counting and get no label.
bool Parser::isBulletList(int style, int level) const {
    // The chain runs from style to list id through overrides_, then to a list through listById_,
    // then to the level's format. For example, \ls1 at level 0, overridden to list id 5, whose
    // first level has format 23, has a bullet.
    const auto override = overrides_.find(style);
    if (override == overrides_.end()) {
        return false;
    }
    const auto list = listById_.find(override->second);
    if (list == listById_.end() || level < 0) {
        return false;
    }
    const std::vector<int>& formats = lists_[list->second].levelFormats;
    return static_cast<std::size_t>(level) < formats.size() &&
           formats[static_cast<std::size_t>(level)] == bulletLevelFormat;
}

} // namespace quillon::rtf
