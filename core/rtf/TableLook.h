#pragma once

#include "core/rtf/ParagraphLook.h"
#include "core/rtf/RichDocument.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// How a table island's rows look, as their definitions (\trowd … \cellx) in its RTF say: where
// each cell stands, how it is shaded and which of its sides have a border, how the row is
// aligned and how high it is at least. For showing it; the RTF stays as it is.
namespace quillon {

enum class Side { Top, Left, Bottom, Right };

struct CellLook {
    int leftTwips = 0; // from the paragraph's left indent
    int rightTwips = 0;
    std::optional<std::uint32_t> shading;
    std::array<std::optional<std::uint32_t>, 4> borders; // by Side: the colour of each border
    bool mergedWithPrevious = false;                     // \clmrg: the cell before it spans it
    bool mergedWithAbove = false;                        // \clvmrg: the cell above it spans it

    bool operator==(const CellLook&) const = default;
};

struct RowLook {
    Alignment alignment = Alignment::Left; // \trql, \trqc, \trqr
    int paddingTwips = 0; // between a cell's sides and its text: \trgaph, or \trpaddl
    int heightTwips = 0;  // \trrh: at least this high; exactly -N when negative
    std::vector<CellLook> cells;

    bool operator==(const RowLook&) const = default;
};

// One look for each row of the table, in order; `colors` is the document's colour table.
std::vector<RowLook> tableLookOf(const Island& table, const ColorTable& colors);

} // namespace quillon
