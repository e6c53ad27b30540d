#include "core/rtf/RtfParser.h"

#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfScan.h"
#include "core/rtf/RtfTokens.h"
#include "core/text/CodePage.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace quillon {

namespace rtf {

Parser::Parser(std::string_view input, RtfSource* source, Recording* recording)
    : begin_(reinterpret_cast<const unsigned char*>(input.data()))
    , p_(begin_)
    , end_(begin_ + input.size())
    , source_(source)
    , recording_(recording) {}

RichDocument Parser::read() {
    // The caller checked that the input starts with optional white space and "{\rtf".
    while (*p_ != '{') {
        ++p_;
    }
    cur_.groupOpen = offset(p_);
    ++p_; // the outer group; the state stack holds the groups inside it
    groupStart_ = true;
    for (;;) {
        readTokens();
        if (!table_.active) {
            break;
        }
        // The input ended in a table.
        tokenStart_ = end_;
        finishTable(offset(end_));
        if (rewindTo_ == npos) {
            break;
        }
        rewind();
    }
    flushPending();
    // Groups the input left open close with it, innermost first: a table's last entry ends, and
    // kept groups are kept to the end. The last paragraph keeps the format it was read with.
    const State innermost = cur_;
    while (!stack_.empty()) {
        const std::size_t depth = stack_.size();
        const Dest closing = cur_.dest;
        cur_ = std::move(stack_.back());
        stack_.pop_back();
        onTableGroupClosed(closing);
        while (!keptGroups_.empty() && keptGroups_.back().depth >= depth) {
            const KeptGroup group = keptGroups_.back();
            keptGroups_.pop_back();
            finishKeptGroup(group);
        }
    }
    const Dest outer = cur_.dest;
    cur_.dest = Dest::Text;
    onTableGroupClosed(outer);
    endLastParagraph(innermost);
    finishHeader();
    return std::move(doc_);
}

void Parser::endLastParagraph(const State& innermost) {
    cur_.para = innermost.para;
    fields_.clear();
    // Damaged input whose outer group closes before its end (what follows it, readers drop).
    bool closedEarly = false;
    if (contentEnd_ == npos) {
        contentEnd_ = offset(end_); // the outer group never closed
    } else {
        closedEarly = std::any_of(begin_ + contentEnd_ + 1, end_, [](unsigned char c) {
            return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0' && c != '}';
        });
    }
    const ParagraphFormat atEnd = cur_.para;
    // After the last paragraph mark, what holds no text and nothing shown (hidden groups such as
    // the latent styles, or nothing) is not a paragraph a reader shows: text put there is a new
    // paragraph, not one more of whatever list or layout came last.
    const bool nothingShown = std::all_of(runs_.begin(), runs_.end(), [](const Run& run) {
        return run.island && run.island->hidden && run.island->text.empty();
    });
    // So too the paragraph words after it in a document whose outer group closed early, as their
    // paragraph goes on in what readers drop.
    if ((!pardInParagraph_ || closedEarly) && nothingShown && paragraphsEnded_ > 0) {
        cur_.para = ParagraphFormat{};
        if (source_ != nullptr) {
            source_->lastParagraphWithoutFormat = true;
        }
    }
    endParagraph(contentEnd_, &atEnd, false);
}

void Parser::readTokens() {
    while (p_ < end_) {
        tokenStart_ = p_;
        const unsigned char c = *p_;
        switch (byteClasses[c]) {
        case ByteClass::Plain: {
            const unsigned char* const start = p_;
            const unsigned char* p = skipPlainAscii(p_ + 1, end_);
            while (p < end_ && *p == '\t') {
                p = skipPlainAscii(p + 1, end_);
            }
            p_ = p;
            groupStart_ = false;
            if (starred_ && std::string_view(reinterpret_cast<const char*>(start),
                                             static_cast<std::size_t>(p - start))
                                    .find_first_not_of(' ') != std::string_view::npos) {
                starred_ = false; // text after \* : not an ignorable destination
            }
            onPlain(start, static_cast<std::size_t>(p - start));
            if (takesTextOn()) {
                readText();
            }
            break;
        }
        case ByteClass::Backslash:
            parseControl();
            break;
        case ByteClass::Open:
            ++p_;
            if (!openGroup()) {
                p_ = end_;
            }
            break;
        case ByteClass::Close:
            ++p_;
            if (!closeGroup()) {
                contentEnd_ = offset(tokenStart_);
                p_ = end_;
            }
            break;
        case ByteClass::High:
            ++p_;
            groupStart_ = false;
            starred_ = false;
            onByte(c);
            break;
        case ByteClass::Ignored:
            ++p_;
            break;
        }
        if (rewindTo_ != npos) {
            // Back where a table ended, in the state of where it was found to end: no place to
            // note until what is read again gives the state of here.
            rewind();
            continue;
        }
        if (recording_ != nullptr) {
            recordCut();
        }
    }
}

