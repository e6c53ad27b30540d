/*
 * Converts between UTF-16LE bytes and the program's UTF-8 strings. Both directions from UTF-16
 * share one loop, utf8FromUnits, which joins surrogate pairs into code points and hands each lone
 * surrogate to a callback. The WTF-8 callback keeps the lone surrogate as three bytes, and the
 * UTF-8 callback replaces it with U+FFFD. utf16LeFromWtf8 undoes the WTF-8 form: it writes those
 * three-byte surrogates back as single units.
 */
#include "core/text/Utf16.h"

#include "core/text/Utf8.h"

namespace quillon {

namespace {

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUnit(std::string& out, char32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

void appendSurrogateAsWtf8(std::string& out, char32_t unit) {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
}

// The length of a surrogate written as WTF-8 at p (ED A0..BF xx): 3, or 0 when there is none.
std::size_t wtf8SurrogateLength(const char* p, const char* end) {
    const auto byteAt = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    // A lone surrogate's lead is always ED, because a unit from D800 to DFFF shifted right by 12
    // is 0xD.
    if (end - p < 3 || byteAt(0) != 0xED || byteAt(1) < 0xA0 || byteAt(1) > 0xBF ||
        !isUtf8Continuation(byteAt(2))) {
        return 0;
    }
    return 3;
}

template <typename LoneSurrogate>
std::string utf8FromUnits(std::string_view bytes, LoneSurrogate loneSurrogate) {
    std::string out;
    out.reserve(bytes.size());
    // Integer division drops an odd trailing byte.
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        // The i + 1 < units test keeps a high surrogate in the last unit from reading past the
        // end, so that unit is taken as lone. For example, D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = U+1F600.
        if (isHighSurrogate(unit) && i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
            appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00), out);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            loneSurrogate(out, unit);
        } else {
            appendUtf8(unit, out);
        }
    }
    return out;
}

} // namespace

std::string wtf8FromUtf16Le(std::string_view bytes) {
    return utf8FromUnits(bytes, appendSurrogateAsWtf8);
}

std::string utf8FromUtf16Le(std::string_view bytes) {
    return utf8FromUnits(bytes,
                         [](std::string& out, char32_t) { appendUtf8(replacementCharacter, out); });
}

std::string utf16LeFromWtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        // This test must come before utf8SequenceLength, which rejects ED A0..BF, so that a
        // surrogate is not turned into U+FFFD. A pair written as two such sequences comes back as
        // the same two units.
        if (const std::size_t surrogate = wtf8SurrogateLength(p, end); surrogate != 0) {
            appendUnit(out, utf8CodePoint(p, surrogate));
            p += surrogate;
            continue;
        }
        const std::size_t length = utf8SequenceLength(p, end);
        const char32_t codePoint = length == 0 ? replacementCharacter : utf8CodePoint(p, length);
        // An ill-formed byte advances by one, so each bad byte becomes its own U+FFFD.
        p += length == 0 ? 1 : length;
        if (codePoint < 0x10000) {
            appendUnit(out, codePoint);
        } else {
            // This splits U+1F600 back into 0xF600 >> 10 = 0x3D, giving D83D, and 0xF600 & 0x3FF =
            // 0x200, giving DE00.
            appendUnit(out, 0xD800 + ((codePoint - 0x10000) >> 10));
            appendUnit(out, 0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
    }
    return out;
}

} // namespace quillon
