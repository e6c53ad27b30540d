#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

enum class MessageSeverity { None, Warning, Error };

// A line of a tool's output that names a place in a source file.
struct ToolMessage {
    std::string file;
    int line = 0;
    // 0 when the tool gave no column.
    int column = 0;
    MessageSeverity severity = MessageSeverity::None;
    bool operator==(const ToolMessage&) const = default;
};

// Reads the place out of the message forms the usual assemblers, compilers and linkers print:
// "FILE:LINE: text", "FILE:LINE:COL: text", "FILE(LINE) text", "FILE(LINE,COL) text" and
// "**Error** FILE(LINE) text". nullopt for any other line.
std::optional<ToolMessage> parseToolMessage(std::string_view line);

// Whether a line of output reads as an error or a warning: the first of the words "error",
// "fatal" or "warning" in it decides (any case; "errors" or "0 warnings" do not count).
MessageSeverity severityOf(std::string_view text);

} // namespace quillon
