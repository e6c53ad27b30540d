/*
 * Reads and writes the lines of a .reg text that carry one value. parseValueData picks the form by
 * the data's prefix: a quoted string, dword: with eight hex digits, or hex: and hex(N): with
 * comma-separated byte pairs. Hex lines that end in a backslash are joined with the next line.
 * valueLines writes the same forms back, wrapping hex bytes into continuation lines that begin
 * with two spaces.
 */
#include "core/settings/RegValueLines.h"

#include <algorithm>

namespace quillon {

namespace {

// A byte joins a line only while the line plus that byte and a trailing backslash stays within 78
// characters; the first byte always goes on the head line, however long that is.
constexpr std::size_t hexLineWidth = 78;

// Bytes from 0x80 up are not control characters, so multi-byte UTF-8 text can still be written
// quoted.
bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

int hexDigit(char c) {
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

// At most eight hex digits keep the result within 32 bits; "1A" gives 26, and an empty or
// over-long text gives nullopt.
std::optional<std::uint32_t> parseHexNumber(std::string_view digits, std::size_t maxDigits) {
    if (digits.empty() || digits.size() > maxDigits) {
        return std::nullopt;
    }
    std::uint32_t number = 0;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return number;
}

// Lowercase digits, padded with zeros to width but never cut: 10 with width 8 gives 0000000a, and
// 26 with width 1 gives 1a.
void appendHex(std::string& out, std::uint32_t number, int width) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[number % 16]);
        number /= 16;
    } while (number != 0);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    out += text;
}

// Only backslash and quote are escaped; control characters would pass through unchanged, which is
// why valueLines writes such text as hex.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
    return out;
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    // A blank list is a value with no bytes; otherwise each trimmed comma-separated token must be
    // exactly two hex digits, so 1, 001 or a trailing comma make it fail.
    if (trimmedRegLine(text).empty()) {
        return bytes;
    }
    while (true) {
        const auto comma = text.find(',');
        const auto token = trimmedRegLine(text.substr(0, comma));
        if (token.size() != 2) {
            return std::nullopt;
        }
        const auto byte = parseHexNumber(token, 2);
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos) {
            return bytes;
        }
        text.remove_prefix(comma + 1);
    }
}

std::string hexLines(std::string line, const std::vector<std::uint8_t>& bytes,
                     std::string_view lineBreak) {
    std::string out;
    bool lineHasByte = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string token;
        appendHex(token, bytes[i], 2);
        if (i + 1 < bytes.size()) {
            token += ',';
        }
        if (lineHasByte && line.size() + token.size() + 1 > hexLineWidth) {
            out += line;
            out += '\\';
            out += lineBreak;
            line = "  ";
        }
        line += token;
        lineHasByte = true;
    }
    out += line;
    out += lineBreak;
    return out;
}

} // namespace

std::string_view trimmedRegLine(std::string_view text) {
    // Only spaces and tabs are trimmed; a line holding nothing else gives an empty view.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isControl);
}

std::optional<std::string> parseQuoted(std::string_view text, std::size_t& at) {
    std::string out;
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            ++at;
            return out;
        }
        if (c == '\\') {
            // A backslash may escape only a backslash or a quote; any other escape, or a missing
            // closing quote, fails. From "a\"b" the result is a"b, with at ending at 6.
            if (++at == text.size() || (text[at] != '\\' && text[at] != '"')) {
                return std::nullopt;
            }
        }
        out += text[at];
    }
    return std::nullopt;
}

std::optional<RegistryValue> parseValueData(std::string_view data, std::span<const RegLine> lines,
                                            std::size_t& lineIndex) {
    if (data.starts_with('"')) {
        std::size_t at = 0;
        auto text = parseQuoted(data, at);
        // Nothing may follow the closing quote.
        if (!text || at != data.size()) {
            return std::nullopt;
        }
        return RegistryValue::text(std::move(*text));
    }
    if (data.starts_with("dword:")) {
        const auto digits = data.substr(6);
        // Exactly eight digits are required, so dword:a fails.
        const auto number = digits.size() == 8 ? parseHexNumber(digits, 8) : std::nullopt;
        if (!number) {
            return std::nullopt;
        }
        return RegistryValue::number(*number);
    }
    std::uint32_t type = regBinary;
    if (data.starts_with("hex:")) {
        data.remove_prefix(4);
    } else if (data.starts_with("hex(")) {
        const auto close = data.find("):");
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // The number between hex( and ): becomes the value's type, read as up to eight hex digits.
        const auto number = parseHexNumber(data.substr(4, close - 4), 8);
        if (!number) {
            return std::nullopt;
        }
        type = *number;
        data.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    std::string joined(data);
    // Each trailing backslash is dropped and the next line, trimmed, is appended; lineIndex is
    // left on the last line taken. A backslash on the text's last line is simply dropped.
    while (!joined.empty() && joined.back() == '\\') {
        joined.pop_back();
        if (lineIndex + 1 >= lines.size()) {
            break;
        }
        joined += trimmedRegLine(lines[++lineIndex].text);
    }
    auto bytes = parseHexBytes(joined);
    if (!bytes) {
        return std::nullopt;
    }
    return RegistryValue::raw(type, std::move(*bytes));
}

std::string valueLines(std::string_view name, const RegistryValue& value,
                       std::string_view lineBreak) {
    // An empty name is the key's default value, written as @.
    const std::string head = (name.empty() ? std::string("@") : quoted(name)) + "=";
    if (value.type == regSz) {
        if (!hasControlCharacter(value.string)) {
            return head + quoted(value.string) + std::string(lineBreak);
        }
        return hexLines(head + "hex(1):", utf16LeBytes(value.string, true), lineBreak);
    }
    // A dword value that carries bytes is not written in dword form; it falls through to hex(N)
    // with its type number.
    if (value.type == regDword && value.bytes.empty()) {
        std::string line = head + "dword:";
        appendHex(line, value.dword, 8);
        return line + std::string(lineBreak);
    }
    if (value.type == regBinary) {
        return hexLines(head + "hex:", value.bytes, lineBreak);
    }
    std::string prefix = head + "hex(";
    // The type is written in lowercase hex without padding: type 16 gives hex(10):.
    appendHex(prefix, value.type, 1);
    return hexLines(prefix + "):", value.bytes, lineBreak);
}

} // namespace quillon
