#pragma once

#include "core/rtf/ParagraphLook.h"
#include "core/rtf/RichDocument.h"

#include <QFont>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;
class QTextDocument;
class QTextLayout;

namespace quillon {

// A place in a table's text: a cell (rows and cells counted from 0) and a position in its text
// as the editor holds it (UTF-16, its paragraphs separated by '\n').
struct CellPlace {
    std::size_t row = 0;
    std::size_t cell = 0;
    int position = 0;
    bool operator==(const CellPlace&) const = default;
};

// The caret shown in a table's cell while the cell is edited: held by the document, for the
// table's drawing to show.
struct CellCaret {
    const Island* table = nullptr;
    CellPlace place;
};
void setCellCaret(QTextDocument& document, std::optional<CellCaret> caret);
std::optional<CellCaret> cellCaretOf(const QTextDocument& document);

// A table island laid out as a word processor shows it: each row aligned as its definition says,
// its cells at their edges, shaded and bordered, merged cells as one, and each cell's paragraphs
// in their own formats and alignment, wrapped in the cell's width. Coordinates are from the table's top left, in
// pixels at 96 dots per inch. Rows past a few hundred are not shown.
class TableView {
public:
    // `device`, when given, is what the document's text is measured on (a zoomed view's).
    TableView(const Island& table, const ColorTable& colors, const QFont& font,
              const QPaintDevice* device = nullptr);
    ~TableView();
    TableView(const TableView&) = delete;
    TableView& operator=(const TableView&) = delete;

    QSizeF size() const { return size_; }
    // How the rows stand in a wider space: Qt::AlignLeft, AlignHCenter or AlignRight.
    Qt::Alignment alignment() const { return alignment_; }

    void draw(QPainter& painter, const QPointF& topLeft,
              const std::optional<CellPlace>& caret) const;

    // The cell and text position at a point; empty outside every cell.
    std::optional<CellPlace> placeAt(const QPointF& point) const;
    // The caret's rectangle at a place.
    QRectF caretRect(const CellPlace& place) const;

    std::size_t rowCount() const;
    std::size_t cellCount(std::size_t row) const;
    // A cell's text as the editor holds it.
    QString cellText(std::size_t row, std::size_t cell) const;
    // The place in the cell above or below, nearest to `x`; empty past the first or last row.
    std::optional<CellPlace> placeAbove(const CellPlace& place) const;
    std::optional<CellPlace> placeBelow(const CellPlace& place) const;

private:
    struct Cell;
    struct Row;
    const Cell* cellAt(const CellPlace& place) const;
    // Widens or lengthens each cell that merged cells join to cover them.
    void spanMergedCells();
    std::optional<CellPlace> nearest(std::size_t row, std::size_t cell, double x) const;

    std::vector<Row> rows_;
    QSizeF size_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

// The view of a table island in `font`, with the colours of `colors`, measured on `device`, made
// once and kept while the island lives.
std::shared_ptr<const TableView> tableViewOf(const std::shared_ptr<const Island>& table,
                                             const ColorTable& colors, const QFont& font,
                                             const QPaintDevice* device);

// The size a table's anchor takes in a line `room` wide: the table's, and for a table centred or
// on the right, the line's width, so that it can stand there. `tableLeft` is where the table
// starts within it.
QSizeF tableObjectSize(const TableView& view, double room);
double tableLeft(const TableView& view, double objectWidth);

} // namespace quillon

Q_DECLARE_METATYPE(quillon::CellCaret)
