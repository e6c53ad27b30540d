/*
 * Lets the user edit the cells of a table island directly in a QPlainTextEdit. A TableCellEditor,
 * installed once per editor as its child, filters the editor's key presses and its viewport's
 * mouse presses. A press inside a drawn table starts editing. From then on `editing_` holds the
 * anchor position and the cell place, and the editor's own caret is hidden while setCellCaret
 * shows the caret inside the cell. Each edit rebuilds the island with withCellText and swaps it
 * into the anchor's character format, so the change goes through the document's undo stack. A
 * contentsChanged connection keeps the caret valid after undo or other changes.
 */
#include "platform/richtext/TableCellEditing.h"

#include "core/rtf/TableCellEdit.h"
#include "platform/richtext/KeptHeader.h"
#include "platform/richtext/RichFormats.h"
#include "platform/richtext/TableDrawing.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace quillon {

namespace {

// Lets cellEditorOf find the filter among the editor's children without keeping any other
// reference to it.
const QString cellEditorName = QStringLiteral("quillonTableCellEditor");

// The format of the character at `position`.
QTextCharFormat formatAt(QTextDocument& document, int position) {
    // A cursor's charFormat is that of the character before it, so the cursor is placed one past
    // `position` to read the character at `position`.
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// characterCount includes the document's final paragraph separator, so `position` must lie before
// it. The character must be an object replacement character anchoring a table island that is not
// hidden; anything else gives null.
std::shared_ptr<const Island> tableAt(QTextDocument& document, int position) {
    if (position < 0 || position + 1 >= document.characterCount() ||
        document.characterAt(position) != QChar::ObjectReplacementCharacter) {
        return nullptr;
    }
    std::shared_ptr<const Island> island = islandOf(formatAt(document, position));
    return island && !island->table.empty() && !island->hidden ? island : nullptr;
}

// The table's view as its anchor is drawn: in the anchor's font, the document's colours.
std::shared_ptr<const TableView> viewAt(QTextDocument& document, int position,
                                        const std::shared_ptr<const Island>& table) {
    const QFont font = formatAt(document, position).font().resolve(document.defaultFont());
    const std::shared_ptr<const DocumentHeader> header = keptHeaderOf(document);
    return tableViewOf(table, header ? header->colors : ColorTable{}, font,
                       document.documentLayout()->paintDevice());
}

// Where the table whose anchor is at `position` is drawn, in `editor`'s viewport.
std::optional<QPointF> tableTopLeft(QPlainTextEdit& editor, int position, const TableView& view) {
    // The anchor's width on its line is what the table is laid out in. The table's bottom sits on
    // the baseline, so its top is the caret's top plus the line's ascent minus the table's height.
    QTextDocument& document = *editor.document();
    const QTextBlock block = document.findBlock(position);
    const QTextLayout* layout = block.layout();
    if (layout == nullptr) {
        return std::nullopt;
    }
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    if (!line.isValid()) {
        return std::nullopt;
    }
    QTextCursor at(&document);
    at.setPosition(position);
    const QRect caret = editor.cursorRect(at);
    const int inBlock = position - block.position();
    const double width = line.cursorToX(inBlock + 1) - line.cursorToX(inBlock);
    const QSizeF size = tableObjectSize(view, width);
    return QPointF(caret.left() + tableLeft(view, width),
                   caret.top() + line.ascent() - size.height());
}

// The next place to the left or right of a character; a surrogate pair is one character.
int stepped(const QString& text, int position, int step) {
    // The position is clamped to the text first. Landing on a low surrogate moves one more step:
    // from 1, stepping right over a pair at 1 and 2 ends at 3.
    position = std::clamp(position + step, 0, int(text.size()));
    if (position > 0 && position < text.size() && text[position].isLowSurrogate()) {
        position += step;
    }
    return position;
}

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// Printable text typed without Control or Alt. Combinations with those modifiers are left to
// shortcuts.
bool isPlainTyping(const QKeyEvent& key) {
    return !key.text().isEmpty() && key.text().at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

class TableCellEditor final : public QObject {
public:
    // The editor owns the filter as its QObject parent. The viewport is filtered separately
    // because mouse events reach the viewport, not the editor.
    explicit TableCellEditor(QPlainTextEdit& editor)
        : QObject(&editor), editor_(editor), viewport_(editor.viewport()) {
        setObjectName(cellEditorName);
        editor.installEventFilter(this);
        viewport_->installEventFilter(this);
    }

    // Puts `text` into the cell being edited at its caret; false when no cell is.
    bool insert(const QString& text) {
        if (!stillEditing()) {
            return false;
        }
        QString paragraphs = text;
        paragraphs.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        paragraphs.replace(u'\r', u'\n');
        QString cell = cellText();
        cell.insert(editing_->place.position, paragraphs);
        apply(cell, editing_->place.position + int(paragraphs.size()));
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Compared with the viewport it was given: while the editor goes, it is no scroll area.
        if (watched == viewport_) {
            return onViewportEvent(*event);
        }
        if (watched == &editor_ && event->type() == QEvent::KeyPress) {
            return onKey(static_cast<QKeyEvent&>(*event));
        }
        return false;
    }

private:
    // `document` is guarded so that a document destroyed while editing is not touched in stop.
    struct Editing {
        QPointer<QTextDocument> document;
        int anchor = 0;
        CellPlace place;
    };

    bool onViewportEvent(QEvent& event) {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto& mouse = static_cast<QMouseEvent&>(event);
            // Returning true swallows the press, so the editor neither moves its caret nor starts
            // a selection. A press outside every table ends any editing and reaches the editor.
            pressedInTable_ = mouse.button() == Qt::LeftButton && startAt(mouse.position());
            if (!pressedInTable_ && editing_) {
                stop();
            }
            return pressedInTable_;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // A press in a cell starts no selection.
            return pressedInTable_;
        default:
            return false;
        }
    }

    // Starts editing the cell at `point` of the viewport; false when no cell is there.
    bool startAt(const QPointF& point) {
        if (editor_.isReadOnly()) {
            return false;
        }
        QTextDocument& document = *editor_.document();
        // The nearest cursor position may lie on either side of the anchor, so the character after
        // the hit and the one before it are both tried.
        const int hit = editor_.cursorForPosition(point.toPoint()).position();
        for (const int position : {hit, hit - 1}) {
            const std::shared_ptr<const Island> table = tableAt(document, position);
            if (!table) {
                continue;
            }
            const std::shared_ptr<const TableView> view = viewAt(document, position, table);
            const std::optional<QPointF> topLeft = tableTopLeft(editor_, position, *view);
            if (!topLeft) {
                continue;
            }
            if (const std::optional<CellPlace> place = view->placeAt(point - *topLeft)) {
                start(position, *place);
                return true;
            }
        }
        return false;
    }

    // The editor's caret is put before the anchor and hidden by a zero cursor width. The old width
    // and the contentsChanged connection are set only on the first start, so moving between cells
    // neither loses the saved width nor connects twice.
    void start(int anchor, const CellPlace& place) {
        QTextCursor cursor(editor_.document());
        cursor.setPosition(anchor);
        editor_.setTextCursor(cursor);
        if (!editing_) {
            cursorWidth_ = editor_.cursorWidth();
            editor_.setCursorWidth(0);
            connection_ = connect(editor_.document(), &QTextDocument::contentsChanged, this,
                                  [this] { onContentsChanged(); });
        }
        editing_ = Editing{editor_.document(), anchor, place};
        showCaret();
    }

    // Clears the cell caret only while the document still exists, then disconnects and restores
    // the saved caret width.
    void stop() {
        if (!editing_) {
            return;
        }
        if (editing_->document) {
            setCellCaret(*editing_->document, std::nullopt);
        }
        disconnect(connection_);
        editing_.reset();
        editor_.setCursorWidth(cursorWidth_);
        editor_.viewport()->update();
    }

    // Leaves the table with the editor's caret before it or after it.
    void leave(bool after) {
        // The anchor is read before stop clears `editing_`. The caret then goes before the anchor,
        // or after it at anchor + 1.
        const int anchor = editing_->anchor;
        stop();
        QTextCursor cursor(editor_.document());
        cursor.setPosition(after ? anchor + 1 : anchor);
        editor_.setTextCursor(cursor);
    }

    std::shared_ptr<const Island> table() const {
        return tableAt(*editor_.document(), editing_->anchor);
    }

    // Editing ends on its own when the editor was given another document or the anchor no longer
    // holds a visible table.
    bool stillEditing() {
        if (!editing_) {
            return false;
        }
        if (editing_->document != editor_.document() || !table()) {
            stop();
            return false;
        }
        return true;
    }

    std::shared_ptr<const TableView> view() const {
        return viewAt(*editor_.document(), editing_->anchor, table());
    }

    QString cellText() const { return view()->cellText(editing_->place.row, editing_->place.cell); }

    void showCaret() {
        const std::shared_ptr<const Island> island = table();
        const QString text = cellText();
        // Clamps the caret to the cell text, which may have shrunk, for example after an undo.
        editing_->place.position = std::clamp(editing_->place.position, 0, int(text.size()));
        setCellCaret(*editor_.document(), CellCaret{island.get(), editing_->place});
        editor_.viewport()->update();
    }

    // The document changed other than through this cell's editing: by Undo, say. The caret stays
    // in its cell while the table is where it was.
    void onContentsChanged() {
        if (changing_ || !stillEditing()) {
            return;
        }
        const std::shared_ptr<const TableView> shown = view();
        // A row or cell that no longer exists after the change ends editing instead of showing a
        // caret outside the table.
        if (editing_->place.row >= shown->rowCount() ||
            editing_->place.cell >= shown->cellCount(editing_->place.row)) {
            stop();
            return;
        }
        showCaret();
    }

    void apply(const QString& text, int caret) {
        const std::shared_ptr<const Island> island = table();
        // withCellText may refuse the text; a beep then replaces the edit and the cell stays as it
        // was.
        std::optional<Island> edited =
            withCellText(*island, editing_->place.row, editing_->place.cell, text.toStdString());
        if (!edited) {
            QApplication::beep();
            return;
        }
        // Selects just the anchor character so that only its format changes.
        QTextCursor anchor(editor_.document());
        anchor.setPosition(editing_->anchor);
        anchor.setPosition(editing_->anchor + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = anchorFormatWith(
            anchor.charFormat(), std::make_shared<const Island>(std::move(*edited)));
        // setCharFormat emits contentsChanged. The flag makes onContentsChanged skip that call, so
        // the caret is updated only after the new position is stored just below.
        changing_ = true;
        anchor.setCharFormat(format);
        changing_ = false;
        editing_->place.position = caret;
        showCaret();
    }

    // Moves the caret to another place, or out of the table when there is none.
    void moveTo(const std::optional<CellPlace>& place, bool after) {
        if (place) {
            editing_->place = *place;
            showCaret();
        } else {
            leave(after);
        }
    }

    std::optional<CellPlace> cellBefore() const {
        const CellPlace& place = editing_->place;
        const std::shared_ptr<const TableView> shown = view();
        if (place.cell > 0) {
            return CellPlace{place.row, place.cell - 1,
                             int(shown->cellText(place.row, place.cell - 1).size())};
        }
        // Counts down over unsigned rows with `row-- > 0` and skips rows that have no cells. It
        // lands at the end of the last cell of the nearest earlier row, and returns nothing before
        // the first row.
        for (std::size_t row = place.row; row-- > 0;) {
            if (const std::size_t cells = shown->cellCount(row); cells > 0) {
                return CellPlace{row, cells - 1, int(shown->cellText(row, cells - 1).size())};
            }
        }
        return std::nullopt;
    }

    // The next cell in the row, or else the first cell of the next row that has cells, always with
    // the caret at 0.
    std::optional<CellPlace> cellAfter() const {
        const CellPlace& place = editing_->place;
        const std::shared_ptr<const TableView> shown = view();
        if (place.cell + 1 < shown->cellCount(place.row)) {
            return CellPlace{place.row, place.cell + 1, 0};
        }
        for (std::size_t row = place.row + 1; row < shown->rowCount(); ++row) {
            if (shown->cellCount(row) > 0) {
                return CellPlace{row, 0, 0};
            }
        }
        return std::nullopt;
    }

    bool onKey(const QKeyEvent& key) {
        if (!stillEditing() || isModifierKey(key.key())) {
            return false;
        }
        const QString text = cellText();
        int& position = editing_->place.position;
        // Keypad and group switch modifiers are ignored, so keypad arrows and Enter act as plain
        // keys.
        const Qt::KeyboardModifiers modifiers =
            key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
        // Pastes only the clipboard's plain text into the cell.
        if (key.matches(QKeySequence::Paste)) {
            insert(QApplication::clipboard()->text());
            return true;
        }
        if (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo)) {
            return false; // the document's own; the caret follows it
        }
        if (isPlainTyping(key)) {
            insert(key.text());
            return true;
        }
        // Any other key pressed with a modifier ends editing and goes on to the editor.
        if (modifiers != Qt::NoModifier) {
            stop();
            return false;
        }
        switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            insert(QStringLiteral("\n"));
            return true;
        case Qt::Key_Backspace:
            if (position > 0) {
                const int from = stepped(text, position, -1);
                apply(QString(text).remove(from, position - from), from);
            }
            return true;
        case Qt::Key_Delete:
            if (position < text.size()) {
                const int to = stepped(text, position, 1);
                apply(QString(text).remove(position, to - position), position);
            }
            return true;
        // At a cell's start, Left moves to the end of the cell before, or out before the table
        // when there is none. Right does the same forward, leaving after the table.
        case Qt::Key_Left:
            if (position > 0) {
                position = stepped(text, position, -1);
                showCaret();
            } else {
                moveTo(cellBefore(), false);
            }
            return true;
        case Qt::Key_Right:
            if (position < text.size()) {
                position = stepped(text, position, 1);
                showCaret();
            } else {
                moveTo(cellAfter(), true);
            }
            return true;
        case Qt::Key_Up:
            moveTo(view()->placeAbove(editing_->place), false);
            return true;
        case Qt::Key_Down:
            moveTo(view()->placeBelow(editing_->place), true);
            return true;
        case Qt::Key_Home:
            // Goes to the start of the caret's line within the cell: in "ab\ncd" with the caret at
            // 4, the newline at 2 gives 3.
            position = int(text.lastIndexOf(u'\n', position - 1)) + 1;
            showCaret();
            return true;
        case Qt::Key_End: {
            // Goes to the next newline at or after the caret, or to the end of the text when there
            // is none.
            const qsizetype end = text.indexOf(u'\n', position);
            position = end < 0 ? int(text.size()) : int(end);
            showCaret();
            return true;
        }
        case Qt::Key_Escape:
            stop();
            return true;
        // Any other key ends editing and is left to the editor.
        default:
            stop();
            return false;
        }
    }

    QPlainTextEdit& editor_;
    QWidget* const viewport_;
    std::optional<Editing> editing_;
    QMetaObject::Connection connection_;
    int cursorWidth_ = 1;
    bool changing_ = false;
    bool pressedInTable_ = false;
};

} // namespace

