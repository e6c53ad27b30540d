#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr std::uint32_t regNone = 0;
inline constexpr std::uint32_t regSz = 1;
inline constexpr std::uint32_t regExpandSz = 2;
inline constexpr std::uint32_t regBinary = 3;
inline constexpr std::uint32_t regDword = 4;

// One typed value. REG_SZ keeps its text in `string` and REG_DWORD its number in `dword`; every
// other type keeps its data as stored in `bytes`, so a foreign value survives unchanged. A
// REG_DWORD whose data is not four bytes long keeps that data in `bytes` as well; one with no
// data at all reads as the number 0.
//
// A REG_SZ's text is kept as given, bytes that are not UTF-8 included: a path on this system may
// hold any bytes. Only where it has to be written as UTF-16 are they replaced (RegFile).
struct RegistryValue {
    std::uint32_t type = regSz;
    std::string string;
    std::uint32_t dword = 0;
    std::vector<std::uint8_t> bytes;

    static RegistryValue text(std::string text);
    static RegistryValue number(std::uint32_t number);
    static RegistryValue raw(std::uint32_t type, std::vector<std::uint8_t> data);

    // The size in bytes of the data a Windows registry would hold (REG_SZ as UTF-16 with its
    // terminating zero).
    std::size_t dataSize() const;
    // The text of a REG_SZ, or of any other type's data read as UTF-16LE.
    std::string asText() const;

    bool operator==(const RegistryValue&) const = default;
};

// The value with the fields of other types emptied, and a REG_DWORD of four bytes as a number.
RegistryValue withTypeFieldsOnly(RegistryValue value);

// UTF-8 with every invalid sequence replaced by U+FFFD.
std::string repairedUtf8(std::string_view text);
// The UTF-16LE form of a text (WTF-8 read as core/text/Utf16.h says).
std::vector<std::uint8_t> utf16LeBytes(std::string_view text, bool withTerminatingZero);

} // namespace quillon
