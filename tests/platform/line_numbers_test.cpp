// Lines and columns as the file has them, however the document keeps the lines: what go to line
// shows and where it goes.

#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "platform/search/LineNumbers.h"
#include "support/ShownEditor.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace quillon;

using quillon::test::writeBytes;

namespace {

// Encodes one code point as UTF-8, so the lines can hold U+2028 and U+2029. The "lines" row shows
// the file's numbering does not count them as line breaks.
QByteArray utf8Of(char32_t code) {
    return QString::fromUcs4(&code, 1).toUtf8();
}

// Repeats `lines` with a CR LF after each copy until the text reaches 1 MiB (1 << 20 bytes), then
// adds `lines` once more with no break, so the text ends inside a line; the line count depends on
// how many copies fit, which is why its rows pass -1.
QByteArray bigText(const QByteArray& lines) {
    QByteArray text;
    while (text.size() < (1 << 20)) {
        text += lines + "\r\n";
    }
    return text + lines;
}

// Four lines in the file: a plain one, an empty one, one starting with spaces, and one holding
// both separators.
const QByteArray lines =
    "mov eax, 1\r\n\r\n  ret\r\nend" + utf8Of(0x2028) + "x" + utf8Of(0x2029) + "y";
// One line of 14001 bytes, so its columns must be counted on across any pieces the document keeps
// it in.
const QByteArray longLine = QByteArray(9000, 'x') + " " + QByteArray(5000, 'y');

} // namespace

class LineNumbersTest : public QObject {
    Q_OBJECT

private slots:
    // Each test function, and so each data row, gets a freshly made editor.
    void init() { editor.make(); }
    void cleanup() { editor.drop(); }

    // count is the expected line count, or -1 where it is only checked against the text's own line
    // breaks.
    void linesAndColumnsAreTheFilesOwn_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("lines") << lines << 4;
        QTest::newRow("an empty text") << QByteArray() << 1;
        QTest::newRow("ending with a line break") << QByteArray("a\r\n") << 2;
        // The four lines of `lines`, the long line and "z" make six.
        QTest::newRow("a long line") << lines + "\r\n" + longLine + "\r\nz" << 6;
        QTest::newRow("a big text") << bigText(lines) << -1;
        QTest::newRow("a long line in a big text") << bigText(lines + "\r\n" + longLine) << -1;
    }

    void linesAndColumnsAreTheFilesOwn() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        const QString name = folder.filePath(QStringLiteral("text.txt"));
        QVERIFY(writeBytes(name, bytes));
        QVERIFY(editor->Lines().LoadFromFile(name));
        const QTextDocument& document = *editor->document();
        // characterCount includes the closing paragraph separator, so end is the last position a
        // caret can take.
        const int end = document.characterCount() - 1;
        const QString text = editorText(document, 0, end, "\n");
        if (count > 0) {
            QCOMPARE(lineCount(document), count);
        }
        // Holds for every row: the text joined with "\n" has one break between each pair of lines,
        // so "a\r\n" gives "a\n" and 2 lines.
        QCOMPARE(lineCount(document), int(text.count(u'\n')) + 1);

        // Places at block starts and ends, beside them and spread over the text, in order.
        std::vector<int> places{0, 1, end};
        // Block starts and the places just before them, until about 100 are gathered; the place
        // before the first block is clamped to 0.
        for (QTextBlock block = document.begin(); block.isValid() && places.size() < 100;
             block = block.next()) {
            places.push_back(block.position());
            places.push_back(std::max(0, block.position() - 1));
        }
        for (int step = 0; step < 50; ++step) {
            // Fifty places spread evenly; the product is taken in 64 bits so end * 49 cannot
            // overflow int.
            places.push_back(int(qint64(end) * step / 50));
        }
        // Sorted and unique, since the expected place below advances only by the text between one
        // place and the next.
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        // Starts from LinePlace's defaults; place 0 always comes first and has no text before it,
        // so the defaults must be what linePlaceOf gives for the start.
        LinePlace expected;
        int previous = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const int place = places[i];
            // The line and column of the end of the text before the place.
            const QString between = editorText(document, previous, place, "\n");
            const qsizetype lastBreak = between.lastIndexOf(u'\n');
            expected.line += int(between.count(u'\n'));
            // Columns count from 1 after the last break: "ab\ncd" ends at column 5 - 2 = 3; with
            // no break, the column grows by the text's length.
            expected.column = lastBreak >= 0 ? int(between.size() - lastBreak)
                                             : expected.column + int(between.size());
            previous = place;
            const LinePlace found = linePlaceOf(document, place);
            QVERIFY2(found == expected, qPrintable(QStringLiteral("at %1: %2:%3, not %4:%5")
                                                       .arg(place)
                                                       .arg(found.line)
                                                       .arg(found.column)
                                                       .arg(expected.line)
                                                       .arg(expected.column)));
            // A tool's line and column lead back there, unless the place is the end of a piece,
            // which is the start of the next.
            if (i % 20 == 0) {
                // Checked at every twentieth place only; back may differ from place only where no
                // text lies between them.
                const int back = positionOfLine(document, found.line, found.column);
                QVERIFY(back == place || editorText(document, back, place, "\n").isEmpty());
            }
        }
    }

private:
    quillon::test::ShownEditor editor;
    QTemporaryDir folder;
};

// The test shows widgets, so it needs the full application object that QTEST_MAIN makes.
QTEST_MAIN(LineNumbersTest)
#include "line_numbers_test.moc"
