/*
 * Turns the row definitions in a table island's RTF into one RowLook per row, for display only.
 * tableLookOf cuts each row's byte span out of the RTF, passes every control word in it to a fresh
 * RowReader, and takes finish() at the end. RowReader gathers \cl words into the cell in progress
 * until \cellx closes that cell, and keeps the row's \trbrdr borders apart. finish() then gives
 * the row's borders to any cell side that has none of its own. A \trowd clears everything gathered
 * so far, so when a row is defined twice only the last definition counts.
 */
#include "core/rtf/TableLook.h"

#include "core/rtf/RtfWordScan.h"

#include <string_view>

namespace quillon {

namespace {

// The colour of a styled border that has no usable \brdrcf.
constexpr std::uint32_t black = 0x000000;

// Any index outside the table, negative included, gives nothing. A border with such a \brdrcf then
// shows in black.
std::optional<std::uint32_t> colorAt(int index, const ColorTable& colors) {
    if (index < 0 || std::size_t(index) >= colors.size()) {
        return std::nullopt;
    }
    return colors[std::size_t(index)];
}

// Every "brdr" word counts as a border style except the ones for width, colour, no border and the
// table default. So \brdrs marks a side as bordered, and \brdrnone leaves it as it was.
bool isBorderStyle(std::string_view name) {
    return name.starts_with("brdr") && name != "brdrw" && name != "brdrcf" && name != "brdrnil" &&
           name != "brdrnone" && name != "brdrtbl";
}

// The border a "\clbrdrX" or "\trbrdrX" word and the words after it set.
struct BorderInProgress {
    bool styled = false;
    std::optional<std::uint32_t> color;
};

// Reads the words of one row, which may define it more than once (Word writes the definition
// before the cells and again before \row): the last definition counts.
class RowReader {
public:
    explicit RowReader(const ColorTable& colors) : colors_(colors) {}

    // Word order within the definition matters only for padding. \trgaph sets the padding only
    // until a \trpaddl has been seen, and \trpaddl always wins. Negative padding is clamped to 0.
    void word(std::string_view name, bool hasParam, int param) {
        if (name == "trowd") {
            row_ = RowLook{};
            cell_ = CellInProgress{};
            rowBorders_ = {};
            left_ = 0;
            gapGiven_ = false;
            border_ = nullptr;
        } else if (name == "trql") {
            row_.alignment = Alignment::Left;
        } else if (name == "trqc") {
            row_.alignment = Alignment::Center;
        } else if (name == "trqr") {
            row_.alignment = Alignment::Right;
        } else if (name == "trleft") {
            left_ = param;
        } else if (name == "trgaph") {
            if (!gapGiven_) {
                row_.paddingTwips = std::max(0, param);
            }
        } else if (name == "trpaddl") {
            row_.paddingTwips = std::max(0, param);
            gapGiven_ = true;
        } else if (name == "trrh") {
            row_.heightTwips = param;
        } else if (name == "clcbpat") {
            cell_.background = param;
        } else if (name == "clcfpat") {
            cell_.foreground = param;
        } else if (name == "clshdng") {
            cell_.shading = param;
        } else if (name == "clmrg") {
            cell_.look.mergedWithPrevious = true;
        } else if (name == "clvmrg") {
            cell_.look.mergedWithAbove = true;
        } else if (name.starts_with("clbrdr") && name.size() == 7) {
            border_ = sideBorder(cell_.sides, name[6]);
            if (border_ != nullptr) {
                *border_ = BorderInProgress{};
            }
        } else if (name.starts_with("trbrdr") && name.size() == 7) {
            border_ = sideBorder(rowBorders_, name[6]);
            if (border_ != nullptr) {
                *border_ = BorderInProgress{};
            }
        } else if (border_ != nullptr && name == "brdrcf" && hasParam) {
            border_->color = colorAt(param, colors_);
        } else if (border_ != nullptr && isBorderStyle(name)) {
            border_->styled = true;
        } else if (name == "cellx") {
            endCell(param);
        }
    }

