#include "platform/search/DocumentReplace.h"

#include "platform/dialogs/LongWork.h"
#include "platform/editor/EditorMarks.h"
#include "platform/editor/EditorText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace quillon {

namespace {

// A long replacement is done in parts of about this many replacements, a few milliseconds' work,
// between which the window may paint and Cancel be pressed.
constexpr std::size_t replacementsPerPart = 4096;

struct Replacement {
    DocumentMatch match;
    QString text;
};

// The format of the character at `position`.
QTextCharFormat formatAt(QTextDocument& document, int position) {
    QTextCursor cursor(&document);
    cursor.setPosition(std::min(position + 1, document.characterCount() - 1));
    return cursor.charFormat();
}

void replaceRange(QTextCursor& cursor, const DocumentMatch& match, const QString& text,
                  bool plainText) {
    QTextDocument& document = *cursor.document();
    const QTextCharFormat format = withoutMark(
        formatAt(document, match.end > match.start ? match.start : std::max(match.start - 1, 0)));
    cursor.setPosition(match.start);
    cursor.setPosition(match.end, QTextCursor::KeepAnchor);
    if (plainText) {
        insertEditorText(cursor, text, format);
    } else {
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        insertRunText(cursor, text, format);
        cursor.endEditBlock();
    }
}

// Whether `text` goes into a block as it is: no line break, nothing held as a mark.
bool staysInItsBlock(const QString& text) {
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || needsMark(c, true)) {
            return false;
        }
    }
    return true;
}

// The block's one character format, when all its text has it and none of it is a mark or an
// island.
std::optional<QTextCharFormat> uniformFormat(const QTextBlock& block) {
    std::optional<QTextCharFormat> format;
    int formatIndex = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (formatIndex >= 0 && fragment.charFormatIndex() != formatIndex) {
            return std::nullopt;
        }
        formatIndex = fragment.charFormatIndex();
        format = fragment.charFormat();
    }
    if (format && format->objectType() != QTextFormat::NoObject) {
        return std::nullopt;
    }
    return format;
}

// Replaces the matches of [first, last), which all lie in `block`, by putting its whole text
// back changed; false when the block holds something that text cannot carry.
bool replaceInBlockText(QTextCursor& cursor, const QTextBlock& block, const Replacement* first,
                        const Replacement* last) {
    for (const Replacement* r = first; r != last; ++r) {
        if (!staysInItsBlock(r->text)) {
            return false;
        }
    }
    const std::optional<QTextCharFormat> format = uniformFormat(block);
    if (!format) {
        return false;
    }
    const int blockStart = block.position();
    QString text = block.text();
    for (const Replacement* r = last; r != first;) {
        --r;
        text.replace(r->match.start - blockStart, r->match.end - r->match.start, r->text);
    }
    cursor.setPosition(blockStart);
    cursor.setPosition(blockStart + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(text, *format);
    return true;
}

// Replaces the last of the first `remaining` replacements and the others in its block, and
// returns how many remain before them.
std::size_t replaceLastInBlock(QTextCursor& cursor, const std::vector<Replacement>& replacements,
                               std::size_t remaining, bool plainText, bool& piecesJoined) {
    const Replacement& last = replacements[remaining - 1];
    const QTextBlock block = cursor.document()->findBlock(last.match.start);
    const int blockStart = block.position();
    const int blockEnd = blockStart + block.length() - 1;
    std::size_t first = remaining;
    while (first > 0 && replacements[first - 1].match.start >= blockStart &&
           replacements[first - 1].match.end <= blockEnd) {
        --first;
    }
    if (first == remaining) {
        // A match over the end of a piece of a long line joins the pieces.
        replaceRange(cursor, last.match, last.text, plainText);
        piecesJoined = true;
        return remaining - 1;
    }
    const Replacement* begin = replacements.data() + first;
    const Replacement* end = replacements.data() + remaining;
    if (!replaceInBlockText(cursor, block, begin, end)) {
        for (const Replacement* r = end; r != begin;) {
            --r;
            replaceRange(cursor, r->match, r->text, plainText);
        }
    }
    return first;
}

std::vector<Replacement> replacementsIn(const QTextDocument& document, const SearchQuery& query,
                                        const QString& replacementTemplate,
                                        const SearchProgress& progress) {
    std::vector<Replacement> replacements;
    MatchScan scan(document, query, 0, document.characterCount() - 1);
    const auto goOn = [&] { return !progress || progress(scan.read()); };
    const bool done = scan.advance(goOn, [&](const DocumentMatch& match, QStringView stretch,
                                             StretchMatch local) {
        replacements.push_back({match, query.replacementFor(stretch, local, replacementTemplate)});
    });
    if (!done) {
        throw WorkCancelled();
    }
    return replacements;
}

} // namespace

bool replaceSelection(QTextCursor& selection, const SearchQuery& query,
                      const QString& replacementTemplate, bool plainText) {
    QTextDocument& document = *selection.document();
    const DocumentMatch selected{selection.selectionStart(), selection.selectionEnd()};
    std::optional<Replacement> replacement;
    MatchScan scan(document, query, selected.start, selected.start + 1);
    scan.advance([] { return true; },
                 [&](const DocumentMatch& match, QStringView stretch, StretchMatch local) {
                     if (!replacement && match == selected) {
                         replacement = Replacement{
                             match, query.replacementFor(stretch, local, replacementTemplate)};
                     }
                 });
    if (!replacement) {
        return false;
    }
    QTextCursor cursor(&document);
    replaceRange(cursor, replacement->match, replacement->text, plainText);
    selection.setPosition(replacement->match.start);
    selection.setPosition(cursor.position(), QTextCursor::KeepAnchor);
    return true;
}

int replaceAll(QTextDocument& document, const SearchQuery& query,
               const QString& replacementTemplate, bool plainText, const SearchProgress& progress) {
    // Finding is about half the work, replacing the other half.
    const qint64 half = document.characterCount() / 2;
    const std::vector<Replacement> replacements = replacementsIn(
        document, query, replacementTemplate,
        progress ? SearchProgress([&](qint64 read) { return progress(read / 2); }) : progress);
    if (replacements.empty()) {
        return 0;
    }
    // Replaced a part at a time, each part joined to the edit before it: between two parts the
    // document is whole and the window may paint, and the undo history has one step.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool piecesJoined = false;
    std::size_t partEnd =
        replacements.size() > replacementsPerPart ? replacements.size() - replacementsPerPart : 0;
    // From the last, so that the positions still to replace at stay where they were.
    std::size_t remaining = replacements.size();
    while (remaining > 0) {
        remaining = replaceLastInBlock(cursor, replacements, remaining, plainText, piecesJoined);
        if (progress && remaining <= partEnd && remaining > 0) {
            partEnd = remaining > replacementsPerPart ? remaining - replacementsPerPart : 0;
            cursor.endEditBlock();
            const qint64 done = qint64(replacements.size() - remaining);
            if (!progress(half + half * done / qint64(replacements.size())) &&
                document.isUndoRedoEnabled()) {
                document.undo();
                document.clearUndoRedoStacks(QTextDocument::RedoStack);
                throw WorkCancelled();
            }
            cursor.joinPreviousEditBlock();
        }
    }
    if (piecesJoined) {
        splitLongBlocks(document);
    }
    cursor.endEditBlock();
    return int(replacements.size());
}

} // namespace quillon
