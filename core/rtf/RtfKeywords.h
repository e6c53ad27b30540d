#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// The control words the RTF reader knows, and what each one does.
namespace quillon::rtf {

enum class Kw : std::uint8_t {
    Ignore, // known, no effect
    Keep,   // a destination kept whole as an island; `value` is its Keep kind
    Rtf,
    FontTable,
    ColorTable,
    Upr,
    Ud,
    Ansi, // \ansi \mac \pc \pca: the document code page is `value`
    AnsiCpg,
    Deff,
    Par,    // \par
    Break,  // \page, \sect, \column: end the paragraph and are kept
    Char,   // a character, `value`
    Cell,   // \cell, \nestcell
    Row,    // \row, \nestrow
    RowDefaults, // \trowd
    CellEdge,    // \cellx
    InTable,     // \intbl, \itap
    Chftn,  // the footnote mark: its number
    Pard,
    ParaWord, // a paragraph format the model does not hold: kept with the paragraph
    Align,    // `value` is an Alignment
    LeftIndent,
    RightIndent,
    FirstIndent,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    Highlight,
    Background,
    Font,
    FontSize,
    Color,
    Uc,
    U,
    Bin,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    Field,
    FieldInstruction,
    FieldResult,
    ListText,
    ListTable,
    List,
    ListLevel,
    LevelFormat,
    ListId,
    ListOverride,
    ListStyle,
    ListLevelNumber,
};

static_assert(static_cast<unsigned>(Kw::ListLevelNumber) < 64, "a KindSet has a bit for each kind");

// Kinds of control words, one bit each: which handler a word goes to is told in one test.
class KindSet {
public:
    constexpr KindSet(std::initializer_list<Kw> kinds) {
        for (const Kw kind : kinds) {
            bits_ |= bit(kind);
        }
    }
    constexpr bool has(Kw kind) const { return (bits_ & bit(kind)) != 0; }

private:
    static constexpr std::uint64_t bit(Kw kind) {
        return std::uint64_t(1) << static_cast<unsigned>(kind);
    }
    std::uint64_t bits_ = 0;
};

// What a kept destination holds: how its island is named and shown.
enum class Keep : std::uint8_t {
    Document,  // document settings (style sheet, info, list and revision tables …): before the
               // first paragraph they go to the document's header
    Picture,   // \pict
    Shape,     // \shppict, \shp, \do: the picture inside is shown
    Fallback,  // \nonshppict: the picture for readers that know no shapes; not shown
    Object,    // \object: the picture of its \result is shown
    Footnote,
    Header,
    Footer,
    Comment,   // annotations
    Bookmark,  // not shown
    Index,     // index and contents entries; not shown
    Other,     // anything else, an unknown destination among them; not shown
};

struct Keyword {
    const char* name;
    Kw kind;
    std::uint32_t value;
};

constexpr std::size_t maxKeywordLength = 32;

// The first eight letters of a control word's name, the first one in the lowest byte: most names
// are no longer, and for them this alone tells the name.
constexpr std::uint64_t addToPrefix(std::uint64_t prefix, std::size_t index, unsigned char letter) {
    return index < 8 ? prefix | std::uint64_t(letter) << (8 * index) : prefix;
}

// The keyword named name[0, length), whose first letters give `prefix`; nullptr for a word the
// reader does not know.
const Keyword* findKeyword(const unsigned char* name, std::size_t length, std::uint64_t prefix);

} // namespace quillon::rtf
