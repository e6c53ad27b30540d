#include "forms/UnsavedText.h"

#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "platform/base/QtStrings.h"
#include "platform/editor/TRichEdit.h"
#include "platform/files/UnsavedCopies.h"

#include <QFileInfo>
#include <QWidget>
#include <algorithm>

namespace {

// The document's name from a caption "Quillon - <full path or Untitled form>"; a caption
// without one names no document yet.
QString documentName(const QWidget& window) {
    const QString caption = window.windowTitle();
    const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
    return dash < 0 ? QStringLiteral("Untitled") : QFileInfo(caption.mid(dash + 3)).fileName();
}

// Text worth keeping: changed since the last load or save, and more than line breaks.
bool isUnsaved(const quillon::TRichEdit& editor) {
    if (!editor.document()->isModified()) {
        return false;
    }
    const QString text = editor.Text();
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c != u'\r' && c != u'\n'; });
}

void keep(const QWidget* window, const quillon::TRichEdit* editor, QStringList& copies) {
    if (!window || !editor || !isUnsaved(*editor)) {
        return;
    }
    const std::string path = quillon::keepUnsavedCopy(quillon::toUtf8String(documentName(*window)),
                                                      quillon::toUtf8String(editor->Text()));
    if (!path.empty()) {
        copies << quillon::toQString(path);
    }
}

} // namespace

QStringList KeepUnsavedText() {
    QStringList copies;
    if (Form1) {
        keep(Form1, Form1->re1, copies);
    }
    if (htm1) {
        keep(htm1, htm1->re1, copies);
    }
    return copies;
}
