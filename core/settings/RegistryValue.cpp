/*
 * Converts registry values between their typed form and raw stored bytes, and converts text
 * between UTF-8 and UTF-16LE. RegistryValue::raw decodes REG_SZ bytes into text and passes every
 * other type through withTypeFieldsOnly, so each value holds data only in the fields its type
 * uses. dataSize and asText read a value back in the form a Windows registry would hold it.
 */
#include "core/settings/RegistryValue.h"

#include "core/text/Utf16.h"
#include "core/text/Utf8.h"

namespace quillon {

namespace {

// A view over the vector's own storage, so it stays valid only while that vector is alive and
// unchanged.
std::string_view asChars(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

RegistryValue withTypeFieldsOnly(RegistryValue value) {
    if (value.type == regSz) {
        value.dword = 0;
        value.bytes.clear();
    } else if (value.type == regDword) {
        value.string.clear();
        if (value.bytes.size() == 4) {
            // Little-endian: bytes {0x01, 0x02, 0x00, 0x00} give 0x0201, which is 513.
            value.dword = static_cast<std::uint32_t>(value.bytes[0]) |
                          static_cast<std::uint32_t>(value.bytes[1]) << 8 |
                          static_cast<std::uint32_t>(value.bytes[2]) << 16 |
                          static_cast<std::uint32_t>(value.bytes[3]) << 24;
            value.bytes.clear();
        } else if (!value.bytes.empty()) {
            value.dword = 0;
        }
    } else {
        value.string.clear();
        value.dword = 0;
    }
    return value;
}

std::string repairedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // decodeUtf8 moves at past each sequence it reads, which is what ends the loop.
    for (std::size_t at = 0; at < text.size();) {
        appendUtf8(decodeUtf8(text, at), out);
    }
    return out;
}

std::vector<std::uint8_t> utf16LeBytes(std::string_view text, bool withTerminatingZero) {
    const std::string units = utf16LeFromWtf8(text);
    std::vector<std::uint8_t> out(units.begin(), units.end());
    if (withTerminatingZero) {
        out.insert(out.end(), {0, 0});
    }
    return out;
}

RegistryValue RegistryValue::text(std::string text) {
    return RegistryValue{regSz, std::move(text), 0, {}};
}

RegistryValue RegistryValue::number(std::uint32_t number) {
    return RegistryValue{regDword, {}, number, {}};
}

RegistryValue RegistryValue::raw(std::uint32_t type, std::vector<std::uint8_t> data) {
    if (type == regSz) {
        std::string decoded = utf8FromUtf16Le(asChars(data));
        // Drops only one trailing zero, the terminator; any others stay in the text.
        if (!decoded.empty() && decoded.back() == '\0') {
            decoded.pop_back();
        }
        return text(std::move(decoded));
    }
    return withTypeFieldsOnly(RegistryValue{type, {}, 0, std::move(data)});
}

std::size_t RegistryValue::dataSize() const {
    if (type == regSz) {
        // Counts the converted form: "ab" gives 4 bytes plus 2 for the terminator, which is 6.
        return utf16LeBytes(string, true).size();
    }
    // The number lives in dword, so the stored size is the four bytes of a DWORD.
    if (type == regDword && bytes.empty()) {
        return 4;
    }
    return bytes.size();
}

std::string RegistryValue::asText() const {
    return type == regSz ? string : utf8FromUtf16Le(asChars(bytes));
}

} // namespace quillon
