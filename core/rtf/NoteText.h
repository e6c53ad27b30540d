#pragma once

#include "core/rtf/RichDocument.h"

#include <string>

namespace quillon {

// The text of a footnote or endnote island ("{\*\footnote …}"), as a reader sees it below the
// page: its paragraphs' text joined by '\n', without the note's own number. `header` is the
// header of the document the note was read from, whose fonts and code page its RTF uses.
std::string noteText(const Island& note, const DocumentHeader& header);

} // namespace quillon
