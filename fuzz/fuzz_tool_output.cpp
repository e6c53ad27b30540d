/*
 * Checks the line splitter for tool output against fuzzer bytes. The first byte picks where the
 * rest is cut in two, and both halves are fed in turn. The resulting lines must equal those from
 * feeding everything at once, and each line must be valid UTF-8, free of control characters and at
 * most 8 × maxLineBytes + 64 bytes long. Any tool message parsed from a line must have a non-empty
 * file that occurs in that line, a line of at least 1 and a column of at least 0.
 */
#include "core/build/ToolMessage.h"
#include "core/build/ToolOutput.h"
#include "core/text/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t maxLineBytes = 64;

// Lines come from the first feed, then the second, then finish, which returns any last line left
// without an ending.
std::vector<std::string> linesOf(std::string_view bytes, std::size_t split) {
    quillon::ToolOutputLines output(maxLineBytes);
    std::vector<std::string> lines = output.feed(bytes.substr(0, split));
    for (std::string& line : output.feed(bytes.substr(split))) {
        lines.push_back(std::move(line));
    }
    if (auto last = output.finish()) {
        lines.push_back(std::move(*last));
    }
    return lines;
}

} // namespace

// Tool output split anywhere gives the same lines; each is valid UTF-8 without control
// characters and of bounded length; a message read from a line names a file that is in it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The split is in [0, bytes.size()]: with data[0] = 10 and 7 bytes left, 10 % 8 gives 2. The
    // reference run uses split = size, so its second feed is empty.
    const std::size_t split = data[0] % (bytes.size() + 1);
    const auto lines = linesOf(bytes, split);
    if (lines != linesOf(bytes, bytes.size())) {
        __builtin_trap();
    }
    for (const std::string& line : lines) {
        if (!quillon::isValidUtf8(line) || line.size() > 8 * maxLineBytes + 64) {
            __builtin_trap();
        }
        for (const char c : line) {
            if (static_cast<unsigned char>(c) < 0x20) {
                __builtin_trap();
            }
        }
        if (const auto message = quillon::parseToolMessage(line)) {
            if (message->file.empty() || message->line < 1 || message->column < 0 ||
                line.find(message->file) == std::string::npos) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
