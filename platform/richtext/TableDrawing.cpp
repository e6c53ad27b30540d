/*
 * Lays out a table island as rows of cells with pixel rectangles and one QTextLayout per
 * paragraph, draws it, and maps between points, carets and text places in its cells. The
 * constructor turns twips into pixels at the measuring device's resolution, builds each cell's
 * rect and wrapped paragraphs, and sets each row's height from its tallest cell; spanMergedCells
 * then grows each spanning cell over the cells merged into it. Drawing skips merged cells, and hit
 * tests redirect them to their spanning cell, so placeAt, caretRect, placeAbove and placeBelow
 * agree with what is drawn. tableViewOf keeps the views in a process-wide cache keyed by island
 * address, and the edited cell's caret is stored as a dynamic property of the QTextDocument.
 */
#include "platform/richtext/TableDrawing.h"

#include "core/rtf/TableLook.h"
#include "platform/richtext/RichFormats.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace quillon {

namespace {

constexpr double twipsPerScreenPixel = 15; // 1440 twips an inch, 96 pixels an inch
// Floor in pixels for a cell's width past its left edge, a fixed row's height and the table's
// size.
constexpr double smallestCell = 16;
// Ceiling in pixels for cell edges and for the width a non-left table's anchor may take.
constexpr double largestWidth = 4000;
// Pixels above and below each cell's text; also counted twice in a row's minimum height.
constexpr double verticalPadding = 2;
// Least horizontal padding in pixels, whatever the row's padding in twips says.
constexpr double smallestPadding = 2;
// Tables this large are shown in part; the rest is still kept and written back.
constexpr std::size_t shownRows = 500;
// Cells past this many in a row are not laid out, drawn or reachable by the caret.
constexpr std::size_t shownCells = 64;
constexpr const char* caretProperty = "quillonCellCaret";

const QColor gridColor(200, 200, 200);

// Unpacks 0xRRGGBB: 0x336699 gives red 0x33, green 0x66, blue 0x99; higher bits are ignored.
QColor colorOf(std::uint32_t rgb) {
    return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

Qt::Alignment alignmentOf(Alignment alignment) {
    switch (alignment) {
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Justified:
        return Qt::AlignJustify;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

// The height a line of `natural` height takes in a paragraph of `look`, as its line spacing says.
double spacedLineHeight(const ParagraphLook& look, double natural, double twipsPerPixel) {
    // With a multiple, lineSpacing counts 240ths of the natural height: 360 gives 1.5 times the
    // line, 240 the line itself.
    if (look.lineSpacing > 0 && look.lineSpacingMultiple) {
        return natural * look.lineSpacing / 240.0;
    }
    // Positive without a multiple is a least height: 300 twips at 15 twips a pixel is 20, so a
    // 16-pixel line takes 20 and a 24-pixel line keeps 24.
    if (look.lineSpacing > 0) {
        return std::max(natural, look.lineSpacing / twipsPerPixel);
    }
    // Negative is an exact height: -300 gives 20 pixels however tall the line is.
    if (look.lineSpacing < 0) {
        return -look.lineSpacing / twipsPerPixel;
    }
    return natural;
}

} // namespace

// A laid-out cell; a spanning cell's rect grows over the cells merged into it, and its text stays
// in its own textRect.
struct TableView::Cell {
    QRectF rect;     // within the table
    QRectF textRect; // within the table: the rect less its padding
    QString text;    // paragraphs separated by '\n'
    // One layout per paragraph, its lines positioned from the top of textRect, so each paragraph
    // lies below the one before.
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    std::vector<int> starts; // where each paragraph starts in `text`
    std::optional<QColor> shading;
    std::array<std::optional<QColor>, 4> borders;
    // Read from the row's look; spanMergedCells uses them to set spannedBy.
    bool mergedWithPrevious = false;
    bool mergedWithAbove = false;
    // The cell that spans this one, which shows nothing of its own.
    std::optional<std::pair<std::size_t, std::size_t>> spannedBy;
};

struct TableView::Row {
    std::vector<Cell> cells;
    double top = 0;
    double height = 0;
};

TableView::TableView(const Island& table, const ColorTable& colors, const QFont& font,
                     const QPaintDevice* device) {
    // Twips to pixels on the device the text is measured on: a zoomed view's is larger.
    const double screenDpi = QGuiApplication::primaryScreen() != nullptr
                                 ? QGuiApplication::primaryScreen()->logicalDotsPerInchX()
                                 : 96.0;
    // A device at 192 dpi on a 96 dpi screen gives 7.5 twips a pixel, so everything measures twice
    // as large as on the screen.
    const double twipsPerPixel = device != nullptr && device->logicalDpiX() > 0 && screenDpi > 0
                                     ? twipsPerScreenPixel * screenDpi / device->logicalDpiX()
                                     : twipsPerScreenPixel;
    const std::vector<RowLook> looks = tableLookOf(table, colors);
    // The least left edge of any row's first cell becomes x 0: rows starting at 108 and -108 twips
    // shift right by 216 twips, 14.4 pixels at 15.
    double leftmost = 0;
    bool anyLeft = false;
    for (const RowLook& look : looks) {
        if (!look.cells.empty()) {
            leftmost = anyLeft ? std::min(leftmost, double(look.cells.front().leftTwips))
                               : double(look.cells.front().leftTwips);
            anyLeft = true;
        }
    }
    // Only the first row's alignment places the whole table.
    if (!looks.empty()) {
        alignment_ = alignmentOf(looks.front().alignment) & ~Qt::AlignJustify;
    }
    double top = 0;
    double width = smallestCell;
    // Only the first shownRows rows are built, so rowCount and every place refer to shown rows.
    for (std::size_t r = 0; r < std::min(table.table.size(), shownRows); ++r) {
        const TableRow& source = table.table[r];
        // A row without a look gets default edges, height and padding; its cells take edges from
        // the source cells.
        const RowLook look = r < looks.size() ? looks[r] : RowLook{};
        Row& row = rows_.emplace_back();
        row.top = top;
        const double padding = std::max(smallestPadding, look.paddingTwips / twipsPerPixel);
        double height = QFontMetricsF(font, device).height() + 2 * verticalPadding;
        // Running rightmost edge in twips so far in this row; a cell without a look starts there.
        int edge = 0;
        for (std::size_t c = 0; c < std::min(source.cells.size(), shownCells); ++c) {
            const TableCell& sourceCell = source.cells[c];
            Cell& cell = row.cells.emplace_back();
            double left = 0;
            double right = 0;
            if (c < look.cells.size()) {
                left = (look.cells[c].leftTwips - leftmost) / twipsPerPixel;
                right = (look.cells[c].rightTwips - leftmost) / twipsPerPixel;
                if (look.cells[c].shading) {
                    cell.shading = colorOf(*look.cells[c].shading);
                }
                cell.mergedWithPrevious = look.cells[c].mergedWithPrevious;
                cell.mergedWithAbove = look.cells[c].mergedWithAbove;
                for (std::size_t side = 0; side < 4; ++side) {
                    if (look.cells[c].borders[side]) {
                        cell.borders[side] = colorOf(*look.cells[c].borders[side]);
                    }
                }
            } else {
                left = (edge - leftmost) / twipsPerPixel;
                right = (sourceCell.rightEdgeTwips - leftmost) / twipsPerPixel;
            }
            edge = std::max(edge, sourceCell.rightEdgeTwips);
            // A right edge at or left of its left edge is pushed to 16 pixels past it: left 100,
            // right 105 gives right 116.
            left = std::clamp(left, 0.0, largestWidth);
            right = std::clamp(right, left + smallestCell, largestWidth + smallestCell);
            cell.rect = QRectF(left, top, right - left, 0);
            // At least one pixel, so a padding wider than the cell still leaves lines a width to
            // wrap in.
            const double textWidth = std::max(1.0, cell.rect.width() - 2 * padding);
            double textHeight = 0;
            for (const Paragraph& paragraph : sourceCell.paragraphs) {
                if (!cell.starts.empty()) {
                    cell.text += u'\n';
                }
                // Where each paragraph starts in the joined text: "ab" and "c" give "ab\nc" and
                // starts {0, 3}.
                cell.starts.push_back(int(cell.text.size()));
                const QString text = textOfUtf8(paragraph.text);
                cell.text += text;
                auto layout = std::make_unique<QTextLayout>(text, font, device);
                QList<QTextLayout::FormatRange> formats;
                // Runs map to format ranges by their UTF-16 lengths, in order, so `at` is each
                // run's offset in the paragraph.
                int at = 0;
                for (const Run& run : paragraph.runs) {
                    const int length = int(textOfUtf8(paragraph.textOf(run)).size());
                    if (length > 0) {
                        QTextCharFormat chars = charFormatOf(*run.format);
                        // Attributes a run leaves unset come from the cell's font.
                        chars.setFont(chars.font().resolve(font));
                        formats.append({at, length, chars});
                    }
                    at += length;
                }
                layout->setFormats(formats);
                QTextOption option(alignmentOf(paragraph.format.alignment));
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                layout->setTextOption(option);
                // Its space before and after and its line spacing, as in the text around tables.
                const ParagraphLook spacing = paragraphLookOf(paragraph.format.extra.view(), colors);
                // textHeight runs on through every paragraph of the cell, so each line is placed
                // below everything laid out before it.
                textHeight += spacing.spaceBeforeTwips / twipsPerPixel;
                layout->beginLayout();
                for (QTextLine line = layout->createLine(); line.isValid();
                     line = layout->createLine()) {
                    line.setLineWidth(textWidth);
                    line.setPosition(QPointF(0, textHeight));
                    textHeight += spacedLineHeight(spacing, line.height(), twipsPerPixel);
                }
                layout->endLayout();
                // An empty paragraph's line may be shorter than the font; it is raised to at least
                // a full line.
                if (layout->lineCount() > 0 && text.isEmpty()) {
                    // An empty paragraph is as high as a line of the cell's font.
                    textHeight = std::max(textHeight, layout->lineAt(0).y() +
                                                          QFontMetricsF(font, device).height());
                }
                textHeight += spacing.spaceAfterTwips / twipsPerPixel;
                cell.paragraphs.push_back(std::move(layout));
            }
            // The text starts padding to the right of the cell's left edge and verticalPadding
            // below the row's top.
            cell.textRect = QRectF(left + padding, top + verticalPadding, textWidth, textHeight);
            height = std::max(height, textHeight + 2 * verticalPadding);
            width = std::max(width, right);
        }
        // A negative heightTwips is an exact height, a positive one a least height: -300 gives
        // exactly 20 pixels at 15, 300 gives at least 20.
        const double fixed = std::abs(look.heightTwips) / twipsPerPixel;
        row.height = look.heightTwips < 0 ? std::max(fixed, smallestCell) : std::max(height, fixed);
        // Cells get their height only now, since the row's height depends on all of them.
        for (Cell& cell : row.cells) {
            cell.rect.setHeight(row.height);
        }
        top += row.height;
    }
    // The width is the rightmost cell edge, never below smallestCell; the height is the rows'
    // total.
    size_ = QSizeF(width, std::max(top, smallestCell));
    spanMergedCells();
}

void TableView::spanMergedCells() {
    // Follows a cell to the cell that spans it, so chains share one root: three cells merged
    // across are all spanned by the first.
    const auto spanning = [&](std::size_t r, std::size_t c) {
        return rows_[r].cells[c].spannedBy.value_or(std::pair{r, c});
    };
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (std::size_t c = 0; c < rows_[r].cells.size(); ++c) {
            Cell& cell = rows_[r].cells[c];
            std::optional<std::pair<std::size_t, std::size_t>> by;
            // Merging with the cell before takes precedence over merging with the one above.
            if (cell.mergedWithPrevious && c > 0) {
                by = spanning(r, c - 1);
            } else if (cell.mergedWithAbove && r > 0) {
                // The cell above that starts where this one does.
                const std::vector<Cell>& above = rows_[r - 1].cells;
                for (std::size_t a = 0; a < above.size(); ++a) {
                    // The cell above that starts within one pixel of this one's left edge spans
                    // it.
                    if (std::abs(above[a].rect.left() - cell.rect.left()) < 1) {
                        by = spanning(r - 1, a);
                        break;
                    }
                }
            }
            if (by) {
                Cell& spans = rows_[by->first].cells[by->second];
                // Rows and cells are visited in order, so a spanning cell has its own place before
                // any cell merges into it, and its rect grows to cover every merged cell.
                spans.rect = spans.rect.united(cell.rect);
                cell.spannedBy = by;
            }
        }
    }
}

TableView::~TableView() = default;

std::size_t TableView::rowCount() const {
    return rows_.size();
}

std::size_t TableView::cellCount(std::size_t row) const {
    return row < rows_.size() ? rows_[row].cells.size() : 0;
}

QString TableView::cellText(std::size_t row, std::size_t cell) const {
    return row < rows_.size() && cell < rows_[row].cells.size() ? rows_[row].cells[cell].text
                                                                : QString();
}

const TableView::Cell* TableView::cellAt(const CellPlace& place) const {
    if (place.row >= rows_.size() || place.cell >= rows_[place.row].cells.size()) {
        return nullptr;
    }
    return &rows_[place.row].cells[place.cell];
}

void TableView::draw(QPainter& painter, const QPointF& topLeft,
                     const std::optional<CellPlace>& caret) const {
    // The translation and pen changes stay inside this call.
    painter.save();
    painter.translate(topLeft);
    // Text without a colour of its own is drawn in the pen the text around the table is.
    const QPen textPen = painter.pen();
    for (const Row& row : rows_) {
        for (const Cell& cell : row.cells) {
            // A merged cell's area is drawn by its spanning cell's grown rect.
            if (cell.spannedBy) {
                continue;
            }
            if (cell.shading) {
                painter.fillRect(cell.rect, *cell.shading);
            }
            // Cells side by side share their edges, as a word processor draws them: one line.
            // The table's own right and bottom edges are drawn inside it.
            QRectF edges = cell.rect.translated(0.5, 0.5);
            edges.setRight(std::min(edges.right(), size_.width() - 0.5));
            edges.setBottom(std::min(edges.bottom(), size_.height() - 0.5));
            // Sides are indexed 0 top, 1 left, 2 bottom, 3 right, the same index that looks up the
            // cell's border colour.
            const std::array<QLineF, 4> sides = {QLineF(edges.topLeft(), edges.topRight()),
                                                 QLineF(edges.topLeft(), edges.bottomLeft()),
                                                 QLineF(edges.bottomLeft(), edges.bottomRight()),
                                                 QLineF(edges.topRight(), edges.bottomRight())};
            for (std::size_t side = 0; side < 4; ++side) {
                // A side without a border colour is drawn in the light grid colour.
                painter.setPen(cell.borders[side].value_or(gridColor));
                painter.drawLine(sides[side]);
            }
            painter.setPen(textPen);
            for (std::size_t p = 0; p < cell.paragraphs.size(); ++p) {
                // Each layout carries its own line positions, so every paragraph is drawn from the
                // text's top left.
                cell.paragraphs[p]->draw(&painter, cell.textRect.topLeft());
            }
        }
    }
    // The caret is drawn last, as a one-pixel black bar above the cells' text.
    if (caret) {
        const QRectF rect = caretRect(*caret);
        if (!rect.isNull()) {
            painter.fillRect(rect, QColor(0, 0, 0));
        }
    }
    painter.restore();
}

QRectF TableView::caretRect(const CellPlace& place) const {
    const Cell* cell = cellAt(place);
    if (cell == nullptr || cell->paragraphs.empty()) {
        return {};
    }
    std::size_t p = 0;
    // Finds the last paragraph starting at or before the position: with starts {0, 3}, position 3
    // is paragraph 1 at 0 and position 2 is paragraph 0 at 2.
    while (p + 1 < cell->starts.size() && cell->starts[p + 1] <= place.position) {
        ++p;
    }
    const QTextLayout& layout = *cell->paragraphs[p];
    // A position past the paragraph's end sits at its end.
    const int position = std::clamp(place.position - cell->starts[p], 0, int(layout.text().size()));
    const QTextLine line = layout.lineForTextPosition(position);
    // A null rect means no caret is drawn and placeAbove and placeBelow measure from x 0.
    if (!line.isValid()) {
        return {};
    }
    const double x = line.cursorToX(position);
    return QRectF(cell->textRect.left() + x, cell->textRect.top() + line.y(), 1, line.height());
}

std::optional<CellPlace> TableView::nearest(std::size_t row, std::size_t cellIndex,
                                            double x) const {
    if (row >= rows_.size() || rows_[row].cells.empty()) {
        return std::nullopt;
    }
    // A column past the row's last cell lands in its last cell: moving down from cell 4 into a
    // two-cell row lands in cell 1.
    cellIndex = std::min(cellIndex, rows_[row].cells.size() - 1);
    const Cell& cell = rows_[row].cells[cellIndex];
    // Aims at the cell's text's vertical middle, kept inside the cell; when placeAt finds nothing
    // there the cell's start is taken.
    return placeAt(QPointF(x, std::clamp(cell.textRect.center().y(), cell.rect.top(),
                                         cell.rect.bottom() - 0.5)))
        .value_or(CellPlace{row, cellIndex, 0});
}

std::optional<CellPlace> TableView::placeAbove(const CellPlace& place) const {
    const QRectF caret = caretRect(place);
    if (place.row == 0) {
        return std::nullopt;
    }
    return nearest(place.row - 1, place.cell, caret.left());
}

std::optional<CellPlace> TableView::placeBelow(const CellPlace& place) const {
    const QRectF caret = caretRect(place);
    // Past the last row nearest finds no row and gives nothing.
    return nearest(place.row + 1, place.cell, caret.left());
}

std::optional<CellPlace> TableView::placeAt(const QPointF& point) const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        // Rows and cells are half-open: a point on a shared edge belongs to the row below or the
        // cell to the right.
        if (point.y() < row.top || point.y() >= row.top + row.height) {
            continue;
        }
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            if (point.x() < row.cells[c].rect.left() || point.x() >= row.cells[c].rect.right()) {
                continue;
            }
            // A point in a merged cell is in the cell that spans it.
            const auto [spanRow, spanCell] = row.cells[c].spannedBy.value_or(std::pair{r, c});
            const Cell& cell = rows_[spanRow].cells[spanCell];
            // The paragraph whose lines reach the point, or the last one above it.
            const QPointF inText = point - cell.textRect.topLeft();
            // Walks paragraphs and lines from the last back to the first line whose top is at or
            // above the point; the very first line catches points above all text, and points below
            // all text land on the last line.
            for (std::size_t p = cell.paragraphs.size(); p-- > 0;) {
                const QTextLayout& layout = *cell.paragraphs[p];
                for (int l = layout.lineCount(); l-- > 0;) {
                    const QTextLine line = layout.lineAt(l);
                    if (inText.y() >= line.y() || (p == 0 && l == 0)) {
                        return CellPlace{spanRow, spanCell,
                                         cell.starts[p] + line.xToCursor(inText.x())};
                    }
                }
            }
            // A cell whose paragraphs have no lines puts every point at its start.
            return CellPlace{spanRow, spanCell, 0};
        }
    }
    return std::nullopt;
}

