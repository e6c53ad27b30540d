/*
 * Checks that the editor keeps every character of a file through loading, display, editing and
 * saving, and that it splits lines too long to lay out quickly into several blocks, called pieces.
 * Those pieces must still read, copy, undo and save as one line. Each test writes its input bytes
 * into the shared temporary folder, works on a fresh ShownEditor, and reads the result back with
 * the test-file helpers. Expected texts are whole strings with CR LF between lines, and
 * COMPARE_TEXT reports where two long strings first differ. The last test goes through the RTF
 * writer and reader to check a rich paragraph of many runs.
 */
#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"
#include "platform/application/Application.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "support/ShownEditor.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <optional>

using namespace quillon;

using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

// Encodes one code point as UTF-8 by way of a one-element UCS-4 string, so code points above
// U+FFFF come out as four bytes.
QByteArray utf8Of(char32_t code) {
    return QString::fromUcs4(&code, 1).toUtf8();
}

// A line far longer than one piece: words, runs without a space, characters outside the BMP and
// characters held as marks, so that cuts fall in every kind of place.
QByteArray longLine(int size) {
    QByteArray line;
    line.reserve(size + 8);
    // `size` is only a lower bound: the loop stops after the chunk that reaches it, so the result
    // can run over by up to one chunk, as much as 4000 bytes for the last kind. The x runs vary
    // with i, from 1500 to 1506 bytes, so the cuts do not fall at the same offset in every cycle.
    for (int i = 0; line.size() < size; ++i) {
        switch (i % 5) {
        case 0:
            line += "words and more words ";
            break;
        case 1:
            line += QByteArray(1500 + i % 7, 'x');
            break;
        case 2:
            for (int k = 0; k < 900; ++k) {
                line += "\xf0\x9f\x98\x80";
            }
            break;
        case 3:
            line += "\xe2\x80\xa8\xe2\x80\xa9\xef\xb7\x90";
            break;
        default:
            line += QByteArray(3999, 'y') + ' ';
        }
    }
    return line;
}

// Where two long texts first differ, and how, for a failure message.
QByteArray differenceOf(const QString& actual, const QString& expected) {
    // `at` counts the common prefix, ending at the first index that differs, or at the shorter
    // size when one text begins the other.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    // Shows 30 characters starting 10 before the difference, percent-encoded except blank and dash
    // so invisible characters show in the log; for at = 25 it shows characters 15 to 44 of each
    // text.
    const auto around = [at](const QString& text) {
        return text.mid(std::max<qsizetype>(0, at - 10), 30).toUtf8().toPercentEncoding(" -");
    };
    return "sizes " + QByteArray::number(actual.size()) + " and " +
           QByteArray::number(expected.size()) + ", first difference at " +
           QByteArray::number(at) + ": " + around(actual) + " against " + around(expected);
}

// Evaluates each argument once into a QString, and the do/while(false) makes the macro act as a
// single statement; a failure reports the short summary from differenceOf.
#define COMPARE_TEXT(actual, expected)                                                         \
    do {                                                                                       \
        const QString actualText = (actual);                                                   \
        const QString expectedText = (expected);                                               \
        QVERIFY2(actualText == expectedText, differenceOf(actualText, expectedText).constData()); \
    } while (false)

// The position where the first block that continues a line starts.
int firstPieceBoundary(const QTextDocument& document) {
    // Returns -1 when no block continues a line, that is when no line was split; callers check for
    // a positive result.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (continuesLine(block)) {
            return block.position();
        }
    }
    return -1;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows of the test with the
// same name.
class EditorTextTest : public QObject {
    Q_OBJECT

private slots:
    // A new editor for every test function and every data row, so no plain mode, text or undo
    // history carries over.
    void init() { editor.make(); }
    void cleanup() { editor.drop(); }

