#include "platform/editor/EditorText.h"

#include "platform/editor/EditorMarks.h"
#include "platform/richtext/KeptHeader.h"
#include "platform/richtext/RichFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace quillon {

namespace {

constexpr int pieceNumberProperty = QTextFormat::UserProperty + 0x2029;
constexpr const char* groupedLinesProperty = "quillonGroupedLines";

// A piece is laid out in about a millisecond: a few thousand characters, or a few hundred runs
// of their own format. Blocks up to `shortBlock` characters are never looked at more closely.
constexpr int pieceCharacters = 4000;
constexpr int pieceFragments = 400;
constexpr int shortBlock = pieceFragments;
// How far back from the longest piece a cut looks for a space, so that it falls between words.
constexpr int cutLookBack = 200;
// Lines grouped into one block take about this many characters. A change in them lays the whole
// block out again: a key typed there costs about what it costs in a line of its own.
constexpr int groupCharacters = 500;

constexpr char16_t objectReplacement = 0xfffc;
constexpr char16_t lineSeparator = 0x2028;

// An int, which the document's format collection hashes by value: it compares formats with the
// same hash one by one, and every piece has a format of its own.
std::atomic<int> lastPieceNumber{0};

int nextPieceNumber() {
    // Numbers only need to differ from their neighbours'; 0 is no piece's.
    const int number = ++lastPieceNumber;
    return number != 0 ? number : ++lastPieceNumber;
}

int pieceNumberOf(const QTextBlock& block) {
    return block.blockFormat().intProperty(pieceNumberProperty);
}

QTextBlockFormat continuationOf(QTextBlockFormat format) {
    format.setProperty(pieceNumberProperty, nextPieceNumber());
    return format;
}

// Where to end a piece of a line that must end by `latest` and may end from `earliest` on:
// after a space where one is near, never between the halves of a surrogate pair.
qsizetype cutBetween(QStringView text, qsizetype earliest, qsizetype latest) {
    for (qsizetype cut = latest; cut > std::max(earliest, latest - cutLookBack); --cut) {
        if (text[cut - 1] == u' ') {
            return cut;
        }
    }
    return latest > earliest && text[latest - 1].isHighSurrogate() ? latest - 1 : latest;
}

// Inserts text, holding the characters that need it as marks. With `splitLines`, a line longer
// than a piece goes in as several blocks; with `groupLines` too, LF line breaks within about
// groupCharacters of a block's start become U+2028, so that short lines share blocks.
void insertMarked(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                  bool plainText, bool splitLines, bool groupLines = false) {
    qsizetype pending = 0;    // the text from here on is still to be inserted
    qsizetype pieceStart = 0; // where the current piece of the current line starts
    qsizetype blockStart = 0; // where the block the text goes into starts, as far as it knows
    QString grouped = groupLines ? text : QString();
    const QString& inserted = groupLines ? grouped : text;
    bool marks = false;
    const auto insertUpTo = [&](qsizetype end) {
        if (pending == 0 && end == text.size()) {
            cursor.insertText(inserted, format);
        } else if (end > pending) {
            cursor.insertText(inserted.mid(pending, end - pending), format);
        }
        pending = end;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            pieceStart = i + 1;
            if (groupLines && c == u'\n' && i - blockStart < groupCharacters) {
                grouped[i] = QChar(lineSeparator);
            } else {
                blockStart = i + 1;
            }
            continue;
        }
        if (splitLines && i - pieceStart >= pieceCharacters) {
            // What is inserted already cannot be cut any more.
            const qsizetype cut = cutBetween(text, std::max(pending, pieceStart + 1), i);
            insertUpTo(cut);
            cursor.insertBlock(continuationOf(cursor.blockFormat()));
            pieceStart = cut;
            blockStart = cut;
        }
        if (c.unicode() >= 0x2028 && needsMark(c, plainText)) {
            insertUpTo(i);
            cursor.insertText(QString(QChar(objectReplacement)), markFormat(format, c.unicode()));
            pending = i + 1;
            marks = true;
        }
    }
    insertUpTo(text.size());
    if (marks) {
        showMarksIn(*cursor.document());
    }
}

