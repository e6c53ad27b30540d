#pragma once

#include "core/rtf/RichDocument.h"

#include <functional>
#include <string>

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

// The rich document a text document holds, with the header it was filled with. Text without a
// format of its own (typed in a new document) is in the document's default format.
RichDocument richDocumentOf(const QTextDocument& source, const WorkProgress& progress = {});

// The RTF a save writes of a text document: for one read from RTF with its bytes kept
// (keepSource()), the paragraphs no edit touched as the bytes they were read from and the rest
// written over them (core/rtf/RtfResave.h); for any other, the document written anew.
std::string richTextBytes(const QTextDocument& document, const WorkProgress& progress = {});

} // namespace quillon
