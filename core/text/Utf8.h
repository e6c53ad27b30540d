#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// UTF-8: encoding and decoding one character, validating, and scanning for the bytes a codec has
// to look at. Surrogates, overlong forms and values above U+10FFFF are never well-formed.
namespace quillon {

inline constexpr char32_t replacementCharacter = 0xFFFD;

// Writes the UTF-8 form of a code point to `out` (room for four bytes) and returns its length.
// Surrogates and values above U+10FFFF are written as U+FFFD.
constexpr std::size_t encodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = replacementCharacter;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

inline void appendUtf8(char32_t c, std::string& out) {
    char buffer[4];
    out.append(buffer, encodeUtf8(c, buffer));
}

// Whether `byte` continues a multi-byte sequence (10xxxxxx) rather than starting a character.
constexpr bool isUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length a sequence starting with `lead` claims (2 to 4), or 0 when `lead` starts none.
constexpr std::size_t utf8LengthFromLead(unsigned char lead) {
    return lead >= 0xC2 && lead <= 0xDF   ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

// Length of the well-formed sequence starting at p (before end), or 0.
constexpr std::size_t utf8SequenceLength(const char* p, const char* end) {
    const auto byteAt = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char lead = byteAt(0);
    if (lead < 0x80) {
        return 1;
    }
    const std::size_t length = utf8LengthFromLead(lead);
    if (length == 0 || static_cast<std::size_t>(end - p) < length) {
        return 0;
    }
    // The second byte's range is narrower after E0, ED, F0 and F4: that rules out overlong
    // forms, surrogates and values above U+10FFFF.
    const unsigned char secondLow = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char secondHigh = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (byteAt(1) < secondLow || byteAt(1) > secondHigh) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isUtf8Continuation(byteAt(i))) {
            return 0;
        }
    }
    return length;
}

// The code point of a well-formed sequence of `length` bytes.
constexpr char32_t utf8CodePoint(const char* p, std::size_t length) {
    const auto byteAt = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    if (length == 1) {
        return byteAt(0);
    }
    char32_t character = byteAt(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        character = (character << 6) | (byteAt(i) & 0x3F);
    }
    return character;
}

// Decodes the character at text[index] and advances index past it; an ill-formed byte gives
// U+FFFD and advances one byte.
constexpr char32_t decodeUtf8(std::string_view text, std::size_t& index) {
    const char* p = text.data() + index;
    const std::size_t length = utf8SequenceLength(p, text.data() + text.size());
    if (length == 0) {
        ++index;
        return replacementCharacter;
    }
    index += length;
    return utf8CodePoint(p, length);
}

constexpr bool isValidUtf8(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const std::size_t length = utf8SequenceLength(p, end);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

// The bytes a scan stops at: every byte from 0x80 on (the start or inside of a multi-byte
// character), optionally every byte below 0x20, and up to three chosen ASCII bytes (0 = unused).
struct ScanStops {
    bool nonAscii = true;
    bool controls = false;
    char first = 0;
    char second = 0;
    char third = 0;
};

namespace scan_detail {

constexpr std::uint64_t everyByte(unsigned char byte) {
    return 0x0101010101010101ULL * byte;
}
constexpr std::uint64_t topBits = everyByte(0x80);

// Sets the top bit of each byte of the word equal to byte. A borrow can also flag bytes above a
// real match, so only the lowest flag may be trusted.
constexpr std::uint64_t bytesEqualTo(std::uint64_t word, unsigned char byte) {
    const std::uint64_t difference = word ^ everyByte(byte);
    return (difference - everyByte(0x01)) & ~difference & topBits;
}

template <ScanStops stops> constexpr bool stopsAt(unsigned char byte) {
    return (stops.nonAscii && byte >= 0x80) || (stops.controls && byte < 0x20) ||
           (stops.first != 0 && byte == static_cast<unsigned char>(stops.first)) ||
           (stops.second != 0 && byte == static_cast<unsigned char>(stops.second)) ||
           (stops.third != 0 && byte == static_cast<unsigned char>(stops.third));
}

template <ScanStops stops> std::uint64_t wordFlags(std::uint64_t word) {
    std::uint64_t flags = 0;
    if constexpr (stops.nonAscii) {
        flags |= word & topBits;
    }
    if constexpr (stops.controls) {
        flags |= (word - everyByte(0x20)) & ~word & topBits;
    }
    if constexpr (stops.first != 0) {
        flags |= bytesEqualTo(word, static_cast<unsigned char>(stops.first));
    }
    if constexpr (stops.second != 0) {
        flags |= bytesEqualTo(word, static_cast<unsigned char>(stops.second));
    }
    if constexpr (stops.third != 0) {
        flags |= bytesEqualTo(word, static_cast<unsigned char>(stops.third));
    }
    return flags;
}

#if defined(__SSE2__)
template <ScanStops stops> unsigned chunkMask(__m128i chunk) {
    __m128i hits = _mm_setzero_si128();
    if constexpr (stops.nonAscii) {
        hits = chunk; // movemask takes the top bits
    }
    if constexpr (stops.controls) {
        hits = _mm_or_si128(hits, _mm_cmplt_epi8(chunk, _mm_set1_epi8(0x20)));
    }
    if constexpr (stops.first != 0) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(stops.first)));
    }
    if constexpr (stops.second != 0) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(stops.second)));
    }
    if constexpr (stops.third != 0) {
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(stops.third)));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

template <ScanStops stops, bool copying>
const char* scan(const char* p, const char* end, [[maybe_unused]] char* copy) {
    // Below 0x20 is found with a signed comparison, which also flags the bytes from 0x80 on.
    static_assert(!stops.controls || stops.nonAscii);
    static_assert(std::endian::native == std::endian::little);
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if constexpr (copying) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(copy), chunk);
        }
        if (const unsigned mask = chunkMask<stops>(chunk); mask != 0) {
            return p + std::countr_zero(mask);
        }
        p += 16;
        if constexpr (copying) {
            copy += 16;
        }
    }
#endif
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if constexpr (copying) {
            std::memcpy(copy, &word, sizeof word);
        }
        if (const std::uint64_t flags = wordFlags<stops>(word); flags != 0) {
            return p + std::countr_zero(flags) / 8;
        }
        p += 8;
        if constexpr (copying) {
            copy += 8;
        }
    }
    while (p != end && !stopsAt<stops>(static_cast<unsigned char>(*p))) {
        if constexpr (copying) {
            *copy++ = *p;
        }
        ++p;
    }
    return p;
}

} // namespace scan_detail

// The first byte from p on that `stops` names, or end.
template <ScanStops stops> const char* scanToStop(const char* p, const char* end) {
    return scan_detail::scan<stops, false>(p, end, nullptr);
}

// scanToStop that also copies the bytes it passes over to `out`. It may write up to 15 bytes
// more, so the room at `out` must be at least end - p.
template <ScanStops stops> const char* copyToStop(const char* p, const char* end, char* out) {
    return scan_detail::scan<stops, true>(p, end, out);
}

} // namespace quillon
