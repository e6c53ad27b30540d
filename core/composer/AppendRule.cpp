/*
 * Builds the text that adds one line to the end of a CR LF page. appendLine copies the text and
 * adds appendInsertion's piece, which puts the break after the line or before it depending on
 * whether the text already ended in a line break.
 */
#include "core/composer/AppendRule.h"

namespace quillon {
namespace {

constexpr std::string_view lineBreak = "\r\n";

} // namespace

bool endsWithLineBreak(std::string_view text) {
    return text.empty() || text.back() == '\n' || text.back() == '\r';
}

std::string appendInsertion(bool textEndsWithLineBreak, std::string_view line) {
    std::string insertion;
    // Either order adds exactly the line and one CR LF, so one reservation covers both.
    insertion.reserve(line.size() + lineBreak.size());
    if (textEndsWithLineBreak) {
        insertion += line;
        insertion += lineBreak;
    } else {
        // For text "a" and line "b", "a" has no break, so the insertion is "\r\nb" and the page
        // becomes "a\r\nb".
        insertion += lineBreak;
        insertion += line;
    }
    return insertion;
}

std::string appendLine(std::string_view text, std::string_view line) {
    std::string result(text);
    result += appendInsertion(endsWithLineBreak(text), line);
    return result;
}

} // namespace quillon
