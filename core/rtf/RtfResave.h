#pragma once

#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfSource.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quillon {

// A document after edits, told against the source it was read from: its paragraphs in order,
// each either a stretch of the source's paragraphs that no edit touched, or a paragraph as it is
// now (changed, or new).
class EditedDocument {
public:
    // The next `count` paragraphs are the source's paragraphs from `first` on, unchanged.
    void keep(std::size_t first, std::size_t count = 1);
    // The next paragraph is `paragraph`.
    void add(Paragraph paragraph);

    struct Part {
        std::size_t first = 0; // kept: the source's paragraphs [first, first + count)
        std::size_t count = 0;
        std::vector<Paragraph> paragraphs; // otherwise: paragraphs as they are now
    };
    const std::vector<Part>& parts() const { return parts_; }
    bool changed() const;

private:
    std::vector<Part> parts_;
};

// Writes an edited document as RTF, the parts no edit touched as the bytes they were read from:
// unchanged, it is the source's bytes. A paragraph an edit changed is written from its own bytes
// where its text and formats stayed as they were, and only what changed is written anew, in the
// formats around it; paragraphs that came and went take with them only their content, not the
// words that set the state the bytes after them are read in. Fonts and colours the new text names
// are added to the source's tables.
//
// `header` is the header the source was read with. When the source's parts cannot be told apart
// any more (kept paragraphs out of order), the document is read again whole and written anew.
//
// Reading the result gives the paragraphs of `edited`, with the kept ones as the source reads.
std::string writeRtf(const EditedDocument& edited, const RtfSource& source,
                     const DocumentHeader& header);

} // namespace quillon
