#pragma once

#include "core/recovery/CopyNames.h"

#include <QString>

class QWidget;

namespace quillon {

class TRichEdit;

// The name a window's caption gives its document after " - " ("Quillon - /home/me/PROG.asm":
// PROG.asm), "Untitled" when it names none.
QString documentNameOf(const QWidget& window);

// Whether the editor holds text that nothing else holds: changed since it was last loaded, saved
// or kept, and more than line breaks.
bool hasTextToKeep(const TRichEdit& editor);

struct KeptText {
    enum class Outcome { nothingToKeep, kept, lost };
    Outcome outcome = Outcome::nothingToKeep;
    QString path;
};

// Keeps the editor's text in the unsaved-text folder when it has text to keep, named after the
// document its window's caption names: rich text as RTF, as Save writes it, plain text as UTF-8
// with CR LF line breaks. The text is then kept until it changes again.
KeptText keepEditorText(TRichEdit& editor, CopyReason reason);

// The same before text is thrown away: fails with "Cannot create file %s" when no folder takes
// the copy, so that nothing is thrown away.
void keepTextBeforeThrowingAway(TRichEdit& editor, CopyReason reason);

} // namespace quillon