void Parser::parseControl() {
    const unsigned char* const start = p_;
    ++p_; // the backslash
    if (p_ >= end_) {
        return;
    }
    const unsigned char first = *p_;
    if (!isLetter(first)) {
        ++p_;
        if (first == '*') {
            if (groupStart_) {
                starred_ = true;
                starAt_ = start;
            }
            return;
        }
        starred_ = false;
        groupStart_ = false;
        onControlSymbol(first);
        return;
    }
    onWord(scanWord(start));
}

void Parser::onWord(const Word& word) {
    const unsigned char* const start = word.start;
    const Keyword* const keyword = word.keyword;
    const bool hasParam = word.hasParam;
    const std::int64_t value = word.value;
    const int param = word.param;
    if (keyword != nullptr && keyword->kind == Kw::Bin) {
        // Raw bytes: never text, wherever they are.
        if (hasParam) {
            mayEndInBinary_ = mayEndInBinary_ || value > end_ - p_;
            p_ = skipBinary(p_, end_, value);
        }
        groupStart_ = false;
        starred_ = false;
        if (cur_.dest == Dest::Text && !cur_.kept && !table_.active) {
            Island island;
            island.rtf.assign(reinterpret_cast<const char*>(start), offset(p_) - offset(start));
            island.label = "binary data";
            island.hidden = true;
            placeIsland(std::move(island), Keep::Other, offset(start), offset(p_));
        }
        return;
    }
    const bool starred = starred_;
    starred_ = false;
    groupStart_ = false;
    if (starred && keyword == nullptr) {
        // An ignorable destination the reader does not know: kept as it is.
        keepDestination(Keep::Other, starAt_);
        return;
    }
    if (pending_ && leadByte_ + utf8Have_ != 0) {
        flushPendingBytes();
    }
    if (skip_ > 0 && (keyword == nullptr || keyword->kind != Kw::U)) {
        // A control word inside a \u's fallback counts as one fallback character.
        --skip_;
        skippedInCell(offset(p_));
        return;
    }
    if (keyword == nullptr) {
        onUnknownWord(start);
        return;
    }
    if (characterKinds.has(keyword->kind) &&
        (keyword->kind != Kw::Font || cur_.dest != Dest::FontTable)) {
        // The most common words, straight to their handler (a font table's \f names a font).
        onCharacterWord(keyword->kind, hasParam, param, starred ? starAt_ : start);
        return;
    }
    onKeyword(*keyword, hasParam, param, starred ? starAt_ : start);
}

void Parser::onUnknownWord(const unsigned char* start) {
    if (cur_.dest != Dest::Text || cur_.kept || table_.active) {
        return; // inside something kept as read
    }
    if (!bodyStarted_) {
        doc_.header.prologue.append(reinterpret_cast<const char*>(start),
                                    offset(p_) - offset(start));
        return;
    }
    keepWord(cur_.chars.extra, start);
    dirty_ = true;
    // Until text takes it, the word is kept here too, in case nothing ever does.
    const std::size_t depth = stack_.size();
    if (unusedWords_.empty() || unusedWords_.back().depth != depth) {
        unusedWords_.push_back({depth, {}});
    }
    unusedWords_.back().words.append(reinterpret_cast<const char*>(start),
                                     offset(p_) - offset(start));
}