    void everyCodePointOfAUtf8FileComesBackAsRead_data() {
        QTest::addColumn<QByteArray>("character");
        // Each row feeds one code point; the last row puts several of them side by side.
        const std::pair<const char*, char32_t> cases[] = {
            {"line separator", 0x2028},     {"paragraph separator", 0x2029},
            {"noncharacter FDD0", 0xfdd0},  {"noncharacter FDD1", 0xfdd1},
            {"noncharacter FDEF", 0xfdef},  {"noncharacter FFFE", 0xfffe},
            {"noncharacter FFFF", 0xffff},  {"object replacement", 0xfffc},
            {"noncharacter 1FFFE", 0x1fffe}, {"noncharacter 10FFFF", 0x10ffff},
            {"next line", 0x85},            {"vertical tab", 0x0b},
            {"form feed", 0x0c},            {"no-break space", 0xa0},
            {"zero width no-break space", 0xfeff},
        };
        for (const auto& [name, code] : cases) {
            QTest::newRow(name) << utf8Of(code);
        }
        QTest::newRow("separators side by side")
            << utf8Of(0x2028) + utf8Of(0x2029) + utf8Of(0xfdd0) + utf8Of(0xfdd1) + utf8Of(0x2028);
    }

    // In the middle of a line, alone on a line, at the start and end of the file, in both modes'
    // plain reading.
    void everyCodePointOfAUtf8FileComesBackAsRead() {
        QFETCH(QByteArray, character);
        // Four lines, "XaXb", "X", "" and "endX" with X the character, joined by CR LF and with no
        // final line break.
        const QByteArray bytes =
            character + "a" + character + "b\r\n" + character + "\r\n\r\nend" + character;
        const QString name = folder.filePath(QStringLiteral("chars.txt"));
        // Loads once in each mode but always saves in plain mode, so the rich mode's reading must
        // give the same text; the file is written again first because the previous pass saved over
        // it.
        for (const bool plain : {true, false}) {
            QVERIFY(writeBytes(name, bytes));
            editor->SetPlainText(plain);
            QVERIFY(editor->Lines().LoadFromFile(name));
            // No character starts a line of its own.
            QCOMPARE(editor->document()->blockCount(), 4);
            editor->SetPlainText(true);
            QVERIFY(editor->Lines().SaveToFile(name));
            QCOMPARE(fileBytes(name), bytes);
            // Setting the text it gave keeps it as well.
            const QString text = editor->Text();
            editor->Clear();
            editor->SetText(text);
            // Text() joins lines with CR LF, so it can be compared with the file's bytes decoded
            // as they are.
            COMPARE_TEXT(editor->Text(), QString::fromUtf8(bytes));
        }
    }

    void aLineBreakingCharacterIsShownAsAMarkOnTheSameLine() {
        // Without word wrap the line can only become several layout lines through a break, so
        // lineCount 1 shows neither character broke it.
        editor->SetWordWrap(false);
        const QString name = folder.filePath(QStringLiteral("marks.txt"));
        QVERIFY(writeBytes(name, "ab" + utf8Of(0x2028) + "cd" + utf8Of(0xfffc) + "ef"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QCOMPARE(editor->document()->blockCount(), 1);
        // Lets pending events run so the block has a layout before its line count and caret
        // rectangles are read.
        QTest::qWait(0);
        const QTextBlock block = editor->document()->firstBlock();
        QCOMPARE(block.layout()->lineCount(), 1);
        // Each mark takes room of its own: the caret moves right over it.
        QTextCursor cursor(editor->document());
        // In "ab", U+2028, "cd", U+FFFC, "ef" the marks sit at positions 2 and 5; the caret after
        // each must be more than 2 pixels right of the caret before it.
        for (const int mark : {2, 5}) {
            cursor.setPosition(mark);
            const int before = editor->cursorRect(cursor).x();
            cursor.setPosition(mark + 1);
            QVERIFY2(editor->cursorRect(cursor).x() > before + 2, "the mark has no width");
        }
    }

    // Text typed or pasted beside a mark is ordinary text; copying gives the characters the
    // marks stand for, and undo takes back each step.
    void editingBesideAMarkKeepsEveryCharacter() {
        const QString ls(QChar(0x2028));
        const QString ps(QChar(0x2029));
        // The line separator is at position 1, so position 2 is just after it, before "b"; the
        // paragraph separator ends the text.
        editor->SetText(QStringLiteral("a") + ls + QStringLiteral("b") + ps);
        QTextCursor cursor(editor->document());
        cursor.setPosition(2);
        editor->setTextCursor(cursor);
        QTest::keyClicks(editor->widget(), QStringLiteral("xy"));
        COMPARE_TEXT(editor->Text(), QStringLiteral("a") + ls + QStringLiteral("xyb") + ps);
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->widget(), QStringLiteral("z"));
        COMPARE_TEXT(editor->Text(), QStringLiteral("a") + ls + QStringLiteral("xyb") + ps + "z");

        editor->SelectAll();
        editor->CopyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), editor->Text());
        editor->moveCursor(QTextCursor::End);
        // The pasted text holds one LF, between q and r: it alone makes a new block, hence the
        // count of 2, and Text() reports it as CR LF while both separators stay single characters.
        QApplication::clipboard()->setText(ps + QStringLiteral("q\nr") + ls);
        editor->PasteFromClipboard();
        const QString pasted =
            QStringLiteral("a") + ls + "xyb" + ps + "z" + ps + QStringLiteral("q\r\nr") + ls;
        COMPARE_TEXT(editor->Text(), pasted);
        QCOMPARE(editor->document()->blockCount(), 2);

