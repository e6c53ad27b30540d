/*
 * Turns Backspace or Delete next to a list item's leading labels into a join with the paragraph
 * before it. joinListItemOnKey checks the key and caret and picks the item block, pastLabels finds
 * where its label fragments end, and joinToPrevious removes them and the paragraph break in one
 * undo step.
 */
#include "platform/richtext/ListJoining.h"

#include "platform/richtext/RichFormats.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>

namespace quillon {

namespace {

// Where the list labels a block starts with end; the block's start when it has none.
int pastLabels(const QTextBlock& block) {
    int position = block.position();
    for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
        const QTextFragment fragment = piece.fragment();
        const std::shared_ptr<const Island> island = islandOf(fragment.charFormat());
        // Only labels in an unbroken run from the block's start count; the first other fragment
        // ends the run.
        if (!island || island->label != islandlabels::listLabel) {
            break;
        }
        position = fragment.position() + fragment.length();
    }
    return position;
}

// Joins `item` to the block before it, dropping the labels it starts with, as one undo step.
QTextCursor joinToPrevious(const QTextBlock& item) {
    QTextCursor cursor(item);
    cursor.beginEditBlock();
    cursor.setPosition(pastLabels(item), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // With the labels gone the cursor is at the block's start, so this removes the paragraph break
    // before it.
    cursor.deletePreviousChar();
    cursor.endEditBlock();
    return cursor;
}

} // namespace

bool joinListItemOnKey(QPlainTextEdit& editor, const QKeyEvent& key) {
    // Only a bare key is taken; the keypad modifier is ignored.
    if ((key.key() != Qt::Key_Backspace && key.key() != Qt::Key_Delete) ||
        (key.modifiers() & ~Qt::KeypadModifier) != 0) {
        return false;
    }
    const QTextCursor caret = editor.textCursor();
    if (caret.hasSelection()) {
        return false;
    }
    const QTextBlock block = caret.block();
    QTextBlock item;
    if (key.key() == Qt::Key_Backspace) {
        const int labelsEnd = pastLabels(block);
        // The caret may stand anywhere from the block's start to the labels' end, and the first
        // block has nothing to join to.
        if (labelsEnd == block.position() || caret.position() > labelsEnd ||
            !block.previous().isValid()) {
            return false;
        }
        item = block;
    } else {
        if (!caret.atBlockEnd() || !block.next().isValid()) {
            return false;
        }
        item = block.next();
        // Delete is taken only when the next block starts with labels.
        if (pastLabels(item) == item.position()) {
            return false;
        }
    }
    editor.setTextCursor(joinToPrevious(item));
    return true;
}

} // namespace quillon
