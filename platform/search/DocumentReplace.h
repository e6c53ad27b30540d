#pragma once

#include "platform/search/DocumentSearch.h"

class QTextCursor;
class QTextDocument;

namespace quillon {

// Replacing what a search finds. A replacement takes the format of the first character it
// replaces; islands are never replaced, since no match holds one. In plain text (`plainText`) the
// characters that need it become marks and a line break in a replacement starts a new line.

// Replaces the selection when it is exactly a match, as one step of the undo history. Returns
// whether it did; the selection then holds the replacement.
bool replaceSelection(QTextCursor& selection, const SearchQuery& query,
                      const QString& replacementTemplate, bool plainText);

// Replaces every match in the document as one step of the undo history, and returns how many
// there were. When `progress` stops it, it throws WorkCancelled (LongWork.h) with the text as it
// was.
int replaceAll(QTextDocument& document, const SearchQuery& query,
               const QString& replacementTemplate, bool plainText,
               const SearchProgress& progress = {});

} // namespace quillon