struct Cut {
    int position;
    QTextBlockFormat format;
};

void addCutsOf(const QTextBlock& block, std::vector<Cut>& cuts) {
    const QString text = block.text();
    const int blockPosition = block.position();
    const int blockEnd = blockPosition + int(text.size());
    const auto cutAt = [&](int position) {
        cuts.push_back({position, continuationOf(block.blockFormat())});
    };
    int pieceStart = blockPosition;
    int fragments = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int fragmentEnd = fragment.position() + fragment.length();
        ++fragments;
        while (fragmentEnd - pieceStart > pieceCharacters) {
            const int offset = pieceStart - blockPosition;
            pieceStart =
                blockPosition + int(cutBetween(text, offset + 1, offset + pieceCharacters));
            cutAt(pieceStart);
            fragments = 1;
        }
        if (fragments >= pieceFragments && fragmentEnd < blockEnd) {
            pieceStart = fragmentEnd;
            cutAt(pieceStart);
            fragments = 0;
        }
    }
}

// What the text holds in an island's place: its anchor, or what is shown there.
enum class Islands { Anchored, Shown };

void appendBlockText(QString& text, const QTextBlock& block, int blockPosition, int from, int to,
                     const QString& lineBreak, Islands islands) {
    const QString whole = block.text();
    const QStringView part = QStringView(whole).mid(from - blockPosition, to - from);
    if (!part.contains(QChar(objectReplacement))) {
        // Lines that share the block, or a break typed with Shift+Enter.
        qsizetype start = 0;
        for (qsizetype end = part.indexOf(QChar(lineSeparator)); end >= 0;
             end = part.indexOf(QChar(lineSeparator), start)) {
            text += part.mid(start, end - start);
            text += lineBreak;
            start = end + 1;
        }
        text += part.mid(start);
        return;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (end <= start) {
            continue;
        }
        const char16_t code = markedCode(fragment.charFormat());
        const std::shared_ptr<const Island> island =
            islands == Islands::Shown ? islandOf(fragment.charFormat()) : nullptr;
        for (const QChar c : QStringView(whole).mid(start - blockPosition, end - start)) {
            if (c == objectReplacement && code != 0) {
                text += QChar(code);
            } else if (c == objectReplacement && island) {
                text += shownTextOf(*island, lineBreak);
            } else if (c == lineSeparator) {
                text += lineBreak; // typed as Shift+Enter
            } else {
                text += c;
            }
        }
    }
}

QTextCursor cursorOf(QObject* editor) {
    if (const auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        return plain->textCursor();
    }
    if (const auto* rich = qobject_cast<QTextEdit*>(editor)) {
        return rich->textCursor();
    }
    return {};
}

void setCursorOf(QObject* editor, const QTextCursor& cursor) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        plain->setTextCursor(cursor);
    } else if (auto* rich = qobject_cast<QTextEdit*>(editor)) {
        rich->setTextCursor(cursor);
    }
}

// Moves the caret over a piece boundary before the key is handled, so that the key deletes the
// character beyond it rather than joining the two pieces, which would change nothing in the text.
class PieceBoundaryKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool backward = key->key() == Qt::Key_Backspace;
        const bool forward = key->key() == Qt::Key_Delete;
        if ((!backward && !forward) || (key->modifiers() & ~Qt::KeypadModifier) != 0) {
            return false;
        }
        QTextCursor cursor = cursorOf(watched);
        if (cursor.isNull() || cursor.hasSelection()) {
            return false;
        }
        const QTextBlock block = cursor.block();
        if (backward && cursor.atBlockStart() && continuesLine(block) &&
            block.previous().length() > 1) {
            cursor.setPosition(cursor.position() - 1);
        } else if (forward && cursor.atBlockEnd() && continuesLine(block.next()) &&
                   block.next().length() > 1) {
            cursor.setPosition(cursor.position() + 1);
        } else {
            return false;
        }
        setCursorOf(watched, cursor);
        return false;
    }
};

