#pragma once

#include "core/rtf/RtfOutput.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::rtf {

// Whether `rtf` ends with a control word that takes what follows as its delimiter.
bool endsWithBareWord(std::string_view rtf);

// The RTF writer's tokens: control words, \uN, text with its escapes and raw RTF, written into an
// output. It knows whether the last thing written was a control word that needs a delimiter, and
// puts one in only where what follows would otherwise be read as part of the word.
class RtfWords {
public:
    RtfOutput& output() { return out_; }

    void control(std::string_view word);
    void control(std::string_view word, int value);
    // A \uN with its fallback characters.
    void unicode(std::uint32_t unit);
    // Text as it is, with no escapes: braces, semicolons and the like that need no delimiter.
    void verbatim(std::string_view rtf) {
        out_.append(rtf);
        delimit_ = false;
    }
    void verbatim(char c) {
        out_ += c;
        delimit_ = false;
    }
    // RTF as it is that ends in a control word: what follows may need a delimiter.
    void verbatimWord(std::string_view rtf) {
        out_.append(rtf);
        delimit_ = true;
    }
    // RTF as read: a delimiter before it when it needs one, and after it when it ends in a word.
    void raw(std::string_view rtf);
    // RTF as read, copied without a delimiter before it: what it ends in decides the next one.
    void copy(std::string_view rtf) {
        out_.append(rtf);
        delimit_ = endsWithBareWord(rtf);
    }
    // A line end between paragraphs, which readers skip.
    void lineEnd() { verbatim('\n'); }

    // UTF-8 text. Characters of cp1252 are written as \'hh when `cp1252Bytes`, others as \uN.
    // Invalid bytes become U+FFFD.
    void text(std::string_view utf8, bool cp1252Bytes);
    void character(char32_t character, bool cp1252Bytes);
    // A font's name in the font table: ';' is escaped, as it would end the name.
    void escapedName(std::string_view name);

    // Fallback characters after each \u.
    int unicodeSkip() const { return unicodeSkip_; }
    void setUnicodeSkip(int skip) { unicodeSkip_ = skip; }
    bool needsDelimiter() const { return delimit_; }

private:
    RtfOutput out_;
    bool delimit_ = false; // the last thing written was a control word that needs a delimiter
    int unicodeSkip_ = 1;
};

} // namespace quillon::rtf
