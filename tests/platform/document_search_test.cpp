// What a search finds in the editor's document: the matches a search of each line of the text
// finds, wherever the document keeps the lines (a block each, many to a block in a big text,
// pieces of a long line, runs and islands of rich text, marks), in either direction.

#include "core/search/Words.h"
#include "platform/dialogs/LongWork.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "platform/search/DocumentSearch.h"
#include "support/ShownEditor.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

using namespace quillon;

using quillon::test::writeBytes;

Q_DECLARE_METATYPE(quillon::SearchOptions)

namespace {

constexpr SearchOptions anyCase{};
constexpr SearchOptions matchCase{true, false, false};
constexpr SearchOptions wholeWords{false, true, false};
constexpr SearchOptions expression{false, false, true};

QByteArray utf8Of(char32_t code) {
    return QString::fromUcs4(&code, 1).toUtf8();
}

// Lines for every fixture, with matches at a line's start and end, in either case, as whole
// words and inside longer ones.
const QByteArray sourceLines = "mov eax, 1\r\nMOV EAX, 2\r\n\r\neax2 eax_ eax\r\n  eax\r\nend eax";

// Text of at least a mebibyte made of `lines` again and again: big enough for its lines to share
// blocks.
QByteArray bigText(const QByteArray& lines) {
    QByteArray text;
    while (text.size() < (1 << 20)) {
        text += lines + "\r\n";
    }
    return text + lines;
}

// A line longer than a piece (4,000 characters, cut where no blank is near), with a match over
// the cut.
const QByteArray longLine = QByteArray(3997, 'x') + "eax" + QByteArray(9000, 'x') + " eax";

std::u16string_view utf16(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// The matches a search of each line of `text` (lines separated by "\n", islands' anchors U+FFFC
// when `islands`) finds, as offsets into `text`: what the document search must find.
std::vector<std::pair<int, int>> expectedMatches(const QString& text, const QString& needle,
                                                 SearchOptions options, bool islands) {
    QRegularExpression::PatternOptions patternOptions =
        QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase) {
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    }
    const QRegularExpression pattern(
        options.regularExpression ? needle : QRegularExpression::escape(needle), patternOptions);
    std::vector<std::pair<int, int>> matches;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (islands) {
            const qsizetype anchor = text.indexOf(QChar(0xfffc), start);
            if (anchor >= 0 && (end < 0 || anchor < end)) {
                end = anchor;
            }
        }
        end = end < 0 ? text.size() : end;
        const QStringView stretch = QStringView(text).sliced(start, end - start);
        for (qsizetype at = 0; at <= stretch.size();) {
            const QRegularExpressionMatch match = pattern.match(stretch, at);
            if (!match.hasMatch()) {
                break;
            }
            const auto from = match.capturedStart();
            const auto to = match.capturedEnd();
            if (options.wholeWords &&
                !search::isWholeWord(utf16(stretch), std::size_t(from), std::size_t(to))) {
                at = from + 1;
                continue;
            }
            matches.emplace_back(int(start + from), int(start + to));
            at = to > from ? to : from + 1;
        }
        start = end + 1;
    }
    return matches;
}

std::vector<DocumentMatch> scanned(const QTextDocument& document, const SearchQuery& query) {
    std::vector<DocumentMatch> matches;
    MatchScan scan(document, query, 0, document.characterCount());
    scan.advance([] { return true; }, [&](const DocumentMatch& match, QStringView,
                                          StretchMatch) { matches.push_back(match); });
    return matches;
}

} // namespace

class DocumentSearchTest : public QObject {
    Q_OBJECT

private slots:
    void init() { editor.make(); }
    void cleanup() { editor.drop(); }

    void aSearchFindsWhatASearchOfEachLineFinds_data() {
        QTest::addColumn<QString>("fixture");
        for (const char* fixture : {"lines", "typed line breaks", "marks", "big text", "long line",
                                    "big text with a long line", "edited big text", "rich text"}) {
            QTest::newRow(fixture) << QString::fromLatin1(fixture);
        }
    }

