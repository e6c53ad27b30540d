#include "platform/richtext/RichClipboard.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <deque>

namespace quillon {

namespace {

constexpr char markType[] = "application/x-quillon-rich-selection";

// The clipboard and the X selection each hold a copy of their own, and each drag another.
constexpr std::size_t keptCopies = 4;

struct KeptSelection {
    QByteArray mark;
    QTextDocumentFragment fragment;
};

std::deque<KeptSelection>& keptSelections() {
    static std::deque<KeptSelection> kept;
    return kept;
}

} // namespace

void addRichSelection(QMimeData& data, const QTextCursor& selection) {
    static quint64 copies = 0;
    // The process in the mark: a copy made by another run of the program is only text here.
    const QByteArray mark =
        QByteArray::number(QCoreApplication::applicationPid()) + '-' + QByteArray::number(++copies);
    std::deque<KeptSelection>& kept = keptSelections();
    kept.push_back({mark, QTextDocumentFragment(selection)});
    if (kept.size() > keptCopies) {
        kept.pop_front();
    }
    data.setData(QString::fromLatin1(markType), mark);
}

bool insertRichSelection(QTextCursor& cursor, const QMimeData& data) {
    if (!data.hasFormat(QString::fromLatin1(markType))) {
        return false;
    }
    const QByteArray mark = data.data(QString::fromLatin1(markType));
    for (const KeptSelection& selection : keptSelections()) {
        if (selection.mark == mark) {
            cursor.beginEditBlock();
            cursor.removeSelectedText();
            cursor.insertFragment(selection.fragment);
            cursor.endEditBlock();
            return true;
        }
    }
    return false;
}

} // namespace quillon
