/*
 * Moves text between strings and a QTextDocument. Each character that needsMark selects is stored
 * as U+FFFC with its code kept in the character format. Every line longer than shortBlock
 * characters is split into several blocks ("pieces") so that layout stays quick. Each cut gives
 * the new block a fresh piece number, and continuesLine treats a block as part of the previous
 * line when its number is nonzero and differs from its predecessor's. editorText joins the pieces
 * back without breaks and turns marks back into their codes. setEditorText and insertEditorText
 * insert the text and then split it, and PieceBoundaryKeys keeps Backspace and Delete from merely
 * joining pieces.
 */
#include "platform/EditorText.h"

#include "platform/EditorMarks.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <atomic>
#include <vector>

namespace quillon {

namespace {

// A block without this property reads as piece number 0, which continuesLine never treats as a
// continuation.
constexpr int pieceNumberProperty = QTextFormat::UserProperty + 0x2029;

// A piece is laid out in about a millisecond: a few thousand characters, or a few hundred runs
// of their own format. Blocks up to `shortBlock` characters are never looked at more closely.
constexpr int pieceCharacters = 4000;
constexpr int pieceFragments = 400;
constexpr int shortBlock = pieceFragments;
// How far back from the longest piece a cut looks for a space, so that it falls between words.
constexpr int cutLookBack = 200;

constexpr char16_t objectReplacement = 0xfffc;
constexpr char16_t lineSeparator = 0x2028;

// Pre-incremented, so the first number is 1 and no cut ever gets 0 or a number used before.
std::atomic<qint64> lastPieceNumber{0};

qint64 pieceNumberOf(const QTextBlock& block) {
    return block.blockFormat().property(pieceNumberProperty).toLongLong();
}

// Text is inserted in runs between marked characters, and each marked character becomes one U+FFFC
// in markFormat; with the tab marked, "a\tb" goes in as "a", U+FFFC, "b". start stays 0 only when
// nothing was marked, so unmarked text is inserted whole and showMarksIn is skipped.
void insertMarked(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                  bool plainText) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!needsMark(text[i], plainText))
            continue;
        if (i > start)
            cursor.insertText(text.mid(start, i - start), format);
        cursor.insertText(QString(QChar(objectReplacement)), markFormat(format, text[i].unicode()));
        start = i + 1;
    }
    if (start == 0) {
        cursor.insertText(text, format);
        return;
    }
    if (start < text.size())
        cursor.insertText(text.mid(start), format);
    showMarksIn(*cursor.document());
}

// Where to end a piece that may be at most `longest` characters long: after a space where one
// is near, never between the halves of a surrogate pair.
int cutBefore(const QString& blockText, int blockPosition, int pieceStart, int longest) {
    // Positions are document positions, and blockPosition turns them into indices of blockText.
    // Example: pieceStart 1000 and longest 4000 give hardCut 5000 and floor 4800, so cuts 5000
    // down to 4801 are tried, each just after a space. floor is at least pieceStart + 1, so a cut
    // always lies at least two characters past pieceStart.
    const int hardCut = pieceStart + longest;
    const int floor = std::max(pieceStart + 1, hardCut - cutLookBack);
    for (int cut = hardCut; cut > floor; --cut) {
        if (blockText[cut - 1 - blockPosition] == u' ')
            return cut;
    }
    return blockText[hardCut - 1 - blockPosition].isHighSurrogate() ? hardCut - 1 : hardCut;
}

// A document position where a new block starts, and the block format that block receives.
struct Cut {
    int position;
    QTextBlockFormat format;
};

// Walks the block's fragments and records its cuts in ascending order. Each cut copies the block's
// format with a new piece number.
void addCutsOf(const QTextBlock& block, std::vector<Cut>& cuts) {
    const QString text = block.text();
    const int blockPosition = block.position();
    const int blockEnd = blockPosition + int(text.size());
    const auto cutAt = [&](int position) {
        QTextBlockFormat format = block.blockFormat();
        format.setProperty(pieceNumberProperty, ++lastPieceNumber);
        cuts.push_back({position, format});
    };
    int pieceStart = blockPosition;
    int fragments = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int fragmentEnd = fragment.position() + fragment.length();
        ++fragments;
        // A loop, because one fragment may span several pieces: a 10000-character fragment in a
        // single format starting at 0 is cut near 4000 and again near 8000. fragments becomes 1
        // because that fragment continues into the new piece.
        while (fragmentEnd - pieceStart > pieceCharacters) {
            pieceStart = cutBefore(text, blockPosition, pieceStart, pieceCharacters);
            cutAt(pieceStart);
            fragments = 1;
        }
        // No cut is made at the block's end, where it would only leave an empty piece.
        if (fragments >= pieceFragments && fragmentEnd < blockEnd) {
            pieceStart = fragmentEnd;
            cutAt(pieceStart);
            fragments = 0;
        }
    }
}

