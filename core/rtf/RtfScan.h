#pragma once

#include "core/text/Utf8.h"

namespace quillon {

// The first byte from `p` on that is not printable ASCII or is a backslash or a brace; `end` if
// none.
inline const unsigned char* skipPlainAscii(const unsigned char* p, const unsigned char* end) {
    constexpr ScanStops plainAsciiEnds{
        .nonAscii = true, .controls = true, .first = '\\', .second = '{', .third = '}'};
#if defined(__SSE2__)
    // Most plain text between two tokens is a few words: its end is found here, without a call.
    if (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const unsigned stops = scan_detail::chunkMask<plainAsciiEnds>(chunk); stops != 0) {
            return p + std::countr_zero(stops);
        }
        p += 16;
    }
#endif
    const auto* begin = reinterpret_cast<const char*>(p);
    const char* stop = scanToStop<plainAsciiEnds>(begin, reinterpret_cast<const char*>(end));
    return p + (stop - begin);
}

} // namespace quillon
