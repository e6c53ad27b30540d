#pragma once

#include "core/text/Utf8.h"

namespace quillon {

// The first byte from `p` on that is not printable ASCII or is a backslash or a brace; `end` if
// none.
inline const unsigned char* skipPlainAscii(const unsigned char* p, const unsigned char* end) {
    constexpr ScanStops plainAsciiEnds{
        .nonAscii = true, .controls = true, .first = '\\', .second = '{', .third = '}'};
    const auto* begin = reinterpret_cast<const char*>(p);
    const char* stop =
        scanToStop<plainAsciiEnds>(begin, reinterpret_cast<const char*>(end), nullptr);
    return p + (stop - begin);
}

} // namespace quillon
