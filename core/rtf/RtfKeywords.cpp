/*
 * Maps the names of the RTF control words the reader knows to Keyword records, which give each
 * word's kind and value, and looks names up quickly. The keywords array holds the records.
 * KeywordTable is built entirely at compile time from that array. It is an open-addressing hash
 * table of 1024 slots, keyed by a name's first eight letters packed into a 64-bit prefix together
 * with the name's length, and each slot points back into the array by index. findKeyword is the
 * way in: the caller packs the prefix with addToPrefix while scanning a word, and the table checks
 * any letters past the eighth one by one.
 */
#include "core/rtf/RtfKeywords.h"

#include "core/rtf/RichDocument.h"

#include <algorithm>
#include <array>
#include <string>

namespace quillon::rtf {

namespace {

// Each entry's value is read according to its kind. For Kw::Keep it is a Keep kind; for Kw::Ansi,
// the document code page; for Kw::Char, the code point to emit; for Kw::Align, an Alignment; and 1
// marks \nestrow, \nestcell and \itap. Every other entry holds 0. Names must not be empty, since
// length 0 marks a free slot, and must not be longer than maxKeywordLength, or find could never
// reach them. If a name were listed twice, find would return the earlier entry, because that entry
// takes the earlier slot along the probe chain.
constexpr Keyword keywords[] = {
    {"stylesheet", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"info", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"themedata", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"colorschememapping", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"datastore", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"latentstyles", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"xmlnstbl", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"rsidtbl", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"generator", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"filetbl", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"revtbl", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"pgdsctbl", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"userprops", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"docvar", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"template", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"mmathPr", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"ftnsep", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"ftnsepc", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"ftncn", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"aftnsep", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"aftnsepc", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"aftncn", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
        {"wgrffmtfilter", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"passwordhash", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"protusertbl", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"background", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"defchp", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"defpap", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"pnseclvl", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"fchars", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"lchars", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"operator", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"title", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"subject", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"author", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"keywords", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"comment", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"doccomm", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"company", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"category", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"manager", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"hlinkbase", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"creatim", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"revtim", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"printim", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"buptim", Kw::Keep, static_cast<std::uint32_t>(Keep::Document)},
    {"pict", Kw::Keep, static_cast<std::uint32_t>(Keep::Picture)},
    {"macpict", Kw::Keep, static_cast<std::uint32_t>(Keep::Picture)},
    {"wmetafile", Kw::Keep, static_cast<std::uint32_t>(Keep::Picture)},
    {"dibitmap", Kw::Keep, static_cast<std::uint32_t>(Keep::Picture)},
    {"wbitmap", Kw::Keep, static_cast<std::uint32_t>(Keep::Picture)},
    {"pmmetafile", Kw::Keep, static_cast<std::uint32_t>(Keep::Picture)},
    {"shppict", Kw::Keep, static_cast<std::uint32_t>(Keep::Shape)},
    {"shp", Kw::Keep, static_cast<std::uint32_t>(Keep::Shape)},
    {"do", Kw::Keep, static_cast<std::uint32_t>(Keep::Shape)},
    {"nonshppict", Kw::Keep, static_cast<std::uint32_t>(Keep::Fallback)},
    {"object", Kw::Keep, static_cast<std::uint32_t>(Keep::Object)},
    {"footnote", Kw::Keep, static_cast<std::uint32_t>(Keep::Footnote)},
    {"header", Kw::Keep, static_cast<std::uint32_t>(Keep::Header)},
    {"headerl", Kw::Keep, static_cast<std::uint32_t>(Keep::Header)},
    {"headerr", Kw::Keep, static_cast<std::uint32_t>(Keep::Header)},
    {"headerf", Kw::Keep, static_cast<std::uint32_t>(Keep::Header)},
    {"footer", Kw::Keep, static_cast<std::uint32_t>(Keep::Footer)},
    {"footerl", Kw::Keep, static_cast<std::uint32_t>(Keep::Footer)},
    {"footerr", Kw::Keep, static_cast<std::uint32_t>(Keep::Footer)},
    {"footerf", Kw::Keep, static_cast<std::uint32_t>(Keep::Footer)},
    {"annotation", Kw::Keep, static_cast<std::uint32_t>(Keep::Comment)},
    {"atnid", Kw::Keep, static_cast<std::uint32_t>(Keep::Comment)},
    {"atnauthor", Kw::Keep, static_cast<std::uint32_t>(Keep::Comment)},
    {"atndate", Kw::Keep, static_cast<std::uint32_t>(Keep::Comment)},
    {"atnref", Kw::Keep, static_cast<std::uint32_t>(Keep::Comment)},
    {"atnicn", Kw::Keep, static_cast<std::uint32_t>(Keep::Comment)},
    {"atrfstart", Kw::Keep, static_cast<std::uint32_t>(Keep::Comment)},
    {"atrfend", Kw::Keep, static_cast<std::uint32_t>(Keep::Comment)},
    {"bkmkstart", Kw::Keep, static_cast<std::uint32_t>(Keep::Bookmark)},
    {"bkmkend", Kw::Keep, static_cast<std::uint32_t>(Keep::Bookmark)},
    {"xe", Kw::Keep, static_cast<std::uint32_t>(Keep::Index)},
    {"tc", Kw::Keep, static_cast<std::uint32_t>(Keep::Index)},
    {"tcn", Kw::Keep, static_cast<std::uint32_t>(Keep::Index)},
    {"txe", Kw::Keep, static_cast<std::uint32_t>(Keep::Index)},
    {"rxe", Kw::Keep, static_cast<std::uint32_t>(Keep::Index)},
    {"pxe", Kw::Keep, static_cast<std::uint32_t>(Keep::Index)},
    {"objdata", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"objclass", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"objname", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"objalias", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"objsect", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"shpinst", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"shprslt", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"sp", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"sn", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"sv", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"private", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"blipuid", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"picprop", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"pn", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"pntxta", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"pntxtb", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"fontemb", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"fontfile", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"falt", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"panose", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"fname", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"leveltext", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"levelnumbers", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"listname", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"listpicture", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"formfield", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"datafield", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"htmltag", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"mhtmltag", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"nesttableprops", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"dptxbxtext", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"ebcstart", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"ebcend", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"result", Kw::Keep, static_cast<std::uint32_t>(Keep::Other)},
    {"s", Kw::ParaWord, 0},
    {"sb", Kw::ParaWord, 0},
    {"sa", Kw::ParaWord, 0},
    {"sl", Kw::ParaWord, 0},
    {"slmult", Kw::ParaWord, 0},
    {"sbauto", Kw::ParaWord, 0},
    {"saauto", Kw::ParaWord, 0},
    {"keep", Kw::ParaWord, 0},
    {"keepn", Kw::ParaWord, 0},
    {"widctlpar", Kw::ParaWord, 0},
    {"nowidctlpar", Kw::ParaWord, 0},
    {"hyphpar", Kw::ParaWord, 0},
    {"pagebb", Kw::ParaWord, 0},
    {"noline", Kw::ParaWord, 0},
    {"outlinelevel", Kw::ParaWord, 0},
    {"aspalpha", Kw::ParaWord, 0},
    {"aspnum", Kw::ParaWord, 0},
    {"faauto", Kw::ParaWord, 0},
    {"fahang", Kw::ParaWord, 0},
    {"facenter", Kw::ParaWord, 0},
    {"faroman", Kw::ParaWord, 0},
    {"favar", Kw::ParaWord, 0},
    {"fafixed", Kw::ParaWord, 0},
    {"adjustright", Kw::ParaWord, 0},
    {"rtlpar", Kw::ParaWord, 0},
    {"ltrpar", Kw::ParaWord, 0},
    {"tx", Kw::ParaWord, 0},
    {"tb", Kw::ParaWord, 0},
    {"tqr", Kw::ParaWord, 0},
    {"tqc", Kw::ParaWord, 0},
    {"tqdec", Kw::ParaWord, 0},
    {"tldot", Kw::ParaWord, 0},
    {"tlhyph", Kw::ParaWord, 0},
    {"tlul", Kw::ParaWord, 0},
    {"tlth", Kw::ParaWord, 0},
    {"tleq", Kw::ParaWord, 0},
    {"tlmdot", Kw::ParaWord, 0},
    {"brdrt", Kw::ParaWord, 0},
    {"brdrb", Kw::ParaWord, 0},
    {"brdrl", Kw::ParaWord, 0},
    {"brdrr", Kw::ParaWord, 0},
    {"brdrbtw", Kw::ParaWord, 0},
    {"brdrbar", Kw::ParaWord, 0},
    {"box", Kw::ParaWord, 0},
    {"brdrs", Kw::ParaWord, 0},
    {"brdrth", Kw::ParaWord, 0},
    {"brdrsh", Kw::ParaWord, 0},
    {"brdrdb", Kw::ParaWord, 0},
    {"brdrdot", Kw::ParaWord, 0},
    {"brdrdash", Kw::ParaWord, 0},
    {"brdrhair", Kw::ParaWord, 0},
    {"brdrnone", Kw::ParaWord, 0},
    {"brdrw", Kw::ParaWord, 0},
    {"brdrcf", Kw::ParaWord, 0},
    {"brsp", Kw::ParaWord, 0},
    {"shading", Kw::ParaWord, 0},
    {"cbpat", Kw::ParaWord, 0},
    {"cfpat", Kw::ParaWord, 0},
    {"nooverflow", Kw::ParaWord, 0},
    {"nowwrap", Kw::ParaWord, 0},
    {"nosnaplinegrid", Kw::ParaWord, 0},
    {"lisa", Kw::ParaWord, 0},
    {"lisb", Kw::ParaWord, 0},
    {"contextualspace", Kw::ParaWord, 0},
    {"wrapdefault", Kw::ParaWord, 0},
    {"pararsid", Kw::ParaWord, 0},
    {"yts", Kw::ParaWord, 0},
    {"pardirnatural", Kw::ParaWord, 0},
    {"partightenfactor", Kw::ParaWord, 0},
    {"sbys", Kw::ParaWord, 0},
    {"culi", Kw::ParaWord, 0},
    {"curi", Kw::ParaWord, 0},
    {"cufi", Kw::ParaWord, 0},
    {"lnbrkrule", Kw::ParaWord, 0},
    {"nocwrap", Kw::ParaWord, 0},
    {"absw", Kw::ParaWord, 0},
    {"absh", Kw::ParaWord, 0},
    {"phmrg", Kw::ParaWord, 0},
    {"phpg", Kw::ParaWord, 0},
    {"phcol", Kw::ParaWord, 0},
    {"posx", Kw::ParaWord, 0},
    {"posy", Kw::ParaWord, 0},
    {"posxc", Kw::ParaWord, 0},
    {"posxl", Kw::ParaWord, 0},
    {"posxr", Kw::ParaWord, 0},
    {"posnegx", Kw::ParaWord, 0},
    {"posyc", Kw::ParaWord, 0},
    {"posyt", Kw::ParaWord, 0},
    {"pvmrg", Kw::ParaWord, 0},
    {"pvpg", Kw::ParaWord, 0},
    {"pvpara", Kw::ParaWord, 0},
    {"dxfrtext", Kw::ParaWord, 0},
    {"dfrmtxtx", Kw::ParaWord, 0},
    {"dfrmtxty", Kw::ParaWord, 0},
    {"abslock", Kw::ParaWord, 0},
    {"ul", Kw::Underline, 0},
    {"uld", Kw::Underline, 0},
    {"uldash", Kw::Underline, 0},
    {"uldashd", Kw::Underline, 0},
    {"uldashdd", Kw::Underline, 0},
    {"uldb", Kw::Underline, 0},
    {"ulhwave", Kw::Underline, 0},
    {"ulldash", Kw::Underline, 0},
    {"ulth", Kw::Underline, 0},
    {"ulthd", Kw::Underline, 0},
    {"ulthdash", Kw::Underline, 0},
    {"ulthdashd", Kw::Underline, 0},
    {"ulthdashdd", Kw::Underline, 0},
    {"ulthldash", Kw::Underline, 0},
    {"ululdbwave", Kw::Underline, 0},
    {"ulw", Kw::Underline, 0},
    {"ulwave", Kw::Underline, 0},
    {"fonttbl", Kw::FontTable, 0},
    {"colortbl", Kw::ColorTable, 0},
    {"upr", Kw::Upr, 0},
    {"ud", Kw::Ud, 0},
    {"field", Kw::Field, 0},
    {"fldinst", Kw::FieldInstruction, 0},
    {"fldrslt", Kw::FieldResult, 0},
    {"pntext", Kw::ListText, 0},
    {"listtext", Kw::ListText, 0},
    {"listtable", Kw::ListTable, 0},
    {"listoverridetable", Kw::ListTable, 0},
    {"list", Kw::List, 0},
    {"listlevel", Kw::ListLevel, 0},
    {"levelnfc", Kw::LevelFormat, 0},
    {"levelnfcn", Kw::LevelFormat, 0},
    {"listid", Kw::ListId, 0},
    {"listoverride", Kw::ListOverride, 0},
    {"ls", Kw::ListStyle, 0},
    {"ilvl", Kw::ListLevelNumber, 0},
    {"rtf", Kw::Rtf, 0},
    {"ansi", Kw::Ansi, 1252},
    {"mac", Kw::Ansi, 10000},
    {"pc", Kw::Ansi, 437},
    {"pca", Kw::Ansi, 850},
    {"ansicpg", Kw::AnsiCpg, 0},
    {"deff", Kw::Deff, 0},
    {"par", Kw::Par, 0},
    {"page", Kw::Break, 0},
    {"sect", Kw::Break, 0},
    {"column", Kw::Break, 0},
    {"row", Kw::Row, 0},
    {"nestrow", Kw::Row, 1},
    {"cell", Kw::Cell, 0},
    {"nestcell", Kw::Cell, 1},
    {"trowd", Kw::RowDefaults, 0},
    {"cellx", Kw::CellEdge, 0},
    {"intbl", Kw::InTable, 0},
    {"itap", Kw::InTable, 1},
    {"line", Kw::Char, 0x2028},
    {"tab", Kw::Char, '\t'},
    {"emdash", Kw::Char, 0x2014},
    {"endash", Kw::Char, 0x2013},
    {"emspace", Kw::Char, 0x2003},
    {"enspace", Kw::Char, 0x2002},
    {"qmspace", Kw::Char, 0x2005},
    {"bullet", Kw::Char, 0x2022},
    {"lquote", Kw::Char, 0x2018},
    {"rquote", Kw::Char, 0x2019},
    {"ldblquote", Kw::Char, 0x201C},
    {"rdblquote", Kw::Char, 0x201D},
    {"zwj", Kw::Char, 0x200D},
    {"zwnj", Kw::Char, 0x200C},
    {"zwbo", Kw::Char, 0x200B},
    {"zwnbo", Kw::Char, 0x2060},
    {"ltrmark", Kw::Char, 0x200E},
    {"rtlmark", Kw::Char, 0x200F},
    {"chftn", Kw::Chftn, 0},
    {"pard", Kw::Pard, 0},
    {"ql", Kw::Align, static_cast<std::uint32_t>(Alignment::Left)},
    {"qc", Kw::Align, static_cast<std::uint32_t>(Alignment::Center)},
    {"qr", Kw::Align, static_cast<std::uint32_t>(Alignment::Right)},
    {"qj", Kw::Align, static_cast<std::uint32_t>(Alignment::Justified)},
    {"qd", Kw::Align, static_cast<std::uint32_t>(Alignment::Justified)},
    {"qk", Kw::Align, static_cast<std::uint32_t>(Alignment::Justified)},
    {"qt", Kw::Align, static_cast<std::uint32_t>(Alignment::Justified)},
    {"li", Kw::LeftIndent, 0},
    {"lin", Kw::LeftIndent, 0},
    {"ri", Kw::RightIndent, 0},
    {"rin", Kw::RightIndent, 0},
    {"fi", Kw::FirstIndent, 0},
    {"plain", Kw::Plain, 0},
    {"b", Kw::Bold, 0},
    {"i", Kw::Italic, 0},
    {"ulnone", Kw::UnderlineNone, 0},
    {"strike", Kw::Strike, 0},
    {"striked", Kw::Strike, 0},
    {"super", Kw::Super, 0},
    {"sub", Kw::Sub, 0},
    {"nosupersub", Kw::NoSuperSub, 0},
    {"up", Kw::Up, 0},
    {"dn", Kw::Down, 0},
    {"highlight", Kw::Highlight, 0},
    {"cb", Kw::Background, 0},
    {"chcbpat", Kw::Background, 0},
    {"f", Kw::Font, 0},
    {"fs", Kw::FontSize, 0},
    {"cf", Kw::Color, 0},
    {"uc", Kw::Uc, 0},
    {"u", Kw::U, 0},
    {"bin", Kw::Bin, 0},
    {"fcharset", Kw::FontCharset, 0},
    {"cpg", Kw::FontCodePage, 0},
    {"red", Kw::Red, 0},
    {"green", Kw::Green, 0},
    {"blue", Kw::Blue, 0},
};

// Open addressing over the names' first letters and lengths; built by the compiler. A slot is
// small, so that the table stays in the first-level cache: the reader looks up every control word
// it meets, and for a name of up to eight letters one comparison of a slot tells it.
class KeywordTable {
public:
    // Runs during constant evaluation because keywordTable is constexpr. Entries are hashed and
    // placed in array order, so each one either takes its home slot or the first free slot after
    // it.
    constexpr KeywordTable() {
        for (std::size_t index = 0; index < std::size(keywords); ++index) {
            const char* const name = keywords[index].name;
            // std::char_traits<char>::length is usable in a constant expression, which std::strlen
            // is not.
            const std::size_t length = std::char_traits<char>::length(name);
            // Builds the same prefix the reader builds while scanning. Letters past the eighth
            // leave it unchanged. For "par", 0x70 goes in byte 0, 0x61 in byte 1 and 0x72 in byte
            // 2, giving 0x726170.
            std::uint64_t prefix = 0;
            for (std::size_t i = 0; i < length; ++i) {
                prefix = addToPrefix(prefix, i, static_cast<unsigned char>(name[i]));
            }
            // The home slot depends on both the prefix and the length, so long names that share
            // their first eight letters but differ in length usually start in different slots.
            std::size_t slot = slotOf(prefix, length);
            // Linear probing: the search moves to the next slot and wraps from 1023 back to 0
            // through the mask. The loop always ends, because the static_assert below keeps more
            // than half of the slots free.
            while (slots_[slot].length != 0) {
                slot = (slot + 1) & mask;
            }
            // Storing the non-zero length is what marks the slot as taken. The index fits in 16
            // bits because there are fewer than 512 entries.
            slots_[slot] = {prefix, static_cast<std::uint16_t>(index),
                            static_cast<std::uint8_t>(length)};
        }
    }

    // The caller must pass at least `length` readable bytes and a prefix built from those same
    // bytes with addToPrefix. The search walks the probe chain from the home slot and stops at the
    // first empty slot. That is enough, because insertion never passes over an empty slot, so a
    // stored name always lies before the first gap in its chain.
    const Keyword* find(const unsigned char* name, std::size_t length, std::uint64_t prefix) const {
        // A word longer than every known name cannot match, so the probe walk is skipped for it.
        if (length > maxKeywordLength) {
            return nullptr;
        }
        for (std::size_t slot = slotOf(prefix, length); slots_[slot].length != 0;
             slot = (slot + 1) & mask) {
            const Slot& candidate = slots_[slot];
            // For a name of up to eight letters, an equal prefix and an equal length mean an equal
            // name, since each letter occupies its own byte of the prefix.
            if (candidate.prefix == prefix && candidate.length == length) {
                const Keyword& keyword = keywords[candidate.index];
                // Longer names can agree in prefix and length and still differ. For example, an
                // unknown 12-letter word beginning "listover" has the same prefix and length as
                // \listoverride, and only the letters from index 8 on reject it.
                if (length <= prefixLength || sameLetters(name, keyword.name, length)) {
                    return &keyword;
                }
            }
        }
        // An empty slot was reached without a match, so the word is unknown.
        return nullptr;
    }

private:
    // The number of letters packed into a prefix. It must agree with the 8 used in addToPrefix, or
    // long names would be compared wrongly.
    static constexpr std::size_t prefixLength = 8;

    static constexpr std::size_t slotOf(std::uint64_t prefix, std::size_t length) {
        // Multiplies the prefix XOR the length by a 64-bit constant and keeps the top ten bits of
        // the product (64 − 54 = 10), which gives a slot from 0 to 1023. The top bits of a product
        // depend on every bit of the multiplied value, so names that differ only in their later
        // letters still spread out. The unsigned overflow wraps, which is well defined, so this
        // also works in a constant expression.
        return static_cast<std::size_t>(((prefix ^ length) * 0x9E3779B97F4A7C15ULL) >> 54) & mask;
    }

    // The letters past the prefix of a long name.
    static bool sameLetters(const unsigned char* name, const char* known, std::size_t length) {
        // Starts at prefixLength because the prefix comparison has already matched letters 0 to 7.
        // It is called only when the length is over eight, and `known` has exactly `length`
        // letters because its stored length matched.
        for (std::size_t i = prefixLength; i < length; ++i) {
            if (name[i] != static_cast<unsigned char>(known[i])) {
                // The first letter that differs rejects the candidate, and the probe walk in find
                // goes on to the next slot.
                return false;
            }
        }
        return true;
    }

    // Must stay a power of two so that `mask` can wrap slot numbers with a single AND.
    static constexpr std::size_t size = 1024;
    static constexpr std::size_t mask = size - 1;
    // Keeping the table at most half full keeps probe chains short and guarantees that both probe
    // loops meet an empty slot.
    static_assert(std::size(keywords) < size / 2);
    // Every name length that find accepts must fit in the 8-bit length field of a slot.
    static_assert(maxKeywordLength < 256);
    // With the usual 8-byte alignment of std::uint64_t, a slot takes 16 bytes including padding,
    // so the whole table takes 16 KiB.
    struct Slot {
        // The packed first letters, compared as a whole before any letter of the name is read.
        std::uint64_t prefix = 0;
        // Position of the record in `keywords`.
        std::uint16_t index = 0;
        std::uint8_t length = 0; // 0: an empty slot
    };
    // Value-initialised, so every slot starts with length 0 and counts as empty.
    std::array<Slot, size> slots_{};
};

// The one table, built during compilation, so no construction work happens at run time.
constexpr KeywordTable keywordTable;

} // namespace

// Returns a pointer into the static keywords array, which stays valid for the whole run, or
// nullptr for a word that is unknown or longer than maxKeywordLength.
const Keyword* findKeyword(const unsigned char* name, std::size_t length, std::uint64_t prefix) {
    return keywordTable.find(name, length, prefix);
}

} // namespace quillon::rtf
