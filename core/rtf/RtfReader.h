#pragma once

#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfSource.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Reads an RTF document into the rich-text model.
//
// nullopt when `bytes` is not RTF: it must start, after optional white space, with "{\rtf". Any
// other input gives a document, however damaged: a missing closing brace ends the document at the
// end of the input, text after the outer group closes is ignored, groups nested deeper than the
// reader keeps state for are skipped, and characters that cannot be decoded become U+FFFD. The
// reader never recurses, and its memory is bounded by a small multiple of the input size.
//
// The result is normalized (see normalized()): no empty runs, adjacent runs with equal formats
// merged, and at least one paragraph. What the model does not hold as text and formats (tables,
// pictures, objects, footnotes, headers, footers, field instructions, unknown destinations) is
// kept as islands, and the header's tables and settings in DocumentHeader, so that writing the
// document gives them back. Writing a read document and reading it again gives the same document.
std::optional<RichDocument> readRtf(std::string_view bytes);

// Whether readRtf() takes `bytes` for RTF: they start, after optional white space, with "{\rtf".
bool isRtf(std::string_view bytes);

// Reads as above, and keeps the bytes in `source` with where each part of the document stood in
// them, for a save to write what no edit touched as it was read (RtfResave.h). A file whose \bin
// data the end cuts short is kept mended.
std::optional<RichDocument> readRtf(std::string bytes, RtfSource& source);

} // namespace quillon