// Words of this group that no text took, about to be forgotten (by \plain, or the group's end):
// kept where they stood, as an island.
void Parser::keepUnusedWords() {
    if (unusedWords_.empty() || unusedWords_.back().depth != stack_.size()) {
        return;
    }
    Island island;
    island.rtf = std::move(unusedWords_.back().words);
    unusedWords_.pop_back();
    island.label = "RTF";
    island.hidden = true;
    // Its words stay where they stood in the input; the island is a copy of them, and stands
    // after the token that forgot them (a \plain, the group's brace).
    placeIsland(std::move(island), Keep::Other, offset(p_), offset(p_));
}

void Parser::onKeyword(const Keyword& keyword, bool hasParam, int param,
                       const unsigned char* start) {
    if ((tableKinds.has(keyword.kind) && onTableKeyword(keyword, hasParam, param)) ||
        (formatKinds.has(keyword.kind) && onFormatKeyword(keyword, hasParam, param, start))) {
        return;
    }
    switch (keyword.kind) {
    case Kw::Keep:
        keepDestination(static_cast<Keep>(keyword.value), start);
        break;
    case Kw::Upr:
        cur_.uprOuter = cur_.dest;
        cur_.dest = Dest::Upr;
        break;
    case Kw::Ansi:
        // The document's code page is set in its header, before the font table; the writer
        // writes one, so words met later (in a table, after the text began) change nothing.
        if (!headerCodePageOpen()) {
            break;
        }
        docCodePage_ = static_cast<int>(keyword.value);
        codePage_ = nullptr;
        break;
    case Kw::AnsiCpg:
        if (!headerCodePageOpen()) {
            break;
        }
        if (hasParam && param > 0 && isSupportedCodePage(param)) {
            docCodePage_ = param;
            codePage_ = nullptr;
        }
        break;
    case Kw::Deff:
        if (hasParam) {
            deff_ = param;
            codePage_ = nullptr;
            forgetResolvedFormats();
        }
        break;
    case Kw::Par:
        if (cur_.dest != Dest::Text || cur_.kept) {
            break;
        }
        if (table_.active && (cur_.inTable || !table_.rowEnded)) {
            endCellParagraph();
            break;
        }
        if (beforeContent()) {
            startBody();
            markStart_ = offset(start);
            endParagraph(offset(p_));
        }
        break;
    case Kw::Break:
        if (cur_.dest != Dest::Text || cur_.kept) {
            break;
        }
        if (table_.active && (cur_.inTable || !table_.rowEnded)) {
            endCellParagraph();
            break;
        }
        if (beforeContent()) {
            startBody();
            Island island;
            island.rtf.assign(reinterpret_cast<const char*>(start), offset(p_) - offset(start));
            island.label = "break";
            island.hidden = true;
            island.endsParagraph = true;
            placeIsland(std::move(island), Keep::Other, offset(start), offset(p_));
            endParagraph(offset(p_), nullptr, false);
        }
        break;
    case Kw::Char:
        emitChar(keyword.value);
        break;
    case Kw::Cell:
    case Kw::Row:
    case Kw::RowDefaults:
    case Kw::CellEdge:
    case Kw::InTable:
        if (cur_.dest == Dest::Text && !cur_.kept) {
            onTableWord(keyword.kind, keyword.kind == Kw::CellEdge ? param
                                      : keyword.kind == Kw::InTable
                                          ? (keyword.value == 1 && hasParam ? param : 1)
                                          : static_cast<int>(keyword.value));
        }
        break;
    case Kw::Chftn:
        if (cur_.dest == Dest::Text && !cur_.kept) {
            if (!beforeContent()) {
                break;
            }
            if (table_.active) {
                table_.cellLocked = true; // its number stands for the note's mark
                appendCellText(std::to_string(++footnotes_));
                break;
            }
            Island island;
            island.rtf.assign(reinterpret_cast<const char*>(start), offset(p_) - offset(start));
            island.label = islandlabels::footnoteMark;
            island.text = std::to_string(++footnotes_);
            placeIsland(std::move(island), Keep::Footnote, offset(start), offset(p_));
        }
        break;
    case Kw::Field:
        onField();
        break;
    case Kw::FieldInstruction:
        if (!fields_.empty() || cur_.kept) {
            // Kept with its field, as the RTF before the field's result.
            const unsigned char* groupEnd = findCurrentGroupEnd();
            p_ = groupEnd != nullptr ? groupEnd - 1 : end_;
        } else {
            keepDestination(Keep::Other, start);
        }
        break;
    case Kw::FieldResult:
        onFieldResult();
        break;
    case Kw::ListText:
        if (cur_.dest == Dest::Text && !cur_.kept && !table_.active) {
            listTextSeen_ = true;
            startBody(contentInGroup_ ? offset(tokenStart_) : cur_.groupOpen);
            startKeptGroup(Keep::Other, Kept::Label);
            cur_.dest = Dest::Label;
            label_.clear();
        }
        break;
    default:
        break; // \rtf, \ud and the words that have no effect
    }
}

