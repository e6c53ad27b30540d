// Character and paragraph formats, and the runs and paragraphs they make.
#include "core/rtf/RtfParser.h"
#include "core/rtf/RtfTokens.h"

#include <algorithm>
#include <utility>

namespace quillon::rtf {

namespace {

// Kept control words of one format are capped; words past the cap are kept as islands instead.
constexpr std::size_t maxKeptWords = 4096;

// The words that say which script the words after them are for: \rtlch and \ltrch for the
// associated (a...) words, \hich, \loch and \dbch for fonts.
bool isScriptWord(std::string_view name) {
    return name == "rtlch" || name == "ltrch" || name == "hich" || name == "loch" ||
           name == "dbch" || name == "fcs";
}

// Words that may stand several times in one format, each adding to it (tab stops, borders), and
// words whose meaning depends on the script word before them: kept in order, each where it was.
bool isCumulative(std::string_view name) {
    return name.starts_with("tx") || name.starts_with("tq") || name.starts_with("tl") ||
           name.starts_with("brdr") || name == "tb" || name == "box" || name == "brsp" ||
           isScriptWord(name) || name == "f" ||
           (name.size() > 1 && name[0] == 'a' && name != "aspalpha" && name != "aspnum" &&
            name != "adjustright");
}

void mixInto(std::size_t& hash, std::size_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}

// Most formats keep no words: theirs hash without a call.
std::size_t hashOf(std::string_view text) {
    return text.empty() ? 0 : std::hash<std::string_view>()(text);
}

std::string_view wordName(std::string_view word) {
    std::size_t end = 1;
    while (end < word.size() && isLetter(static_cast<unsigned char>(word[end]))) {
        ++end;
    }
    return word.substr(1, end - 1);
}

// Whether `words` hold a \f word.
bool hasFontWord(std::string_view words) {
    for (std::size_t at = words.find("\\f"); at != std::string_view::npos;
         at = words.find("\\f", at + 1)) {
        if (wordName(words.substr(at)) == "f") {
            return true;
        }
    }
    return false;
}

// Whether a \f after `words` is kept with them: after \hich or \dbch, whose font it is, and after
// a \f kept before.
bool keepsFontWord(std::string_view words) {
    const std::size_t last = words.rfind('\\');
    if (last == std::string_view::npos) {
        return false;
    }
    const std::string_view name = wordName(words.substr(last));
    return name == "hich" || name == "dbch" || hasFontWord(words);
}

// A state that holds only what the model holds, in numbers of a usual size, in 63 bits; 0 for
// any other.
std::uint64_t packedState(const CharState& chars) {
    if (!chars.field.empty() || chars.linkTarget || !chars.extra.empty()) {
        return 0;
    }
    std::uint64_t key = 1;
    bool fits = true;
    const auto add = [&key, &fits](int value, int bits) {
        if (value < -1 || value >= (1 << bits) - 1) {
            fits = false; // and value + 1 may not even be an int
            return;
        }
        key = key << bits | static_cast<std::uint64_t>(value + 1);
    };
    add(chars.font, 18);
    add(chars.fontSize, 12);
    add(chars.color, 10);
    add(chars.highlight, 8);
    add(chars.background, 8);
    key = key << 6 | (chars.bold ? 1U : 0U) | (chars.italic ? 2U : 0U) |
          (chars.underline ? 4U : 0U) | (chars.strike ? 8U : 0U) | (chars.superscript ? 16U : 0U) |
          (chars.subscript ? 32U : 0U);
    return fits ? key : 0;
}

} // namespace

bool Parser::onFormatKeyword(const Keyword& keyword, bool hasParam, int param,
                             const unsigned char* start) {
    CharState& chars = cur_.chars;
    switch (keyword.kind) {
    case Kw::Pard:
        cur_.para = ParagraphFormat{};
        cur_.listStyle = 0;
        cur_.listLevel = 0;
        cur_.inTable = false;
        table_.paragraphWords = RawRtf();
        if (cur_.dest == Dest::Text && !cur_.kept) {
            pardInParagraph_ = true;
            startBody();
            if (runs_.empty()) {
                paraStart_ = offset(p_);
                paraStartDepth_ = stack_.size();
            }
        }
        return true;
    case Kw::ParaWord:
        keepParagraphWord(start);
        return true;
    case Kw::ListStyle:
        cur_.listStyle = param;
        keepParagraphWord(start);
        return true;
    case Kw::ListLevelNumber:
        cur_.listLevel = param;
        keepParagraphWord(start);
        return true;
    // The words the model holds are kept with the others too, in the order read: a list's \ls
    // sets indents, and an indent given after it wins.
    case Kw::Align:
        cur_.para.alignment = static_cast<Alignment>(keyword.value);
        keepParagraphWord(start);
        return true;
    case Kw::LeftIndent:
        cur_.para.leftIndentTwips = param;
        keepParagraphWord(start);
        return true;
    case Kw::RightIndent:
        cur_.para.rightIndentTwips = param;
        keepParagraphWord(start);
        return true;
    case Kw::FirstIndent:
        cur_.para.firstLineIndentTwips = param;
        keepParagraphWord(start);
        return true;
    case Kw::Plain: {
        if (cur_.dest == Dest::Text && !cur_.kept && !table_.active) {
            keepUnusedWords();
        }
        RawRtf field = std::move(chars.field);
        std::shared_ptr<const std::string> linkTarget = std::move(chars.linkTarget);
        chars = CharState{};
        chars.field = std::move(field);
        chars.linkTarget = std::move(linkTarget);
        break;
    }
    case Kw::Uc:
        if (hasParam) {
            cur_.uc = std::clamp(param, 0, 16);
        }
        return true;
    case Kw::U:
        skip_ = 0;
        if (hasParam) {
            onUnicodeUnit(param < 0 ? static_cast<std::uint32_t>(param + 65536)
                                    : static_cast<std::uint32_t>(param));
        }
        skip_ = cur_.uc;
        skipPlainFallback();
        return true;
    default:
        return false;
    }
    dirty_ = true;
    return true;
}

// The words that set one property of the characters that follow.
bool Parser::onCharacterWord(Kw kind, bool hasParam, int param, const unsigned char* start) {
    const bool on = !hasParam || param != 0;
    CharState& chars = cur_.chars;
    switch (kind) {
    case Kw::Bold:
        chars.bold = on;
        break;
    case Kw::Italic:
        chars.italic = on;
        break;
    case Kw::Underline:
        chars.underline = on;
        break;
    case Kw::UnderlineNone:
        chars.underline = false;
        break;
    case Kw::Strike:
        chars.strike = on;
        break;
    case Kw::Super:
        chars.superscript = true;
        chars.subscript = false;
        break;
    case Kw::Sub:
        chars.subscript = true;
        chars.superscript = false;
        break;
    case Kw::NoSuperSub:
        chars.superscript = chars.subscript = false;
        break;
    case Kw::Up:
        chars.superscript = !hasParam || param > 0;
        chars.subscript = false;
        break;
    case Kw::Down:
        chars.subscript = !hasParam || param > 0;
        chars.superscript = false;
        break;
    case Kw::Highlight:
        chars.highlight = hasParam ? param : 0;
        break;
    case Kw::Background:
        chars.background = hasParam ? param : 0;
        break;
    case Kw::Font:
        chars.font = hasParam ? param : -1;
        if (cur_.dest == Dest::Text && !cur_.kept && !table_.active && bodyStarted_ &&
            keepsFontWord(chars.extra.view())) {
            // "\hich\f2\dbch\f3\loch\f1": the font of each script, which the run's one font
            // does not tell. Once kept, each later font is kept too, so that the last one the
            // words say is the run's.
            keepWord(chars.extra, start);
        }
        break;
    case Kw::FontSize:
        chars.fontSize = hasParam ? param : 24;
        break;
    case Kw::Color:
        chars.color = hasParam ? param : 0;
        break;
    default:
        return false;
    }
    dirty_ = true;
    return true;
}

// A kept word is written back where \* means nothing: the word alone is kept.
const unsigned char* Parser::withoutStar(const unsigned char* start) const {
    if (p_ - start >= 2 && start[0] == '\\' && start[1] == '*') {
        start += 2;
        while (start < p_ && (*start == ' ' || *start == '\r' || *start == '\n')) {
            ++start;
        }
    }
    return start;
}

void Parser::keepParagraphWord(const unsigned char* start) {
    if (cur_.dest != Dest::Text || cur_.kept) {
        return;
    }
    if (table_.active) {
        // A cell's paragraphs are shown with them; the table's RTF holds them, and what a
        // paragraph keeps no more of is left there.
        if (table_.paragraphWords.view().size() + offset(p_) - offset(start) < maxKeptWords) {
            keepWord(table_.paragraphWords, start);
        }
        return;
    }
    start = withoutStar(start);
    if (!bodyStarted_) {
        doc_.header.prologue.append(reinterpret_cast<const char*>(start),
                                    offset(p_) - offset(start));
        // Said before the first paragraph, they are its words too when no \pard follows: kept
        // with its format, which a writer writes after its own \pard.
    }
    keepWord(cur_.para.extra, start);
}

// Adds the control word at `start` (ending before its delimiter) to `extra`. A word that sets a
// value replaces an earlier word of the same name; tab stops and borders add up.
void Parser::keepWord(RawRtf& extra, const unsigned char* start) {
    start = withoutStar(start);
    const unsigned char* end = p_;
    if (end > start && end[-1] == ' ') {
        --end;
    }
    const std::string_view word(reinterpret_cast<const char*>(start), offset(end) - offset(start));
    const std::string_view name = wordName(word);
    const std::string_view old = extra.view();
    std::string updated;
    updated.reserve(old.size() + word.size());
    if (isCumulative(name)) {
        updated = old;
    } else {
        std::size_t at = 0;
        while (at < old.size()) {
            std::size_t next = old.find('\\', at + 1);
            if (next == std::string_view::npos) {
                next = old.size();
            }
            const std::string_view existing = old.substr(at, next - at);
            if (wordName(existing) != name) {
                updated += existing;
            }
            at = next;
        }
    }
    if (updated.size() + word.size() > maxKeptWords) {
        // Beyond what a format keeps: the word stays where it was, as an island.
        Island island;
        island.rtf.assign(reinterpret_cast<const char*>(start), offset(p_) - offset(start));
        island.label = "RTF";
        island.hidden = true;
        placeIsland(std::move(island), Keep::Other, offset(start), offset(p_));
        return;
    }
    updated += word;
    extra = RawRtf(std::move(updated));
}

void Parser::resolveRun() {
    dirty_ = false;
    unusedWords_.clear(); // the text that follows takes them
    if (runs_.empty() && cur_.listStyle != 0 && !listTextSeen_ && !labelDone_) {
        labelDone_ = true;
        if (isBulletList(cur_.listStyle, cur_.listLevel)) {
            // Writers that leave out \listtext still show a bullet: shown, never written.
            Island label;
            label.label = islandlabels::listLabel;
            label.text = "\u2022\t";
            appendIsland(std::move(label), offset(tokenStart_), offset(tokenStart_));
            dirty_ = false;
        }
    }
    // Most states pack into a number: compared and looked up as that, the state is not read whole
    // right after the words that set it.
    const std::uint64_t key = packedState(cur_.chars);
    if (haveRun_ && (key != 0 ? key == runKey_ : runKey_ == 0 && runChars_ == cur_.chars)) {
        return;
    }
    runKey_ = key;
    if (key == 0) {
        runChars_ = cur_.chars;
    }
    const SharedCharFormat& format = formatOf(cur_.chars, key);
    haveRun_ = true;
    if (!runs_.empty() && !runs_.back().island && runs_.back().format.sameObject(format)) {
        return;
    }
    runs_.push_back(Run{text_.size(), 0, format, nullptr}); // one count taken, on its format
}

const SharedCharFormat& Parser::formatOf(const CharState& chars) {
    return formatOf(chars, packedState(chars));
}

const SharedCharFormat& Parser::formatOf(const CharState& chars, std::uint64_t key) {
    if (key == 0) {
        return resolvedFormatOf(chars);
    }
    if (packedFormats_.empty()) {
        packedFormats_.resize(std::size_t(1) << packedSlotBits_);
    }
    PackedFormat* packed = &packedFormats_[(key * 0x9E3779B97F4A7C15ULL) >> (64 - packedSlotBits_)];
    if (packed->key != key) {
        // A document with more states than slots meets them again and again: the slots grow.
        if (++packedMisses_ > packedFormats_.size() && packedSlotBits_ < maxPackedSlotBits) {
            ++packedSlotBits_;
            packedMisses_ = 0;
            packedFormats_.assign(std::size_t(1) << packedSlotBits_, PackedFormat{});
            packed = &packedFormats_[(key * 0x9E3779B97F4A7C15ULL) >> (64 - packedSlotBits_)];
        }
        *packed = {key, &resolvedFormatOf(chars)};
    }
    return *packed->format;
}

const SharedCharFormat& Parser::resolvedFormatOf(const CharState& chars) {
    if (const SharedCharFormat* const* known = resolved_.find(chars)) {
        return **known;
    }
    const FontEntry* font = findFont(chars.font < 0 ? deff_ : chars.font);
    CharFormat format;
    if (font != nullptr) {
        format.fontFamily = font->name;
    }
    format.charset = font && font->charset >= 0 ? font->charset : 0;
    format.fontSizeHalfPoints = chars.fontSize;
    format.bold = chars.bold;
    format.italic = chars.italic;
    format.underline = chars.underline;
    format.strikeOut = chars.strike;
    format.color = chars.color >= 0 ? colorAt(chars.color) : std::nullopt;
    format.superscript = chars.superscript;
    format.subscript = chars.subscript;
    format.highlight = chars.highlight > 0 ? colorAt(chars.highlight) : std::nullopt;
    format.background = chars.background > 0 ? colorAt(chars.background) : std::nullopt;
    format.linkTarget.assign(chars.link());
    format.field = chars.field;
    format.extra = chars.extra;
    return *resolved_.add(chars, &shared(format));
}

void Parser::forgetResolvedFormats() {
    resolved_.clear();
    std::fill(packedFormats_.begin(), packedFormats_.end(), PackedFormat{});
    haveRun_ = false;
    dirty_ = true;
}

std::size_t Parser::CharStateHash::operator()(const CharState& chars) const {
    std::size_t hash = static_cast<std::size_t>(chars.font);
    const auto mix = [&hash](std::size_t value) { mixInto(hash, value); };
    mix(static_cast<std::size_t>(chars.fontSize));
    mix(static_cast<std::size_t>(chars.color));
    mix(static_cast<std::size_t>(chars.highlight));
    mix(static_cast<std::size_t>(chars.background));
    mix((chars.bold ? 1U : 0U) | (chars.italic ? 2U : 0U) | (chars.underline ? 4U : 0U) |
        (chars.strike ? 8U : 0U) | (chars.superscript ? 16U : 0U) | (chars.subscript ? 32U : 0U));
    mix(std::hash<const std::string*>()(chars.linkTarget.get()));
    mix(hashOf(chars.field.view()));
    mix(hashOf(chars.extra.view()));
    return hash;
}

std::size_t Parser::CharFormatHash::operator()(const CharFormat& format) const {
    std::size_t hash = std::hash<std::string_view>()(format.fontFamily);
    const auto mix = [&hash](std::size_t value) { mixInto(hash, value); };
    mix(static_cast<std::size_t>(format.fontSizeHalfPoints));
    mix(static_cast<std::size_t>(format.charset));
    mix((format.bold ? 1U : 0U) | (format.italic ? 2U : 0U) | (format.underline ? 4U : 0U) |
        (format.strikeOut ? 8U : 0U) | (format.superscript ? 16U : 0U) |
        (format.subscript ? 32U : 0U));
    mix(format.color.value_or(0x1000000));
    mix(format.highlight.value_or(0x1000000));
    mix(format.background.value_or(0x1000000));
    mix(hashOf(format.linkTarget));
    mix(hashOf(format.field.view()));
    mix(hashOf(format.extra.view()));
    return hash;
}

const SharedCharFormat& Parser::shared(const CharFormat& format) {
    auto found = formats_.find(format);
    if (found == formats_.end()) {
        found = formats_.emplace(format, SharedCharFormat(format)).first;
    }
    return found->second;
}

void Parser::appendIsland(Island island, std::size_t begin, std::size_t end) {
    if (pending_) {
        flushPending();
    }
    contentInGroup_ = true;
    if (inFieldBeforeResult()) {
        return;
    }
    lastIslandEnd_ = end;
    if (recording_ != nullptr) {
        recordIsland(begin, end);
    }
    if (!fields_.empty()) {
        fields_.back().resultShown = true;
    }
    Run& run = runs_.emplace_back();
    run.start = text_.size();
    run.length = richchars::islandAnchor.size();
    text_.append(richchars::islandAnchor);
    CharFormat anchor;
    anchor.field = cur_.chars.field;
    anchor.linkTarget = cur_.chars.link();
    run.format = shared(anchor);
    run.island = std::make_shared<const Island>(std::move(island));
    haveRun_ = false;
    dirty_ = true;
}

void Parser::endParagraph(std::size_t end, const ParagraphFormat* formatAtEnd, bool byMark) {
    if (pending_) {
        flushPending();
    }
    contentInGroup_ = true; // a group kept from here on does not hold this paragraph's end
    listTextSeen_ = false;
    labelDone_ = false;
    pardInParagraph_ = false;
    ++paragraphsEnded_;
    if (source_ != nullptr) {
        source_->paragraphEnds.push_back(end);
    }
    Paragraph& paragraph = recording_ == nullptr
                               ? doc_.paragraphs.emplace_back()
                               : recordParagraph(end, formatAtEnd ? *formatAtEnd : cur_.para);
    paragraphBegin_ = end;
    markStart_ = npos;
    paraStart_ = offset(p_);
    paraStartDepth_ = stack_.size();
    paragraph.format = cur_.para;
    // Copied at its size; the buffer stays for the next paragraph.
    paragraph.text.assign(text_.view());
    text_.clear();
    if (runs_.size() <= 64) {
        // Moved into a vector of the exact size: one allocation per paragraph.
        paragraph.runs.assign(std::make_move_iterator(runs_.begin()),
                              std::make_move_iterator(runs_.end()));
        runs_.clear();
    } else {
        paragraph.runs = std::move(runs_);
        runs_ = std::vector<Run>();
        runs_.reserve(64);
    }
    if (byMark && !showsSomething(paragraph)) {
        // Its line is drawn in the format its mark was read in; a mark is in no field, and the
        // words the model does not hold that no text took are an island.
        CharState chars = cur_.chars;
        chars.field = RawRtf();
        chars.linkTarget = nullptr;
        chars.extra = RawRtf();
        paragraph.mark = formatOf(chars);
    }
    haveRun_ = false;
    dirty_ = true;
}

void Parser::startBody(std::size_t at) {
    if (!bodyStarted_) {
        bodyStarted_ = true;
        doc_.header.unicodeSkip = cur_.uc;
        bodyStart_ = at;
        paragraphBegin_ = at;
    }
}

} // namespace quillon::rtf
