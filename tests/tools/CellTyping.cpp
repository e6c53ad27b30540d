/*
 * Finds a table cell to type into and types there with real mouse and key events. tablesOf scans
 * every fragment for a char format carrying a shown, non-empty table island. typeIntoFirstCell
 * walks the cells in two passes, text-holding cells first and then any. It skips cells that
 * withCellText rejects and uses bringIntoView to scroll the cell's end on screen. typeAt clicks
 * there, types, and re-reads the tables to report the cell's text before and after. The editor's
 * widget is used as a QPlainTextEdit throughout.
 */
#include "CellTyping.h"

#include "core/rtf/TableCellEdit.h"
#include "platform/editor/TRichEdit.h"
#include "platform/richtext/RichFormats.h"
#include "platform/richtext/TableCellEditing.h"
#include "platform/richtext/TableDrawing.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <cctype>
#include <vector>

namespace quillon::tools {

namespace {

struct Anchor {
    // The document position of the table's anchor character.
    int position = 0;
    std::shared_ptr<const Island> table;
};

// The tables shown in the document, in its order: where each one's anchor stands.
std::vector<Anchor> tablesOf(const QTextDocument& document) {
    std::vector<Anchor> tables;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            std::shared_ptr<const Island> island = islandOf(fragment.charFormat());
            if (island && !island->table.empty() && !island->hidden) {
                // Each character of such a fragment is recorded as its own anchor, so a fragment
                // of three characters gives three entries.
                for (int i = 0; i < fragment.length(); ++i) {
                    tables.push_back({fragment.position() + i, island});
                }
            }
        }
    }
    return tables;
}

bool holdsText(const std::string& text) {
    // The cast keeps negative chars of non-ASCII bytes out of std::isspace.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

// Scrolls, and makes the window taller where it must, until `place` of the table at `anchor` is
// in view: the point to click.
std::optional<QPointF> bringIntoView(TRichEdit& editor, QPlainTextEdit& plain, int anchor,
                                     const CellPlace& place) {
    QTextCursor caret(editor.document());
    caret.setPosition(anchor);
    plain.setTextCursor(caret);
    // Up to four rounds of scrolling, checking and growing the window; after that the place counts
    // as not shown.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QTextBlock block = editor.document()->findBlock(anchor);
        // Scrolls so that the anchor's block starts the view.
        plain.verticalScrollBar()->setValue(block.firstLineNumber());
        QApplication::processEvents();
        const std::optional<QPointF> point = cellPlaceShownAt(plain, anchor, place);
        if (!point) {
            return std::nullopt;
        }
        // Two pixels in from the viewport's edges, so a point on the border does not count as
        // shown.
        const QRect shown = plain.viewport()->rect().adjusted(2, 2, -2, -2);
        if (shown.contains(point->toPoint())) {
            return point;
        }
        const int below = int(point->y()) - shown.bottom();
        // Grows the window by the larger of the overshoot below and above, plus 200. A point at
        // y=650 in a view whose bottom is 297 gives 353+200=553 more pixels; one at y=-40 gives
        // 40+200.
        plain.resize(plain.width(), plain.height() + std::max(below, int(-point->y())) + 200);
        QApplication::processEvents();
    }
    return std::nullopt;
}

struct CellIndex {
    std::size_t table = 0;
    std::size_t row = 0;
    std::size_t cell = 0;
};

// Clicks at `point`, the end of the cell's text, and types `word`.
std::variant<TypedCell, NoCell> typeAt(TRichEdit& editor, QPlainTextEdit& plain,
                                       const QString& word, const std::vector<Anchor>& tables,
                                       const CellIndex& at, const QPointF& point) {
    const auto& [t, r, c] = at;
    // Read before the click, from the tables found before typing.
    const QString before = QString::fromStdString(tables[t].table->table[r].cells[c].text);
    QTest::mouseClick(plain.viewport(), Qt::LeftButton, {}, point.toPoint());
    QTest::keyClicks(editor.widget(), word);
    const std::vector<Anchor> after = tablesOf(*editor.document());
    // The tables are found again after typing. A changed count, or a row or cell index now out of
    // range, means the shape changed.
    if (after.size() != tables.size() || r >= after[t].table->table.size() ||
        c >= after[t].table->table[r].cells.size()) {
        return NoCell{QStringLiteral("the table changed shape"), true};
    }
    return TypedCell{int(t), int(r), int(c), before,
                     QString::fromStdString(after[t].table->table[r].cells[c].text)};
}

} // namespace

std::variant<TypedCell, NoCell> typeIntoFirstCell(TRichEdit& editor, const QString& word) {
    auto* plain = qobject_cast<QPlainTextEdit*>(editor.widget());
    const std::vector<Anchor> tables = tablesOf(*editor.document());
    if (tables.empty()) {
        return NoCell{QStringLiteral("no table"), false};
    }
    // A cell that holds text first; in tables of empty cells alone, an empty one. A cell that is
    // not drawn (one past the row's definitions) is passed over.
    bool unshown = false;
    // The first pass wants cells with non-space text; the second takes any editable cell.
    for (const bool needText : {true, false}) {
        for (std::size_t t = 0; t < tables.size(); ++t) {
            const Island& table = *tables[t].table;
            for (std::size_t r = 0; r < table.table.size(); ++r) {
                for (std::size_t c = 0; c < table.table[r].cells.size(); ++c) {
                    const std::string& text = table.table[r].cells[c].text;
                    if ((needText && !holdsText(text)) ||
                        !withCellText(table, r, c, text + word.toStdString())) {
                        continue;
                    }
                    // The offset counts QString units, not bytes: "é" is two UTF-8 bytes but one
                    // unit.
                    const CellPlace end{r, c, int(QString::fromStdString(text).size())};
                    const std::optional<QPointF> point =
                        bringIntoView(editor, *plain, tables[t].position, end);
                    if (!point) {
                        // Remembers that an editable cell existed but could not be shown, which
                        // selects the message below.
                        unshown = true;
                        continue;
                    }
                    // The first cell that can be shown is the one typed into; no later cell is
                    // tried.
                    return typeAt(editor, *plain, word, tables, {t, r, c}, *point);
                }
            }
        }
    }
    // Reached only with tables present, so hasTable is true.
    return NoCell{unshown ? QStringLiteral("no cell the editor edits is shown")
                          : QStringLiteral("no cell the editor edits"),
                  true};
}

} // namespace quillon::tools