    // Each side that a cell left unstyled takes the row's border for that place. Top and bottom
    // come from the row's top and bottom. Left takes the row's left for the first cell and
    // \trbrdrv otherwise. Right takes the row's right for the last cell and \trbrdrv otherwise. In
    // a row of three cells, the middle cell gets \trbrdrv on both sides.
    RowLook finish() {
        // A border the row gives its outer sides and between its cells, where a cell has none.
        for (std::size_t i = 0; i < row_.cells.size(); ++i) {
            const auto fill = [&](Side side, const BorderInProgress& border) {
                auto& shown = row_.cells[i].borders[std::size_t(side)];
                if (!shown && border.styled) {
                    shown = border.color.value_or(black);
                }
            };
            fill(Side::Top, rowBorders_.top);
            fill(Side::Bottom, rowBorders_.bottom);
            fill(Side::Left, i == 0 ? rowBorders_.left : rowBorders_.vertical);
            fill(Side::Right,
                 i + 1 == row_.cells.size() ? rowBorders_.right : rowBorders_.vertical);
        }
        return row_;
    }

private:
    struct Sides {
        BorderInProgress top;
        BorderInProgress left;
        BorderInProgress bottom;
        BorderInProgress right;
        BorderInProgress vertical;   // \trbrdrv: between cells
        BorderInProgress horizontal; // \trbrdrh: between rows
    };
    struct CellInProgress {
        CellLook look;
        Sides sides;
        std::optional<int> background;
        std::optional<int> foreground;
        int shading = 0;
    };

    static BorderInProgress* sideBorder(Sides& sides, char letter) {
        switch (letter) {
        case 't':
            return &sides.top;
        case 'l':
            return &sides.left;
        case 'b':
            return &sides.bottom;
        case 'r':
            return &sides.right;
        case 'v':
            return &sides.vertical;
        case 'h':
            return &sides.horizontal;
        default:
            return nullptr;
        }
    }

    // A cell starts where the previous cell ended, and the first cell starts at \trleft. The right
    // edge is never left of the start. With \cellx2000 then \cellx1500, the second cell runs from
    // 2000 to max(2000, 1500) = 2000, so it has no width.
    void endCell(int rightEdge) {
        CellLook look = cell_.look;
        look.leftTwips = row_.cells.empty() ? left_ : row_.cells.back().rightTwips;
        look.rightTwips = std::max(look.leftTwips, rightEdge);
        look.shading = shadingColor(cell_.background, cell_.foreground, cell_.shading, colors_);
        const auto set = [&](Side side, const BorderInProgress& border) {
            if (border.styled) {
                look.borders[std::size_t(side)] = border.color.value_or(black);
            }
        };
        set(Side::Top, cell_.sides.top);
        set(Side::Left, cell_.sides.left);
        set(Side::Bottom, cell_.sides.bottom);
        set(Side::Right, cell_.sides.right);
        row_.cells.push_back(look);
        // Resetting here means the next cell's \cl words start from nothing. It also means border
        // words that follow \cellx cannot change the cell just finished.
        cell_ = CellInProgress{};
        border_ = nullptr;
    }

    const ColorTable& colors_;
    RowLook row_;
    CellInProgress cell_;
    Sides rowBorders_;
    int left_ = 0;
    bool gapGiven_ = false;
    BorderInProgress* border_ = nullptr; // the border the next style, width or colour words set
};

} // namespace

std::vector<RowLook> tableLookOf(const Island& table, const ColorTable& colors) {
    std::vector<RowLook> rows;
    rows.reserve(table.table.size());
    for (const TableRow& row : table.table) {
        RowReader reader(colors);
        // Both offsets are clamped to the RTF's size, so a span that reaches past it reads only
        // the bytes that exist. A span that starts past its end reads nothing and gives a row with
        // no cells.
        const std::size_t end = std::min(row.end, table.rtf.size());
        const std::size_t begin = std::min(row.begin, end);
        forEachControlWord(std::string_view(table.rtf).substr(begin, end - begin),
                           [&](std::string_view name, bool hasParam, int param) {
                               reader.word(name, hasParam, param);
                           });
        rows.push_back(reader.finish());
    }
    return rows;
}

} // namespace quillon
