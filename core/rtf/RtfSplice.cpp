// A changed stretch written over its bytes. The paragraphs now and as read are compared as one
// sequence of elements each: a paragraph's text, byte by byte with its run's format (an island
// as its anchor), then its end (\par, or the end of the document) with the paragraph's format.
// The elements alike at the start and at the end of both are kept as their bytes; what lies
// between is the change.
//
// The change is written at one place of the source's bytes, in the state the reader is in there:
// before the bytes of what it replaces (then what they held of state follows it), or after them.
// The hard part is where the kept bytes and the new ones meet. The reader's group depth and state
// there are what the bytes after it expect, so the new text leaves both as it found them (a run of
// another format goes in a group of its own, a paragraph of another format gets its \pard and the
// state's back after it), and of the bytes replaced, what set state (their control words and the
// braces of groups that open or close outside them) stays, so that the bytes after them are read
// in the state they always were. Places inside a field's instruction, a \u's fallback or a kept
// group, and at a group's start (where a destination's word may follow), are never used.
#include "core/rtf/RtfSplice.h"

#include "core/rtf/RtfFreshText.h"
#include "core/rtf/RtfResidue.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <compare>
#include <optional>

namespace quillon::rtf {

namespace {

// A place between two elements: before the element `offset` of paragraph `paragraph`, where a
// paragraph's elements are its text's bytes and, last, its end.
struct Position {
    std::size_t paragraph = 0;
    std::size_t offset = 0;
    auto operator<=>(const Position&) const = default;
};

bool sameIsland(const Island& a, const Island& b) {
    return &a == &b || a == b;
}

bool sameRun(const Run& a, const Run& b) {
    if (a.island || b.island) {
        return a.island && b.island && sameIsland(*a.island, *b.island) && a.format == b.format;
    }
    return a.format == b.format;
}

const Island* endingIsland(const Paragraph& paragraph) {
    if (paragraph.runs.empty() || !paragraph.runs.back().island ||
        !paragraph.runs.back().island->endsParagraph) {
        return nullptr;
    }
    return paragraph.runs.back().island.get();
}

// How many bytes from the start of both texts are alike, run formats and islands included, at a
// character's start.
std::size_t commonPrefix(const Paragraph& a, const Paragraph& b) {
    std::size_t at = 0;
    std::size_t ra = 0;
    std::size_t rb = 0;
    while (ra < a.runs.size() && rb < b.runs.size()) {
        const Run& x = a.runs[ra];
        const Run& y = b.runs[rb];
        if (!sameRun(x, y)) {
            break;
        }
        const std::size_t stop = std::min(x.start + x.length, y.start + y.length);
        const auto differ = std::mismatch(a.text.begin() + std::ptrdiff_t(at),
                                          a.text.begin() + std::ptrdiff_t(stop),
                                          b.text.begin() + std::ptrdiff_t(at));
        at = static_cast<std::size_t>(differ.first - a.text.begin());
        if (at != stop) {
            break;
        }
        ra += at == x.start + x.length ? 1 : 0;
        rb += at == y.start + y.length ? 1 : 0;
    }
    while (at > 0 && ((at < a.text.size() && isUtf8Continuation(a.text[at])) ||
                      (at < b.text.size() && isUtf8Continuation(b.text[at])))) {
        --at;
    }
    return at;
}

// How many bytes from the end of both texts are alike, at most `most`, at a character's start.
std::size_t commonSuffix(const Paragraph& a, const Paragraph& b, std::size_t most) {
    std::size_t alike = 0;
    std::size_t ra = a.runs.size();
    std::size_t rb = b.runs.size();
    while (ra > 0 && rb > 0 && alike < most) {
        const Run& x = a.runs[ra - 1];
        const Run& y = b.runs[rb - 1];
        if (!sameRun(x, y)) {
            break;
        }
        const std::size_t endA = a.text.size() - alike;
        const std::size_t endB = b.text.size() - alike;
        const std::size_t room = std::min({endA - x.start, endB - y.start, most - alike});
        std::size_t same = 0;
        while (same < room && a.text[endA - same - 1] == b.text[endB - same - 1]) {
            ++same;
        }
        alike += same;
        if (same < room) {
            break;
        }
        ra -= a.text.size() - alike == x.start ? 1 : 0;
        rb -= b.text.size() - alike == y.start ? 1 : 0;
    }
    while (alike > 0 && isUtf8Continuation(a.text[a.text.size() - alike])) {
        --alike;
    }
    return alike;
}

// Whether the character at `at` is a table's anchor.
bool isTableAt(const Paragraph& paragraph, std::size_t at) {
    for (const Run& run : paragraph.runs) {
        if (run.start == at) {
            return run.island && !run.island->table.empty();
        }
    }
    return false;
}

// A place in the source's bytes where new text can go, and the state it is read in there.
struct Place {
    std::size_t offset;
    std::uint32_t state;
};

// The bytes between two elements of the source, and the places in them.
struct Gap {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<Place> places;
    bool valid = true;