namespace {

// Finds the filter by its object name among direct children only, and checks its type with
// dynamic_cast.
TableCellEditor* cellEditorOf(QPlainTextEdit& editor) {
    return dynamic_cast<TableCellEditor*>(
        editor.findChild<QObject*>(cellEditorName, Qt::FindDirectChildrenOnly));
}

} // namespace

// Installs at most one filter per editor.
void editTableCellsIn(QPlainTextEdit& editor) {
    if (cellEditorOf(editor) == nullptr) {
        new TableCellEditor(editor);
    }
}

// False when the editor has no filter or no cell is being edited.
bool insertIntoEditedCell(QPlainTextEdit& editor, const QString& text) {
    TableCellEditor* cells = cellEditorOf(editor);
    return cells != nullptr && cells->insert(text);
}

// The centre of the caret rectangle for `place` in the viewport's coordinates. It gives nothing
// when the anchor holds no table, the table is not laid out, `place` lies outside the table, or
// its caret rectangle is null.
std::optional<QPointF> cellPlaceShownAt(QPlainTextEdit& editor, int anchor,
                                        const CellPlace& place) {
    QTextDocument& document = *editor.document();
    const std::shared_ptr<const Island> table = tableAt(document, anchor);
    if (!table) {
        return std::nullopt;
    }
    const std::shared_ptr<const TableView> view = viewAt(document, anchor, table);
    const std::optional<QPointF> topLeft = tableTopLeft(editor, anchor, *view);
    if (!topLeft || place.row >= view->rowCount() || place.cell >= view->cellCount(place.row)) {
        return std::nullopt;
    }
    const QRectF caret = view->caretRect(place);
    if (caret.isNull()) {
        return std::nullopt;
    }
    return *topLeft + caret.center();
}

} // namespace quillon
