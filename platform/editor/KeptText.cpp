/*
 * Decides whether an editor holds text worth keeping, and writes it to an unsaved copy before it
 * could be lost. hasTextToKeep gates keepEditorText. That function hands keepCopy either plain
 * UTF-8 pieces or the whole RTF bytes, and marks the editor kept only when the copy succeeds.
 * keepTextBeforeThrowingAway turns a lost copy into a Failure, so callers stop before discarding
 * the text.
 */
#include "platform/editor/KeptText.h"

#include "core/Failure.h"
#include "core/Messages.h"
#include "platform/base/QtStrings.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/RichTextBridge.h"
#include "platform/editor/TRichEdit.h"
#include "platform/files/UnsavedCopies.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace quillon {

namespace {

// Characters that only break lines: a block's end, and the line separator that grouped lines
// share a block with.
bool isOnlyLineBreaks(const QString& text) {
    // An empty string passes, so an empty block counts as only line breaks.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::LineSeparator;
    });
}

bool holdsMoreThanLineBreaks(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!isOnlyLineBreaks(block.text())) {
            return true;
        }
    }
    return false;
}

// The text a part at a time as UTF-8, its lines separated by CR LF.
PieceSource plainPieces(const QTextDocument& document) {
    // Both are shared so the returned callable owns them after this function returns; each call
    // overwrites the piece, so a returned view lasts only until the next call.
    auto parts = std::make_shared<EditorTextParts>(document);
    auto piece = std::make_shared<std::string>();
    return [parts, piece]() -> std::string_view {
        const std::optional<QString> part = parts->next();
        if (!part) {
            // An empty view tells the reader the text has ended.
            return {};
        }
        piece->clear();
        for (const char c : toUtf8String(*part)) {
            // A part "a\nb" becomes "a\r\nb".
            if (c == '\n') {
                piece->push_back('\r');
            }
            piece->push_back(c);
        }
        return *piece;
    };
}

} // namespace

QString documentNameOf(const QWidget& window) {
    const QString caption = window.windowTitle();
    const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
    // Only the first " - " counts; the +3 skips its three characters, and only the last path
    // component is returned.
    return dash < 0 ? QStringLiteral("Untitled") : QFileInfo(caption.mid(dash + 3)).fileName();
}

bool hasTextToKeep(const TRichEdit& editor) {
    const QTextDocument& document = editor.documentToKeep();
    // The cheap flags are checked first, so the block-by-block scan runs only when both say the
    // text changed.
    return document.isModified() && editor.changedSinceKept() && holdsMoreThanLineBreaks(document);
}

KeptText keepEditorText(TRichEdit& editor, CopyReason reason) {
    if (!hasTextToKeep(editor)) {
        return {};
    }
    const std::string name = toUtf8String(documentNameOf(*editor.widget()->window()));
    const QTextDocument& document = editor.documentToKeep();
    HeldCopy copy;
    if (editor.PlainText()) {
        copy = keepCopy(reason, name, ".txt", [&] { return plainPieces(document); });
    } else {
        // The RTF is built before keepCopy runs, so the bytes handed to it stay alive for the
        // whole call.
        const std::string rtf = richTextBytes(document);
        copy = keepCopy(reason, name, ".rtf", [&] { return wholeBytes(rtf); });
    }
    if (!copy.valid()) {
        // The editor is not marked kept here, so its text still counts as text to keep.
        return {KeptText::Outcome::lost, {}};
    }
    editor.markKept();
    return {KeptText::Outcome::kept, toQString(copy.path())};
}

void keepTextBeforeThrowingAway(TRichEdit& editor, CopyReason reason) {
    // Both nothingToKeep and kept let the caller go on throwing the text away.
    if (keepEditorText(editor, reason).outcome == KeptText::Outcome::lost) {
        throw Failure(formatMessage(messages::cannotCreateFile, unsavedCopiesFolder()));
    }
}

} // namespace quillon
