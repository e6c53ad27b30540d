#pragma once

#include "core/text/Utf8.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Windows code pages: bytes to UTF-8 and back, through ICU's converters. Each code page's tables
// are built once, on first use, and never change afterwards, so a CodePage may be used from any
// thread.
namespace quillon {

// Not a Windows code page: the byte encoding of the Symbol font (fcharset 2), mapped to Unicode.
inline constexpr int symbolCodePage = 42;

class CodePage {
public:
    enum class Kind { SingleByte, DoubleByte, Utf8 };

    // The code page numbered `number`; nullptr when it is not supported. The result lives as long
    // as the program.
    static const CodePage* get(int number);

    // Windows-1252, the code page of plain files that are not UTF-8 and of RTF's \ansi.
    static const CodePage& windows1252();

    Kind kind() const { return kind_; }

    // A single byte (SingleByte), or a byte that is not a lead byte (DoubleByte). U+FFFD when the
    // byte has no character.
    char32_t decode(unsigned char byte) const { return single_[byte]; }

    // The UTF-8 form of decode(byte), with its length.
    std::string_view decodeUtf8(unsigned char byte) const {
        return {utf8_[byte].bytes, utf8_[byte].length};
    }

    // Whether `byte` starts a two-byte character (DoubleByte only).
    bool isLeadByte(unsigned char byte) const { return lead_[byte]; }

    // A lead and a trail byte together; nullopt when they make no character.
    std::optional<char32_t> decode(unsigned char lead, unsigned char trail) const;

    // The byte of `character` (SingleByte only); nullopt when the page has no such character.
    // Where several bytes decode to it, the lowest.
    std::optional<unsigned char> encodeByte(char32_t character) const {
        if (character >= bytes_.size() || single_[bytes_[character]] != character ||
            character == replacementCharacter) {
            return std::nullopt;
        }
        return bytes_[character];
    }

    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

private:
    struct Impl;
    struct Utf8Bytes {
        char bytes[4];
        std::uint8_t length;
    };

    CodePage() = default;
    static std::unique_ptr<CodePage> create(int number);

    int number_ = 0;
    Kind kind_ = Kind::SingleByte;
    char32_t single_[256] = {};
    Utf8Bytes utf8_[256] = {};
    bool lead_[256] = {};
    // SingleByte: the byte of each character up to the highest one the page has; an entry holds
    // only if it decodes back to its character.
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Impl> impl_;
};

// The Windows code page of an RTF \fcharset value (0 -> 1252, 128 -> 932, 204 -> 1251, 2 ->
// symbolCodePage, ...); 0 when the charset names no code page (1, the "default" charset, or an
// unknown value).
int codePageForCharset(int charset);

// Whether CodePage::get(number) succeeds.
bool isSupportedCodePage(int number);

} // namespace quillon
