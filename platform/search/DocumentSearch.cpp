/*
 * Finds a query's matches in a QTextDocument by reading it as spans through SpanReader, each with
 * an owned part, and searching each span's stretches with scanSpan. findForward returns the first
 * match of the nearest span holding one, findBackward reads spans in reverse and keeps the last
 * acceptable match, and MatchScan keeps its reader and the next start between calls to go through
 * all matches a span at a time. The find functions report progress after each span, and a false
 * answer throws WorkCancelled.
 */
#include "platform/search/DocumentSearch.h"

#include "platform/dialogs/LongWork.h"

#include <QTextDocument>

namespace quillon {

namespace {

// The progress is told about the work at most once in this many characters read.
constexpr qint64 progressStep = 1 << 16;

// Calls the progress only once progressStep more characters have been read since the last call, so
// reading 1,048,576 characters calls it at most 16 times; an empty progress is never called.
class ProgressReport {
public:
    explicit ProgressReport(const SearchProgress& progress) : progress_(progress) {}

    void operator()(qint64 read) {
        if (progress_ && read - told_ >= progressStep) {
            told_ = read;
            if (!progress_(read)) {
                throw WorkCancelled();
            }
        }
    }

private:
    // Held by reference, so the progress must outlive the report.
    const SearchProgress& progress_;
    qint64 told_ = 0;
};

// Calls `found(match, stretch, local)` for each match of the span that starts in its own part
// at `from` or later and before `to`, each after the one before, until it returns false. Returns
// where the next match may start (after the last one found), or -1 when `found` stopped.
template <typename Found>
int scanSpan(const TextSpan& span, const SearchQuery& query, int from, int to, Found&& found) {
    // No match starting before the owned part, or before `from`, is reported by this span.
    const int first = std::max(span.ownFrom, span.offsetOf(from));
    int next = first;
    bool stopped = false;
    span.forEachStretch(query.searchesLineByLine(), [&](int stretchFrom, int stretchTo) {
        if (stretchTo < next) {
            return true;
        }
        // Stretches past the owned part belong to the next span, which reports their matches.
        if (!span.owns(stretchFrom) && stretchFrom >= span.ownTo) {
            return false;
        }
        const QStringView stretch =
            QStringView(span.text).sliced(stretchFrom, stretchTo - stretchFrom);
        // Later searches resume at `next`, the end of the match before, so matches never overlap.
        for (auto local = query.find(stretch, std::max(next, stretchFrom) - stretchFrom); local;
             local = query.find(stretch, next - stretchFrom)) {
            const int start = stretchFrom + int(local->start);
            const int end = stretchFrom + int(local->end);
            // A match outside the owned part or at `to` or later ends the whole span's scan, not
            // just this stretch.
            if (!span.owns(start) || span.positionOf(start) >= to) {
                return false;
            }
            // An empty match moves on by one, or it would be found forever: one at offset 7 makes
            // the next search start at 8.
            next = end > start ? end : start + 1;
            if (!found(DocumentMatch{span.positionOf(start), span.endPositionOf(end)}, stretch,
                       *local)) {
                stopped = true;
                return false;
            }
            if (next > stretchTo) {
                break;
            }
        }
        return true;
    });
    if (stopped) {
        return -1;
    }
    // Given back as a document position, which MatchScan passes as `from` for the next span.
    return span.endPositionOf(next);
}

} // namespace

std::optional<DocumentMatch> findForward(const QTextDocument& document, const SearchQuery& query,
                                         int from, int limit, const SearchProgress& progress) {
    if (!query.usable() || from >= limit) {
        return std::nullopt;
    }
    SpanReader reader(document, from, ReadDirection::Forward, query.seesMarks());
    TextSpan span;
    ProgressReport report(progress);
    while (reader.next(span)) {
        // Spans come in document order, so no later one can hold a match before `limit`.
        if (span.positionOf(span.ownFrom) >= limit) {
            break;
        }
        std::optional<DocumentMatch> first;
        scanSpan(span, query, from, limit,
                 [&](const DocumentMatch& match, QStringView, StretchMatch) {
                     first = match;
                     return false;
                 });
        if (first) {
            return first;
        }
        report(reader.read());
    }
    return std::nullopt;
}

std::optional<DocumentMatch> findBackward(const QTextDocument& document, const SearchQuery& query,
                                          int before, int floor, const SearchProgress& progress) {
    if (!query.usable() || before < floor) {
        return std::nullopt;
    }
    SpanReader reader(document, before, ReadDirection::Backward, query.seesMarks());
    TextSpan span;
    ProgressReport report(progress);
    while (reader.next(span)) {
        if (span.endPositionOf(span.ownTo) < floor) {
            break;
        }
        std::optional<DocumentMatch> last;
        // Each acceptable match replaces the one before, leaving the last; the first match ending
        // after `before`, or empty at it, stops the scan, since later matches start at or after
        // its end.
        scanSpan(span, query, 0, before + 1,
                 [&](const DocumentMatch& match, QStringView, StretchMatch) {
                     if (match.end > before || (match.start == before && match.end == before)) {
                         return false;
                     }
                     // Matches before `floor` are passed over, but later ones may still start at
                     // `floor` or later.
                     if (match.start >= floor) {
                         last = match;
                     }
                     return true;
                 });
        if (last) {
            return last;
        }
        report(reader.read());
    }
    return std::nullopt;
}

MatchScan::MatchScan(const QTextDocument& document, const SearchQuery& query, int from, int to)
    : query_(query)
    , reader_(document, from, ReadDirection::Forward, query.seesMarks())
    , next_(from)
    , to_(to) {
    // Then advance finds nothing and returns true at once.
    done_ = !query.usable() || from >= to;
}

bool MatchScan::advance(const std::function<bool()>& goOn, const Found& found) {
    while (!done_) {
        if (!reader_.next(span_) || span_.positionOf(span_.ownFrom) >= to_) {
            done_ = true;
            break;
        }
        // This callback never stops the scan, so scanSpan never returns -1 here.
        next_ = scanSpan(span_, query_, next_, to_,
                         [&](const DocumentMatch& match, QStringView stretch, StretchMatch local) {
                             found(match, stretch, local);
                             return true;
                         });
        // goOn is asked only between spans, so each call reads at least one span.
        if (!goOn()) {
            break;
        }
    }
    return done_;
}

} // namespace quillon
