#include "core/rtf/RtfWordScan.h"

#include "core/rtf/RtfTokens.h"

#include <algorithm>
#include <climits>

namespace quillon {

void forEachControlWord(std::string_view rtf, const ControlWordVisitor& visit) {
    using namespace rtf;
    const auto* p = reinterpret_cast<const unsigned char*>(rtf.data());
    const unsigned char* const end = p + rtf.size();
    while (p < end) {
        const unsigned char c = *p++;
        if (c == '{') {
            if (end - p >= 2 && p[0] == '\\' && p[1] == '*') {
                const unsigned char* groupEnd = findGroupEnd(p, end);
                p = groupEnd != nullptr ? groupEnd : end;
            }
            continue;
        }
        if (c != '\\' || p >= end) {
            continue;
        }
        if (!isLetter(*p)) {
            p += *p == '\'' ? std::min<std::ptrdiff_t>(3, end - p) : 1;
            continue;
        }
        const unsigned char* const name = p;
        while (p < end && isLetter(*p)) {
            ++p;
        }
        const std::string_view word(reinterpret_cast<const char*>(name), std::size_t(p - name));
        bool hasParam = false;
        const std::int64_t value = parseNumber(p, end, hasParam);
        if (p < end && *p == ' ') {
            ++p;
        }
        if (word == "bin") {
            p = hasParam ? skipBinary(p, end, value) : p;
            continue;
        }
        visit(word, hasParam, int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)));
    }
}

} // namespace quillon
