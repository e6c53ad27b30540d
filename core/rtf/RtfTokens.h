#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

// The lexical level of RTF: what each byte starts, numbers, and finding a group's end.
namespace quillon::rtf {

enum class ByteClass : std::uint8_t { Plain, Backslash, Open, Close, High, Ignored };

constexpr std::array<ByteClass, 256> makeByteClasses() {
    std::array<ByteClass, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 0x80) {
            classes[c] = ByteClass::High;
        } else if (c < 0x20 && c != '\t') {
            classes[c] = ByteClass::Ignored;
        } else {
            classes[c] = ByteClass::Plain;
        }
    }
    classes['\\'] = ByteClass::Backslash;
    classes['{'] = ByteClass::Open;
    classes['}'] = ByteClass::Close;
    return classes;
}
inline constexpr std::array<ByteClass, 256> byteClasses = makeByteClasses();

constexpr bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

namespace detail {

// Eight bytes from `p`, the first one in the lowest byte.
inline std::uint64_t loadEight(const unsigned char* p) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) {
        bytes = __builtin_bswap64(bytes);
    }
    return bytes;
}

// How many of the eight bytes, from the lowest, pass `test` before one fails; the tests give
// each byte's high bit when it fails. Eight when all pass.
inline std::size_t leadingPassed(std::uint64_t failed) {
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    failed &= highBits;
    return failed == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(failed)) / 8;
}

// For each byte, the high bit set unless it is an ASCII letter.
inline std::uint64_t nonLetters(std::uint64_t bytes) {
    const std::uint64_t lower = (bytes | 0x2020202020202020ULL) & 0x7F7F7F7F7F7F7F7FULL;
    // 'a'..'z' is 0x61..0x7A: below it the first sum lacks the high bit, above it the second
    // has it.
    const std::uint64_t fromA = lower + 0x1F1F1F1F1F1F1F1FULL;
    const std::uint64_t pastZ = lower + 0x0505050505050505ULL;
    return ~fromA | pastZ | bytes;
}

} // namespace detail

// The end of the letters from `p` on, adding the first eight to `prefix` as addToPrefix() does
// (RtfKeywords.h): a control word's name.
inline const unsigned char* scanLetters(const unsigned char* p, const unsigned char* end,
                                        std::uint64_t& prefix) {
    const unsigned char* const name = p;
    if (end - p >= 8) {
        const std::uint64_t bytes = detail::loadEight(p);
        const std::size_t count = detail::leadingPassed(detail::nonLetters(bytes));
        if (count < 8) {
            prefix = count == 0 ? 0 : bytes & (~std::uint64_t(0) >> (8 * (8 - count)));
            return p + count;
        }
        prefix = bytes;
        p += 8;
    } else {
        prefix = 0;
    }
    while (p < end && isLetter(*p)) {
        if (p - name < 8) {
            prefix |= std::uint64_t(*p) << (8 * (p - name));
        }
        ++p;
    }
    return p;
}

// A control word's parameter at `p`: an optional '-' and digits (capped, so it never overflows).
// Advances `p` past it; `hasParam` tells whether there were digits.
inline std::int64_t parseNumber(const unsigned char*& p, const unsigned char* end, bool& hasParam) {
    bool negative = false;
    if (p < end && *p == '-' && p + 1 < end && isDigit(p[1])) {
        negative = true;
        ++p;
    }
    std::int64_t value = 0;
    const unsigned char* const digits = p;
    while (p < end && isDigit(*p)) {
        if (value < 10'000'000'000) {
            value = value * 10 + (*p - '0');
        }
        ++p;
    }
    hasParam = p != digits;
    return negative ? -value : value;
}

// Skips `count` raw bytes of \binN at `p`, never past `end`.
inline const unsigned char* skipBinary(const unsigned char* p, const unsigned char* end,
                                       std::int64_t count) {
    if (count <= 0) {
        return p;
    }
    const auto left = static_cast<std::uint64_t>(end - p);
    return p + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(left, std::uint64_t(count)));
}

// The end of the group whose content starts at `p`: just past its closing brace, or nullptr when
// the input ends first. Escaped braces and \bin data are not counted; nothing recurses.
inline const unsigned char* findGroupEnd(const unsigned char* p, const unsigned char* end) {
    std::size_t depth = 1;
    while (p < end) {
        const unsigned char c = *p++;
        if (c == '}') {
            if (--depth == 0) {
                return p;
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '\\') {
            if (p >= end) {
                break;
            }
            if (!isLetter(*p)) {
                ++p; // a control symbol, perhaps an escaped brace
                continue;
            }
            const unsigned char* name = p;
            while (p < end && isLetter(*p)) {
                ++p;
            }
            if (!(p - name == 3 && name[0] == 'b' && name[1] == 'i' && name[2] == 'n')) {
                continue; // its parameter, if any, is skipped as plain text
            }
            bool hasParam = false;
            const std::int64_t count = parseNumber(p, end, hasParam);
            if (p < end && *p == ' ') {
                ++p;
            }
            if (hasParam) {
                p = skipBinary(p, end, count);
            }
        }
    }
    return nullptr;
}

// Where the input ends inside the data of a \binN: the offset and length of that N's digits, and
// how many bytes of data there are. Only the last \bin can run past the end.
struct TruncatedBinary {
    std::size_t digitsOffset = 0;
    std::size_t digitsLength = 0;
    std::size_t bytesLeft = 0;
};

// Finds a \binN whose data the input cuts short, with the token rules of findGroupEnd().
inline std::optional<TruncatedBinary> findTruncatedBinary(const unsigned char* begin,
                                                          const unsigned char* end) {
    const unsigned char* p = begin;
    while (p < end) {
        p = static_cast<const unsigned char*>(
            std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
        if (p == nullptr || ++p >= end) {
            break;
        }
        if (!isLetter(*p)) {
            ++p;
            continue;
        }
        const unsigned char* name = p;
        while (p < end && isLetter(*p)) {
            ++p;
        }
        if (!(p - name == 3 && name[0] == 'b' && name[1] == 'i' && name[2] == 'n')) {
            continue;
        }
        const unsigned char* const digits = p;
        bool hasParam = false;
        const std::int64_t count = parseNumber(p, end, hasParam);
        const unsigned char* const digitsEnd = p;
        if (p < end && *p == ' ') {
            ++p;
        }
        if (!hasParam || count <= 0) {
            continue;
        }
        const auto left = static_cast<std::uint64_t>(end - p);
        if (std::uint64_t(count) > left) {
            return TruncatedBinary{static_cast<std::size_t>(digits - begin),
                                   static_cast<std::size_t>(digitsEnd - digits),
                                   static_cast<std::size_t>(left)};
        }
        p += count;
    }
    return std::nullopt;
}

} // namespace quillon::rtf
