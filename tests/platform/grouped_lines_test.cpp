#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfReader.h"
#include "platform/application/Application.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "support/ShownEditor.h"
#include "support/TestFiles.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <optional>

using namespace quillon;

using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

// A text of at least a mebibyte made of `pattern` again and again, then `tail`: big enough for its
// lines to share blocks.
QByteArray bigText(const QByteArray& pattern, const QByteArray& tail = {}) {
    QByteArray text;
    text.reserve((1 << 20) + pattern.size() + tail.size());
    for (int line = 0; text.size() < (1 << 20); ++line) {
        text += QByteArray::number(line) + ' ' + pattern;
    }
    return text + tail;
}

// What a plain save writes for what was read: every line break as CR LF.
QByteArray withCrLf(QByteArray bytes) {
    return bytes.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
}

QByteArray utf8Of(char32_t code) {
    return QString::fromUcs4(&code, 1).toUtf8();
}

} // namespace

// A plain text of a mebibyte or more is shown with many lines to a block; what it holds, what it
// writes and where a tool's line is are as when every line has its block.
class GroupedLinesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { editor.make(); }
    void cleanup() { editor.drop(); }

    void aBigTextComesBackAsRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shortLines");
        QTest::newRow("short lines") << bigText("a short line\r\n") << true;
        QTest::newRow("empty lines, lone LF and CR, no line break at the end")
            << bigText("one\r\n\r\n\r\ntwo\nthree\rfour\r\n", "last") << true;
        QTest::newRow("a long line now and then")
            << bigText("x\r\n" + QByteArray(9000, 'y') + "\r\n" + QByteArray(999, 'z') + "\r\n")
            << false;
        QTest::newRow("characters held as marks")
            << bigText("a" + utf8Of(0x2028) + "b" + utf8Of(0x2029) + "\r\n" + utf8Of(0xfdd0) +
                       "\r\n" + utf8Of(0x2028) + "\r\n")
            << true;
        QTest::newRow("Windows-1252") << bigText("caf\xe9 cr\xe8me\r\n") << true;
    }

    void aBigTextComesBackAsRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shortLines);
        QVERIFY(load(bytes));
        const QTextDocument& document = *editor->document();
        QVERIFY(linesAreGrouped(document));
        if (shortLines) {
            QVERIFY2(document.blockCount() * 4 < bytes.count('\n'), "the lines share no blocks");
        }
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QVERIFY2(block.length() <= 5001, "a block is too long to lay out quickly");
        }
        const QString whole = editorText(document, 0, document.characterCount() - 1, "\n");
        QString joined;
        EditorTextParts parts(document, 777);
        while (const std::optional<QString> part = parts.next()) {
            joined += *part;
        }
        QVERIFY(joined == whole);
        QVERIFY(editor->Lines().SaveToFile(textFile()));
        QVERIFY(fileBytes(textFile()) == withCrLf(bytes));
    }

    // Before the widget has laid the blocks out, the scroll bar already counts every line.
    void theScrollBarCountsEveryLine() {
        const QByteArray bytes = bigText("a short line\r\n");
        QVERIFY(load(bytes));
        const QScrollBar* bar =
            qobject_cast<QAbstractScrollArea*>(editor->widget())->verticalScrollBar();
        const int lines = int(bytes.count('\n')) + 1;
        QVERIFY2(std::abs(bar->maximum() + bar->pageStep() - lines) <= 2,
                 qPrintable(QStringLiteral("%1 + %2 for %3 lines")
                                .arg(bar->maximum())
                                .arg(bar->pageStep())
                                .arg(lines)));
    }

    void aSmallTextKeepsABlockALine() {
        QVERIFY(load("one\r\ntwo\r\nthree"));
        QVERIFY(!linesAreGrouped(*editor->document()));
        QCOMPARE(editor->document()->blockCount(), 3);
    }

    // A tool's line and column, counted over the lines that share blocks and over the pieces
    // of a long line; past the end of a line or the text, its end.
    void aToolsLineAndColumnAreFound() {
        const QByteArray bytes =
            bigText("alpha\r\n\r\nbeta gamma\r\n" + QByteArray(4500, 'w') + "\r\n", "omega");
        QVERIFY(load(bytes));
        const QTextDocument& document = *editor->document();
        const QString text = editorText(document, 0, document.characterCount() - 1, "\n");
        const QStringList lines = text.split(u'\n');
        QVector<int> starts{0};
        for (const QString& line : lines) {
            starts.push_back(starts.back() + int(line.size()) + 1);
        }
        // The text before the caret is the text before that line and column.
        const auto textBefore = [&document](int position) {
            return editorText(document, 0, position, "\n");
        };
        const int count = int(lines.size());
        for (const int line : {1, 2, 3, 4, 5, 6, 7, count / 2, count / 2 + 1, count - 1, count}) {
            for (const int column : {1, 3, 6, 4200, 100000}) {
                const int length = int(lines[line - 1].size());
                const int expected = starts[line - 1] + std::min(column - 1, length);
                QVERIFY2(textBefore(positionOfLine(document, line, column)) == text.left(expected),
                         qPrintable(QStringLiteral("line %1, column %2").arg(line).arg(column)));
            }
        }
        QVERIFY(textBefore(positionOfLine(document, count + 50, 1)) ==
                text.left(starts[count - 1]));
    }

    void keysJoinAndSplitLinesThatShareABlock() {
        const QByteArray bytes = bigText("first\r\nsecond\r\n");
        QVERIFY(load(bytes));
        QTextCursor caret(editor->document());
        caret.setPosition(positionOfLine(*editor->document(), 4, 1));
        QVERIFY(!caret.atBlockStart());
        editor->setTextCursor(caret);
        QTest::keyClick(editor->widget(), Qt::Key_Backspace);
        const QString text = QString::fromLatin1(bytes);
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines[2] += lines.takeAt(3);
        QVERIFY(editor->Text() == lines.join(QStringLiteral("\r\n")));
        QTest::keyClick(editor->widget(), Qt::Key_Return);
        QVERIFY(editor->Text() == text);
    }

    // A triple click selects the line clicked on, and a drag after it whole lines, down or up.
    void aTripleClickSelectsWholeLines_data() {
        QTest::addColumn<int>("toLine");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("the line clicked on") << 3 << QStringList{"2"};
        QTest::newRow("dragged down") << 5 << QStringList{"2", "3", "4"};
        QTest::newRow("dragged up") << 1 << QStringList{"0", "1", "2"};
    }

    void aTripleClickSelectsWholeLines() {
        QFETCH(int, toLine);
        QFETCH(QStringList, selected);
        QVERIFY(load(bigText("a line to click on\r\n")));
        const auto cursorOnLine = [this](int line) {
            QTextCursor cursor(editor->document());
            cursor.setPosition(positionOfLine(*editor->document(), line, 4));
            return cursor;
        };
        QVERIFY(!cursorOnLine(3).atBlockStart()); // the line shares its block
        QWidget* viewport = editor->viewport();
        const QPoint at = editor->cursorRect(cursorOnLine(3)).center();
        const QPoint to = editor->cursorRect(cursorOnLine(toLine)).center();
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        QString expected;
        for (const QString& number : selected) {
            expected +=
                number + QStringLiteral(" a line to click on") + QChar(QChar::LineSeparator);
        }
        QCOMPARE(editor->textCursor().selectedText(), expected);
    }

    void appendingALineKnowsWhetherTheTextEndsWithALineBreak_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("added");
        QTest::newRow("ends with a line break") << QByteArray() << QByteArray("added\r\n");
        QTest::newRow("ends within a line") << QByteArray("last") << QByteArray("last\r\nadded");
    }

    void appendingALineKnowsWhetherTheTextEndsWithALineBreak() {
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, added);
        const QByteArray bytes = bigText("line\r\n", tail);
        QVERIFY(load(bytes));
        editor->Lines().Add(QStringLiteral("added"));
        QVERIFY(editor->Text() == QString::fromLatin1(bytes.chopped(tail.size()) + added));
    }

    // Saved as RTF, each line is a paragraph, as it is when every line has its block.
    void aBigTextSavedAsRtfHasAParagraphALine() {
        const QByteArray bytes = bigText("para\r\n\r\n", "end");
        QVERIFY(load(bytes));
        editor->SetPlainText(false);
        const QString rtfName = folder.filePath(QStringLiteral("rich.rtf"));
        QVERIFY(editor->Lines().SaveToFile(rtfName));
        const std::optional<RichDocument> written = readRtf(fileBytes(rtfName).toStdString());
        QVERIFY(written);
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(written->paragraphs.size(), std::size_t(lines.size()));
        for (std::size_t i = 0; i < written->paragraphs.size(); i += 997) {
            QCOMPARE(QByteArray::fromStdString(written->paragraphs[i].text),
                     lines[qsizetype(i)].chopped(i + 1 < written->paragraphs.size() ? 1 : 0));
        }
    }

private:
    QString textFile() const { return folder.filePath(QStringLiteral("text.txt")); }

    // Writes the bytes to a file and opens it.
    bool load(const QByteArray& bytes) {
        return writeBytes(textFile(), bytes) && editor->Lines().LoadFromFile(textFile());
    }

    QTemporaryDir folder;
    quillon::test::ShownEditor editor;
};

QTEST_MAIN(GroupedLinesTest)
#include "grouped_lines_test.moc"
