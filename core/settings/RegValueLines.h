#pragma once

#include "core/settings/RegistryValue.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The lines of a .reg file that hold one value: `"name"="text"`, `"name"=dword:0000000a` or
// `"name"=hex(N):01,02,…`, the hex forms going on over further lines after a backslash.
namespace quillon {

// One line of a .reg text: its text without the line break, and where it starts and where the
// next one starts.
struct RegLine {
    std::string_view text;
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::string_view trimmedRegLine(std::string_view text);
bool hasControlCharacter(std::string_view text);

// Reads a quoted string starting at text[at] == '"' (with \\ and \" escapes) and leaves `at`
// after the closing quote.
std::optional<std::string> parseQuoted(std::string_view text, std::size_t& at);

// Parses the data after "name=". Hex data may go on over the lines after lines[lineIndex], which
// it takes by advancing lineIndex.
std::optional<RegistryValue> parseValueData(std::string_view data, std::span<const RegLine> lines,
                                            std::size_t& lineIndex);

// The line or lines a value is written as, each ending in `lineBreak`. A string with control
// characters, which a quoted one cannot carry, is written as hex(1): UTF-16LE.
std::string valueLines(std::string_view name, const RegistryValue& value,
                       std::string_view lineBreak);

} // namespace quillon
