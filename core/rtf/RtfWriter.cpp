#include "core/rtf/RtfWriter.h"

#include "core/rtf/RtfOutput.h"
#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace quillon {

namespace {

// Bytes that cannot be copied into RTF text as they are.
constexpr std::array<bool, 256> makeSpecialBytes() {
    std::array<bool, 256> special{};
    for (int c = 0; c < 256; ++c) {
        special[c] = c < 0x20 || c >= 0x80;
    }
    special['\\'] = true;
    special['{'] = true;
    special['}'] = true;
    return special;
}
constexpr std::array<bool, 256> specialBytes = makeSpecialBytes();


// Whether `rtf` ends with a control word that takes what follows as its delimiter.
bool endsWithBareWord(std::string_view rtf) {
    std::size_t i = rtf.size();
    while (i > 0 && rtf[i - 1] >= '0' && rtf[i - 1] <= '9') {
        --i;
    }
    if (i > 0 && rtf[i - 1] == '-') {
        --i;
    }
    const std::size_t lettersEnd = i;
    while (i > 0 && ((rtf[i - 1] >= 'a' && rtf[i - 1] <= 'z') || (rtf[i - 1] >= 'A' && rtf[i - 1] <= 'Z'))) {
        --i;
    }
    if (i == lettersEnd || i == 0 || rtf[i - 1] != '\\') {
        return false;
    }
    std::size_t backslashes = 0;
    while (i > 0 && rtf[i - 1] == '\\') {
        ++backslashes;
        --i;
    }
    return backslashes % 2 == 1;
}

bool isTable(const Run& run) {
    return run.island && !run.island->table.empty();
}

bool endsParagraph(const Run& run) {
    return run.island && run.island->endsParagraph;
}

bool isFootnote(const Run& run) {
    return run.island && run.island->label == islandlabels::footnote;
}

bool needsDelimiterBefore(std::string_view rtf) {
    if (rtf.empty()) {
        return false;
    }
    const char c = rtf[0];
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           c == '-';
}

struct FontKey {
    std::string_view family;
    int charset;
    int number;
};

// The character format in effect where the output has got to.
struct CharState {
    int font = 0;
    int fontSize = 24;
    int color = -1; // -1: automatic, as with no \cf
    int highlight = 0;
    int background = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool superscript = false;
    bool subscript = false;
};

class Writer {
public:
    explicit Writer(const RichDocument& document)
        : document_(document), header_(document.header),
          sourceTables_(!document.header.fontTable.empty()),
          sourceColors_(!document.header.colorTable.empty()) {}

    std::string write();

private:
    struct RunTables {
        int font;
        int color;
        int highlight;
        int background;
    };

    // What the output is sized by.
    struct Extent {
        std::size_t textBytes = 0; // the runs' text and the islands' RTF
        std::size_t runs = 0;
    };

    // The font and colour tables, and each run's entries in them. The document is large, so the
    // same walk measures it.
    Extent collectTables();
    void writeHeader();
    int freeFontNumber();
    int fontNumber(const CharFormat& format);
    int colorIndex(const std::optional<std::uint32_t>& color, std::size_t from = 0);
    void writeParagraphFormat(const ParagraphFormat& format);
    void endParagraphMark(); // \par and a line end
    void nextParagraph(const ParagraphFormat& format, bool ended);
    void writeRuns(const Paragraph& paragraph);
    void writeCharFormat(const CharFormat& format, RunTables tables);
    void writeText(std::string_view text, bool cp1252Bytes);
    void writeCharacter(char32_t character, bool cp1252Bytes);
    void writeEscapedName(std::string_view name);
    void writeRaw(std::string_view rtf);
    bool writeRun(const Run& run, std::string_view text, const Island* footnoteAfter);
    void openField(const RawRtf& field);
    void closeField();
    void control(std::string_view word);
    void control(std::string_view word, int value);
    void unicode(std::uint32_t unit);

    const RichDocument& document_;
    const DocumentHeader& header_;
    const bool sourceTables_; // the fonts are the header's font table, with its numbers
    const bool sourceColors_;
    rtf::RtfOutput out_;
    bool delimit_ = false; // the last thing written was a control word that needs a delimiter
    bool cp1252Bytes_ = true;

