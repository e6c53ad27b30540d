/*
 * Finds the file, line, column and severity a tool's output line points at. parseToolMessage first
 * strips one leading marker. It then tries each ':' or '(' after the first character as the start
 * of a place, through colonPlace or parenthesisPlace. The text before an accepted place, less any
 * prefix ending in ": " or an include-list lead, is the file. The severity comes from the marker,
 * else from severityOf on the text after the place.
 */
#include "core/build/ToolMessage.h"

#include <array>
#include <cctype>

namespace quillon {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Reads a positive number at `text[index]`, advancing `index`; nullopt when there is none or it
// is too large to be a line number.
std::optional<int> readNumber(std::string_view text, std::size_t& index) {
    const std::size_t start = index;
    long value = 0;
    while (index < text.size() && isDigit(text[index])) {
        // Stops before a tenth digit, so the value is at most 999999999 and fits an int.
        if (index - start >= 9) {
            return std::nullopt;
        }
        value = value * 10 + (text[index] - '0');
        ++index;
    }
    // Zero is not a line number, so "a.c:0:" is no place.
    if (index == start || value == 0) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

bool endsPlace(std::string_view text, std::size_t index) {
    return index == text.size() || isBlank(text[index]);
}

struct Place {
    int line = 0;
    int column = 0;
    std::size_t end = 0;
};

// ":LINE:" or ":LINE:COL:" at `text[index]`, followed by a blank or the end of the line.
std::optional<Place> colonPlace(std::string_view text, std::size_t index) {
    // Steps past the ':' at index, which the caller has already matched.
    ++index;
    const auto line = readNumber(text, index);
    if (!line || index >= text.size() || text[index] != ':') {
        return std::nullopt;
    }
    ++index;
    if (endsPlace(text, index)) {
        return Place{*line, 0, index};
    }
    const auto column = readNumber(text, index);
    if (!column || index >= text.size() || text[index] != ':') {
        return std::nullopt;
    }
    ++index;
    // The colon after the column must also be followed by a blank or the end, so "a.c:12:5:x" is
    // no place.
    if (!endsPlace(text, index)) {
        return std::nullopt;
    }
    return Place{*line, *column, index};
}

// "(LINE)" or "(LINE,COL)" at `text[index]`, followed by a blank, a colon or the end of the line.
std::optional<Place> parenthesisPlace(std::string_view text, std::size_t index) {
    // Steps past the '(' the caller matched; a missing number or a text ending straight after it
    // is no place.
    ++index;
    const auto line = readNumber(text, index);
    if (!line || index >= text.size()) {
        return std::nullopt;
    }
    int column = 0;
    if (text[index] == ',') {
        ++index;
        const auto read = readNumber(text, index);
        if (!read || index >= text.size()) {
            return std::nullopt;
        }
        column = *read;
    }
    // Anything but ')' here, a third number for instance, rejects the place.
    if (text[index] != ')') {
        return std::nullopt;
    }
    ++index;
    // Unlike the colon form, a ':' may follow, as in "f.asm(12): error"; the colon is left in the
    // text that severityOf reads.
    if (index < text.size() && !isBlank(text[index]) && text[index] != ':') {
        return std::nullopt;
    }
    return Place{*line, column, index};
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

struct Marker {
    std::string_view text;
    MessageSeverity severity;
};

// The markers Turbo-style assemblers put before the place.
constexpr std::array markers{
    Marker{"**Error**", MessageSeverity::Error},
    Marker{"**Fatal**", MessageSeverity::Error},
    Marker{"*Warning*", MessageSeverity::Warning},
};

// Only text is lowered, so word must be given in lower case.
bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

constexpr std::string_view includedFrom = "In file included from ";
constexpr std::string_view continuedFrom = "from "; // the next lines of that list, indented

} // namespace

std::optional<ToolMessage> parseToolMessage(std::string_view line) {
    std::string_view text = trimmed(line);
    MessageSeverity marked = MessageSeverity::None;
    // At most one marker is taken, and it must match exactly, case included.
    for (const Marker& marker : markers) {
        if (text.starts_with(marker.text)) {
            marked = marker.severity;
            text = trimmed(text.substr(marker.text.size()));
            break;
        }
    }
    // Starting at 1 leaves at least one character for the file. The first ':' or '(' that gives
    // both a place and a non-empty file wins.
    for (std::size_t index = 1; index < text.size(); ++index) {
        std::optional<Place> place;
        if (text[index] == ':') {
            place = colonPlace(text, index);
        } else if (text[index] == '(') {
            place = parenthesisPlace(text, index);
        }
        if (!place) {
            continue;
        }
        std::string_view file = trimmed(text.substr(0, index));
        // What a tool puts before the name ("ld: ", "In file included from ") is not part of it.
        if (const std::size_t said = file.rfind(": "); said != std::string_view::npos) {
            file = trimmed(file.substr(said + 2));
        }
        if (file.starts_with(includedFrom)) {
            file = trimmed(file.substr(includedFrom.size()));
        } else if (!line.empty() && isBlank(line.front()) && file.starts_with(continuedFrom)) {
            file = trimmed(file.substr(continuedFrom.size()));
        }
        // A name that strips down to nothing lets the scan go on to the next ':' or '('.
        if (file.empty()) {
            continue;
        }
        // A marker decides alone. Otherwise only the text after the place is read, so a word such
        // as "error" in the file name does not count.
        const MessageSeverity severity =
            marked != MessageSeverity::None ? marked : severityOf(text.substr(place->end));
        return ToolMessage{std::string(file), place->line, place->column, severity};
    }
    return std::nullopt;
}

// Reads letter runs as whole words, so "errors" is one word and matches nothing. The first
// matching word returns.
MessageSeverity severityOf(std::string_view text) {
    std::size_t index = 0;
    while (index < text.size()) {
        if (!isLetter(text[index])) {
            ++index;
            continue;
        }
        const std::size_t start = index;
        while (index < text.size() && isLetter(text[index])) {
            ++index;
        }
        const std::string_view word = text.substr(start, index - start);
        if (equalsIgnoringCase(word, "error") || equalsIgnoringCase(word, "fatal")) {
            return MessageSeverity::Error;
        }
        if (equalsIgnoringCase(word, "warning")) {
            return MessageSeverity::Warning;
        }
    }
    return MessageSeverity::None;
}

} // namespace quillon