    // Every query of the table, on the fixture; the queries of every fixture first.
    void aSearchFindsWhatASearchOfEachLineFinds() {
        QFETCH(QString, fixture);
        QVERIFY(make(fixture));
        const struct {
            const char* fixture; // nullptr: every fixture
            QString needle;
            SearchOptions options;
            int count; // -1: as the lines say; for every fixture, in "lines"
        } queries[] = {
            {nullptr, QStringLiteral("eax"), anyCase, 7},
            {nullptr, QStringLiteral("EAX"), matchCase, 1},
            {nullptr, QStringLiteral("eax"), wholeWords, 5},
            {nullptr, QStringLiteral("^\\s*eax"), expression, 2},
            {nullptr, QStringLiteral("eax$"), expression, 3},
            {nullptr, QStringLiteral("e.x"), expression, 7},
            {nullptr, QStringLiteral("\\s+"), expression, 8},
            {nullptr, QStringLiteral("^$"), expression, 1},
            {nullptr, QStringLiteral("x,\\s*\\d"), expression, 2},
            {nullptr, QStringLiteral("1 MOV"), anyCase, 0},
            // over the end of a piece, and a line of several pieces whole
            {"long line", QStringLiteral("xeaxx"), anyCase, 1},
            {"long line", QStringLiteral("^x+eaxx+ eax$"), expression, 1},
            // the file's own line and paragraph separators and object characters
            {"marks", QStringLiteral("b\u2028c"), anyCase, 1},
            {"marks", QStringLiteral("^c"), expression, 0},
            {"marks", QStringLiteral("\u2029"), anyCase, 1},
            {"marks", QStringLiteral("e\uFFFC"), anyCase, 1},
            // over runs, never over a picture or anything in its place, a whole word beside it
            {"rich text", QStringLiteral("one two"), anyCase, 1},
            {"rich text", QStringLiteral("ab"), anyCase, 0},
            {"rich text", QStringLiteral("a.b"), expression, 0},
            {"rich text", QStringLiteral("a"), wholeWords, 1},
            {"rich text", QStringLiteral("^broken"), expression, 1},
            {"rich text", QStringLiteral("link"), anyCase, 1},
        };
        const bool islands = fixture == QStringLiteral("rich text");
        const QTextDocument& document = *editor->document();
        const QString text = editorText(document, 0, document.characterCount() - 1, "\n");
        // The lines' text has a character for each place of the document, except the ends of the
        // pieces of long lines.
        std::vector<int> pieceStarts;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (continuesLine(block)) {
                pieceStarts.push_back(block.position());
            }
        }
        const auto offsetOf = [&](int position) {
            return position -
                   int(std::upper_bound(pieceStarts.begin(), pieceStarts.end(), position) -
                       pieceStarts.begin());
        };
        for (const auto& row : queries) {
            if (row.fixture != nullptr && fixture != QLatin1String(row.fixture)) {
                continue;
            }
            const QByteArray what = row.needle.toUtf8() + (row.options.matchCase ? ", case" : "") +
                                    (row.options.wholeWords ? ", words" : "");
            if (!checkQuery(document, text, offsetOf, row.needle, row.options, islands,
                            row.fixture != nullptr || fixture == QStringLiteral("lines") ? row.count
                                                                                         : -1)) {
                QFAIL(what.constData());
            }
        }
    }

    // A match lies in a link's text or outside it, so that what replaces it stays where it was.
    void aMatchNeverGoesOverTheEdgeOfALink() {
        editor->SetPlainText(false);
        QVERIFY(
            load("{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}}\\pard see {\\field{\\*\\fldinst HYPERLINK "
                 "\"http://x\"}{\\fldrslt the link}} here\\par}",
                 false));
        const QTextDocument& document = *editor->document();
        const auto count = [&](const char* needle, SearchOptions options) {
            return scanned(document, SearchQuery(QString::fromLatin1(needle), options)).size();
        };
        QCOMPARE(count("the link", anyCase), std::size_t(1));
        QCOMPARE(count("see the", anyCase), std::size_t(0));
        QCOMPARE(count("link here", anyCase), std::size_t(0));
        QCOMPARE(count("e", anyCase), std::size_t(5));
        QCOMPARE(count("\\w+", expression), std::size_t(4));
        QCOMPARE(count(".+", expression), std::size_t(3));
    }

    void aSearchStartsAndStopsWhereItIsTold() {
        editor->SetText(QString::fromLatin1(sourceLines));
        const QTextDocument& document = *editor->document();
        const SearchQuery query(QStringLiteral("eax"), anyCase);
        const std::vector<DocumentMatch> all = scanned(document, query);
        QCOMPARE(all.size(), std::size_t(7));
        // From inside a match, the next; before a limit, none past it.
        QCOMPARE(findForward(document, query, all[1].start + 1, 1000), all[2]);
        QCOMPARE(findForward(document, query, all[1].start, all[1].start + 1), all[1]);
        QCOMPARE(findForward(document, query, all[1].end, all[2].start), std::nullopt);
        // Before a place: the last match that ends there, none that starts before a floor.
        QCOMPARE(findBackward(document, query, all[3].end, 0), all[3]);
        QCOMPARE(findBackward(document, query, all[3].start, 0), all[2]);
        QCOMPARE(findBackward(document, query, all[3].end - 1, all[2].start + 1), std::nullopt);
        // A count in parts sees every match once.
        MatchScan scan(document, query, all[2].start, all[5].start);
        int seen = 0;
        while (!scan.advance([] { return false; },
                             [&](const DocumentMatch&, QStringView, StretchMatch) { ++seen; })) {
        }
        QCOMPARE(seen, 3);
    }

    void aLongSearchCanBeStopped() {
        QVERIFY(load(bigText(sourceLines) + "\r\nlast"));
        const QTextDocument& document = *editor->document();
        int told = 0;
        const SearchProgress stop = [&](qint64) { return ++told < 3; };
        bool stopped = false;
        try {
            (void)findForward(document, SearchQuery(QStringLiteral("last"), anyCase), 0,
                              document.characterCount(), stop);
        } catch (const WorkCancelled&) {
            stopped = true;
        }
        QVERIFY(stopped);
        QCOMPARE(told, 3);
    }

    void aRegularExpressionThatCannotBeUsedSaysWhy() {
        const SearchQuery query(QStringLiteral("(eax"), expression);
        QVERIFY(!query.usable());
        QVERIFY(query.error().contains(QStringLiteral("at character 5")));
        QVERIFY(!SearchQuery(QString(), anyCase).usable());
        editor->SetText(QStringLiteral("(eax"));
        QCOMPARE(findForward(*editor->document(), query, 0, 10), std::nullopt);
    }