// Text without U+FFFC or U+2028 is appended as it is. Otherwise each fragment is copied character
// by character: U+FFFC becomes its marked code when markedCode is nonzero, and U+2028 becomes
// lineBreak.
void appendBlockText(QString& text, const QTextBlock& block, int from, int to,
                     const QString& lineBreak) {
    const QString whole = block.text();
    const int blockPosition = block.position();
    const QStringView part = QStringView(whole).mid(from - blockPosition, to - from);
    if (!part.contains(QChar(objectReplacement)) && !part.contains(QChar(lineSeparator))) {
        text += part;
        return;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (end <= start)
            continue;
        const char16_t code = markedCode(fragment.charFormat());
        for (const QChar c : QStringView(whole).mid(start - blockPosition, end - start)) {
            if (c == objectReplacement && code != 0)
                text += QChar(code);
            else if (c == lineSeparator)
                text += lineBreak; // typed as Shift+Enter
            else
                text += c;
        }
    }
}

// Any other widget gives a null cursor, which eventFilter takes as nothing to do.
QTextCursor cursorOf(QObject* editor) {
    if (const auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        return plain->textCursor();
    if (const auto* rich = qobject_cast<QTextEdit*>(editor))
        return rich->textCursor();
    return {};
}

void setCursorOf(QObject* editor, const QTextCursor& cursor) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        plain->setTextCursor(cursor);
    else if (auto* rich = qobject_cast<QTextEdit*>(editor))
        rich->setTextCursor(cursor);
}

// Moves the caret over a piece boundary before the key is handled, so that the key deletes the
// character beyond it rather than joining the two pieces, which would change nothing in the text.
class PieceBoundaryKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    // Backspace at the start of a continuing piece moves the caret back over the block break, so
    // the key deletes the last character of the previous piece. Delete at a block end moves it
    // forward onto the next piece's first character. Either move happens only when the previous or
    // next piece is not empty. Any modifier but the keypad one (Ctrl+Backspace, say) is left
    // alone. False is always returned, so the editor still handles the key.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool backward = key->key() == Qt::Key_Backspace;
        const bool forward = key->key() == Qt::Key_Delete;
        if ((!backward && !forward) || (key->modifiers() & ~Qt::KeypadModifier) != 0)
            return false;
        QTextCursor cursor = cursorOf(watched);
        if (cursor.isNull() || cursor.hasSelection())
            return false;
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

} // namespace

// Undo is off while the text is replaced, and the stacks are cleared afterwards, so undo can never
// bring back the old text. Both formats are reset so nothing of the old first block carries over.
void setEditorText(QTextDocument& document, const QString& text) {
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    insertMarked(cursor, text, QTextCharFormat(), true);
    splitLongBlocks(document);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undoable);
    document.clearUndoRedoStacks();
}

// Removing the mark from the caret's format keeps inserted text next to a marked character from
// becoming marked itself. Splitting covers only the inserted range, and the single edit block
// makes it one undo step.
void insertEditorText(QTextCursor& cursor, const QString& text) {
    cursor.beginEditBlock();
    const QTextCharFormat format = withoutMark(cursor.charFormat());
    cursor.removeSelectedText();
    const int from = cursor.position();
    insertMarked(cursor, text, format, true);
    splitLongBlocks(*cursor.document(), from, cursor.position());
    cursor.endEditBlock();
}

// No splitting is done here; fillTextDocument splits once all runs are in.
void insertRunText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format) {
    insertMarked(cursor, text, format, false);
}

QString editorText(const QTextDocument& document) {
    // characterCount() counts the final paragraph separator, which the - 1 leaves out.
    return editorText(document, 0, document.characterCount() - 1, QStringLiteral("\r\n"));
}

// A line break goes before every block that starts its own line, except the first block read. Each
// block's end excludes its separator, and continued pieces are joined with nothing between them.
QString editorText(const QTextDocument& document, int from, int to, const QString& lineBreak) {
    QString text;
    text.reserve(to - from + document.blockCount());
    bool first = true;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next(), first = false) {
        if (!first && !continuesLine(block))
            text += lineBreak;
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (end > start)
            appendBlockText(text, block, start, end, lineBreak);
    }
    return text;
}

QMimeData* editorMimeData(const QTextCursor& selection) {
    // Allocated with new; ownership passes to the caller.
    auto* data = new QMimeData;
    data->setText(editorText(*selection.document(), selection.selectionStart(),
                             selection.selectionEnd(), QStringLiteral("\n")));
    return data;
}

bool continuesLine(const QTextBlock& block) {
    // A document's first block never continues a line.
    if (!block.isValid() || !block.previous().isValid())
        return false;
    const qint64 number = pieceNumberOf(block);
    return number != 0 && number != pieceNumberOf(block.previous());
}

// Walks back over empty trailing pieces. The answer is false at the first one with text, and true
// once an empty block is found that starts its own line.
bool lastLineIsEmpty(const QTextDocument& document) {
    for (QTextBlock block = document.lastBlock(); block.isValid(); block = block.previous()) {
        if (block.length() > 1)
            return false;
        if (!continuesLine(block))
            return true;
    }
    return true;
}

void splitLongBlocks(QTextDocument& document) {
    splitLongBlocks(document, 0, document.characterCount() - 1);
}

// Only blocks longer than shortBlock are examined, and all cuts are collected before the document
// changes.
void splitLongBlocks(QTextDocument& document, int from, int to) {
    std::vector<Cut> cuts;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.length() - 1 > shortBlock)
            addCutsOf(block, cuts);
    }
    if (cuts.empty())
        return;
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
    // The filter is a child of the editor, so it is deleted with it.
    editor.installEventFilter(new PieceBoundaryKeys(&editor));
}

} // namespace quillon