    std::vector<FontKey> fonts_;
    std::size_t firstNewFont_ = 0; // fonts_ from here on are not in the header's table
    std::size_t lastFont_ = 0;
    int nextFontNumber_ = 1;
    std::vector<int> sourceFontNumbers_; // sorted: the numbers the header's fonts have
    int noFontNumber_ = 0; // a number no font has: text in the default face with no family
    std::vector<std::optional<std::uint32_t>> colors_; // the colour table, entry 0 first
    std::size_t firstNewColor_ = 0;
    int automaticColor_ = 0; // an entry that is no colour
    bool groupColoured_ = false;
    int unicodeSkip_ = 1; // fallback characters after each \u
    std::size_t lastColor_ = 0;
    std::vector<RunTables> runTables_; // each written run's font and colours, in order
    std::size_t runIndex_ = 0;

    CharState state_;
    RawRtf openField_;      // the field whose result group is open
    CharState fieldOuter_;  // the state outside it
};

int Writer::fontNumber(const CharFormat& format) {
    if (!sourceTables_ && format.fontFamily.empty() && format.charset == 0) {
        return 0;
    }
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
    if (sourceTables_ && format.fontFamily.empty() && format.charset == 0) {
        return noFontNumber_;
    }
    fonts_.push_back({format.fontFamily, format.charset, freeFontNumber()});
    lastFont_ = fonts_.size() - 1;
    return fonts_.back().number;
}

// The next font number from nextFontNumber_ on that no font of the header has.
int Writer::freeFontNumber() {
    while (std::binary_search(sourceFontNumbers_.begin(), sourceFontNumbers_.end(),
                              nextFontNumber_)) {
        ++nextFontNumber_;
    }
    return nextFontNumber_++;
}

// The index of `color` in the colour table from entry `from` on; added when it is not there.
int Writer::colorIndex(const std::optional<std::uint32_t>& color, std::size_t from) {
    const std::optional<std::uint32_t> wanted =
        color ? std::optional<std::uint32_t>(*color & 0xFFFFFF) : std::nullopt;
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

Writer::Extent Writer::collectTables() {
    if (sourceTables_) {
        int highest = -1;
        for (const FontDefinition& font : header_.fonts) {
            fonts_.push_back({font.family, font.charset, font.number});
            sourceFontNumbers_.push_back(font.number);
            highest = std::max(highest, font.number);
        }
        std::sort(sourceFontNumbers_.begin(), sourceFontNumbers_.end());
        // New numbers follow the highest, unless that leaves no room: then the gaps are used.
        nextFontNumber_ = highest < std::numeric_limits<int>::max() / 2 ? highest + 1 : 0;
        noFontNumber_ = freeFontNumber();
        state_.font = header_.defaultFont;
    }
    firstNewFont_ = fonts_.size();
    if (sourceColors_) {
        colors_ = header_.colors;
    } else {
        colors_.push_back(std::nullopt);
    }
    firstNewColor_ = colors_.size();
    bool coloured = false;
    bool automaticAfterColor = false;
    Extent extent;
    for (const Paragraph& paragraph : document_.paragraphs) {
        extent.runs += paragraph.runs.size();
    }
    runTables_.reserve(extent.runs);
    for (const Paragraph& paragraph : document_.paragraphs) {
        for (const Run& run : paragraph.runs) {
            extent.textBytes += run.island ? run.island->rtf.size() : run.length;
            if (run.length != 0 && !run.island) {
                const CharFormat& format = run.format;
                const int font = fontNumber(format);
                // Automatic colour is no \cf at all, or an empty entry after a \plain.
                const int color = format.color ? colorIndex(format.color) : -1;
                coloured = coloured || color >= 0;
                automaticAfterColor = automaticAfterColor || (coloured && color < 0);
                // Highlight and background 0 mean none.
                const int highlight = format.highlight ? colorIndex(format.highlight, 1) : 0;
                const int background = format.background ? colorIndex(format.background, 1) : 0;
                runTables_.push_back({font, color, highlight, background});
            }
        }
    }
    if (automaticAfterColor) {
        if (sourceColors_ && std::find(colors_.begin(), colors_.end(), std::nullopt) == colors_.end()) {
            // The table read has no empty entry, and one added would change it: coloured runs
            // are written in groups instead, so that the colour ends with them.
            groupColoured_ = true;
        } else {
            automaticColor_ = colorIndex(std::nullopt);
        }
    }
    return extent;
}

void Writer::control(std::string_view word) {
    char* const at = out_.room(word.size() + 1);
    at[0] = '\\';
    std::memcpy(at + 1, word.data(), word.size());
    out_.commit(at + 1 + word.size());
    delimit_ = true;
}

void Writer::control(std::string_view word, int value) {
    constexpr std::size_t maxDigits = 11; // "-2147483648"
    char* const at = out_.room(1 + word.size() + maxDigits);
    at[0] = '\\';
    std::memcpy(at + 1, word.data(), word.size());
    char* const digits = at + 1 + word.size();
    out_.commit(std::to_chars(digits, digits + maxDigits, value).ptr);
    delimit_ = true;
}

void Writer::unicode(std::uint32_t unit) {
    constexpr std::size_t maxSkip = 16;
    const auto skip = std::min(static_cast<std::size_t>(unicodeSkip_), maxSkip);
    char* const at = out_.room(2 + 6 + skip);
    at[0] = '\\';
    at[1] = 'u';
    const int value = unit < 0x8000 ? static_cast<int>(unit) : static_cast<int>(unit) - 0x10000;
    char* const end = std::to_chars(at + 2, at + 8, value).ptr;
    std::memset(end, '?', skip);
    out_.commit(end + skip);
    delimit_ = skip == 0;
}

void Writer::writeRaw(std::string_view rtf) {
    if (rtf.empty()) {
        return;
    }
    if (delimit_ && needsDelimiterBefore(rtf)) {
        out_ += ' ';
    }
    out_.append(rtf);
    delimit_ = endsWithBareWord(rtf);
}

void Writer::writeEscapedName(std::string_view name) {
    std::size_t index = 0;
    while (index < name.size()) {
        const auto byte = static_cast<unsigned char>(name[index]);
        if (byte == ';') {
            out_ += "\\'3b";
            ++index;
            continue;
        }
        if (!specialBytes[byte]) {
            if (delimit_) {
                out_ += ' ';
                delimit_ = false;
            }
            out_ += static_cast<char>(byte);
            ++index;
            continue;
        }
        writeCharacter(decodeUtf8(name, index), false);
    }
}

void Writer::endParagraphMark() {
    if (state_.superscript || state_.subscript) {
        // Some readers take a paragraph mark in superscript for no paragraph end, and lose the
        // text before it.
        control("nosupersub");
        state_.superscript = state_.subscript = false;
    }
    control("par");
    out_ += '\n';
    delimit_ = false;
}

void Writer::writeParagraphFormat(const ParagraphFormat& format) {
    control("pard");
    switch (format.alignment) {
    case Alignment::Left:
        break;
    case Alignment::Center:
        control("qc");
        break;
    case Alignment::Right:
        control("qr");
        break;
    case Alignment::Justified:
        control("qj");
        break;
    }
    if (format.leftIndentTwips != 0) {
        control("li", format.leftIndentTwips);
    }
    if (format.rightIndentTwips != 0) {
        control("ri", format.rightIndentTwips);
    }
    if (format.firstLineIndentTwips != 0) {
        control("fi", format.firstLineIndentTwips);
    }
    writeRaw(format.extra.view());
}

void Writer::writeCharFormat(const CharFormat& format, RunTables tables) {
    CharState& s = state_;
    if (tables.font != s.font) {
        control("f", tables.font);
        s.font = tables.font;
    }
    if (format.fontSizeHalfPoints != s.fontSize) {
        control("fs", format.fontSizeHalfPoints);
        s.fontSize = format.fontSizeHalfPoints;
    }
    if (format.bold != s.bold) {
        format.bold ? control("b") : control("b", 0);
        s.bold = format.bold;
    }
    if (format.italic != s.italic) {
        format.italic ? control("i") : control("i", 0);
        s.italic = format.italic;
    }
    if (format.underline != s.underline) {
        format.underline ? control("ul") : control("ulnone");
        s.underline = format.underline;
    }
    if (format.strikeOut != s.strike) {
        format.strikeOut ? control("strike") : control("strike", 0);
        s.strike = format.strikeOut;
    }
    if (format.superscript != s.superscript || format.subscript != s.subscript) {
        format.superscript ? control("super") : format.subscript ? control("sub") : control("nosupersub");
        s.superscript = format.superscript;
        s.subscript = format.subscript && !format.superscript;
    }
    if (tables.color != s.color) {
        control("cf", tables.color >= 0 ? tables.color : automaticColor_);
        s.color = tables.color;
    }
    if (tables.highlight != s.highlight) {
        control("highlight", tables.highlight);
        s.highlight = tables.highlight;
    }
    if (tables.background != s.background) {
        control("chcbpat", tables.background);
        s.background = tables.background;
    }
}

void Writer::writeCharacter(char32_t character, bool cp1252Bytes) {
    switch (character) {
    case '\\':
        out_ += "\\\\";
        delimit_ = false;
        return;
    case '{':
        out_ += "\\{";
        delimit_ = false;
        return;
    case '}':
        out_ += "\\}";
        delimit_ = false;
        return;
    case '\t':
        control("tab");
        return;
    case 0x2028:
        control("line");
        return;
    case 0x00A0:
        out_ += "\\~";
        delimit_ = false;
        return;
    case 0x00AD:
        out_ += "\\-";
        delimit_ = false;
        return;
    case 0x2011:
        out_ += "\\_";
        delimit_ = false;
        return;
    default:
        break;
    }
    if (cp1252Bytes) {
        if (const std::optional<unsigned char> found =
                CodePage::windows1252().encodeByte(character);
            found && *found >= 0x80) {
            const unsigned char byte = *found;
            static constexpr char hex[] = "0123456789abcdef";
            char* const at = out_.room(4);
            at[0] = '\\';
            at[1] = '\'';
            at[2] = hex[byte >> 4];
            at[3] = hex[byte & 0xF];
            out_.commit(at + 4);
            delimit_ = false;
            return;
        }
    }
    if (character >= 0x10000) {
        const char32_t offset = character - 0x10000;
        unicode(0xD800 + (offset >> 10));
        unicode(0xDC00 + (offset & 0x3FF));
        return;
    }
    unicode(character);
}

void Writer::writeText(std::string_view text, bool cp1252Bytes) {
    constexpr ScanStops plainAsciiEnds{
        .nonAscii = true, .controls = true, .first = '\\', .second = '{', .third = '}'};
    constexpr std::size_t overrun = 16; // copyToStop may write this much past what it copies
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p != end) {
        if (!specialBytes[static_cast<unsigned char>(*p)]) {
            if (delimit_) {
                out_ += ' ';
                delimit_ = false;
            }
            // Scanned and copied in one pass.
            char* const at = out_.room(static_cast<std::size_t>(end - p) + overrun);
            const char* const stop = copyToStop<plainAsciiEnds>(p, end, at);
            out_.commit(at + (stop - p));
            p = stop;
            if (p == end) {
                break;
            }
        }
        auto index = static_cast<std::size_t>(p - begin);
        writeCharacter(decodeUtf8(text, index), cp1252Bytes);
        p = begin + index;
    }
}

void Writer::openField(const RawRtf& field) {
    out_ += "{\\field";
    delimit_ = true;
    writeRaw(field.view());
    out_ += "{\\fldrslt";
    delimit_ = true;
    openField_ = field;
    fieldOuter_ = state_;
}

void Writer::closeField() {
    if (openField_.empty()) {
        return;
    }
    out_ += "}}";
    delimit_ = false;
    openField_ = RawRtf();
    state_ = fieldOuter_;
}

// Writes a run. `footnoteAfter` is the footnote that follows a run of text directly: when the
// run is written as a group of its own, the footnote goes inside it, as word processors write a
// footnote's own mark and as some readers need to keep that mark (true when it was written).
bool Writer::writeRun(const Run& run, std::string_view text, const Island* footnoteAfter) {
    if (text.empty()) {
        return false;
    }
    if (!(run.format->field == openField_)) {
        closeField();
        if (!run.format->field.empty()) {
            openField(run.format->field);
        }
    }
    if (run.island) {
        const std::string_view rtf = run.island->rtf;
        writeRaw(rtf);
        if (!rtf.empty() && rtf.front() != '{') {
            // Not a group: what it set stays set. Back to the plain format.
            control("plain");
            state_ = CharState{};
            state_.font = sourceTables_ ? header_.defaultFont : 0;
        }
        return false;
    }
    const RunTables tables = runTables_[runIndex_++];
    const bool cp1252Bytes = cp1252Bytes_ && run.format->charset == 0;
    const bool group = !run.format->extra.empty() || (groupColoured_ && tables.color >= 0);
    if (!group) {
        writeCharFormat(run.format, tables);
        writeText(text, cp1252Bytes);
        return false;
    }
    const CharState outside = state_;
    if (groupColoured_) {
        out_ += '{';
        delimit_ = false;
        writeCharFormat(run.format, tables);
    } else {
        writeCharFormat(run.format, tables);
        out_ += '{';
        delimit_ = false;
    }
    writeRaw(run.format->extra.view());
    writeText(text, cp1252Bytes);
    if (footnoteAfter != nullptr) {
        writeRaw(footnoteAfter->rtf);
    }
    out_ += '}';
    delimit_ = false;
    if (groupColoured_) {
        state_ = outside;
    }
    return footnoteAfter != nullptr;
}

void Writer::writeHeader() {
    out_ += "{\\rtf1\\ansi";
    control("ansicpg", header_.codePage);
    control("deff", sourceTables_ ? header_.defaultFont : 0);
    control("uc", unicodeSkip_);
    if (sourceTables_) {
        std::string_view table = header_.fontTable;
        table.remove_suffix(1); // its closing brace
        out_.append(table);
        delimit_ = endsWithBareWord(table);
    } else if (!fonts_.empty()) {
        out_ += "{\\fonttbl";
        delimit_ = false;
    }
    if (sourceTables_ || !fonts_.empty()) {
        for (std::size_t i = firstNewFont_; i < fonts_.size(); ++i) {
            out_ += '{';
            control("f", fonts_[i].number);
            control("fnil");
            control("fcharset", fonts_[i].charset);
            out_ += ' ';
            delimit_ = false;
            writeEscapedName(fonts_[i].family);
            out_ += ";}";
        }
        out_ += '}';
        delimit_ = false;
    }
    if (sourceColors_) {
        std::string_view table = header_.colorTable;
        table.remove_suffix(1);
        out_.append(table);
        delimit_ = endsWithBareWord(table);
        if (firstNewColor_ < colors_.size()) {
            const std::size_t last = table.find_last_not_of(" \r\n");
            if (last != std::string_view::npos && table[last] != ';') {
                out_ += ';';
                delimit_ = false;
            }
        }
    } else if (colors_.size() > 1) {
        out_ += "{\\colortbl;";
        delimit_ = false;
    }
    if (sourceColors_ || colors_.size() > 1) {
        for (std::size_t i = firstNewColor_; i < colors_.size(); ++i) {
            if (const std::optional<std::uint32_t> rgb = colors_[i]) {
                control("red", static_cast<int>((*rgb >> 16) & 0xFF));
                control("green", static_cast<int>((*rgb >> 8) & 0xFF));
                control("blue", static_cast<int>(*rgb & 0xFF));
            }
            out_ += ';';
            delimit_ = false;
        }
        out_ += '}';
        delimit_ = false;
    }
    writeRaw(header_.prologue);
    out_ += '\n';
    delimit_ = false;
}

// Ends the paragraph written so far, unless an island's RTF ended it, and starts the next one.
void Writer::nextParagraph(const ParagraphFormat& format, bool ended) {
    if (ended) {
        out_ += '\n';
        delimit_ = false;
    } else {
        endParagraphMark();
    }
    writeParagraphFormat(format);
}

void Writer::writeRuns(const Paragraph& paragraph) {
    const std::vector<Run>& runs = paragraph.runs;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (isTable(runs[r]) && std::any_of(runs.begin(), runs.begin() + std::ptrdiff_t(r),
                                            [](const Run& before) { return !before.island; })) {
            // Text joined to a table by an edit: a table starts a paragraph of its own.
            closeField();
            nextParagraph(paragraph.format, false);
        } else if (r > 0 && endsParagraph(runs[r - 1])) {
            // What follows an island that ended the paragraph starts the next one.
            closeField();
            nextParagraph(paragraph.format, true);
        }
        const Run* next = r + 1 < runs.size() ? &runs[r + 1] : nullptr;
        const bool footnoteNext = !runs[r].island && next != nullptr && isFootnote(*next) &&
                                  next->format->field == runs[r].format->field;
        if (writeRun(runs[r], paragraph.textOf(runs[r]),
                     footnoteNext ? next->island.get() : nullptr)) {
            ++r;
        }
    }
}

