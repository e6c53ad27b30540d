/*
 * Builds a query either as a plain matcher over UTF-16 text or as a compiled regular expression.
 * It also records whether stretches must stop at every line break and whether marks matter. If an
 * expression does not compile, error() holds the message, usable() becomes false, and find() then
 * returns nothing.
 */
#include "platform/search/SearchQuery.h"

#include "core/search/ReplacementTemplate.h"
#include "core/search/Words.h"
#include "platform/editor/EditorMarks.h"

#include <algorithm>
#include <vector>

namespace quillon {

namespace {

std::u16string_view utf16(QStringView text) {
    // The result is a view with no copy, so it is valid only while `text` lives unchanged.
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

constexpr QChar lineSeparator(0x2028);

} // namespace

SearchQuery::SearchQuery(const QString& text, SearchOptions options)
    : text_(text), options_(options) {
    if (!options.regularExpression) {
        plain_.emplace(
            search::PlainQuery{std::u16string(utf16(text)), options.matchCase, options.wholeWords});
        // Plain text is searched line by line only when it holds a line separator itself.
        lineByLine_ = text.contains(lineSeparator);
        seesMarks_ = std::any_of(text.begin(), text.end(), [](QChar c) {
            // The cheap comparison rules out most characters before needsMark is asked.
            return c.unicode() >= 0x2028 && needsMark(c, true);
        });
        return;
    }
    // An expression is always searched line by line, since ^ and $ stand for a line's ends.
    lineByLine_ = true;
    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase) {
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    }
    expression_ = QRegularExpression(text, patternOptions);
    if (!expression_.isValid()) {
        error_ = QStringLiteral("%1 at character %2")
                     .arg(expression_.errorString())
                     .arg(expression_.patternErrorOffset() + 1);
        return;
    }
    // The pattern is compiled now rather than on its first match.
    expression_.optimize();
}

std::optional<StretchMatch> SearchQuery::find(QStringView stretch, qsizetype from) const {
    if (!usable() || from > stretch.size()) {
        return std::nullopt;
    }
    if (plain_) {
        const auto match = plain_->find(utf16(stretch), std::size_t(from));
        if (!match) {
            return std::nullopt;
        }
        return StretchMatch{qsizetype(match->start), qsizetype(match->end)};
    }
    for (qsizetype at = from; at <= stretch.size();) {
        const QRegularExpressionMatch match = expression_.match(stretch, at);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        const StretchMatch found{match.capturedStart(), match.capturedEnd()};
        // A match that is not a whole word is retried from its start plus one, so a later
        // overlapping match can still be found. For example, "cat" in "concat cat" first matches
        // at 3, then the retry from 4 finds 7. Searching from stretch.size() allows an empty match
        // at the end.
        if (!options_.wholeWords ||
            search::isWholeWord(utf16(stretch), std::size_t(found.start), std::size_t(found.end))) {
            return found;
        }
        at = found.start + 1;
    }
    return std::nullopt;
}

QString SearchQuery::replacementFor(QStringView stretch, const StretchMatch& match,
                                    const QString& replacementTemplate) const {
    if (plain_) {
        return replacementTemplate;
    }
    // The expression is run again, anchored at the match's start, to recover its groups; group 0
    // is the whole match.
    const QRegularExpressionMatch again =
        expression_.match(stretch, match.start, QRegularExpression::NormalMatch,
                          QRegularExpression::AnchorAtOffsetMatchOption);
    std::vector<std::u16string_view> groups;
    for (int group = 0; group <= expression_.captureCount(); ++group) {
        groups.push_back(utf16(again.capturedView(group)));
    }
    const std::u16string replaced = search::expandReplacement(utf16(replacementTemplate), groups);
    return QString::fromUtf16(replaced.data(), qsizetype(replaced.size()));
}

} // namespace quillon