QSizeF tableObjectSize(const TableView& view, double room) {
    QSizeF size = view.size();
    if (view.alignment() != Qt::AlignLeft && room > 0) {
        size.setWidth(std::max(size.width(), std::min(room, largestWidth)));
    }
    return size;
}

double tableLeft(const TableView& view, double objectWidth) {
    const double spare = std::max(0.0, objectWidth - view.size().width());
    if (view.alignment() == Qt::AlignHCenter) {
        return spare / 2;
    }
    return view.alignment() == Qt::AlignRight ? spare : 0;
}

namespace {

// The weak pointer tells whether the cached island is still the one at that address, since another
// island may later take it.
struct CachedView {
    std::weak_ptr<const Island> island;
    QFont font;
    int dpi = 0;
    std::shared_ptr<const TableView> view;
};

// The views made lately. They hold text layouts, which must go before the application does.
QCache<const Island*, CachedView>& cachedViews() {
    // The cache holds 256 entries and drops the least recently used when full; it deletes its
    // entries itself.
    constexpr int cachedTables = 256;
    static QCache<const Island*, CachedView> views(cachedTables);
    // Runs once, on first use, and clears the cache when QCoreApplication is destroyed.
    static const bool clearedAtExit = [] {
        qAddPostRoutine([] { cachedViews().clear(); });
        return true;
    }();
    (void)clearedAtExit;
    return views;
}

} // namespace

