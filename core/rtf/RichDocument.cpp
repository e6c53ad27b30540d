/*
 * Scans a paragraph's kept control words for the alignment and indents they state, and merges
 * those with the values the model holds. saidBy reports what the words say and paragraphWords uses
 * that to decide whether each model value is left out, put before the words, or put after them. An
 * unchanged paragraph therefore gets its words back exactly as read.
 */
#include "core/rtf/RichDocument.h"

#include <charconv>

namespace quillon {

namespace {

// What a paragraph's words say of the alignment and indents the model holds.
struct SaidFormat {
    std::optional<Alignment> alignment;
    std::optional<int> leftIndent;
    std::optional<int> rightIndent;
    std::optional<int> firstLineIndent;
};

// The last word of a kind wins, because each match overwrites the field. For example,
// "\li360\qc\li720" gives a left indent of 720 and a centred alignment. Words the model does not
// hold are skipped.
SaidFormat saidBy(std::string_view words) {
    SaidFormat said;
    std::size_t at = 0;
    while ((at = words.find('\\', at)) != std::string_view::npos) {
        std::size_t end = at + 1;
        // A control word's name is ASCII letters only. A backslash followed by anything else gives
        // an empty name, which matches nothing.
        while (end < words.size() && ((words[end] >= 'a' && words[end] <= 'z') ||
                                      (words[end] >= 'A' && words[end] <= 'Z'))) {
            ++end;
        }
        const std::string_view name = words.substr(at + 1, end - at - 1);
        int value = 0;
        const char* const digits = words.data() + end;
        // from_chars takes an optional '-' and digits right after the name, so "\fi-360" gives
        // -360. A word with no digits, such as "\li", counts as 0.
        const auto [after, error] = std::from_chars(digits, words.data() + words.size(), value);
        const bool hasValue = error == std::errc() && after != digits;
        if (name == "ql") {
            said.alignment = Alignment::Left;
        } else if (name == "qc") {
            said.alignment = Alignment::Center;
        } else if (name == "qr") {
            said.alignment = Alignment::Right;
        } else if (name == "qj" || name == "qd" || name == "qk" || name == "qt") {
            said.alignment = Alignment::Justified;
        } else if (name == "li" || name == "lin") {
            said.leftIndent = hasValue ? value : 0;
        } else if (name == "ri" || name == "rin") {
            said.rightIndent = hasValue ? value : 0;
        } else if (name == "fi") {
            said.firstLineIndent = hasValue ? value : 0;
        }
        at = end;
    }
    return said;
}

void addAlignment(std::string& words, Alignment alignment) {
    switch (alignment) {
    case Alignment::Left:
        words += "\\ql";
        break;
    case Alignment::Center:
        words += "\\qc";
        break;
    case Alignment::Right:
        words += "\\qr";
        break;
    case Alignment::Justified:
        words += "\\qj";
        break;
    }
}

} // namespace

std::string paragraphWords(const ParagraphFormat& format) {
    const std::string_view extra = format.extra.view();
    const SaidFormat said = saidBy(extra);
    std::string before;
    std::string after;
    // A value the words do not give is added before them, as a new paragraph's are written; one
    // they give otherwise, after them, where it wins.
    const auto add = [&](const auto& spoken, auto value, auto defaultValue, auto write) {
        // Nothing is written when the words already state the model's value, or when they say
        // nothing and the model has the default. For example, with the model centred and words
        // "\sb120", "\qc" goes before the words. With a left indent of 720 and words "\li360",
        // "\li720" goes after them.
        if (spoken ? *spoken == value : value == defaultValue) {
            return;
        }
        write(spoken ? after : before, value);
    };
    add(said.alignment, format.alignment, Alignment::Left, addAlignment);
    const auto indent = [](const char* name) {
        return [name](std::string& words, int value) {
            words += '\\';
            words += name;
            words += std::to_string(value);
        };
    };
    add(said.leftIndent, format.leftIndentTwips, 0, indent("li"));
    add(said.rightIndent, format.rightIndentTwips, 0, indent("ri"));
    add(said.firstLineIndent, format.firstLineIndentTwips, 0, indent("fi"));
    // When nothing is added, the words are returned exactly as kept. This lets normalized() find
    // them equal and keep the shared RawRtf.
    if (before.empty() && after.empty()) {
        return std::string(extra);
    }
    return before + std::string(extra) + after;
}

} // namespace quillon
