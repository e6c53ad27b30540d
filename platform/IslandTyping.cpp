/*
 * Installs a filter on a plain-text editor that acts just before a key press or input-method event
 * inserts text. It sets the editor's current character format to what typingFormat derives from
 * the characters on both sides of the caret. The new text then need not take the format of the
 * character before it, as the caret's format otherwise would.
 */
#include "platform/IslandTyping.h"

#include "platform/RichFormats.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace quillon {

namespace {

// Input-method events always count. Key presses count only with printable text and neither Ctrl
// nor Alt held.
bool insertsText(const QEvent& event) {
    if (event.type() == QEvent::InputMethod)
        return true;
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return !key.text().isEmpty() && key.text().at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Sets the editor's typing format just before a key inserts text: the caret's format is that of
// the character before it, and moving the caret resets it.
class TypingFormatKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* editor = qobject_cast<QPlainTextEdit*>(watched);
        if (editor == nullptr || !insertsText(*event))
            return false;
        const QTextCursor caret = editor->textCursor();
        if (caret.hasSelection())
            return false;
        QTextCursor next = caret;
        // The caret counts as at the end when no character follows it, or when the next one lies
        // in another block (moving lands at that block's start).
        const bool atEnd = !next.movePosition(QTextCursor::NextCharacter) || next.atBlockStart();
        const QTextCharFormat before = caret.charFormat();
        const QTextCharFormat typing =
            typingFormat(before, atEnd ? QTextCharFormat() : next.charFormat());
        if (typing != before)
            editor->setCurrentCharFormat(typing);
        // False, so the editor still inserts the text with the format now set.
        return false;
    }
};

} // namespace

void keepIslandsOutOfTyping(QPlainTextEdit& editor) {
    editor.installEventFilter(new TypingFormatKeeper(&editor));
}

} // namespace quillon
