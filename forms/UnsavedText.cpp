/*
 * Writes out the changed text of the main window's editor and of the composer's editor as the
 * program ends, and counts each copy written and each text that could not be written.
 * KeepUnsavedTextAtAnyEnd installs two hooks that reach KeepUnsavedText: a Qt message handler that
 * spots the broken X11 connection warning and then passes the message on, and an atexit callback.
 */
#include "forms/UnsavedText.h"

#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "platform/editor/KeptText.h"
#include "platform/editor/TRichEdit.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

// Whatever handler was installed before this one. When it is null, the message is formatted and
// printed to stderr here instead.
QtMessageHandler previousHandler = nullptr;

void keep(quillon::TRichEdit* editor, UnsavedTextKept& kept) {
    if (editor == nullptr) {
        return;
    }
    const quillon::KeptText text = quillon::keepEditorText(*editor, quillon::CopyReason::exit);
    // An outcome that is neither kept nor lost adds to neither count.
    if (text.outcome == quillon::KeptText::Outcome::kept) {
        kept.copies << text.path;
    } else if (text.outcome == quillon::KeptText::Outcome::lost) {
        ++kept.lost;
    }
}

// Qt says this, and then ends the process, when the X server has gone.
void keepBeforeTheDisplayEnds(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    // The warning is matched by its start, so the editors' text is written before Qt goes on to
    // end the process.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) {
        KeepUnsavedText();
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

} // namespace

UnsavedTextKept KeepUnsavedText() {
    UnsavedTextKept kept;
    if (Form1 != nullptr) {
        keep(Form1->re1, kept);
    }
    if (htm1 != nullptr) {
        keep(htm1->re1, kept);
    }
    return kept;
}

void KeepUnsavedTextAtAnyEnd() {
    previousHandler = qInstallMessageHandler(keepBeforeTheDisplayEnds);
    // Any other exit() on the way: text kept already is not kept twice.
    std::atexit([] { KeepUnsavedText(); });
}
