#pragma once

#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfDocumentTables.h"
#include "core/rtf/RtfRecording.h"
#include "core/rtf/RtfSource.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::rtf {

// A stretch of paragraphs that edits changed, between paragraphs no edit touched: the paragraphs
// as they are now, and those the stretch of the source held, read again with where each of their
// characters and tokens stood.
struct ChangedStretch {
    const Paragraph* now = nullptr; // the paragraphs as they are now
    std::size_t nowCount = 0;
    const RecordedParagraph* read = nullptr; // as the source holds them
    std::size_t readCount = 0;
    std::size_t begin = 0; // the stretch of the source
    std::size_t end = 0;
    bool endsDocument = false; // its last paragraph is the document's
    // Where the document's last paragraph starts, when the reader gives it no format of what
    // came before (RtfSource::lastParagraphWithoutFormat); RtfSource::none otherwise.
    std::size_t lastWithoutFormat = RtfSource::none;
};

// Writes a changed stretch over the bytes it was read from into `out`: the paragraphs and the
// characters at either end that are as they were, as their bytes; what changed, anew, where the
// state its bytes leave fits it; and of what was removed, what set the state the bytes after it
// are read in. False when no place fits what is new; nothing is then written.
bool writeChangedStretch(const ChangedStretch& stretch, std::string_view source,
                         const Recording& recording, DocumentTables& tables, bool cp1252Bytes,
                         std::string& out);

} // namespace quillon::rtf
