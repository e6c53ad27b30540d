#pragma once

#include "core/rtf/RichDocument.h"

#include <memory>

class QTextDocument;

namespace quillon {

// The RTF header a document was filled with, kept with the document until its whole text is
// replaced: what it holds then is a new document.
std::shared_ptr<const DocumentHeader> keptHeaderOf(const QTextDocument& document);
void keepHeader(QTextDocument& document, std::shared_ptr<const DocumentHeader> header);
void forgetDocumentHeader(QTextDocument& document);

} // namespace quillon
