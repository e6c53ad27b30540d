#include "platform/richtext/IslandTyping.h"

#include "platform/richtext/RichFormats.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <optional>

namespace quillon {

namespace {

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
        QTextCursor caret = editor->textCursor();
        if (caret.hasSelection())
            return false;
        if (const QTextCursor moved = pastListLabel(caret); moved.position() != caret.position()) {
            editor->setTextCursor(moved);
            caret = moved;
        }
        const QTextCharFormat typing = typingFormatAt(caret);
        if (typing != caret.charFormat())
            editor->setCurrentCharFormat(typing);
        return false;
    }
};

bool isAnchor(const QTextCharFormat& format) {
    return format.objectType() == islandObjectType;
}

// The format of the character at `position`, which is inside a paragraph.
QTextCharFormat formatOfCharacterAt(QTextDocument& document, int position) {
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

bool isListLabel(const QTextCharFormat& format) {
    const std::shared_ptr<const Island> island = islandOf(format);
    return island && island->label == islandlabels::listLabel;
}

// The format of the nearest text of the paragraphs before `block` (after it, with `forward`);
// nullopt when none of the nearest few has text.
std::optional<QTextCharFormat> textFormatNear(const QTextBlock& block, bool forward) {
    constexpr int mostBlocksStepped = 64;
    QTextBlock other = forward ? block.next() : block.previous();
    for (int stepped = 0; other.isValid() && stepped < mostBlocksStepped; ++stepped) {
        std::optional<QTextCharFormat> found;
        for (auto piece = other.begin(); !piece.atEnd(); ++piece) {
            const QTextCharFormat format = piece.fragment().charFormat();
            if (!isAnchor(format)) {
                found = format;
                if (forward) {
                    return found;
                }
            }
        }
        if (found) {
            return found;
        }
        other = forward ? other.next() : other.previous();
    }
    return std::nullopt;
}

} // namespace

QTextCursor pastListLabel(QTextCursor cursor) {
    if (cursor.hasSelection() || !cursor.atBlockStart()) {
        return cursor;
    }
    QTextDocument& document = *cursor.document();
    const QTextBlock block = cursor.block();
    const int blockEnd = block.position() + block.length() - 1;
    int position = cursor.position();
    while (position < blockEnd && isListLabel(formatOfCharacterAt(document, position))) {
        ++position;
    }
    cursor.setPosition(position);
    return cursor;
}

QTextCharFormat typingFormatAt(const QTextCursor& cursor) {
    // Islands in a row are few; past this many the anchor's own format will do.
    constexpr int mostIslandsStepped = 64;
    QTextDocument& document = *cursor.document();
    const int position = cursor.selectionStart();
    const QTextBlock block = document.findBlock(position);
    const int blockStart = block.position();
    const int blockEnd = block.position() + block.length() - 1;
    // At a paragraph's end, what follows is the next paragraph: a field that goes on into it (a
    // table of contents) goes on over the caret, one that ends here (a link) does not.
    QTextCharFormat after;
    if (position < blockEnd) {
        after = formatOfCharacterAt(document, position);
    } else if (block.next().isValid() && block.next().length() > 1) {
        after = formatOfCharacterAt(document, block.next().position());
    }

    QTextCursor at(&document);
    at.setPosition(position);
    QTextCharFormat format = at.charFormat();
    int before = position;
    while (before > blockStart && before > position - mostIslandsStepped &&
           isAnchor(formatOfCharacterAt(document, before - 1))) {
        --before;
    }
    if (before > blockStart && before < position) {
        format = formatOfCharacterAt(document, before - 1);
    } else if (before == blockStart) {
        int next = position;
        while (next < blockEnd && next < position + mostIslandsStepped &&
               isAnchor(formatOfCharacterAt(document, next))) {
            ++next;
        }
        if (next < blockEnd && !isAnchor(formatOfCharacterAt(document, next))) {
            format = formatOfCharacterAt(document, next);
        } else if (block.charFormat().hasProperty(QTextFormat::FontPointSize) &&
                   !isAnchor(block.charFormat())) {
            // An empty line is typed into in its paragraph mark's format, as high as it is shown.
            format = block.charFormat();
        } else {
            // A paragraph without text of its own: the text before it, as in a word processor
            // that continues the format, never the editor's own font.
            std::optional<QTextCharFormat> near = textFormatNear(block, false);
            if (!near) {
                near = textFormatNear(block, true);
            }
            if (near) {
                format = *near;
            }
        }
    }
    return typingFormat(format, after);
}

void keepIslandsOutOfTyping(QPlainTextEdit& editor) {
    editor.installEventFilter(new TypingFormatKeeper(&editor));
}

} // namespace quillon