void Parser::onControlSymbol(unsigned char symbol) {
    if (symbol == '\'') {
        int value = -1;
        if (p_ < end_ && hexValue(p_[0]) >= 0) {
            if (end_ - p_ >= 2 && hexValue(p_[1]) >= 0) {
                value = hexValue(p_[0]) * 16 + hexValue(p_[1]);
                p_ += 2;
            } else {
                ++p_; // half an escape: dropped
            }
        }
        if (value >= 0) {
            onByte(static_cast<unsigned char>(value));
        }
        return;
    }
    if (pending_ && leadByte_ + utf8Have_ != 0) {
        flushPendingBytes();
    }
    if (skip_ > 0) {
        --skip_;
        skippedInCell(offset(p_));
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}': {
        if (cur_.dest == Dest::Text || cur_.dest == Dest::Label) {
            const char c = static_cast<char>(symbol);
            emitText(&c, 1);
        } else {
            onPlain(&symbol, 1);
        }
        break;
    }
    case '~':
        emitChar(0x00A0);
        break;
    case '-':
        emitChar(0x00AD);
        break;
    case '_':
        emitChar(0x2011);
        break;
    case '\r':
    case '\n':
        if (cur_.dest == Dest::Text && !cur_.kept) {
            if (table_.active && (cur_.inTable || !table_.rowEnded)) {
                endCellParagraph();
                break;
            }
            if (beforeContent()) {
                startBody();
                markStart_ = offset(tokenStart_);
                endParagraph(offset(p_));
            }
        }
        break;
    case '\t':
        emitChar('\t');
        break;
    default:
        break; // \: \| and unknown symbols
    }
}

bool Parser::openGroup() {
    if (pending_ && leadByte_ + utf8Have_ != 0) {
        flushPendingBytes();
    }
    skip_ = 0;
    starred_ = false;
    const std::size_t open = offset(p_ - 1);
    if (stack_.size() >= maxGroupDepth) {
        // Too deep to keep state for: kept whole, without growing memory.
        const unsigned char* groupEnd = findCurrentGroupEnd();
        if (cur_.dest == Dest::Text && !cur_.kept && !table_.active) {
            p_ = groupEnd != nullptr ? groupEnd : end_;
            Island island;
            island.rtf.assign(reinterpret_cast<const char*>(begin_) + open, offset(p_) - open);
            island.label = "RTF";
            island.hidden = true;
            placeIsland(std::move(island), Keep::Other, open, offset(p_));
        } else {
            p_ = groupEnd != nullptr ? groupEnd : end_;
        }
        return groupEnd != nullptr;
    }
    if (cur_.dest == Dest::Upr) {
        // In \upr{ansi}{\*\ud{unicode}}, only the \ud group counts.
        if (!peekUd()) {
            const unsigned char* groupEnd = findCurrentGroupEnd();
            p_ = groupEnd != nullptr ? groupEnd : end_;
            return groupEnd != nullptr;
        }
        stack_.push_back(cur_);
        cur_.dest = cur_.uprOuter;
    } else {
        stack_.push_back(cur_);
    }
    cur_.groupOpen = open;
    cur_.prologueAtOpen = doc_.header.prologue.size();
    groupStart_ = true;
    contentInGroup_ = false;
    return true;
}

const unsigned char* Parser::findCurrentGroupEnd() {
    const unsigned char* end = findGroupEnd(p_, end_);
    mayEndInBinary_ = mayEndInBinary_ || end == nullptr;
    return end;
}

