// Replacing what a search finds: all of it as one step of the undo history, fast, in every way
// the document keeps its lines, keeping islands, marks and the formats of what is replaced.

#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfReader.h"
#include "platform/dialogs/LongWork.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "platform/search/DocumentReplace.h"
#include "support/ShownEditor.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace quillon;

using quillon::test::fileBytes;
using quillon::test::writeBytes;

// Registering SearchOptions as a metatype lets it be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(quillon::SearchOptions)

namespace {

// Default options: the needle is plain text and letters match in either case, so "eax" also finds
// "EAX".
constexpr SearchOptions anyCase{};
// The third flag makes the needle a regular expression, which lets the replacement use groups such
// as \1 and escapes such as \n.
constexpr SearchOptions expression{false, false, true};

// Turns one code point into its UTF-8 bytes, so that separators and U+FFFC can be written into a
// file.
QByteArray utf8Of(char32_t code) {
    return QString::fromUcs4(&code, 1).toUtf8();
}

// Appends the lines and a CRLF until the text reaches 1,048,576 bytes, then one last copy with no
// break after it. For the 34-byte lines below, each round adds 36 bytes, so 29,128 rounds run.
QByteArray bigText(const QByteArray& lines) {
    QByteArray text;
    while (text.size() < (1 << 20)) {
        text += lines + "\r\n";
    }
    return text + lines;
}

// "eax" sits at offsets 3997 to 3999, so "xeaxx" covers offsets 3996 to 4000 and crosses offset
// 4000. The whole line is 13,004 characters, and a second " eax" ends it.
const QByteArray longLine = QByteArray(3997, 'x') + "eax" + QByteArray(9000, 'x') + " eax";

// The longest block, which must stay short enough to lay out quickly: a piece of a line, and in a
// big text the lines before it in its block.
int longestBlock(const QTextDocument& document) {
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // QTextBlock::length counts the block's closing separator, so one is taken off.
        longest = std::max(longest, block.length() - 1);
    }
    return longest;
}

} // namespace

class DocumentReplaceTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before every test function and every data row, so each row starts with a
    // fresh editor.
    void init() { editor.make(); }
    void cleanup() { editor.drop(); }

    // Saved, the text is the file's with each match replaced; one Undo gives the text back.
    void replaceAllIsOneStepOfTheUndoHistory_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<SearchOptions>("options");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QByteArray>("expected");
        // Covers both cases, an empty line, a match inside a longer word ("eax2"), and a last line
        // with no break after it.
        const QByteArray lines = "mov eax, 1\r\nMOV EAX, 2\r\n\r\neax2 eax";
        QTest::newRow("lines") << lines << "eax" << anyCase << "rbx"
                               << QByteArray("mov rbx, 1\r\nMOV rbx, 2\r\n\r\nrbx2 rbx");
        // An empty replacement deletes the match, so "eax2" becomes "2".
        QTest::newRow("by nothing")
            << lines << "eax" << anyCase << "" << QByteArray("mov , 1\r\nMOV , 2\r\n\r\n2 ");
        // Only lines with a comma and a digit match; the empty line and "eax2 eax" stay as they
        // were.
        QTest::newRow("the groups of an expression")
            << lines << "(\\w+) (\\w+), (\\d)" << expression << "\\1 \\3, \\2"
            << QByteArray("mov 1, eax\r\nMOV 2, EAX\r\n\r\neax2 eax");
        // Without an expression the replacement is literal, so backslash and n stay as two
        // characters.
        QTest::newRow("a line break in the replacement")
            << lines << ", " << anyCase << "\\n"
            << QByteArray("mov eax\\n1\r\nMOV EAX\\n2\r\n\r\neax2 eax");
        // With an expression, \n makes a real line break, and it is saved with the file's CRLF.
        QTest::newRow("a line break made by an expression")
            << lines << ", " << expression << "\\n"
            << QByteArray("mov eax\r\n1\r\nMOV EAX\r\n2\r\n\r\neax2 eax");
        // "^" matches the empty place at the start of every line, including the empty third one.
        QTest::newRow("every line's start")
            << lines << "^" << expression << "; "
            << QByteArray("; mov eax, 1\r\n; MOV EAX, 2\r\n; \r\n; eax2 eax");
        // U+2028, U+2029 and U+FFFC lie right beside matches; they must come through the save byte
        // for byte.
        QTest::newRow("beside marks")
            << QByteArray("a" + utf8Of(0x2028) + "eax" + utf8Of(0x2029) + "b" + utf8Of(0xfffc) +
                          "eax")
            << "eax" << anyCase << "x"
            << QByteArray("a" + utf8Of(0x2028) + "x" + utf8Of(0x2029) + "b" + utf8Of(0xfffc) + "x");
        // Here the needle is the paragraph separator itself, which the "|" replaces.
        QTest::newRow("a mark itself")
            << QByteArray("a" + utf8Of(0x2029) + "b") << QString(QChar(0x2029)) << anyCase << "|"
            << QByteArray("a|b");
        // Chained byte replaces give the expected text, because the lines spell the word only as
        // "eax" or "EAX".
        QTest::newRow("a big text") << bigText(lines) << "eax" << anyCase << "rbx"
                                    << bigText(lines).replace("eax", "rbx").replace("EAX", "rbx");
        // "xeaxx" occurs once, at offset 3996.
        QTest::newRow("over the end of a piece of a long line")
            << longLine << "xeaxx" << anyCase << "-" << QByteArray(longLine).replace("xeaxx", "-");
        QTest::newRow("a long line in a big text")
            << bigText(lines + "\r\n" + longLine) << "eax" << anyCase << "r"
            << bigText(lines + "\r\n" + longLine).replace("eax", "r").replace("EAX", "r");
    }

    void replaceAllIsOneStepOfTheUndoHistory() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, needle);
        QFETCH(SearchOptions, options);
        QFETCH(QString, replacement);
        QFETCH(QByteArray, expected);
        const QString name = folder.filePath(QStringLiteral("text.txt"));
        QVERIFY(writeBytes(name, bytes));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextDocument& document = *editor->document();
        const QString before = editor->Text();
        QSignalSpy changes(editor->widget(), SIGNAL(textChanged()));

        const int replaced = replaceAll(document, SearchQuery(needle, options), replacement, true);
        QVERIFY(replaced > 0);
        QVERIFY(!changes.isEmpty());
        // A replacement must not grow any block past 5,000 characters, not counting its separator.
        QVERIFY(longestBlock(document) <= 5000);
        QVERIFY(editor->Lines().SaveToFile(name));
        QVERIFY(fileBytes(name) == expected);

        editor->Undo();
        // A single Undo restores the text. With nothing left to undo after it, the whole
        // replacement was one step.
        QVERIFY(editor->Text() == before);
        QVERIFY(!document.isUndoAvailable());
        QVERIFY(document.isRedoAvailable());
    }

    // A replacement takes the format of the first character it replaces; no picture, footnote or
    // link is replaced or lost.
    void inRichTextIslandsStayAndFormatsAreTaken() {
        const QString name = folder.filePath(QStringLiteral("text.rtf"));
        const QByteArray picture = "{\\pict\\wmetafile8\\picwgoal100\\pichgoal100 0102}";
        // One "a" comes before the picture and one after it. The footnote's own "a" sits inside an
        // island.
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}}\\pard a" + picture +
                                     "a {\\b bold} plain{\\super\\chftn}{\\*\\footnote \\pard a}"
                                     " {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt "
                                     "a link}}\\par}"));
        // Rich mode has to be set before loading, so the file is read as RTF.
        editor->SetPlainText(false);
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextDocument& document = *editor->document();
        const auto replace = [&](const QString& needle, SearchOptions options,
                                 const QString& replacement) {
            return replaceAll(document, SearchQuery(needle, options), replacement, false);
        };
        // Saves the document and parses the saved RTF. It gives nullopt when the save fails.
        const auto saved = [&]() -> std::optional<RichDocument> {
            if (!editor->Lines().SaveToFile(name)) {
                return std::nullopt;
            }
            return readRtf(fileBytes(name).toStdString());
        };
        // Four matches: the "a" on each side of the picture, the one in "plain", and the one in "a
        // link". The footnote's "a" is not counted.
        QCOMPARE(replace(QStringLiteral("a"), anyCase, QStringLiteral("A")), 4);
        QCOMPARE(replace(QStringLiteral("bold"), anyCase, QStringLiteral("strong")), 1);
        // "g p" starts in the bold "strong" and ends in plain text. The whole replacement takes
        // the bold of "g", as checked below.
        QCOMPARE(replace(QStringLiteral("g p"), anyCase, QStringLiteral("G-P")), 1);
        auto document1 = saved();
        QVERIFY(document1);
        QStringList bold;
        for (const Paragraph& paragraph : document1->paragraphs) {
            for (const Run& run : paragraph.runs) {
                if (run.format->bold) {
                    bold << QString::fromStdString(std::string(paragraph.textOf(run)));
                }
            }
        }
        QCOMPARE(bold, QStringList{QStringLiteral("stronG-P")});

        // Never over an island or the edge of the link's text.
        QCOMPARE(replace(QStringLiteral(".+"), expression, QStringLiteral("[\\0]")), 4);
        const auto document2 = saved();
        QVERIFY(document2);
        QCOMPARE(QString::fromStdString(plainText(*document2)),
                 QStringLiteral("[A]\uFFFC[A stronG-PlAin]\uFFFC\uFFFC[ ][A link]\n"));
        const QByteArray bytes = fileBytes(name);
        // Exactly one copy of the picture means it was neither lost nor duplicated.
        QCOMPARE(bytes.count(picture), 1);
        // The footnote still reads "a", so the first replacement left it alone.
        QVERIFY(bytes.contains("{\\*\\footnote \\pard a}"));
        QVERIFY(
            bytes.contains("{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt [A link]}}"));
    }

    void replacingTheSelectionReplacesOnlyAMatch() {
        editor->SetText(QStringLiteral("mov eax, eax"));
        QTextDocument& document = *editor->document();
        const SearchQuery query(QStringLiteral("(e)ax"), expression);
        QTextCursor selection(&document);
        // Positions 3 to 7 hold " eax", which is more than a match, so nothing is replaced.
        // Positions 4 to 7 hold exactly "eax".
        selection.setPosition(3);
        selection.setPosition(7, QTextCursor::KeepAnchor);
        QVERIFY(!replaceSelection(selection, query, QStringLiteral("\\1bx"), true));
        selection.setPosition(4);
        selection.setPosition(7, QTextCursor::KeepAnchor);
        QVERIFY(replaceSelection(selection, query, QStringLiteral("\\1bx"), true));
        // After the replacement, the selection covers the new text.
        QCOMPARE(selection.selectedText(), QStringLiteral("ebx"));
        QCOMPARE(editor->Text(), QStringLiteral("mov ebx, eax"));
    }

    // Stopped while it replaces, Replace all leaves the text as it was, with nothing to redo.
    void aStoppedReplaceLeavesTheTextAsItWas() {
        const QString name = folder.filePath(QStringLiteral("text.txt"));
        QVERIFY(writeBytes(name, bigText("mov eax, ebx")));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextDocument& document = *editor->document();
        const QString before = editor->Text();
        // Half of the document's characters is where the progress callback starts returning false.
        const qint64 half = document.characterCount() / 2;
        bool stopped = false;
        try {
            // Goes on through the search, stops as soon as some are replaced.
            replaceAll(document, SearchQuery(QStringLiteral("eax"), anyCase), QStringLiteral("r"),
                       true, [&](qint64 done) { return done <= half; });
        } catch (const WorkCancelled&) {
            stopped = true;
        }
        // The stop is seen as a WorkCancelled exception thrown out of replaceAll.
        QVERIFY(stopped);
        QVERIFY(editor->Text() == before);
        // The rolled-back partial work must leave no step to redo.
        QVERIFY(!document.isRedoAvailable());
    }

private:
    quillon::test::ShownEditor editor;
    QTemporaryDir folder;
};

QTEST_MAIN(DocumentReplaceTest)
#include "document_replace_test.moc"