    // The earliest place that cuts no token, for a stretch of bytes that starts here.
    std::size_t earliest() const {
        std::size_t first = end;
        for (const Place& place : places) {
            first = std::min(first, place.offset);
        }
        return first;
    }
};

class StretchWriter {
public:
    StretchWriter(const ChangedStretch& stretch, std::string_view source,
                  const Recording& recording, DocumentTables& tables, bool cp1252Bytes)
        : stretch_(stretch)
        , source_(source)
        , recording_(recording)
        , tables_(tables)
        , cp1252Bytes_(cp1252Bytes) {}

    bool write(std::string& out);

private:
    const Paragraph& now(std::size_t k) const { return stretch_.now[first_ + k]; }
    const RecordedParagraph& read(std::size_t k) const { return stretch_.read[first_ + k]; }
    bool nowEndsDocument(std::size_t k) const {
        return stretch_.endsDocument && first_ + k + 1 == stretch_.nowCount;
    }
    bool readEndsDocument(std::size_t k) const {
        return stretch_.endsDocument && first_ + k + 1 == stretch_.readCount;
    }
    bool endsAlike(std::size_t kc, std::size_t ks) const;
    void compare();
    Gap gapAt(Position position) const;
    void addPlacesBetween(Gap& gap) const;
    bool fits(const ReadState& state) const;
    std::size_t costAt(const ReadState& state) const;
    // Writes what is new; the bytes kept after it start at `keptFrom`.
    bool writeNew(FreshText& fresh, std::size_t keptFrom) const;
    bool lastParagraphAt(std::size_t offset) const;
    // What of the bytes [from, to) set state; `bytesFollow` as for residueOf().
    std::string residue(std::size_t from, std::size_t to, bool bytesFollow) const;
    bool writeMiddle(RtfWords& words) const;

    const ChangedStretch& stretch_;
    const std::string_view source_;
    const Recording& recording_;
    DocumentTables& tables_;
    const bool cp1252Bytes_;