std::shared_ptr<const TableView> tableViewOf(const std::shared_ptr<const Island>& table,
                                             const ColorTable& colors, const QFont& font,
                                             const QPaintDevice* device) {
    QCache<const Island*, CachedView>& views = cachedViews();
    // Without a device the view is keyed as dpi 0.
    const int dpi = device != nullptr ? device->logicalDpiX() : 0;
    // A hit needs the same live island, font and device resolution; only these are compared.
    if (const CachedView* cached = views.object(table.get());
        cached != nullptr && cached->island.lock() == table && cached->font == font &&
        cached->dpi == dpi) {
        return cached->view;
    }
    auto view = std::make_shared<const TableView>(*table, colors, font, device);
    // Replaces any entry for the same island; the returned shared pointer keeps the view alive
    // even after it is evicted.
    views.insert(table.get(), new CachedView{table, font, dpi, view});
    return view;
}

void setCellCaret(QTextDocument& document, std::optional<CellCaret> caret) {
    // An empty QVariant removes the caret.
    document.setProperty(caretProperty, caret ? QVariant::fromValue(*caret) : QVariant());
}

std::optional<CellCaret> cellCaretOf(const QTextDocument& document) {
    const QVariant caret = document.property(caretProperty);
    if (!caret.isValid()) {
        return std::nullopt;
    }
    return caret.value<CellCaret>();
}

} // namespace quillon