std::string Writer::write() {
    cp1252Bytes_ = header_.codePage == 1252;
    unicodeSkip_ = std::clamp(header_.unicodeSkip, 0, 16);
    const Extent extent = collectTables();
    const std::size_t textSize = extent.textBytes + header_.fontTable.size() +
                                 header_.colorTable.size() + header_.prologue.size();
    const std::size_t runCount = extent.runs;
    out_.reserve(textSize + textSize / 4 + runCount * 48 + document_.paragraphs.size() * 24 +
                 fonts_.size() * 64 + colors_.size() * 32 + 256);
    writeHeader();

    const std::vector<Paragraph>& paragraphs = document_.paragraphs;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const Paragraph& paragraph = paragraphs[i];
        if (i == 0) {
            writeParagraphFormat(paragraph.format);
        } else {
            // A field goes on over the paragraph end when the next paragraph starts in it.
            if (!openField_.empty() &&
                (paragraph.runs.empty() || !(paragraph.runs.front().format->field == openField_))) {
                closeField();
            }
            const std::vector<Run>& before = paragraphs[i - 1].runs;
            nextParagraph(paragraph.format, !before.empty() && endsParagraph(before.back()));
        }
        writeRuns(paragraph);
    }
    closeField();
    out_ += "}\n";
    return out_.take();
}

} // namespace

std::string writeRtf(const RichDocument& document) {
    Writer writer(document);
    return writer.write();
}

} // namespace quillon
