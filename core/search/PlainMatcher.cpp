/*
 * Finds a needle in a stretch of UTF-16 text. find() asks nextCandidate for places whose unit can
 * start a match, checks each with matchEnd, and filters by isWholeWord when whole words are asked
 * for. The constructor folds the needle once and works out the sets of text units that can fold to
 * its first and last units. With SSE2, sixteen places are tested per step and the rest are scanned
 * one by one. When case is ignored, a surrogate pair is folded as one code point.
 */
#include "core/search/PlainMatcher.h"

#include "core/search/CaseFolding.h"
#include "core/search/Words.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon::search {

namespace {

constexpr std::size_t none = std::u16string_view::npos;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Appends the folded form of the code point starting at text[i] and returns where the next one
// starts.
std::size_t appendFolded(std::u16string_view text, std::size_t i, std::u16string& out) {
    // A valid pair is decoded, folded as a code point and written back as one or two units. For
    // example, D83D DE00 decodes to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate
    // goes to foldedUnit, which leaves it unchanged.
    const char16_t unit = text[i];
    if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
        const char32_t c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        const char32_t folded = foldedCodePoint(c);
        if (folded < 0x10000) {
            out += char16_t(folded);
        } else {
            out += char16_t(0xD800 + ((folded - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((folded - 0x10000) & 0x3FF));
        }
        return i + 2;
    }
    out += foldedUnit(unit);
    return i + 1;
}

std::u16string folded(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        i = appendFolded(text, i, out);
    }
    return out;
}

#if defined(__SSE2__)
// Tests eight code units at once for being one of a few: one compare for one unit, or for two
// that differ in one bit only (a letter of ASCII in either case), up to four otherwise.
class UnitTest {
public:
    template <typename Units> explicit UnitTest(const Units& set) {
        const char16_t a = set.units[0];
        const char16_t b = set.count > 1 ? set.units[1] : a;
        const auto difference = static_cast<char16_t>(a ^ b);
        // Two units that differ in a single bit are both caught by ORing that bit in and making
        // one compare. 'a' (0x61) and 'A' (0x41) differ in 0x20, so v | 0x20 == 0x61 catches both.
        // A single unit has a difference of 0, which is not a single bit, so it takes Mode::One.
        if (set.count <= 2 && std::has_single_bit(unsigned(difference))) {
            mode_ = Mode::OneBitApart;
            values_[0] = _mm_set1_epi16(static_cast<short>(a | difference));
            values_[1] = _mm_set1_epi16(static_cast<short>(difference));
            return;
        }
        mode_ = set.count <= 1 ? Mode::One : Mode::Several;
        for (int n = 0; n < 4; ++n) {
            // Slots beyond the set's count repeat unit 0, so the four compares in Several mode
            // never catch a unit outside the set.
            values_[n] = _mm_set1_epi16(static_cast<short>(set.units[n < set.count ? n : 0]));
        }
    }

    __m128i test(__m128i v) const {
        switch (mode_) {
        case Mode::One:
            return _mm_cmpeq_epi16(v, values_[0]);
        case Mode::OneBitApart:
            return _mm_cmpeq_epi16(_mm_or_si128(v, values_[1]), values_[0]);
        case Mode::Several:
            break;
        }
        return _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(v, values_[0]), _mm_cmpeq_epi16(v, values_[1])),
            _mm_or_si128(_mm_cmpeq_epi16(v, values_[2]), _mm_cmpeq_epi16(v, values_[3])));
    }

private:
    enum class Mode { One, OneBitApart, Several };
    Mode mode_;
    __m128i values_[4];
};
#endif

} // namespace

PlainMatcher::PlainMatcher(const PlainQuery& query)
    : needle_(query.matchCase ? query.text : folded(query.text))
    , matchCase_(query.matchCase)
    , wholeWords_(query.wholeWords)
    , folds_(foldedUnits()) {
    // With an empty needle, first_ and last_ stay empty, and find() returns nothing.
    if (needle_.empty()) {
        return;
    }
    // When case is ignored, the first unit of a folded pair in the text may differ from the
    // needle's. So any high surrogate is a candidate there.
    startsWithPair_ = !matchCase_ && isHighSurrogate(needle_.front());
    first_ = unitsFoldingTo(needle_.front());
    // A needle ending in a pair is told by its first unit alone.
    if (needle_.size() > 1 && !isLowSurrogate(needle_.back())) {
        last_ = unitsFoldingTo(needle_.back());
    }
}

