#pragma once

#include "core/syntax/Tokens.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

// What the languages' scanners share: the text with a position in it, character classes and
// tables of words.
namespace quillon::syntax::detail {

inline bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

inline bool isHexDigit(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

inline bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' || c == 0xa0;
}

inline char16_t toAsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The text being coloured, the position reached in it, and the spans found so far.
class Scanner {
public:
    Scanner(std::u16string_view text, std::vector<Span>* spans) : text_(text), spans_(spans) {}

    bool atEnd() const { return at_ >= text_.size(); }
    std::size_t position() const { return at_; }
    std::size_t size() const { return text_.size(); }
    // The character `ahead` places on, or 0 past the end.
    char16_t peek(std::size_t ahead = 0) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : u'\0';
    }
    void advance(std::size_t count = 1) {
        at_ = at_ + count < text_.size() ? at_ + count : text_.size();
    }
    void moveTo(std::size_t position) { at_ = position < text_.size() ? position : text_.size(); }
    void toEnd() { at_ = text_.size(); }
    // Whether spans are wanted, or only the state at the end.
    bool colours() const { return spans_ != nullptr; }
    std::u16string_view text() const { return text_; }
    std::u16string_view from(std::size_t start) const { return text_.substr(start, at_ - start); }

    // The text from `start` to the position reached is one token.
    void mark(std::size_t start, Token token) {
        if (spans_ != nullptr && at_ > start) {
            spans_->push_back({std::uint32_t(start), std::uint32_t(at_ - start), token});
        }
    }

    // Whether the text at the position starts with `ascii`; letters match either case when
    // `ascii` has them in lower case and `anyCase` is set.
    bool lookingAt(std::string_view ascii, bool anyCase = false) const {
        if (text_.size() - at_ < ascii.size()) {
            return false;
        }
        for (std::size_t i = 0; i < ascii.size(); ++i) {
            const char16_t c = anyCase ? toAsciiLower(text_[at_ + i]) : text_[at_ + i];
            if (c != char16_t(ascii[i])) {
                return false;
            }
        }
        return true;
    }

    // Moves past the first `ascii` from the position on and returns true, or to the end and
    // returns false.
    bool skipPast(std::string_view ascii, bool anyCase = false) {
        while (!atEnd()) {
            if (lookingAt(ascii, anyCase)) {
                advance(ascii.size());
                return true;
            }
            advance();
        }
        return false;
    }

    // Moves past the characters that `belongs` takes.
    template <typename Predicate> void skipWhile(Predicate belongs) {
        while (at_ < text_.size() && belongs(text_[at_])) {
            ++at_;
        }
    }

private:
    std::u16string_view text_;
    std::vector<Span>* spans_;
    std::size_t at_ = 0;
};

// A set of ASCII words, looked up in either case (written in lower case) or in their own.
class WordTable {
public:
    enum class Case { Any, Exact };

    WordTable(std::initializer_list<std::string_view> words, Case wordCase);

    bool contains(std::u16string_view word) const;
    std::size_t size() const { return words_.size(); }

private:
    std::vector<std::string_view> words_; // sorted
    std::size_t longest_ = 0;
    Case case_;
};

} // namespace quillon::syntax::detail
