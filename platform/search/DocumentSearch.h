#pragma once

#include "platform/search/SearchQuery.h"
#include "platform/search/SearchText.h"

#include <QStringView>
#include <functional>
#include <optional>

class QTextDocument;

namespace quillon {

// A match in the document: positions as a QTextCursor takes them.
struct DocumentMatch {
    int start = 0;
    int end = 0;
    bool operator==(const DocumentMatch&) const = default;
};

// Told now and then how many characters of the document a long search has read; false stops the
// search, which then throws WorkCancelled (LongWork.h).
using SearchProgress = std::function<bool(qint64 read)>;

// The first match that starts at `from` or later and before `limit`.
std::optional<DocumentMatch> findForward(const QTextDocument& document, const SearchQuery& query,
                                         int from, int limit, const SearchProgress& progress = {});

// The last match that ends at `before` or earlier and starts at `floor` or later, other than an
// empty match at `before` itself: the match before one that starts there.
std::optional<DocumentMatch> findBackward(const QTextDocument& document, const SearchQuery& query,
                                          int before, int floor,
                                          const SearchProgress& progress = {});

// Goes through the matches that start in [from, to), in order, a part of the document at a time,
// so that counting every match can be done between other work. Each match starts where the one
// before ended or later. The document must not change while it goes on.
class MatchScan final {
public:
    // A match, and the stretch of text it was found in with its place there, from which a
    // regular expression's groups can be taken again.
    using Found =
        std::function<void(const DocumentMatch& match, QStringView stretch, StretchMatch local)>;

    MatchScan(const QTextDocument& document, const SearchQuery& query, int from, int to);

    // Reads on until every match was found, or `goOn` returns false, which it is asked after
    // each part read. True when every match was found.
    bool advance(const std::function<bool()>& goOn, const Found& found);
    bool done() const { return done_; }
    // How many characters of the document were read so far.
    qint64 read() const { return reader_.read(); }

private:
    const SearchQuery& query_;
    SpanReader reader_;
    TextSpan span_;
    int next_; // where the next match may start
    int to_;
    bool done_ = false;
};

} // namespace quillon