// Where the line holding `position` starts and ends within its block, its line break included.
std::pair<int, int> lineInBlockAround(const QTextBlock& block, int position) {
    const QString text = block.text();
    const qsizetype offset = position - block.position();
    const qsizetype before = offset > 0 ? text.lastIndexOf(QChar(lineSeparator), offset - 1) : -1;
    const qsizetype after = text.indexOf(QChar(lineSeparator), offset);
    const int start = block.position() + int(before + 1);
    const int end =
        after >= 0 ? block.position() + int(after) + 1 : block.position() + block.length();
    return {start, end};
}

// A triple click selects the line under the mouse, and a drag after it whole lines, as they do
// where every line has its block: lines that share a block are told apart here. The widget
// would take whole blocks.
class LineTripleClick final : public QObject {
public:
    explicit LineTripleClick(QPlainTextEdit& editor) : QObject(&editor), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (forwarding_) {
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            noteDoubleClick(*static_cast<const QMouseEvent*>(event));
            return false;
        case QEvent::MouseButtonPress:
            return onPress(*watched, *static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return dragging_ && onDrag(*static_cast<const QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            // The widget ends the press it saw, and offers the selection to other programs.
            if (static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton) {
                dragging_ = false;
            }
            return false;
        default:
            return false;
        }
    }

private:
    void noteDoubleClick(const QMouseEvent& mouse) {
        if (mouse.button() == Qt::LeftButton) {
            doubleClickAt_ = mouse.position().toPoint();
            sinceDoubleClick_.start();
        }
    }

    // The widget takes the triple click first, as it would anyway, and its selection of the
    // block is then narrowed to the line.
    bool onPress(QObject& viewport, QMouseEvent& mouse) {
        const QPoint at = mouse.position().toPoint();
        const bool tripleClick =
            mouse.button() == Qt::LeftButton && sinceDoubleClick_.isValid() &&
            sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval() &&
            (at - doubleClickAt_).manhattanLength() < QApplication::startDragDistance();
        sinceDoubleClick_.invalidate();
        dragging_ = false;
        if (!tripleClick || !linesAreGrouped(*editor_.document())) {
            return false;
        }
        clickedLine_ = lineAt(at);
        // The widget's selection of the whole block may scroll; the clicked line stays in place.
        QScrollBar* scrollBar = editor_.verticalScrollBar();
        const int scrolled = scrollBar->value();
        forwarding_ = true;
        QCoreApplication::sendEvent(&viewport, &mouse);
        forwarding_ = false;
        select(clickedLine_.first, clickedLine_.second);
        scrollBar->setValue(scrolled);
        dragging_ = true;
        return true;
    }

    // The selection runs from the clicked line to the whole line under the mouse.
    bool onDrag(const QMouseEvent& mouse) {
        if (!mouse.buttons().testFlag(Qt::LeftButton)) {
            dragging_ = false;
            return false;
        }
        const auto [start, end] = lineAt(mouse.position().toPoint());
        if (start >= clickedLine_.first) {
            select(clickedLine_.first, end);
        } else {
            select(clickedLine_.second, start);
        }
        editor_.ensureCursorVisible();
        return true;
    }

    std::pair<int, int> lineAt(QPoint at) const {
        const QTextCursor cursor = editor_.cursorForPosition(at);
        return lineInBlockAround(cursor.block(), cursor.position());
    }

    void select(int anchor, int position) {
        const int last = editor_.document()->characterCount() - 1;
        QTextCursor cursor(editor_.document());
        cursor.setPosition(std::min(anchor, last));
        cursor.setPosition(std::min(position, last), QTextCursor::KeepAnchor);
        editor_.setTextCursor(cursor);
    }

    QPlainTextEdit& editor_;
    QPoint doubleClickAt_;
    QElapsedTimer sinceDoubleClick_;
    bool forwarding_ = false;         // the widget is taking the press this filter passed on
    bool dragging_ = false;           // the left button is down since a triple click
    std::pair<int, int> clickedLine_; // the line it selected
};

QString textBetween(const QTextDocument& document, int from, int to, const QString& lineBreak,
                    Islands islands) {
    QTextBlock block = document.findBlock(from);
    const int breaks = document.findBlock(to).blockNumber() - block.blockNumber();
    QString text;
    text.reserve(to - from + breaks * int(lineBreak.size() - 1));
    // Each block's position follows from the one before: asking a block for it walks the
    // document's tree.
    int position = block.position();
    for (bool first = true; block.isValid() && position <= to;
         position += block.length(), block = block.next(), first = false) {
        if (!first && !continuesLine(block)) {
            text += lineBreak;
        }
        const int start = std::max(from, position);
        const int end = std::min(to, position + block.length() - 1);
        if (end > start) {
            appendBlockText(text, block, position, start, end, lineBreak, islands);
        }
    }
    return text;
}

// The widget counts a block it has not laid out yet as one line; a block of grouped lines counts
// as the lines it holds, so that the scroll bar measures the text from the start.
void countGroupedLines(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int lines = int(block.text().count(QChar(lineSeparator))) + 1;
        if (block.lineCount() != lines) {
            block.setLineCount(lines);
        }
    }
    if (QAbstractTextDocumentLayout* layout = document.documentLayout()) {
        emit layout->documentSizeChanged(layout->documentSize());
    }
}

} // namespace

