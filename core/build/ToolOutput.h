#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Turns what a tool writes, read in pieces of any size, into lines fit for showing: UTF-8 with
// U+FFFD for bytes that are not, control characters as their visible pictures, tabs expanded,
// and each line cut after `maxLineBytes` bytes with a note of how much was left out. A piece may
// end in the middle of a character or of a line break.
class ToolOutputLines final {
public:
    static constexpr std::size_t defaultMaxLineBytes = 4096;

    explicit ToolOutputLines(std::size_t maxLineBytes = defaultMaxLineBytes);

    // Takes the next piece and returns the lines it completes.
    std::vector<std::string> feed(std::string_view bytes);
    // The line written so far without its end, as it would be shown; empty when there is none.
    std::string pending() const;
    // The output has ended: the unfinished line, if there is one, as a complete line.
    std::optional<std::string> finish();

private:
    std::string completeLine();

    std::size_t maxLineBytes_;
    std::string line_;
    std::size_t cutBytes_ = 0;
    bool started_ = false;
};

// One line of output bytes (no line break) as it is shown.
std::string displayText(std::string_view bytes);

} // namespace quillon