bool Parser::peekUd() const {
    const unsigned char* p = p_;
    auto skipSpace = [&] {
        while (p < end_ && (*p == ' ' || *p == '\r' || *p == '\n')) {
            ++p;
        }
    };
    skipSpace();
    if (end_ - p >= 2 && p[0] == '\\' && p[1] == '*') {
        p += 2;
        skipSpace();
    }
    return end_ - p >= 3 && p[0] == '\\' && p[1] == 'u' && p[2] == 'd' &&
           (end_ - p == 3 || !isLetter(p[3]));
}

bool Parser::closeGroup() {
    if (pending_ && leadByte_ + utf8Have_ != 0) {
        flushPendingBytes();
    }
    skip_ = 0;
    starred_ = false;
    groupStart_ = false;
    if (stack_.empty()) {
        return false; // the outer group closed: the document ends
    }
    const std::size_t depth = stack_.size(); // inside the group that closes
    if (table_.active && depth == table_.depth) {
        // The group the table started in closes: the table ends with it.
        finishTable(offset(tokenStart_));
        if (rewindTo_ != npos) {
            return true; // this brace is read again after what is read again
        }
    }
    const Dest closing = cur_.dest;
    if (pending_) {
        flushPending(); // half a surrogate pair never leaves its group
    }
    keepUnusedWords();
    cur_ = std::move(stack_.back());
    stack_.pop_back();
    contentInGroup_ = true;
    onTableGroupClosed(closing);
    if (!keptGroups_.empty() && keptGroups_.back().depth == depth) {
        const KeptGroup group = keptGroups_.back();
        keptGroups_.pop_back();
        finishKeptGroup(group);
    }
    if (!fields_.empty() && fields_.back().depth == depth) {
        const FieldGroup field = fields_.back();
        fields_.pop_back();
        onFieldClosed(field);
    }
    if (table_.active) {
        onGroupClosedInTable();
    }
    dirty_ = true;
    return true;
}

bool startsAsRtf(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) {
        ++i;
    }
    return bytes.substr(i, 5) == "{\\rtf";
}

} // namespace rtf

namespace {

// Reads `bytes`, telling `source` where its parts stood when it is given. Binary data cut short by
// the end of the file is kept with the length it has, so that what is written back after it is
// not taken for more of it: such input is read mended, and `mended` holds what was read.
std::optional<RichDocument> readMended(std::string_view bytes, RtfSource* source,
                                       std::string& mended) {
    if (!rtf::startsAsRtf(bytes)) {
        return std::nullopt;
    }
    // Only input that the reader saw end in binary data, or in a group it skipped whole, is
    // scanned for that.
    std::optional<RichDocument> document;
    {
        rtf::Parser parser(bytes, source);
        document = parser.read();
        if (!parser.mayEndInBinary()) {
            return document;
        }
    }
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::optional<rtf::TruncatedBinary> cut =
        rtf::findTruncatedBinary(data, data + bytes.size());
    if (!cut) {
        return document;
    }
    document.reset();
    mended.assign(bytes.substr(0, cut->digitsOffset));
    mended += std::to_string(cut->bytesLeft);
    mended.append(bytes.substr(cut->digitsOffset + cut->digitsLength));
    if (source != nullptr) {
        *source = RtfSource{};
    }
    rtf::Parser parser(mended, source);
    return parser.read();
}

} // namespace

bool isRtf(std::string_view bytes) {
    return rtf::startsAsRtf(bytes);
}

std::optional<RichDocument> readRtf(std::string_view bytes) {
    std::string mended;
    return readMended(bytes, nullptr, mended);
}

std::optional<RichDocument> readRtf(std::string bytes, RtfSource& source) {
    source = RtfSource{};
    std::string mended;
    std::optional<RichDocument> document = readMended(bytes, &source, mended);
    if (!document) {
        source = RtfSource{};
        return document;
    }
    source.bytes =
        std::make_shared<const std::string>(mended.empty() ? std::move(bytes) : std::move(mended));
    return document;
}

namespace rtf {

RichDocument readRecording(std::string_view bytes, Recording& recording) {
    Parser parser(bytes, nullptr, &recording);
    return parser.read();
}

} // namespace rtf

} // namespace quillon
