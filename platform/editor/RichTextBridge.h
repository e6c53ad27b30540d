#pragma once

#include "core/rtf/RichDocument.h"

#include <QFont>
#include <functional>

class QTextDocument;

namespace quillon {

// Fills an empty document with the paragraphs and formatted runs of a rich document. Paragraph
// alignment and indents are kept with each block even where the editor does not show them;
// each island is held by its anchor character and shown as an object, and the header is kept
// with the document until its whole text is replaced (setEditorText).
// `progress`, when given, is told the share of the work done now and then.
using WorkProgress = std::function<void(double done)>;
void fillTextDocument(QTextDocument& target, const RichDocument& source,
                      const WorkProgress& progress = {});

// The rich document a text document holds, with the header it was filled with. Text typed
// without a format of its own takes `defaultFont`, the font the editor shows it in.
RichDocument richDocumentOf(const QTextDocument& source, const QFont& defaultFont,
                            const WorkProgress& progress = {});

} // namespace quillon