private:
    template <typename OffsetOf>
    bool checkQuery(const QTextDocument& document, const QString& text, OffsetOf offsetOf,
                    const QString& needle, SearchOptions options, bool islands, int count) {
        const SearchQuery query(needle, options);
        if (!query.usable()) {
            qWarning("cannot be used");
            return false;
        }
        const std::vector<DocumentMatch> found = scanned(document, query);
        const auto expected = expectedMatches(text, needle, options, islands);
        if ((count >= 0 && int(expected.size()) != count) || found.size() != expected.size()) {
            qWarning("%d found, %d in the lines, %d expected", int(found.size()),
                     int(expected.size()), count);
            return false;
        }
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (offsetOf(found[i].start) != expected[i].first ||
                offsetOf(found[i].end) != expected[i].second) {
                qWarning("match %d of %d is elsewhere", int(i + 1), int(found.size()));
                return false;
            }
        }
        // Going from match to match, forwards and backwards, finds the same: over the middle
        // matches of a text that has many.
        const std::size_t walk = std::min<std::size_t>(found.size(), 60);
        const std::size_t first = (found.size() - walk) / 2;
        const std::vector<DocumentMatch> middle(found.begin() + qsizetype(first),
                                                found.begin() + qsizetype(first + walk));
        std::vector<DocumentMatch> forwards;
        const auto after = [](const DocumentMatch& match) {
            return match.end > match.start ? match.end : match.start + 1;
        };
        for (int from = first == 0 ? 0 : after(found[first - 1]); forwards.size() < walk;) {
            const auto match = findForward(document, query, from, document.characterCount());
            if (!match) {
                break;
            }
            forwards.push_back(*match);
            from = after(*match);
        }
        if (forwards != middle) {
            qWarning("from match to match forwards, others");
            return false;
        }
        std::vector<DocumentMatch> backwards;
        const int last =
            first + walk < found.size() ? found[first + walk].start : document.characterCount();
        for (int before = last; backwards.size() < walk;) {
            const auto match = findBackward(document, query, before, 0);
            if (!match) {
                break;
            }
            backwards.insert(backwards.begin(), *match);
            before = match->start;
        }
        if (backwards != middle) {
            qWarning("from match to match backwards, others");
            return false;
        }
        return true;
    }

    bool load(const QByteArray& bytes, bool plain = true) {
        const QString name =
            folder.filePath(plain ? QStringLiteral("text.txt") : QStringLiteral("text.rtf"));
        editor->SetPlainText(plain);
        return writeBytes(name, bytes) && editor->Lines().LoadFromFile(name);
    }

    bool make(const QString& fixture) {
        if (fixture == QStringLiteral("lines")) {
            editor->SetText(QString::fromLatin1(sourceLines));
            return true;
        }
        if (fixture == QStringLiteral("typed line breaks")) {
            // Shift+Enter breaks a line within its block, and so does a line separator.
            editor->SetText(QString::fromLatin1(sourceLines).replace(QStringLiteral("\r\n"), "|"));
            for (QTextCursor bar = editor->document()->find(QStringLiteral("|")); !bar.isNull();
                 bar = editor->document()->find(QStringLiteral("|"))) {
                editor->setTextCursor(bar);
                QTest::keyClick(editor->widget(), Qt::Key_Return, Qt::ShiftModifier);
            }
            return editor->document()->blockCount() == 1;
        }
        if (fixture == QStringLiteral("marks")) {
            return load(sourceLines + "\r\na b" + utf8Of(0x2028) + "c d" + utf8Of(0x2029) + " e" +
                        utf8Of(0xfffc) + utf8Of(0xfdd0) + " eax");
        }
        if (fixture == QStringLiteral("big text")) {
            return load(bigText(sourceLines)) && linesAreGrouped(*editor->document());
        }
        if (fixture == QStringLiteral("long line")) {
            editor->SetText(
                QString::fromLatin1(sourceLines + "\r\n" + longLine + "\r\n" + sourceLines));
            return editor->document()->blockCount() > 12;
        }
        if (fixture == QStringLiteral("big text with a long line")) {
            return load(bigText(sourceLines + "\r\n" + longLine));
        }
        if (fixture == QStringLiteral("edited big text")) {
            // Typed text is kept apart from the text loaded, so that a line's text lies in
            // several places.
            if (!load(bigText(sourceLines))) {
                return false;
            }
            for (const int position : {5, 2000, 700000}) {
                QTextCursor cursor(editor->document());
                cursor.setPosition(position);
                editor->setTextCursor(cursor);
                QTest::keyClicks(editor->widget(), QStringLiteral("eax e"));
                cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 3);
                editor->setTextCursor(cursor);
                QTest::keyClicks(editor->widget(), QStringLiteral("ax"));
            }
            return true;
        }
        if (fixture == QStringLiteral("rich text")) {
            // A picture between "a" and "b", a footnote, a link, a line broken in its paragraph,
            // and runs of several formats.
            QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}}\\pard ";
            for (const QByteArray& line : sourceLines.split('\n')) {
                rtf += line.trimmed().replace("eax_", "{\\b eax}_") + "\\par\n";
            }
            rtf += "a{\\pict\\wmetafile8\\picwgoal100\\pichgoal100 0102}b one{\\i  two}\\par\n"
                   "note{\\super\\chftn}{\\*\\footnote \\pard eax}\\line broken eax\\par\n"
                   "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}\\par}";
            return load(rtf, false);
        }
        return false;
    }

    quillon::test::ShownEditor editor;
    QTemporaryDir folder;
};

QTEST_MAIN(DocumentSearchTest)
#include "document_search_test.moc"