        // One Undo takes back the whole paste.
        editor->Undo();
        COMPARE_TEXT(editor->Text(), QStringLiteral("a") + ls + QStringLiteral("xyb") + ps + "z");
        // The two Backspaces remove "z" and then the paragraph separator; the two Undos below
        // bring them back one at a time, in reverse order.
        QTest::keyClick(editor->widget(), Qt::Key_Backspace);
        QTest::keyClick(editor->widget(), Qt::Key_Backspace);
        COMPARE_TEXT(editor->Text(), QStringLiteral("a") + ls + QStringLiteral("xyb"));
        // The mark comes back standing for the character it stood for.
        editor->Undo();
        COMPARE_TEXT(editor->Text(), QStringLiteral("a") + ls + QStringLiteral("xyb") + ps);
        editor->Undo();
        COMPARE_TEXT(editor->Text(), QStringLiteral("a") + ls + QStringLiteral("xyb") + ps + "z");
    }

    void aLongLineComesBackAsReadAndIsShownInPieces_data() {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QByteArray>("bytes");
        // A single 300000-byte line, long lines with short and empty lines around them, and a
        // plain file read in rich mode.
        QTest::newRow("one long line") << true << longLine(300000);
        QTest::newRow("lines between long lines")
            << true << "short\r\n" + longLine(100000) + "\r\n\r\n" + longLine(50000) + "\r\n";
        QTest::newRow("read in rich mode as plain text") << false << longLine(100000);
    }

    void aLongLineComesBackAsReadAndIsShownInPieces() {
        QFETCH(bool, plain);
        QFETCH(QByteArray, bytes);
        const QString name = folder.filePath(QStringLiteral("long.txt"));
        QVERIFY(writeBytes(name, bytes));
        editor->SetPlainText(plain);
        QVERIFY(editor->Lines().LoadFromFile(name));
        for (QTextBlock block = editor->document()->begin(); block.isValid();
             block = block.next()) {
            // QTextBlock::length counts the block's separator, so each piece holds at most 4000
            // characters.
            QVERIFY2(block.length() <= 4001, "a piece is too long to lay out quickly");
        }
        COMPARE_TEXT(editor->Text(), QString::fromUtf8(bytes));
        // Taken a part at a time, as a long save takes it, the text is the same.
        const QTextDocument& document = *editor->document();
        // Part lengths of 1, 777 and 5000 cut at every character, at odd offsets, and across
        // pieces. characterCount includes the final paragraph separator, hence the minus one.
        for (const int partLength : {1, 777, 5000}) {
            QString joined;
            EditorTextParts parts(document, partLength);
            while (const std::optional<QString> part = parts.next()) {
                joined += *part;
            }
            COMPARE_TEXT(joined, editorText(document, 0, document.characterCount() - 1, "\n"));
        }
        // Saved in plain mode whichever mode it was read in, and the bytes must match exactly, CR
        // LF included.
        editor->SetPlainText(true);
        QVERIFY(editor->Lines().SaveToFile(name));
        QCOMPARE(fileBytes(name), bytes);
    }

    // At the boundary of two pieces: each key acts as it would within the line, and undo gives
    // back the text as it was.
    void keysAtAPieceBoundaryActOnTheLine_data() {
        // `key` is a Qt key code; `atEndOfPiece` puts the caret before the first piece's separator
        // instead of after it.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("atEndOfPiece");
        QTest::addColumn<QString>("expected");
        // `expected` describes the text around the boundary: "|" is where it was.
        QTest::newRow("type at end of piece") << int(Qt::Key_X) << true << QStringLiteral("x");
        QTest::newRow("type at start of piece") << int(Qt::Key_X) << false << QStringLiteral("x");
        QTest::newRow("Enter at end of piece") << int(Qt::Key_Return) << true << QStringLiteral("\r\n");
        QTest::newRow("Enter at start of piece") << int(Qt::Key_Return) << false << QStringLiteral("\r\n");
        QTest::newRow("Backspace at start of piece") << int(Qt::Key_Backspace) << false << QStringLiteral("<");
        QTest::newRow("Backspace at end of piece") << int(Qt::Key_Backspace) << true << QStringLiteral("<");
        QTest::newRow("Delete at end of piece") << int(Qt::Key_Delete) << true << QStringLiteral(">");
        QTest::newRow("Delete at start of piece") << int(Qt::Key_Delete) << false << QStringLiteral(">");
    }

    void keysAtAPieceBoundaryActOnTheLine() {
        QFETCH(int, key);
        QFETCH(bool, atEndOfPiece);
        QFETCH(QString, expected);
        QString line;
        // Numbers joined by dashes, with a blank after every third, give a line of at least 20000
        // characters.
        for (int i = 0; line.size() < 20000; ++i) {
            line += QString::number(i) + QLatin1Char(i % 3 == 0 ? ' ' : '-');
        }
        const QString text = QStringLiteral("first\r\n") + line + QStringLiteral("\r\nlast");
        editor->SetText(text);
        const int boundary = firstPieceBoundary(*editor->document());
        // A positive boundary shows the long line was split; otherwise the test would exercise
        // nothing.
        QVERIFY(boundary > 0);
        // Where the boundary is in the text: before it, "first" CR LF and the pieces' text.
        // Before the boundary the document holds "first", its block separator, the first piece and
        // the separator that ends it; the text "first", CR LF and the piece.
        const int offset = boundary;
        QTextCursor cursor(editor->document());
        // Both positions are the same place in the line: boundary - 1 is the end of the first
        // piece, boundary the start of the next.
        cursor.setPosition(atEndOfPiece ? boundary - 1 : boundary);
        editor->setTextCursor(cursor);
        QTest::keyClick(editor->widget(), Qt::Key(key));

        // The expected text is built from the original: "<" removes the character before the
        // place, ">" the one after, and anything else is inserted there. With a first piece of n
        // characters, boundary and text offset are both n + 7.
        QString wanted = text;
        if (expected == u"<") {
            wanted.remove(offset - 1, 1);
        } else if (expected == u">") {
            wanted.remove(offset, 1);
        } else {
            wanted.insert(offset, expected);
        }
        COMPARE_TEXT(editor->Text(), wanted);
        // Typing "k" and then undoing twice checks that the key made an undo step of its own,
        // apart from the typing after it.
        QTest::keyClicks(editor->widget(), QStringLiteral("k"));
        editor->Undo();
        editor->Undo();
        COMPARE_TEXT(editor->Text(), text);
    }

    void aSelectionOverPieceBoundariesIsCopiedAndReplacedAsOne() {
        const QString line(30000, QLatin1Char('w'));
        editor->SetText(line + QStringLiteral("\r\nnext"));
        QTextCursor cursor(editor->document());
        cursor.setPosition(100);
        cursor.setPosition(12000, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        // Twelve thousand positions hold two piece boundaries, which are no characters.
        const int removed = 12000 - 100 - 2;
        editor->CopyToClipboard();
        COMPARE_TEXT(QApplication::clipboard()->text(), QString(removed, u'w'));
        QTest::keyClicks(editor->widget(), QStringLiteral("ab"));
        COMPARE_TEXT(editor->Text(),
                 QString(100, u'w') + "ab" + QString(30000 - 100 - removed, u'w') + "\r\nnext");
        // One Undo brings back the removed text, boundaries included.
        editor->Undo();
        COMPARE_TEXT(editor->Text(), line + QStringLiteral("\r\nnext"));
    }

    void pastingALongLineShowsItInPieces() {
        // Roughly 40000 bytes of mixed text, pasted between "a" and "b".
        const QString line = QString::fromUtf8(longLine(40000));
        editor->SetText(QStringLiteral("ab"));
        QTextCursor cursor(editor->document());
        cursor.setPosition(1);
        editor->setTextCursor(cursor);
        QApplication::clipboard()->setText(line);
        editor->PasteFromClipboard();
        // More than five blocks shows the pasted line was cut into pieces, while Text() still
        // reads it as one line.
        QVERIFY(editor->document()->blockCount() > 5);
        COMPARE_TEXT(editor->Text(), QStringLiteral("a") + line + QStringLiteral("b"));
        editor->Undo();
        COMPARE_TEXT(editor->Text(), QStringLiteral("ab"));
    }

    // The last piece of a long last line may be empty; the line is not.
    void appendingALineAfterALongLastLineStartsANewLine() {
        // 10000 characters are more than one piece holds, so the last block continues the line.
        editor->SetText(QString(10000, QLatin1Char('v')));
        QTextCursor lastPiece(editor->document()->lastBlock());
        QVERIFY(continuesLine(lastPiece.block()));
        lastPiece.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        // The selection covers only the last block, so `kept` is what the earlier pieces hold.
        const int kept = 10000 - int(lastPiece.selectedText().size());
        lastPiece.removeSelectedText();
        // The added line must follow the whole long line, not start inside the empty piece.
        editor->Lines().Add(QStringLiteral("added"));
        COMPARE_TEXT(editor->Text(), QString(kept, QLatin1Char('v')) + "\r\nadded");
    }

    // One paragraph of many runs is shown in pieces and written back as one paragraph with the
    // same runs; characters held as marks keep their code points.
    void aRichParagraphOfManyRunsComesBackAsOneParagraph() {
        RichDocument document;
        Paragraph paragraph;
        // Run sizes cycle through 20, 22 and 24 half-points and boldness alternates, so each run's
        // format differs from its neighbours'. The six runs at i = 7, 507, ..., 2507 hold the
        // other text.
        for (int i = 0; i < 3000; ++i) {
            CharFormat format;
            format.fontFamily = "DejaVu Sans";
            format.fontSizeHalfPoints = 20 + (i % 3) * 2;
            format.bold = i % 2 == 0;
            paragraph.append(i % 500 == 7 ? "\xe2\x80\xa9 mark " : "run " + std::to_string(i) + " ",
                             format);
        }
        document.paragraphs.push_back(paragraph);
        // A short second paragraph copies run 1, so the file has a paragraph after the long one.
        document.paragraphs.push_back(Paragraph{});
        document.paragraphs.back().append(paragraph.textOf(paragraph.runs[1]),
                                          paragraph.runs[1].format);
        const std::string rtf = writeRtf(document);
        const QString name = folder.filePath(QStringLiteral("runs.rtf"));
        QVERIFY(writeBytes(name, QByteArray::fromStdString(rtf)));

        editor->SetPlainText(false);
        QVERIFY(editor->Lines().LoadFromFile(name));
        // More than five blocks shows the one paragraph was cut into pieces on loading.
        QVERIFY(editor->document()->blockCount() > 5);
        QVERIFY(editor->Lines().SaveToFile(name));
        // Both sides go through readRtf, so two readings of the same format are compared rather
        // than a reading and the in-memory document.
        const auto original = readRtf(rtf);
        const auto written = readRtf(fileBytes(name).toStdString());
        QVERIFY(original && written);
        QCOMPARE(written->paragraphs.size(), original->paragraphs.size());
        for (std::size_t p = 0; p < original->paragraphs.size(); ++p) {
            const Paragraph& was = original->paragraphs[p];
            const Paragraph& is = written->paragraphs[p];
            QCOMPARE(is.runs.size(), was.runs.size());
            QCOMPARE(is.text, was.text);
            for (std::size_t r = 0; r < was.runs.size(); ++r) {
                // Every run must equal the run at the same index.
                QVERIFY(is.runs[r] == was.runs[r]);
            }
        }
    }

private:
    // One temporary folder for the whole test object; tests reuse file names in it and overwrite
    // them.
    QTemporaryDir folder;
    // Created in init and dropped in cleanup; tests reach the editor through ->.
    quillon::test::ShownEditor editor;
};

// Creates the application object and runs every private slot with its data rows; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(EditorTextTest)
#include "editor_text_test.moc"
