#pragma once

#include "core/syntax/Tokens.h"

#include <string_view>

namespace quillon::syntax {

// The language a document of a kind is coloured as, the kind given by its entry of the type
// lists (core/kinds/KindEntries.h); text, rich text and "All files" are none.
Language languageOfKind(int entry);

// The language a file's extension names, in either case: .asm, .pas, .bas, .c, .html …; none
// for any other.
Language languageOfFileName(std::string_view fileName);

// The language of a document: its kind's, or its file name's when the kind is "All files".
Language languageOfDocument(int entry, std::string_view fileName);

} // namespace quillon::syntax
