#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillon::search {

// A stretch of a text, in UTF-16 code units: [start, end).
struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextRange&) const = default;
};

struct PlainQuery {
    std::u16string text;
    bool matchCase = false;
    bool wholeWords = false;
};

// Finds a text as it is written, in one stretch of text: a line, or the part of one between two
// pictures. Without `matchCase` letters match in either case (simple case folding).
//
// The matches of a stretch are those a scan from its start finds one after another: each starts
// where the one before ends, or later. "aa" in "aaaa" matches twice, not three times.
class PlainMatcher final {
public:
    explicit PlainMatcher(const PlainQuery& query);

    // The first match starting at `from` or later.
    std::optional<TextRange> find(std::u16string_view text, std::size_t from = 0) const;
    // The last of the stretch's matches that ends at `before` or earlier.
    std::optional<TextRange> findLast(std::u16string_view text, std::size_t before) const;

    // Calls `found(range)` for each match of the stretch that starts at `from` or later, in
    // order, until it returns false. Returns false when it did.
    template <typename Found>
    bool forEach(std::u16string_view text, std::size_t from, Found&& found) const {
        for (auto match = find(text, from); match; match = find(text, match->end)) {
            if (!found(*match)) {
                return false;
            }
        }
        return true;
    }

private:
    // Where the next character that may start a match is, at `from` or later; npos for none.
    std::size_t nextCandidate(std::u16string_view text, std::size_t from) const;
    // The end of the match starting at `at`, or npos when there is none there.
    std::size_t matchEnd(std::u16string_view text, std::size_t at) const;

    std::u16string needle_; // folded unless case matters
    bool matchCase_;
    bool wholeWords_;
    // The code units a match may hold at one place of the needle: those whose folded form is
    // the needle's unit there. Up to four are looked for at once; `count` 0 means too many.
    struct Units {
        char16_t units[4] = {};
        int count = 0;
    };
    Units unitsFoldingTo(char16_t folded) const;

    const char16_t* folds_;
    // The units a match may start with and end with, looked for together.
    Units first_;
    Units last_;
    bool startsWithPair_ = false;
};

} // namespace quillon::search
