#include "platform/richtext/NoteTips.h"

#include "core/rtf/NoteText.h"
#include "platform/richtext/KeptHeader.h"
#include "platform/richtext/RichFormats.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>
#include <memory>

namespace quillon {

namespace {

// How far past a mark its note may stand: the mark's own characters and islands between.
constexpr int farthestNote = 16;

QTextCharFormat formatOfCharacterAt(QTextDocument& document, int position) {
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

bool isRaised(const QTextCharFormat& format) {
    return format.verticalAlignment() == QTextCharFormat::AlignSuperScript;
}

struct MarkedNote {
    std::shared_ptr<const Island> note;
    QString ownMark; // the raised text that marks it, when it is not numbered
};

// The note whose mark the character at `position` is part of: a note's number, or raised text
// that a note follows.
MarkedNote noteMarkedAt(QTextDocument& document, int position) {
    const QTextCharFormat format = formatOfCharacterAt(document, position);
    const std::shared_ptr<const Island> island = islandOf(format);
    const bool mark = island ? island->label == islandlabels::footnoteMark : isRaised(format);
    if (!mark) {
        return {};
    }
    const QTextBlock block = document.findBlock(position);
    const int blockStart = block.position();
    const int blockEnd = block.position() + block.length() - 1;
    int start = position;
    while (!island && start > blockStart && start > position - farthestNote &&
           !islandOf(formatOfCharacterAt(document, start - 1)) &&
           isRaised(formatOfCharacterAt(document, start - 1))) {
        --start;
    }
    for (int next = position + 1; next < blockEnd && next <= position + farthestNote; ++next) {
        const QTextCharFormat after = formatOfCharacterAt(document, next);
        if (const std::shared_ptr<const Island> note = islandOf(after)) {
            if (note->label == islandlabels::footnote) {
                const QString text = block.text().mid(start - blockStart, next - start);
                return {note, island ? QString() : text};
            }
            continue;
        }
        if (!isRaised(after)) {
            return {};
        }
    }
    return {};
}

class NoteTips final : public QObject {
public:
    explicit NoteTips(QPlainTextEdit& editor) : QObject(&editor), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || watched != editor_.viewport()) {
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = noteTextAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            return false;
        }
        QToolTip::showText(help->globalPos(), text, editor_.viewport());
        return true;
    }

private:
    // The text of the note whose mark is under `point`, in the viewport's coordinates.
    QString noteTextAt(QPoint point) const {
        QTextDocument& document = *editor_.document();
        const int near = editor_.cursorForPosition(point).position();
        for (int position = std::max(0, near - 1); position <= near; ++position) {
            if (position >= document.characterCount() - 1 || !covers(position, point)) {
                continue;
            }
            const MarkedNote marked = noteMarkedAt(document, position);
            if (!marked.note) {
                continue;
            }
            const std::shared_ptr<const DocumentHeader> header = keptHeaderOf(document);
            QString text =
                QString::fromStdString(noteText(*marked.note, header ? *header : DocumentHeader()));
            // A note with a mark of its own starts with that mark, as its number is left out.
            if (!marked.ownMark.isEmpty() && text.startsWith(marked.ownMark)) {
                text = text.mid(marked.ownMark.size()).trimmed();
            }
            return text;
        }
        return {};
    }

    // Whether the character at `position` is drawn under `point`.
    bool covers(int position, QPoint point) const {
        QTextCursor before(editor_.document());
        before.setPosition(position);
        QTextCursor after = before;
        after.setPosition(position + 1);
        const QRect start = editor_.cursorRect(before);
        const QRect end = editor_.cursorRect(after);
        return start.top() == end.top() && point.x() >= start.left() && point.x() <= end.left() &&
               point.y() >= start.top() && point.y() <= start.bottom();
    }

    QPlainTextEdit& editor_;
};

} // namespace

void showNotesOnHover(QPlainTextEdit& editor) {
    editor.viewport()->installEventFilter(new NoteTips(editor));
}

} // namespace quillon
