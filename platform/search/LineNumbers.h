#pragma once

#include "platform/search/DocumentSearch.h"

class QTextDocument;

namespace quillon {

// Lines as the file has them (EditorText.h): a block's end is a line's end unless the next block
// continues the line, and so is each U+2028 in a block. Lines and columns count from 1; a column
// counts the characters before it in its line.
struct LinePlace {
    int line = 1;
    int column = 1;
    bool operator==(const LinePlace&) const = default;
};

// How many lines the document has. Throws WorkCancelled (LongWork.h) when `progress` stops it.
int lineCount(const QTextDocument& document, const SearchProgress& progress = {});

// The line and column of a position.
LinePlace linePlaceOf(const QTextDocument& document, int position,
                      const SearchProgress& progress = {});

} // namespace quillon
