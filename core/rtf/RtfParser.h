#pragma once

// The RTF reader's inner class. Its work is spread over files by job:
//   RtfParser.cpp        the main loop, control words and symbols, groups
//   RtfTextDecoding.cpp  bytes, \'hh and \uN to UTF-8 through the current code page
//   RtfTables.cpp        the font, colour and list tables
//   RtfRuns.cpp          character and paragraph formats, runs and paragraphs
//   RtfIslands.cpp       what is kept as read: destinations, fields, tables, the header
#include "core/rtf/RecentValues.h"
#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfKeywords.h"
#include "core/rtf/RtfRecording.h"
#include "core/rtf/RtfSource.h"
#include "core/rtf/RtfTextBuffer.h"
#include "core/rtf/RtfTokens.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {
class CodePage;
}

namespace quillon::rtf {

// Groups nested deeper than this are kept whole without being read, so the state stack never
// grows past it.
constexpr std::size_t maxGroupDepth = 8192;

enum class Dest : std::uint8_t { Text, FontTable, ColorTable, Upr, ListTable, Label };

struct State {
    CharState chars;
    ParagraphFormat para;
    int uc = 1;
    Dest dest = Dest::Text;
    Dest uprOuter = Dest::Text;     // in \upr: the destination a \ud group returns to
    int listStyle = 0;              // \ls: the list override the paragraph belongs to; 0 = none
    int listLevel = 0;              // \ilvl
    bool inTable = false;           // \intbl
    bool kept = false;              // inside a group that is kept whole: nothing in it is an island
    std::size_t groupOpen = 0;      // offset of this group's '{'
    std::size_t prologueAtOpen = 0; // size of the header's prologue when this group opened
};

// A list of the list table: the number format (\levelnfc) of each level.
struct ListDefinition {
    int id = 0;
    std::vector<int> levelFormats;
};

struct FontEntry {
    int number = 0;
    std::string name;
    int charset = -1; // -1: none given
    int codePage = 0; // \cpg; 0: none given
    bool nameDone = false;
    bool nameFull = false;
};

// A group kept as read while its content is also read (font, colour and list tables, list labels,
// fields inside the result of another field).
enum class Kept : std::uint8_t { Island, FontTable, ColorTable, Label, Field };
struct KeptGroup {
    std::size_t depth; // stack size inside the group
    std::size_t start; // offset of its '{'
    Keep keep;
    Kept what;
    bool openBrace; // it started after other content of its group: "{" goes before its RTF
};

// A \field group being read.
struct FieldGroup {
    std::size_t depth;        // stack size inside the field's group
    std::size_t start;        // offset of its '{'
    std::size_t afterWord;    // offset just past "\field"
    bool openBrace = false;   // it started after other content of its group
    bool hasResult = false;   // a \fldrslt group opened
    bool resultShown = false; // the result gave text or islands
};

// A table being read: from the start of its first row's paragraph to the last \row.
struct TableInProgress {
    bool active = false;
    std::size_t start = 0;   // offset where its RTF starts
    std::size_t depth = 0;   // stack size at its start; it ends at that depth
    std::size_t end = 0;     // offset just past the last complete row
    bool rowEnded = false;   // a \row read and nothing of a further row yet
    bool endPending = false; // the last \row was inside a group not yet closed
    std::vector<TableRow> rows;
    TableRow row;
    std::string cell;
    Paragraph cellParagraph;               // the cell's paragraph being read
    std::vector<Paragraph> cellParagraphs; // the cell's paragraphs before it
    std::vector<CellBytes> runBytes;       // of the paragraph being read (TableCell::runBytes)
    std::vector<std::vector<CellBytes>> cellRunBytes;
    std::vector<CellBytes> cellMarks;
    bool cellLocked = false;  // the cell holds a nested table or a note: not edited as text
    RawRtf paragraphWords;    // paragraph words said in the table since its \pard
    std::size_t rowBegin = 0; // offsets where the row and the cell being read began
    std::size_t cellBegin = 0;
    std::vector<int> edges;    // \cellx of the row being read
    std::size_t rowsAtEnd = 0; // rows complete at `end`
    int footnotesAtStart = 0;  // footnote marks counted before `start` and before `end`
    int footnotesAtEnd = 0;
    ParagraphFormat paragraph; // the format of the paragraph the table is anchored in
};

class Parser {
public:
    // `source`, when given, is told where the header and each paragraph stood in the input (not
    // its bytes). `recording`, when given, is filled for the stretches it names, and the document
    // read holds only the paragraphs it recorded.
    explicit Parser(std::string_view input, RtfSource* source = nullptr,
                    Recording* recording = nullptr);
    RichDocument read();
    // After read(): whether the input may end inside the data of a \binN. When it does not, no
    // \bin was cut short, and the input need not be scanned for one.
    bool mayEndInBinary() const { return mayEndInBinary_; }

private:
    // RtfParser.cpp
    void readTokens();
    void parseControl();
    // A control word as read.
    struct Word {
        const unsigned char* start = nullptr; // its backslash
        const Keyword* keyword = nullptr;     // nullptr: a word the reader does not know
        bool hasParam = false;
        std::int64_t value = 0;
        int param = 0; // `value` within int
    };
    // The word whose name starts at p_, which goes past it and its delimiter. Inline: a document
    // has a word every dozen bytes.
    Word scanWord(const unsigned char* start) {
        const unsigned char* const name = p_;
        std::uint64_t prefix = 0;
        const unsigned char* p = scanLetters(p_, end_, prefix);
        const auto nameLength = static_cast<std::size_t>(p - name);
        Word word;
        word.start = start;
        word.value = parseNumber(p, end_, word.hasParam);
        if (p < end_ && *p == ' ') {
            ++p;
        }
        p_ = p;
        word.param = static_cast<int>(std::clamp<std::int64_t>(
            word.value, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
        word.keyword = findKeyword(name, nameLength, prefix);
        return word;
    }
    void onWord(const Word& word);
    void onKeyword(const Keyword& keyword, bool hasParam, int param, const unsigned char* start);
    void onUnknownWord(const unsigned char* start);
    void onControlSymbol(unsigned char symbol);
    bool openGroup();  // false when the document ended
    bool closeGroup(); // false when the document ended
    bool peekUd() const;
    std::size_t offset(const unsigned char* p) const {
        return static_cast<std::size_t>(p - begin_);
    }
    // findGroupEnd() from p_, noting a group that runs to the end of the input.
    const unsigned char* findCurrentGroupEnd();

    // RtfTextDecoding.cpp
    void onPlain(const unsigned char* text, std::size_t length);
    void onByte(unsigned char byte);
    void onUnicodeUnit(std::uint32_t unit);
    // `padded`: the text's memory may be read TextBuffer::padding bytes from its start.
    void emitText(const char* text, std::size_t length, bool padded = false);
    void emitChar(char32_t character);
    // Adds text to the run being read; `padded` as for emitText().
    void appendToRun(const char* text, std::size_t length, bool padded = false) {
        if (padded || readableAhead(text)) {
            text_.appendPadded(text, length);
        } else {
            text_.append(text, length);
        }
        runs_.back().length += length;
    }
    void appendCharToRun(char32_t character) {
        runs_.back().length += text_.appendCharacter(character);
    }
    void skipPlainFallback();
    // Whether the text that comes is more of the run being read, with nothing else to do for it.
    bool takesTextOn() const {
        return !pending_ && skip_ == 0 && !dirty_ && !starred_ && cur_.dest == Dest::Text &&
               !cur_.kept && !table_.active && bodyStarted_ && fields_.empty() &&
               recording_ == nullptr;
    }
    // While takesTextOn(): reads on as long as the input gives text of the run, and the first
    // token that is something else.
    void readText();
    // Whether `text` lies in the input at least TextBuffer::padding bytes before its end.
    bool readableAhead(const char* text) const {
        const auto* const at = reinterpret_cast<const unsigned char*>(text);
        return at >= begin_ && end_ - at >= std::ptrdiff_t(TextBuffer::padding);
    }
    void flushPending();
    void flushPendingBytes();
    const CodePage* currentCodePage();
    const CodePage* codePageOfFont(const FontEntry* font) const;

    // RtfTables.cpp
    // The kinds onTableKeyword() takes: for any other it returns false.
    static constexpr KindSet tableKinds{
        Kw::FontTable,    Kw::ColorTable,  Kw::ListTable, Kw::Font,         Kw::FontCharset,
        Kw::FontCodePage, Kw::Red,         Kw::Green,     Kw::Blue,         Kw::List,
        Kw::ListLevel,    Kw::LevelFormat, Kw::ListId,    Kw::ListOverride, Kw::ListStyle};
    bool onTableKeyword(const Keyword& keyword, bool hasParam, int param);
    void onTablePlain(const unsigned char* text, std::size_t length);
    void onTableGroupClosed(Dest closing);
    void appendFontName(std::string_view text);
    void finishFontEntry();
    const FontEntry* findFont(int number) const;
    FontEntry* currentFontEntry();
    std::optional<std::uint32_t> colorAt(int index) const;
    bool isBulletList(int style, int level) const;

    // RtfRuns.cpp
    // The kinds onFormatKeyword() takes: for any other it returns false.
    static constexpr KindSet formatKinds{
        Kw::Pard,       Kw::ParaWord,    Kw::ListStyle,   Kw::ListLevelNumber, Kw::Align,
        Kw::LeftIndent, Kw::RightIndent, Kw::FirstIndent, Kw::Plain,           Kw::Uc,
        Kw::U};
    // The kinds onCharacterWord() takes: each sets one property of the characters that follow.
    static constexpr KindSet characterKinds{
        Kw::Bold, Kw::Italic,     Kw::Underline, Kw::UnderlineNone, Kw::Strike,    Kw::Super,
        Kw::Sub,  Kw::NoSuperSub, Kw::Up,        Kw::Down,          Kw::Highlight, Kw::Background,
        Kw::Font, Kw::FontSize,   Kw::Color};
    bool onCharacterWord(Kw kind, bool hasParam, int param, const unsigned char* start);
    bool onFormatKeyword(const Keyword& keyword, bool hasParam, int param,
                         const unsigned char* start);
    void keepParagraphWord(const unsigned char* start);
    const unsigned char* withoutStar(const unsigned char* start) const;
    void keepWord(RawRtf& extra, const unsigned char* start);
    void resolveRun();
    // Ends the paragraph being read; its stretch of the input ends at `end`. `formatAtEnd`, when
    // given, is the paragraph format the input leaves where the paragraph ends, when the
    // paragraph's own is another. `byMark`: a paragraph mark ends it, not the document's end or a
    // break.
    void endParagraph(std::size_t end, const ParagraphFormat* formatAtEnd = nullptr,
                      bool byMark = true);
    // `begin` and `end`: the bytes the island was read from, when they are the input's own.
    void appendIsland(Island island, std::size_t begin, std::size_t end);
    // The body starts with the token at `at` at the latest.
    void startBody(std::size_t at);
    void startBody() { startBody(offset(tokenStart_)); }
    void finishHeader();
    // The last paragraph, ended by the end of the document.
    void endLastParagraph(const State& innermost);

    // RtfParserRecording.cpp
    // The place after the token just read, when text could go there.
    void recordCut();
    void recordText(const char* text, std::size_t length);
    void recordIsland(std::size_t begin, std::size_t end);
    std::uint32_t recordState();
    // Where the paragraph ending at `end` goes: into the recording when it lies in a stretch of
    // it, otherwise a paragraph thrown away.
    Paragraph& recordParagraph(std::size_t end, const ParagraphFormat& formatAtEnd);
    void forgetRecordedFrom(std::size_t offset);

    // RtfIslands.cpp
    void keepDestination(Keep keep, const unsigned char* wordStart);
    void keepWholeGroup(std::size_t start, Keep keep); // the current group from `start` on, skipped
    // `begin` and `end` as for appendIsland().
    void placeIsland(Island island, Keep keep, std::size_t begin, std::size_t end);
    // Joins a shape's fallback picture, starting at `start`, to the island before it.
    bool joinFallback(const Island& fallback, std::size_t start);
    void startKeptGroup(Keep keep, Kept what);
    void finishKeptGroup(const KeptGroup& group);
    void onField();
    void onFieldResult();
    void onFieldClosed(const FieldGroup& field);
    void onTableWord(Kw kind, int param);
    // Ends a table that the content about to come does not belong to; false when the reader goes
    // back to read what follows the table's last row again, and the content is not to be taken.
    bool beforeContent();
    void keepUnusedWords();
    bool headerCodePageOpen() const {
        return !bodyStarted_ && fontTableAt_ == npos && cur_.dest == Dest::Text && !cur_.kept;
    }
    void forgetGroupWordsInPrologue();
    // Inside a field whose result has not begun: what is read there is kept with the field's RTF.
    bool inFieldBeforeResult() const { return !fields_.empty() && !fields_.back().hasResult; }
    bool inFieldOutsideResult() const {
        return inFieldBeforeResult() || (!fields_.empty() && stack_.size() <= fields_.back().depth);
    }
    void startTable();
    void finishTable(std::size_t trigger);
    void rewind();
    void endCell();
    void endRow();
    void appendCellText(std::string_view text, std::size_t since = npos);
    void skippedInCell(std::size_t end);
    void endCellParagraph();
    void closeCellParagraph();
    void onGroupClosedInTable();

    const unsigned char* const begin_;
    const unsigned char* p_;
    const unsigned char* const end_;

    State cur_;
    std::vector<State> stack_;
    bool groupStart_ = false;               // nothing but \* read in this group yet
    bool starred_ = false;                  // \* read at the group's start
    const unsigned char* starAt_ = nullptr; // where that \* is
    bool bodyStarted_ = false;
    // Where the first font and colour tables' groups open: they alone name the fonts and colours.
    std::size_t fontTableAt_ = npos;
    std::size_t colorTableAt_ = npos;
    bool contentInGroup_ = false; // text or an island came out since the current group opened
    bool mayEndInBinary_ = false; // a \bin ran to the end, or a group skipped whole did

    std::vector<FontEntry> fonts_;
    std::unordered_map<int, std::size_t> fontIndex_; // font number -> index in fonts_
    int currentFont_ = -1; // index in fonts_ of the entry the font table is filling
    std::vector<std::optional<std::uint32_t>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;
    int deff_ = 0;
    int docCodePage_ = 1252;

    // The code page of the current font, cached; nullptr when the fonts or the document's code
    // page changed. Text switches between a few fonts: their pages are kept too.
    const CodePage* codePage_ = nullptr;
    int codePageFont_ = std::numeric_limits<int>::min();
    struct FontPage {
        int font = 0;
        const CodePage* page = nullptr; // nullptr: none kept
    };
    std::array<FontPage, 8> fontPages_{};

    RichDocument doc_;
    std::vector<Run> runs_;    // the runs of the paragraph being read
    TextBuffer text_;          // its text
    bool haveRun_ = false;     // the last run takes the text, when !dirty_
    CharState runChars_;       // the state of the last run, when it does not pack (runKey_ == 0)
    std::uint64_t runKey_ = 0; // packedState() of it
    // One shared object for each format the document's runs have: formats of two runs are equal
    // when they are the same object. The map only grows, so that its values stay where they are.
    struct CharFormatHash {
        std::size_t operator()(const CharFormat& format) const;
    };
    std::unordered_map<CharFormat, SharedCharFormat, CharFormatHash> formats_;
    const SharedCharFormat& shared(const CharFormat& format);
    // The formats of the character states met lately, with the font and colour tables as they
    // are: a document has few states, and a state is cheaper to look up than a format.
    struct CharStateHash {
        std::size_t operator()(const CharState& chars) const;
    };
    RecentValues<CharState, const SharedCharFormat*, CharStateHash> resolved_;
    // `key`: packedState(chars).
    const SharedCharFormat& formatOf(const CharState& chars, std::uint64_t key);
    const SharedCharFormat& formatOf(const CharState& chars);
    const SharedCharFormat& resolvedFormatOf(const CharState& chars);
    // Before those, the formats of the states that pack into a number (packedState()): most
    // states do, and a number is found in its slot at once. Made at the first text.
    struct PackedFormat {
        std::uint64_t key = 0; // 0: none
        const SharedCharFormat* format = nullptr;
    };
    static constexpr int maxPackedSlotBits = 14;
    int packedSlotBits_ = 8;
    std::size_t packedMisses_ = 0;
    std::vector<PackedFormat> packedFormats_;
    // The tables a format is made from changed: states are resolved anew.
    void forgetResolvedFormats();
    bool dirty_ = true;

    int skip_ = 0; // \uc fallback characters still to skip
    bool pending_ = false;
    std::size_t pendingSince_ = npos; // where the pending text's first token stands
    char16_t highSurrogate_ = 0;
    unsigned char leadByte_ = 0;
    unsigned char utf8Bytes_[4] = {};
    int utf8Have_ = 0;
    int utf8Need_ = 0;
    int footnotes_ = 0;
    // Character words of the body that no text has taken yet, by the depth of their group.
    struct UnusedWords {
        std::size_t depth;
        std::string words;
    };
    std::vector<UnusedWords> unusedWords_;

    std::vector<ListDefinition> lists_;
    std::unordered_map<int, std::size_t> listById_; // \listid -> index in lists_
    std::unordered_map<int, int> overrides_;        // \ls -> \listid
    int overrideStyle_ = 0;                         // the \listoverride being read
    int overrideList_ = 0;
    bool inOverride_ = false;
    bool listTextSeen_ = false; // the paragraph has its label as \listtext
    bool labelDone_ = false;

    std::vector<KeptGroup> keptGroups_;
    std::string label_; // the text of the list label being read
    std::vector<FieldGroup> fields_;
    TableInProgress table_;
    const unsigned char* tokenStart_ = nullptr; // where the token being read starts
    std::size_t paraStart_ = npos; // where the paragraph being read starts, after \par or \pard
    std::size_t paraStartDepth_ = 0;
    std::size_t rewindTo_ = npos; // set when the reader is to go back there
    std::size_t tablesFrom_ = 0;  // no table starts before this offset (read again in \par mode)

    // Where the parts of the input stood.
    RtfSource* source_ = nullptr;
    std::size_t bodyStart_ = npos;
    std::size_t paragraphBegin_ = npos; // where the stretch of the paragraph being read starts
    std::size_t markStart_ = npos;      // where the paragraph mark that ends it starts
    std::size_t contentEnd_ = npos;     // where the outer group closes
    bool pardInParagraph_ = false;      // a \pard since the last paragraph ended
    std::size_t paragraphsEnded_ = 0;
    Recording* recording_ = nullptr;
    std::size_t sequenceStart_ = npos;      // where the character being completed started
    std::size_t sequenceEnd_ = npos;        // where the character emitted ends, when not at p_
    Paragraph unrecorded_;                  // a paragraph outside the stretches recorded
    std::size_t firstPieceOfParagraph_ = 0; // the recorded pieces of the paragraph being read
    std::size_t cutsReadFrom_ = 0;          // no places are noted again before this offset
    std::size_t lastIslandEnd_ = 0;         // where the bytes of the last island read end

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

} // namespace quillon::rtf
