#include "core/rtf/RtfWords.h"

#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

namespace quillon::rtf {

namespace {

// Bytes that cannot be copied into RTF text as they are.
constexpr std::array<bool, 256> makeSpecialBytes() {
    // Tab counts as special here, so it is written as \tab rather than copied as it is.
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

// True when the first byte would be read as part of a control word before it: a letter or digit
// would extend the word, '-' would start its parameter, and a space would be taken as its
// delimiter and lost.
bool needsDelimiterBefore(std::string_view rtf) {
    if (rtf.empty()) {
        return false;
    }
    const char c = rtf[0];
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           c == '-';
}

} // namespace

bool endsWithBareWord(std::string_view rtf) {
    std::size_t i = rtf.size();
    // Walks back over a parameter (digits and an optional '-'), then over the name's letters.
    // There must be at least one letter, with a backslash right before it.
    while (i > 0 && rtf[i - 1] >= '0' && rtf[i - 1] <= '9') {
        --i;
    }
    if (i > 0 && rtf[i - 1] == '-') {
        --i;
    }
    const std::size_t lettersEnd = i;
    while (i > 0 &&
           ((rtf[i - 1] >= 'a' && rtf[i - 1] <= 'z') || (rtf[i - 1] >= 'A' && rtf[i - 1] <= 'Z'))) {
        --i;
    }
    if (i == lettersEnd || i == 0 || rtf[i - 1] != '\\') {
        return false;
    }
    // An odd run of backslashes means the last one starts a control word; an even run is escaped
    // backslashes followed by plain text. So \b0 gives true, while an escaped backslash followed
    // by the text "par" gives false.
    std::size_t backslashes = 0;
    while (i > 0 && rtf[i - 1] == '\\') {
        ++backslashes;
        --i;
    }
    return backslashes % 2 == 1;
}

void RtfWords::control(std::string_view word) {
    char* const at = out_.room(word.size() + 1);
    at[0] = '\\';
    std::memcpy(at + 1, word.data(), word.size());
    out_.commit(at + 1 + word.size());
    delimit_ = true;
}

void RtfWords::control(std::string_view word, int value) {
    // Eleven characters hold any int, including the sign of INT_MIN, so to_chars cannot run out of
    // room here.
    constexpr std::size_t maxDigits = 11; // "-2147483648"
    char* const at = out_.room(1 + word.size() + maxDigits);
    at[0] = '\\';
    std::memcpy(at + 1, word.data(), word.size());
    char* const digits = at + 1 + word.size();
    out_.commit(std::to_chars(digits, digits + maxDigits, value).ptr);
    delimit_ = true;
}

void RtfWords::unicode(std::uint32_t unit) {
    constexpr std::size_t maxSkip = 16;
    const auto skip = std::min(static_cast<std::size_t>(std::max(unicodeSkip_, 0)), maxSkip);
    char* const at = out_.room(2 + 6 + skip);
    at[0] = '\\';
    at[1] = 'u';
    const int value = unit < 0x8000 ? static_cast<int>(unit) : static_cast<int>(unit) - 0x10000;
    char* const end = std::to_chars(at + 2, at + 8, value).ptr;
    std::memset(end, '?', skip);
    out_.commit(end + skip);
    delimit_ = skip == 0;
}

void RtfWords::raw(std::string_view rtf) {
    // An empty string writes nothing and leaves delimit_ as it was.
    if (rtf.empty()) {
        return;
    }
    if (delimit_ && needsDelimiterBefore(rtf)) {
        out_ += ' ';
    }
    out_.append(rtf);
    delimit_ = endsWithBareWord(rtf);
}

void RtfWords::escapedName(std::string_view name) {
    std::size_t index = 0;
    while (index < name.size()) {
        const auto byte = static_cast<unsigned char>(name[index]);
        // ';' would end the name in the font table, so it is written as its \'hh escape instead.
        if (byte == ';') {
            out_ += "\\'3b";
            ++index;
            continue;
        }
        // ASCII that needs no escape is copied one byte at a time, after a single delimiter space
        // when a control word came just before it.
        if (!specialBytes[byte]) {
            if (delimit_) {
                out_ += ' ';
                delimit_ = false;
            }
            out_ += static_cast<char>(byte);
            ++index;
            continue;
        }
        character(decodeUtf8(name, index), false);
    }
}

void RtfWords::character(char32_t character, bool cp1252Bytes) {
    switch (character) {
    case '\\':
        verbatim("\\\\");
        return;
    case '{':
        verbatim("\\{");
        return;
    case '}':
        verbatim("\\}");
        return;
    case '\t':
        control("tab");
        return;
    case 0x2028:
        control("line");
        return;
    case 0x00A0:
        verbatim("\\~");
        return;
    case 0x00AD:
        verbatim("\\-");
        return;
    case 0x2011:
        verbatim("\\_");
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

void RtfWords::text(std::string_view utf8, bool cp1252Bytes) {
    constexpr ScanStops plainAsciiEnds{
        .nonAscii = true, .controls = true, .first = '\\', .second = '{', .third = '}'};
    constexpr std::size_t overrun = 16; // copyToStop may write this much past what it copies
    const char* const begin = utf8.data();
    const char* const end = begin + utf8.size();
    const char* p = begin;
    while (p != end) {
        // A run of plain bytes is copied until copyToStop reaches a byte that needs escaping or is
        // not ASCII. The room asked for covers the whole rest of the input plus the overrun.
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
        // Otherwise a single character, which may span several bytes, is decoded here and written
        // by character(); index moves past it.
        auto index = static_cast<std::size_t>(p - begin);
        character(decodeUtf8(utf8, index), cp1252Bytes);
        p = begin + index;
    }
}

} // namespace quillon::rtf
