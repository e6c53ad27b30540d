#pragma once

#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfSource.h"

#include <cstddef>
#include <memory>
#include <optional>

class QTextBlock;
class QTextDocument;

namespace quillon {

// What a document was read from, kept with the document until its whole text is replaced (what it
// holds then is a new document): the RTF header it was filled with, and the bytes with where each
// paragraph stood in them.
std::shared_ptr<const DocumentHeader> keptHeaderOf(const QTextDocument& document);
void keepHeader(QTextDocument& document, std::shared_ptr<const DocumentHeader> header);
void forgetDocumentHeader(QTextDocument& document);

// Keeps the bytes and starts telling which blocks still hold the paragraph they were filled with:
// from now on, every block an edit touches forgets it (readParagraphOf()).
void keepSource(QTextDocument& document, std::shared_ptr<const RtfSource> source);
std::shared_ptr<const RtfSource> keptSourceOf(const QTextDocument& document);

// Marks a block as holding the source's paragraph `paragraph` (a long paragraph's pieces each
// hold it); readParagraphOf() tells it back until an edit touches the block.
void markReadParagraph(QTextBlock block, std::size_t paragraph);
std::optional<std::size_t> readParagraphOf(const QTextBlock& block);

} // namespace quillon