void setEditorText(QTextDocument& document, const QString& text) {
    EditorTextFill fill(document);
    fill.append(text);
}

WithoutUndo::WithoutUndo(QTextDocument& document)
    : document_(document), undoable_(document.isUndoRedoEnabled()) {
    document_.setUndoRedoEnabled(false); // which also forgets the history so far
}

WithoutUndo::~WithoutUndo() {
    document_.setUndoRedoEnabled(undoable_);
}

EditorTextFill::EditorTextFill(QTextDocument& document, Lines lines)
    : document_(document)
    , withoutUndo_(document)
    , lines_(lines)
    , cursor_(std::make_unique<QTextCursor>(&document)) {
    cursor_->beginEditBlock();
    cursor_->select(QTextCursor::Document);
    cursor_->removeSelectedText();
    document.setProperty(groupedLinesProperty, lines == Lines::Grouped);
    cursor_->setBlockFormat(QTextBlockFormat());
    cursor_->setBlockCharFormat(QTextCharFormat());
}

EditorTextFill::~EditorTextFill() {
    cursor_->endEditBlock();
    if (lines_ == Lines::Grouped) {
        countGroupedLines(document_);
    }
    forgetDocumentHeader(document_);
}

void EditorTextFill::append(const QString& part) {
    insertMarked(*cursor_, part, QTextCharFormat(), true, true, lines_ == Lines::Grouped);
}

bool linesAreGrouped(const QTextDocument& document) {
    return document.property(groupedLinesProperty).toBool();
}

EditorTextParts::EditorTextParts(const QTextDocument& document, int partLength)
    : document_(document), partLength_(partLength), end_(document.characterCount() - 1) {}

std::optional<QString> EditorTextParts::next() {
    if (done_) {
        return std::nullopt;
    }
    // A part ends where the block that reaches the part's length ends, taking the line break
    // after it; the last part ends with the text.
    const QTextBlock last = document_.findBlock(std::min(position_ + partLength_, end_));
    const QTextBlock after = last.next();
    const int to = after.isValid() ? after.position() : end_;
    QString part = textBetween(document_, position_, to, QStringLiteral("\n"), Islands::Shown);
    position_ = to;
    done_ = !after.isValid();
    return part;
}

