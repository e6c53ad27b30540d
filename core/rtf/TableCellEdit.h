#pragma once

#include "core/rtf/RichDocument.h"

#include <cstddef>
#include <optional>
#include <string_view>

// Editing a table island's cells as text. The island's RTF changes only where the edited text
// stood: a run whose text changed has its text tokens replaced, in the state the RTF was in
// there, so that the rest of the cell, its paragraphs' words, the other cells and the row
// definitions stay byte for byte.
namespace quillon {

// The table with the text of one cell (rows and cells counted from 0) replaced by `text`:
// UTF-8, its paragraphs separated by '\n'. Text typed into a run takes its format; at a run's
// edge, that of the run before it. A paragraph break typed into a cell is written as \par, and
// paragraphs joined lose the mark between them. Empty when the cell does not exist or the
// reader did not keep where its text stands: a cell that holds a nested table or a note's mark.
std::optional<Island> withCellText(const Island& table, std::size_t row, std::size_t cell,
                                   std::string_view text);

// Text as RTF text tokens that read the same in any state: escapes for the RTF's own
// characters, \tab for a tab, and each character outside ASCII as \uN in a group of its own.
std::string rtfTextTokens(std::string_view utf8);

} // namespace quillon
