#pragma once

#include "core/search/PlainMatcher.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <optional>

namespace quillon {

struct SearchOptions {
    bool matchCase = false;
    bool wholeWords = false;
    bool regularExpression = false;
    bool operator==(const SearchOptions&) const = default;
};

// A match within one stretch of text: a line, or the part of one between two islands.
struct StretchMatch {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const StretchMatch&) const = default;
};

// What a search looks for: a text as it is written, or a regular expression, with the options
// that say how it matches. Matching is done a stretch at a time, and nothing matches across the
// end of one.
class SearchQuery final {
public:
    SearchQuery() = default;
    SearchQuery(const QString& text, SearchOptions options);

    const QString& text() const { return text_; }
    const SearchOptions& options() const { return options_; }

    // Why the regular expression cannot be used, or empty.
    const QString& error() const { return error_; }
    // Whether there is anything to look for.
    bool usable() const { return !text_.isEmpty() && error_.isEmpty(); }

    // Whether a stretch must end at every line break. A regular expression's ^ and $ stand for
    // a line's ends; a text without a line separator in it matches within a line wherever it is
    // looked for, so several lines may be searched at once.
    bool searchesLineByLine() const { return lineByLine_; }

    // Whether a match may hold a character the editor keeps as a mark or an island's anchor
    // (EditorMarks.h), so that the text searched must have marks given back their characters and
    // islands told apart. A text without such characters can match neither.
    bool seesMarks() const { return seesMarks_; }

    // The first match in `stretch` that starts at `from` or later.
    std::optional<StretchMatch> find(QStringView stretch, qsizetype from) const;

    // The text that replaces `match`, found by find() in `stretch`: for a regular expression the
    // template with its groups filled in (core/search/ReplacementTemplate.h), otherwise the
    // template itself.
    QString replacementFor(QStringView stretch, const StretchMatch& match,
                           const QString& replacementTemplate) const;

    bool operator==(const SearchQuery& other) const {
        return text_ == other.text_ && options_ == other.options_;
    }

private:
    QString text_;
    SearchOptions options_;
    QString error_;
    bool lineByLine_ = false;
    bool seesMarks_ = true;
    std::optional<search::PlainMatcher> plain_;
    QRegularExpression expression_;
};

} // namespace quillon