// When case matters, the only unit is the needle's own. A surrogate gives an empty set, which
// sends nextCandidate to its folding loop. Otherwise all 65,536 fold-table entries are scanned,
// and finding a fifth unit gives count 0. Folded 'k', for example, collects 'K', 'k' and the
// Kelvin sign U+212A.
PlainMatcher::Units PlainMatcher::unitsFoldingTo(char16_t folded) const {
    Units found;
    if (matchCase_) {
        found.units[found.count++] = folded;
        return found;
    }
    if (isHighSurrogate(folded) || isLowSurrogate(folded)) {
        return found;
    }
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        if (folds_[unit] != folded || (unit >= 0xD800 && unit <= 0xDFFF)) {
            continue;
        }
        if (found.count == 4) {
            return {};
        }
        found.units[found.count++] = char16_t(unit);
    }
    return found;
}

std::size_t PlainMatcher::nextCandidate(std::u16string_view text, std::size_t from) const {
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    std::size_t i = from;
    if (startsWithPair_) {
        for (; i < size; ++i) {
            if (isHighSurrogate(units[i])) {
                return i;
            }
        }
        return none;
    }
    // When there are too many units to test at once, each text unit is folded and compared with
    // the needle's first unit.
    if (first_.count == 0) {
        const char16_t first = needle_[0];
        for (; i < size; ++i) {
            if (folds_[units[i]] == first) {
                return i;
            }
        }
        return none;
    }
#if defined(__SSE2__)
    // Sixteen places at a time, each kept when its unit may start a match and the unit where the
    // match would end may end one.
    const UnitTest firsts(first_);
    const bool withLast = last_.count != 0;
    const UnitTest lasts(withLast ? last_ : first_);
    const std::size_t lastOffset = withLast ? needle_.size() - 1 : 0;
    const auto hitsAt = [&](std::size_t at) {
        __m128i hits = firsts.test(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at)));
        if (withLast) {
            hits = _mm_and_si128(hits, lasts.test(_mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                           units + at + lastOffset))));
        }
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    };
    // Each step reads units i to i+15, and also i+lastOffset to i+lastOffset+15 when the last unit
    // is tested. This bound keeps every one of those reads inside the text.
    for (; i + lastOffset + 16 <= size; i += 16) {
        // movemask sets two bits for each 16-bit lane, so the second half is shifted by 16, and
        // the lowest set bit divided by 2 is the offset. Bit 6 means the candidate is at i + 3.
        const unsigned mask = hitsAt(i) | (hitsAt(i + 8) << 16);
        if (mask != 0) {
            return i + std::size_t(std::countr_zero(mask)) / 2;
        }
    }
#endif
    // The tail, and any build without SSE2, tests only the first unit.
    for (; i < size; ++i) {
        const char16_t unit = units[i];
        for (int n = 0; n < first_.count; ++n) {
            if (unit == first_.units[n]) {
                return i;
            }
        }
    }
    return none;
}

std::size_t PlainMatcher::matchEnd(std::u16string_view text, std::size_t at) const {
    // When case is ignored, the needle and the text are walked together. A unit that is not a high
    // surrogate folds to exactly one unit. A high surrogate is folded together with its partner,
    // and the result is compared with as many needle units as it takes. If the text runs out
    // first, there is no match.
    if (matchCase_) {
        return text.substr(at).starts_with(needle_) ? at + needle_.size() : none;
    }
    std::size_t i = at;
    std::size_t k = 0;
    std::u16string pair;
    while (k < needle_.size()) {
        if (i >= text.size()) {
            return none;
        }
        const char16_t unit = text[i];
        if (!isHighSurrogate(unit)) {
            if (folds_[unit] != needle_[k]) {
                return none;
            }
            ++i;
            ++k;
            continue;
        }
        pair.clear();
        const std::size_t next = appendFolded(text, i, pair);
        if (needle_.compare(k, pair.size(), pair) != 0) {
            return none;
        }
        i = next;
        k += pair.size();
    }
    return i;
}

std::optional<TextRange> PlainMatcher::find(std::u16string_view text, std::size_t from) const {
    if (needle_.empty()) {
        return std::nullopt;
    }
    // After a failed candidate the search moves on by one unit. forEach starts each later search
    // at the end of the match before, which is what keeps the matches from overlapping.
    for (std::size_t at = nextCandidate(text, from); at != none; at = nextCandidate(text, at + 1)) {
        const std::size_t end = matchEnd(text, at);
        if (end != none && (!wholeWords_ || isWholeWord(text, at, end))) {
            return TextRange{at, end};
        }
    }
    return std::nullopt;
}

std::optional<TextRange> PlainMatcher::findLast(std::u16string_view text,
                                                std::size_t before) const {
    std::optional<TextRange> last;
    // Walks the matches from the start of the stretch, so the matches it sees are the same ones a
    // forward scan finds. It stops at the first match that ends after `before`.
    forEach(text, 0, [&](const TextRange& match) {
        if (match.end > before) {
            return false;
        }
        last = match;
        return true;
    });
    return last;
}

} // namespace quillon::search