    // The paragraphs both sides have alike at either end are left out of the middle.
    std::size_t first_ = 0;
    std::size_t nowCount_ = 0;  // paragraphs of the middle now
    std::size_t readCount_ = 0; // ... as read
    std::size_t middleBegin_ = 0;
    std::size_t middleEnd_ = 0;
    // Where the change starts and ends, now and in the source.
    Position nowFrom_, nowTo_, readFrom_, readTo_;
};

bool StretchWriter::endsAlike(std::size_t kc, std::size_t ks) const {
    if (nowEndsDocument(kc) != readEndsDocument(ks) || !(now(kc).format == read(ks).formatAtEnd)) {
        return false;
    }
    // The document's last paragraph takes the format the document ends in only when it shows
    // something, or has a \pard of its own (RtfParser.cpp): its end is kept only when it will.
    if (nowEndsDocument(kc) &&
        (!showsSomething(now(kc)) || !(read(ks).paragraph.format == read(ks).formatAtEnd))) {
        return false;
    }
    const Island* a = endingIsland(now(kc));
    const Island* b = endingIsland(read(ks).paragraph);
    return (a == nullptr) == (b == nullptr) && (a == nullptr || sameIsland(*a, *b));
}

void StretchWriter::compare() {
    nowFrom_ = readFrom_ = Position{};
    while (nowFrom_.paragraph < nowCount_ && readFrom_.paragraph < readCount_) {
        const Paragraph& a = now(nowFrom_.paragraph);
        const Paragraph& b = read(readFrom_.paragraph).paragraph;
        std::size_t alike = commonPrefix(a, b);
        if (alike == a.text.size() && alike == b.text.size() &&
            endsAlike(nowFrom_.paragraph, readFrom_.paragraph)) {
            ++nowFrom_.paragraph;
            ++readFrom_.paragraph;
            continue;
        }
        if (alike == a.text.size() && alike == b.text.size() && endingIsland(a) != nullptr) {
            alike -= a.runs.back().length; // an island that ends its paragraph goes with its end
        }
        nowFrom_.offset = readFrom_.offset = alike;
        break;
    }
    nowTo_ = Position{nowCount_, 0};
    readTo_ = Position{readCount_, 0};
    while (nowTo_.paragraph > 0 && readTo_.paragraph > 0) {
        const std::size_t kc = nowTo_.paragraph - 1;
        const std::size_t ks = readTo_.paragraph - 1;
        const Position nowEnd{kc, now(kc).text.size()};
        const Position readEnd{ks, read(ks).paragraph.text.size()};
        if (nowEnd < nowFrom_ || readEnd < readFrom_ || !endsAlike(kc, ks)) {
            break;
        }
        // Not back past where the alike start ends, on either side.
        const std::size_t mostNow =
            kc == nowFrom_.paragraph ? nowEnd.offset - nowFrom_.offset : nowEnd.offset;
        const std::size_t mostRead =
            ks == readFrom_.paragraph ? readEnd.offset - readFrom_.offset : readEnd.offset;
        const std::size_t alike =
            commonSuffix(now(kc), read(ks).paragraph, std::min(mostNow, mostRead));
        if (alike == nowEnd.offset && alike == readEnd.offset) {
            nowTo_ = Position{kc, 0};
            readTo_ = Position{ks, 0};
            continue;
        }
        if (endingIsland(now(kc)) != nullptr && alike < now(kc).runs.back().length) {
            break; // the end without the island that ended it
        }
        nowTo_ = Position{kc, nowEnd.offset - alike};
        readTo_ = Position{ks, readEnd.offset - alike};
        break;
    }
}

void StretchWriter::addPlacesBetween(Gap& gap) const {
    const auto& cuts = recording_.cuts;
    auto cut =
        std::lower_bound(cuts.begin(), cuts.end(), gap.begin,
                         [](const CutPoint& point, std::size_t at) { return point.offset < at; });
    for (; cut != cuts.end() && cut->offset <= gap.end; ++cut) {
        gap.places.push_back({cut->offset, cut->state});
    }
}

Gap StretchWriter::gapAt(Position position) const {
    Gap gap;
    if (readCount_ == 0) {
        gap.begin = gap.end = middleBegin_;
        addPlacesBetween(gap);
        return gap;
    }
    if (position.paragraph == readCount_) {
        gap.begin = gap.end = read(readCount_ - 1).end;
        addPlacesBetween(gap);
        return gap;
    }
    const RecordedParagraph& paragraph = read(position.paragraph);
    const auto* const pieces = recording_.pieces.data() + paragraph.firstPiece;
    const std::size_t pieceCount = paragraph.pieceEnd - paragraph.firstPiece;
    const std::size_t length = paragraph.paragraph.text.size();
    // The piece that holds text byte `at`.
    const auto pieceAt = [&](std::size_t at) -> const TextPiece* {
        const auto* found = std::upper_bound(
            pieces, pieces + pieceCount, at,
            [](std::size_t value, const TextPiece& piece) { return value < piece.text; });
        if (found == pieces) {
            return nullptr;
        }
        --found;
        return at < found->text + found->length ? found : nullptr;
    };
    const std::size_t offset = position.offset;
    const TextPiece* before = offset > 0 ? pieceAt(offset - 1) : nullptr;
    const TextPiece* after = offset < length ? pieceAt(offset) : nullptr;
    if ((offset > 0 && before == nullptr) || (offset < length && after == nullptr)) {
        gap.valid = false;
        return gap;
    }
    if (before != nullptr && before == after) {
        if (!before->asRead) {
            gap.valid = false; // inside one character's bytes
            return gap;
        }
        gap.begin = gap.end = before->begin + (offset - before->text);
        gap.places.push_back({gap.begin, before->state});
        return gap;
    }
    gap.begin = before != nullptr ? before->end : paragraph.begin;
    gap.end = after != nullptr ? after->begin : paragraph.contentEnd;
    if (gap.end < gap.begin) {
        gap.valid = false;
        return gap;
    }
    addPlacesBetween(gap);
    if (before != nullptr && before->asRead) {
        gap.places.push_back({gap.begin, before->state});
    }
    if (after != nullptr && after->asRead) {
        gap.places.push_back({gap.end, after->state});
    }
    return gap;
}

bool StretchWriter::fits(const ReadState& state) const {
    for (std::size_t k = nowFrom_.paragraph; k <= nowTo_.paragraph && k < nowCount_; ++k) {
        const Paragraph& paragraph = now(k);
        const std::size_t from = k == nowFrom_.paragraph ? nowFrom_.offset : 0;
        const std::size_t to = k == nowTo_.paragraph ? nowTo_.offset : paragraph.text.size();
        for (const Run& run : paragraph.runs) {
            if (run.start + run.length > from && run.start < to &&
                !FreshText::fits(state, run.format)) {
                return false;
            }
        }
    }
    return true;
}

std::size_t StretchWriter::costAt(const ReadState& state) const {
    std::size_t cost = 0;
    for (std::size_t k = nowFrom_.paragraph; k <= nowTo_.paragraph && k < nowCount_; ++k) {
        const Paragraph& paragraph = now(k);
        const std::size_t from = k == nowFrom_.paragraph ? nowFrom_.offset : 0;
        const std::size_t to = k == nowTo_.paragraph ? nowTo_.offset : paragraph.text.size();
        for (const Run& run : paragraph.runs) {
            if (run.start + run.length > from && run.start < to && !run.island &&
                !(run.format == state.format)) {
                ++cost;
            }
        }
    }
    return cost;
}

bool StretchWriter::writeNew(FreshText& fresh, std::size_t keptFrom) const {
    for (std::size_t k = nowFrom_.paragraph; k <= nowTo_.paragraph && k < nowCount_; ++k) {
        const Paragraph& paragraph = now(k);
        const std::size_t length = paragraph.text.size();
        const std::size_t from = k == nowFrom_.paragraph ? nowFrom_.offset : 0;
        const std::size_t to = k == nowTo_.paragraph ? nowTo_.offset : length;
        if (from == 0 && k < nowTo_.paragraph) {
            if (!nowEndsDocument(k)) {
                fresh.paragraphStart(paragraph.format);
            } else if (showsSomething(paragraph)) {
                fresh.lastParagraphStart(paragraph.format);
            }
        }
        bool textBefore = false;
        for (const Run& run : paragraph.runs) {
            const std::size_t runEnd = run.start + run.length;
            const bool isNew = runEnd > from && run.start < to;
            if (run.island && run.island->endsParagraph && isNew) {
                // An island that ends a paragraph (a table) is written only as its paragraph's
                // last, with nothing but islands before it.
                if (textBefore || &run != &paragraph.runs.back() || k == nowTo_.paragraph) {
                    return false;
                }
            }
            textBefore = textBefore || !run.island;
            if (!isNew) {
                continue;
            }
            if (run.island) {
                fresh.island(*run.island, run.format);
                continue;
            }
            const std::size_t start = std::max(run.start, from);
            const std::size_t stop = std::min(runEnd, to);
            fresh.text(std::string_view(paragraph.text).substr(start, stop - start), run.format);
        }
        if (k < nowTo_.paragraph) {
            if (nowEndsDocument(k)) {
                if (!fresh.documentEnd(paragraph.format, !showsSomething(paragraph))) {
                    return false;
                }
            } else {
                fresh.paragraphEnd(paragraph.format,
                                   showsSomething(paragraph) ? nullptr : &*paragraph.mark);
            }
        }
    }
    fresh.finish(!lastParagraphAt(keptFrom));
    return true;
}

// Whether the bytes kept from `offset` on start the document's last paragraph, one that shows
// nothing after the last paragraph mark: the reader gives it no format but its own (RtfParser.cpp)
// while no \pard stands in it, so that no format is to be given back there.
bool StretchWriter::lastParagraphAt(std::size_t offset) const {
    return offset == stretch_.lastWithoutFormat;
}

std::string StretchWriter::residue(std::size_t from, std::size_t to, bool bytesFollow) const {
    if (to <= from) {
        return {};
    }
    ResidueRules rules;
    rules.keepGroup = [](std::size_t, std::string_view word) {
        return word == "fonttbl" || word == "colortbl";
    };
    for (std::size_t k = 0; k < stretch_.readCount; ++k) {
        const RecordedParagraph& paragraph = stretch_.read[k];
        for (std::size_t i = paragraph.firstPiece; i < paragraph.pieceEnd; ++i) {
            const TextPiece& piece = recording_.pieces[i];
            if (piece.end > from && piece.begin < to && piece.end - piece.begin > 0 &&
                piece.length == richchars::islandAnchor.size() && !piece.asRead &&
                isTableAt(paragraph.paragraph, piece.text)) {
                rules.tables.emplace_back(piece.begin, piece.end);
            }
        }
    }
    const Follow follow = !bytesFollow          ? Follow::text
                          : lastParagraphAt(to) ? Follow::nothingRead
                                                : Follow::bytes;
    return residueOf(source_, from, to, follow, rules);
}

bool StretchWriter::writeMiddle(RtfWords& words) const {
    const Gap from = gapAt(readFrom_);
    const Gap to = readFrom_ == readTo_ ? from : gapAt(readTo_);
    if (!from.valid || !to.valid) {
        return false;
    }
    const std::string_view source = source_;
    const bool nothingNew = nowFrom_ == nowTo_;
    if (nothingNew) {
        const std::size_t x = from.earliest();
        words.raw(source.substr(middleBegin_, x - middleBegin_));
        words.raw(residue(x, to.end, true));
        words.raw(source.substr(to.end, middleEnd_ - to.end));
        return true;
    }
    // The places to try, the cheapest first: before what is replaced, or after it.
    struct Choice {
        Place place;
        bool after;
        std::size_t cost;
    };
    std::vector<Choice> choices;
    const bool replaces = readFrom_ != readTo_;
    for (const Place& place : from.places) {
        choices.push_back({place, false, 0});
    }
    if (replaces) {
        for (const Place& place : to.places) {
            choices.push_back({place, true, 0});
        }
    }
    for (Choice& choice : choices) {
        choice.cost = costAt(recording_.states[choice.place.state]);
    }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const Choice& a, const Choice& b) { return a.cost < b.cost; });
    for (const Choice& choice : choices) {
        const ReadState& state = recording_.states[choice.place.state];
        if (!fits(state)) {
            continue;
        }
        RtfWords attempt;
        FreshText fresh(attempt, tables_, cp1252Bytes_);
        const std::size_t at = choice.place.offset;
        if (!replaces) {
            attempt.raw(source.substr(middleBegin_, at - middleBegin_));
            fresh.begin(state);
            if (!writeNew(fresh, at)) {
                continue;
            }
            attempt.raw(source.substr(at, middleEnd_ - at));
        } else if (!choice.after) {
            attempt.raw(source.substr(middleBegin_, at - middleBegin_));
            fresh.begin(state);
            if (!writeNew(fresh, to.end)) {
                continue;
            }
            attempt.raw(residue(at, to.end, true));
            attempt.raw(source.substr(to.end, middleEnd_ - to.end));
        } else {
            const std::size_t x = std::min(from.earliest(), at);
            attempt.raw(source.substr(middleBegin_, x - middleBegin_));
            attempt.raw(residue(x, at, false));
            fresh.begin(state);
            if (!writeNew(fresh, at)) {
                continue;
            }
            attempt.raw(source.substr(at, middleEnd_ - at));
        }
        words.raw(attempt.output().take());
        return true;
    }
    return false;
}

