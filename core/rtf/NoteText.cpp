/*
 * Gets a note's plain text by putting the RTF inside the note into a small document that uses the
 * source's header. It reads that document with readRtf, joins the paragraphs' text with '\n' and
 * trims the result.
 */
#include "core/rtf/NoteText.h"

#include "core/rtf/RtfReader.h"

#include <string_view>

namespace quillon {

namespace {

// The RTF inside the note's group, after its destination word.
std::string_view noteContent(std::string_view rtf) {
    // Everything after the first \footnote is kept, minus one closing brace that ends the note's
    // group. A note without the word gives empty content.
    constexpr std::string_view word = "\\footnote";
    const std::size_t at = rtf.find(word);
    if (at == std::string_view::npos) {
        return {};
    }
    std::string_view content = rtf.substr(at + word.size());
    if (!content.empty() && content.back() == '}') {
        content.remove_suffix(1);
    }
    return content;
}

void trimSpaces(std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(text.find_last_not_of(" \t\n") + 1);
    text.erase(0, first);
}

} // namespace

// The source's code page, default font and font and colour tables are carried over, so references
// inside the note resolve as they did in the document.
std::string noteText(const Island& note, const DocumentHeader& header) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg" + std::to_string(header.codePage) + "\\deff" +
                      std::to_string(header.defaultFont) + header.fontTable + header.colorTable +
                      "\\pard\\plain ";
    // A word that ends the destination's name must not run into what follows.
    rtf += ' ';
    rtf += noteContent(note.rtf);
    rtf += '}';
    const std::optional<RichDocument> document = readRtf(rtf);
    // RTF that readRtf cannot read gives an empty text.
    if (!document) {
        return {};
    }
    std::string text;
    for (const Paragraph& paragraph : document->paragraphs) {
        if (!text.empty()) {
            text += '\n';
        }
        for (const Run& run : paragraph.runs) {
            if (!run.island) {
                text += paragraph.textOf(run);
            } else if (run.island->label != islandlabels::footnoteMark && !run.island->hidden) {
                text += run.island->text;
            }
        }
    }
    // Spaces, tabs and newlines are trimmed at both ends, including any whitespace left around the
    // note's first and last paragraphs.
    trimSpaces(text);
    return text;
}

} // namespace quillon
