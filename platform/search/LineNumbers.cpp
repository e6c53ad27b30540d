/*
 * Counts lines, and finds a position's line and column, by reading the document forward in spans
 * from SpanReader. A span adds the U+2028 and U+2029 characters in its own part, minus those kept
 * as literal characters, and adds one more when its line ends after it. After each span, progress
 * is called once reader.read() has moved on by 1 << 20 since the last call, and a false from it
 * throws WorkCancelled.
 */
#include "platform/search/LineNumbers.h"

#include "platform/dialogs/LongWork.h"
#include "platform/search/SearchText.h"

#include <QTextDocument>
#include <algorithm>

namespace quillon {

namespace {

constexpr qint64 progressStep = 1 << 20;

// The line breaks of text[from, to).
int breaksBetween(const TextSpan& span, int from, int to) {
    // The loop counts both separators without branching, then subtracts the literal breaks in
    // [from, to) using two lower_bounds, which need literalBreaks sorted. For example, with
    // separators at offsets 2, 5 and 9 and literalBreaks {5}, the range [0, 10) gives 3 - 1 = 2.
    const char16_t* units = reinterpret_cast<const char16_t*>(span.text.utf16());
    int breaks = 0;
    for (int at = from; at < to; ++at) {
        breaks += int(units[at] == 0x2028) | int(units[at] == 0x2029);
    }
    const auto literals =
        std::lower_bound(span.literalBreaks.begin(), span.literalBreaks.end(), to) -
        std::lower_bound(span.literalBreaks.begin(), span.literalBreaks.end(), from);
    return breaks - int(literals);
}

// The last line break in text[from, to), or -1.
int lastBreakBetween(const TextSpan& span, int from, int to) {
    for (int at = to - 1; at >= from; --at) {
        if (span.isLineBreak(at)) {
            return at;
        }
    }
    return -1;
}

void report(const SearchProgress& progress, qint64 read, qint64& told) {
    if (progress && read - told >= progressStep) {
        told = read;
        if (!progress(read)) {
            throw WorkCancelled();
        }
    }
}

} // namespace

int lineCount(const QTextDocument& document, const SearchProgress& progress) {
    SpanReader reader(document, 0, ReadDirection::Forward, false);
    TextSpan span;
    int lines = 1;
    qint64 told = 0;
    while (reader.next(span)) {
        lines += breaksBetween(span, span.ownFrom, span.ownTo) + (span.lineEndsAfter ? 1 : 0);
        report(progress, reader.read(), told);
    }
    return lines;
}

LinePlace linePlaceOf(const QTextDocument& document, int position, const SearchProgress& progress) {
    SpanReader reader(document, 0, ReadDirection::Forward, false);
    TextSpan span;
    LinePlace place;
    qint64 told = 0;
    while (reader.next(span)) {
        // The position lies in this span when it is no later than the end of the span's own part.
        // The offset is clamped to ownFrom, so breaks in the context read before the own part are
        // never counted.
        const bool here = position <= span.endPositionOf(span.ownTo);
        const int end = here ? std::max(span.offsetOf(position), span.ownFrom) : span.ownTo;
        const int lastBreak = lastBreakBetween(span, span.ownFrom, end);
        place.line += breaksBetween(span, span.ownFrom, end);
        // The column equals the characters since the last break plus one, that is, end -
        // lastBreak. For example, a break at offset 4 with end 7 gives column 3. With no break in
        // the span, the column grows by the characters passed.
        place.column = lastBreak >= 0 ? end - lastBreak : place.column + end - span.ownFrom;
        if (here) {
            break;
        }
        if (span.lineEndsAfter) {
            // At a line end, the next span starts a new line at column 1.
            ++place.line;
            place.column = 1;
        }
        report(progress, reader.read(), told);
    }
    return place;
}

} // namespace quillon