bool StretchWriter::write(std::string& out) {
    const std::size_t m = stretch_.nowCount;
    const std::size_t n = stretch_.readCount;
    // Whole paragraphs alike at either end are kept as their bytes.
    const auto sameParagraph = [&](std::size_t kc, std::size_t ks) {
        const bool lastNow = stretch_.endsDocument && kc + 1 == m;
        const bool lastRead = stretch_.endsDocument && ks + 1 == n;
        return lastNow == lastRead && stretch_.now[kc] == stretch_.read[ks].paragraph;
    };
    std::size_t first = 0;
    while (first < m && first < n && sameParagraph(first, first)) {
        ++first;
    }
    std::size_t last = 0;
    while (last < m - first && last < n - first && sameParagraph(m - 1 - last, n - 1 - last)) {
        ++last;
    }
    first_ = first;
    nowCount_ = m - first - last;
    readCount_ = n - first - last;
    if (readCount_ > 0) {
        middleBegin_ = stretch_.read[first].begin;
        middleEnd_ = stretch_.read[n - last - 1].end;
    } else {
        middleBegin_ = middleEnd_ = first < n ? stretch_.read[first].begin : stretch_.end;
    }
    RtfWords words;
    words.raw(source_.substr(stretch_.begin, middleBegin_ - stretch_.begin));
    if (nowCount_ > 0 || readCount_ > 0) {
        compare();
        if (!writeMiddle(words)) {
            // Alike characters kept where no place fits the change: the whole middle anew.
            nowFrom_ = readFrom_ = Position{};
            nowTo_ = Position{nowCount_, 0};
            readTo_ = Position{readCount_, 0};
            if (!writeMiddle(words)) {
                return false;
            }
        }
    }
    words.raw(source_.substr(middleEnd_, stretch_.end - middleEnd_));
    out = words.output().take();
    return true;
}

} // namespace

bool writeChangedStretch(const ChangedStretch& stretch, std::string_view source,
                         const Recording& recording, DocumentTables& tables, bool cp1252Bytes,
                         std::string& out) {
    StretchWriter writer(stretch, source, recording, tables, cp1252Bytes);
    return writer.write(out);
}

} // namespace quillon::rtf