void insertEditorText(QTextCursor& cursor, const QString& text) {
    insertEditorText(cursor, text, cursor.charFormat());
}

void insertEditorText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertMarked(cursor, text, withoutMark(format), true, true);
    cursor.endEditBlock();
}

void insertRunText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format) {
    insertMarked(cursor, text, format, false, false);
}

QString editorText(const QTextDocument& document) {
    return textBetween(document, 0, document.characterCount() - 1, QStringLiteral("\r\n"),
                       Islands::Shown);
}

QString editorText(const QTextDocument& document, int from, int to, const QString& lineBreak) {
    return textBetween(document, from, to, lineBreak, Islands::Anchored);
}

QMimeData* editorMimeData(const QTextCursor& selection) {
    auto* data = new QMimeData;
    data->setText(textBetween(*selection.document(), selection.selectionStart(),
                              selection.selectionEnd(), QStringLiteral("\n"), Islands::Shown));
    return data;
}

bool continuesLine(const QTextBlock& block) {
    if (!block.isValid() || !block.previous().isValid()) {
        return false;
    }
    const int number = pieceNumberOf(block);
    return number != 0 && number != pieceNumberOf(block.previous());
}

int positionOfLine(const QTextDocument& document, int line, int column) {
    // The line's start: past line - 1 line breaks, each a block's end that no piece continues or
    // a U+2028.
    QTextBlock block = document.firstBlock();
    QString text = block.text();
    int lineStart = 0;
    qsizetype searchFrom = 0;
    for (int at = 1; at < line;) {
        const qsizetype separator = text.indexOf(QChar(lineSeparator), searchFrom);
        if (separator >= 0) {
            lineStart = block.position() + int(separator) + 1;
            searchFrom = separator + 1;
            ++at;
            continue;
        }
        const QTextBlock next = block.next();
        if (!next.isValid()) {
            break;
        }
        if (!continuesLine(next)) {
            lineStart = next.position();
            ++at;
        }
        block = next;
        text = block.text();
        searchFrom = 0;
    }
    // The column, over the pieces the line is held in, up to the line's end.
    block = document.findBlock(lineStart);
    text = block.text();
    int position = lineStart;
    int remaining = std::max(column - 1, 0);
    for (;;) {
        const qsizetype from = position - block.position();
        qsizetype end = text.indexOf(QChar(lineSeparator), from);
        const bool lineGoesOn = end < 0 && continuesLine(block.next());
        end = end < 0 ? text.size() : end;
        if (remaining <= end - from || !lineGoesOn) {
            return position + int(std::min<qsizetype>(remaining, end - from));
        }
        remaining -= int(end - from);
        block = block.next();
        text = block.text();
        position = block.position();
    }
}

bool lastLineIsEmpty(const QTextDocument& document) {
    for (QTextBlock block = document.lastBlock(); block.isValid(); block = block.previous()) {
        if (block.length() > 1) {
            return block.text().endsWith(QChar(lineSeparator));
        }
        if (!continuesLine(block)) {
            return true;
        }
    }
    return true;
}

void splitLongBlocks(QTextDocument& document) {
    std::vector<Cut> cuts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() - 1 > shortBlock) {
            addCutsOf(block, cuts);
        }
    }
    if (cuts.empty()) {
        return;
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // From the end, so that the positions still to cut at stay where they were.
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        cursor.setPosition(cut->position);
        cursor.insertBlock(cut->format);
    }
    cursor.endEditBlock();
}

void keepPieceBoundariesOutOfReach(QWidget& editor) {
    editor.installEventFilter(new PieceBoundaryKeys(&editor));
}

void selectOneLineOnTripleClick(QPlainTextEdit& editor) {
    editor.viewport()->installEventFilter(new LineTripleClick(editor));
}

} // namespace quillon
