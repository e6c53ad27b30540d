/*
 * Checks that the rich edit control's line list loads and saves files without losing bytes: plain
 * files come back byte for byte apart from line breaks, and rich mode reads RTF and writes its
 * formats back. Line breaks keep their kind when they are all alike and become CR LF when CR and
 * LF are mixed. Each slot gets a fresh editor from init, which cleanup destroys, and works on
 * files in one temporary folder that lives as long as the test object. The helpers build the bytes
 * a save is expected to write and the long line files the big cases need. Failures are checked
 * through the messages that failureOf collects, and a file size limit makes one save fail part
 * way.
 */
#include "core/rtf/RtfReader.h"
#include "platform/editor/TRichEdit.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

using quillon::test::failureOf;
using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

// Turns each line break into CR LF, treating a CR followed by an LF as one break: "a\rb\nc\r\n"
// gives "a\r\nb\r\nc\r\n". Other bytes, zero bytes included, are copied unchanged, and empty input
// gives an empty result.
QByteArray withCrLfBreaks(const QByteArray& bytes) {
    QByteArray result;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            // The bounds check keeps a CR at the very end from reading past the array, and
            // skipping the LF keeps a CR LF pair from becoming two breaks.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            result += "\r\n";
        } else if (bytes[i] == '\n') {
            result += "\r\n";
        } else {
            result += bytes[i];
        }
    }
    return result;
}

// What a plain file saved unchanged holds: its own bytes when all its line breaks are alike,
// else every line break as CR LF.
QByteArray asSavedUnchanged(const QByteArray& bytes) {
    // Text holding only CR LF pairs counts as mixed here, but withCrLfBreaks gives it back
    // unchanged, so the outcome is the same.
    const bool carriageReturns = bytes.contains('\r');
    const bool lineFeeds = bytes.contains('\n');
    return carriageReturns && lineFeeds ? withCrLfBreaks(bytes) : bytes;
}

// Numbered lines of varied length up to `size` bytes, each ending in `lineBreak`.
QByteArray linesOf(qsizetype size, const QByteArray& lineBreak) {
    QByteArray bytes;
    // Line N is "line N" followed by N mod 23 'x's, so lengths vary. The loop stops only once the
    // size is reached, so the result can run past it by part of a line and always ends in a whole
    // break. A size of 0 gives an empty array.
    for (int line = 0; bytes.size() < size; ++line) {
        bytes +=
            QByteArray("line ") + QByteArray::number(line) + QByteArray(line % 23, 'x') + lineBreak;
    }
    return bytes;
}

// Over a mebibyte, a plain text is held several lines to a block.
constexpr qsizetype bigFile = (qsizetype(1) << 20) + 4096;

} // namespace

class RichEditFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Building the editor in each slot keeps settings such as plain mode or CR LF writing from
    // carrying over into the next slot.
    void init() { editor.emplace(); }
    void cleanup() { editor.reset(); }

    void aPlainFileComesBackByteForByteApartFromLineBreaks_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The rows cover bytes that must not be reinterpreted: a BOM, Windows-1252 bytes with no
        // assigned character, zero bytes, lone CR and LF, a missing final break and an empty file.
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9\r\nna\xc3\xafve\r\n");
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbfline\r\n");
        QTest::newRow("Windows-1252 with unassigned bytes")
            << QByteArray("\x81\x8d\x8f\x90\x9d caf\xe9 \x80\r\n");
        QTest::newRow("lone CR and LF") << QByteArray("one\rtwo\nthree\r\n\n\r");
        // The length of 9 is given so that the array keeps the zero bytes instead of stopping at
        // the first one.
        QTest::newRow("zero bytes") << QByteArray("a\0b\0\0c\r\n", 9);
        QTest::newRow("no final line break") << QByteArray("last line");
        QTest::newRow("empty") << QByteArray();
    }

    void aPlainFileComesBackByteForByteApartFromLineBreaks() {
        QFETCH(QByteArray, bytes);
        const QString name = folder.filePath(QStringLiteral("plain.txt"));
        QVERIFY(writeBytes(name, bytes));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QVERIFY(editor->Lines().SaveToFile(name));
        // For every row withCrLfBreaks gives what a save keeps. Rows with breaks either use CR LF
        // already or mix CR and LF, and the other rows have no break at all.
        QCOMPARE(fileBytes(name), withCrLfBreaks(bytes));
    }

    void eachLoadLetsTheDocumentBeforeItGo() {
        const QString name = folder.filePath(QStringLiteral("again.txt"));
        QVERIFY(writeBytes(name, "once more\r\n"));
        // The same file is loaded three times into one editor.
        for (int load = 0; load < 3; ++load) {
            QVERIFY(editor->Lines().LoadFromFile(name));
        }
        // A single QTextDocument child after three loads means that each load releases the
        // previous document instead of keeping it as a second child.
        QCOMPARE(editor->widget()->findChildren<QTextDocument*>().size(), 1);
        // Text() reports the break as CR LF.
        QCOMPARE(editor->Text(), QStringLiteral("once more\r\n"));
    }

    void aClearedEditorHoldsANewDocumentWrittenAsUtf8WithCrLf() {
        const QString name = folder.filePath(QStringLiteral("legacy.txt"));
        QVERIFY(writeBytes(name, "caf\xe9\n"));
        // The Windows-1252 file with an LF break is first written back exactly as it was read.
        QVERIFY(editor->Lines().LoadFromFile(name));
        QVERIFY(editor->Lines().SaveToFile(name));
        QCOMPARE(fileBytes(name), QByteArray("caf\xe9\n"));
        // After Clear the editor keeps neither the file's encoding nor its break kind, so the new
        // text is written as UTF-8 with its own CR LF.
        editor->Clear();
        editor->SetText(QString::fromUtf8("\xc3\xa9\r\nx"));
        QVERIFY(editor->Lines().SaveToFile(name));
        QCOMPARE(fileBytes(name), QByteArray("\xc3\xa9\r\nx"));
    }

    // The composer writes its pages with CR LF whatever it read.
    void anEditorThatWritesCrLfAlwaysWritesCrLfAfterAnLfFile() {
        const QString name = folder.filePath(QStringLiteral("page.html"));
        QVERIFY(writeBytes(name, "<P>\n<HR>\n"));
        // The flag is set before the load, so it decides the break that is written even though the
        // file read uses LF.
        editor->setWritesCrLfAlways(true);
        QVERIFY(editor->Lines().LoadFromFile(name));
        QVERIFY(editor->Lines().SaveToFile(name));
        QCOMPARE(fileBytes(name), QByteArray("<P>\r\n<HR>\r\n"));
    }

    void randomBytesSurviveOpenAndSave() {
        // A fixed seed means every run tests the same 40 inputs, so a failure repeats.
        std::mt19937 random(20261211);
        const QString name = folder.filePath(QStringLiteral("random.bin"));
        for (int round = 0; round < 40; ++round) {
            QByteArray bytes;
            const int size = int(random() % 400);
            for (int i = 0; i < size; ++i) {
                const auto pick = random() % 8;
                // Three picks in eight give CR, LF or a zero byte, and the rest are random bytes
                // that can also be one of these. Most rounds therefore mix break kinds and hold
                // zeros.
                bytes += pick == 0 ? '\r' : pick == 1 ? '\n' : pick == 2 ? '\0' : char(random());
            }
            QVERIFY(writeBytes(name, bytes));
            QVERIFY(editor->Lines().LoadFromFile(name));
            QVERIFY(editor->Lines().SaveToFile(name));
            // A round holding both CR and LF expects every break as CR LF. A round with one kind
            // of break, or none, expects its own bytes back.
            QCOMPARE(fileBytes(name), asSavedUnchanged(bytes));
        }
    }

    void aFileKeepsItsLineBreaksWhenTheyAreAllAlike_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("saved");
        // The LF case includes an empty line and the CR case has no final break, and both must
        // survive.
        const QByteArray lf = "one\ntwo\n\nthree\n";
        const QByteArray cr = "one\rtwo\r\rthree";
        QTest::newRow("LF") << lf << lf;
        QTest::newRow("CR") << cr << cr;
        QTest::newRow("LF, Windows-1252")
            << QByteArray("caf\xe9\nna\xefve\n") << QByteArray("caf\xe9\nna\xefve\n");
        QTest::newRow("LF with BOM") << QByteArray("\xef\xbb\xbf"
                                                   "a\nb")
                                     << QByteArray("\xef\xbb\xbf"
                                                   "a\nb");
        // The lone LF and the lone CR both become CR LF, and the trailing CR gains its LF.
        QTest::newRow("mixed") << QByteArray("one\ntwo\r\nthree\r")
                               << QByteArray("one\r\ntwo\r\nthree\r\n");
        const QByteArray bigLf = linesOf(bigFile, "\n");
        const QByteArray bigCr = linesOf(bigFile, "\r");
        const QByteArray bigCrLf = linesOf(bigFile, "\r\n");
        QTest::newRow("LF, over a mebibyte") << bigLf << bigLf;
        QTest::newRow("CR, over a mebibyte") << bigCr << bigCr;
        QTest::newRow("CR LF, over a mebibyte") << bigCrLf << bigCrLf;
        // A single CR LF after a mebibyte of LF lines makes the whole file mixed, so every earlier
        // LF must become CR LF too. The kind of break is judged over the whole file, not only its
        // first part.
        QTest::newRow("mixed, over a mebibyte") << bigLf + "last\r\n"
                                                << withCrLfBreaks(bigLf) + "last\r\n";
    }

    void aFileKeepsItsLineBreaksWhenTheyAreAllAlike() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, saved);
        const QString name = folder.filePath(QStringLiteral("breaks.txt"));
        QVERIFY(writeBytes(name, bytes));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QVERIFY(editor->Lines().SaveToFile(name));
        // On failure only the first 80 saved bytes are printed, as hex, because the big rows are
        // too long to show.
        QVERIFY2(fileBytes(name) == saved, fileBytes(name).left(80).toHex(' ').constData());
    }

    // The editor's text keeps CR LF between lines; only the file has the file's line breaks.
    void aLineTypedIntoAnLfFileIsSavedWithLf_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("small") << QByteArray("first\nsecond\n");
        QTest::newRow("over a mebibyte") << linesOf(bigFile, "\n");
    }

    void aLineTypedIntoAnLfFileIsSavedWithLf() {
        QFETCH(QByteArray, bytes);
        const QString name = folder.filePath(QStringLiteral("typed.txt"));
        QVERIFY(writeBytes(name, bytes));
        QVERIFY(editor->Lines().LoadFromFile(name));
        // The loaded LF file is reported with CR LF between its lines.
        QVERIFY(editor->Text().endsWith(QStringLiteral("\r\n")));
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->widget(), QStringLiteral("typed"));
        // Return starts a new line, so the editor's text gains a CR LF here.
        QTest::keyClick(editor->widget(), Qt::Key_Return);
        QTest::keyClicks(editor->widget(), QStringLiteral("last"));
        QVERIFY(editor->Text().endsWith(QStringLiteral("\r\ntyped\r\nlast")));
        QVERIFY(editor->Lines().SaveToFile(name));
        // Both typed breaks are written with the file's LF. The last typed line stays without a
        // final break, just as it was typed.
        QVERIFY(fileBytes(name) == bytes + "typed\nlast");
    }

    void aZeroByteStaysInTheTextAsAVisibleCharacter() {
        const QString name = folder.filePath(QStringLiteral("zero.txt"));
        QVERIFY(writeBytes(name, QByteArray("ab\0cd", 5)));
        QVERIFY(editor->Lines().LoadFromFile(name));
        // The zero byte is kept: the text has five characters, with U+0000 at index 2, and is not
        // cut short there.
        QCOMPARE(editor->Text().size(), 5);
        QCOMPARE(editor->Text().at(2), QChar(0));
    }

    void richModeShowsTheFormatsAndWritesThemBack() {
        const QString name = folder.filePath(QStringLiteral("rich.rtf"));
        // The file has a font table, a red colour entry, bold, italic red, underline and a centred
        // paragraph, so each kind of format has to be read.
        writeBytes(name,
                   "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                   "\\f0\\fs24 plain {\\b bold} {\\i\\cf1 red} \\ul under\\ulnone\\par"
                   "\\qc centred\\par}");
        editor->SetPlainText(false);
        QVERIFY(editor->Lines().LoadFromFile(name));
        // Rich mode shows only the text, with CR LF after each paragraph.
        QCOMPARE(editor->Text(), QStringLiteral("plain bold red under\r\ncentred\r\n"));

        QTextCursor cursor(editor->document());
        // charFormat gives the format of the character before the cursor. "plain " is 6
        // characters, so position 7 looks at the 'b' of "bold", and position 12 looks at the 'r'
        // of "red".
        cursor.setPosition(7);
        QVERIFY(cursor.charFormat().fontWeight() >= QFont::Bold);
        cursor.setPosition(12);
        QVERIFY(cursor.charFormat().fontItalic());
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(255, 0, 0));

        // The saved file is not compared byte by byte. It is read back with the same RTF reader
        // and compared paragraph by paragraph and run by run, so any output that reads the same
        // passes.
        const auto original = readRtf(fileBytes(name).toStdString());
        const QString copy = folder.filePath(QStringLiteral("copy.rtf"));
        QVERIFY(editor->Lines().SaveToFile(copy));
        const auto written = readRtf(fileBytes(copy).toStdString());
        QVERIFY(original && written);
        QCOMPARE(written->paragraphs.size(), original->paragraphs.size());
        for (std::size_t i = 0; i < original->paragraphs.size(); ++i) {
            QVERIFY(written->paragraphs[i].format == original->paragraphs[i].format);
            QCOMPARE(written->paragraphs[i].runs.size(), original->paragraphs[i].runs.size());
            QCOMPARE(written->paragraphs[i].text, original->paragraphs[i].text);
            for (std::size_t r = 0; r < original->paragraphs[i].runs.size(); ++r) {
                const Run& was = original->paragraphs[i].runs[r];
                const Run& is = written->paragraphs[i].runs[r];
                QCOMPARE(is.start, was.start);
                QCOMPARE(is.length, was.length);
                QCOMPARE(is.format->bold, was.format->bold);
                QCOMPARE(is.format->italic, was.format->italic);
                QCOMPARE(is.format->underline, was.format->underline);
                QVERIFY(is.format->color == was.format->color);
                QCOMPARE(is.format->fontFamily, was.format->fontFamily);
                QCOMPARE(is.format->fontSizeHalfPoints, was.format->fontSizeHalfPoints);
            }
        }
    }

    // A loaded text is where undoing stops: Ctrl+Z right after a load takes nothing away.
    void undoRightAfterALoadKeepsTheLoadedText_data() {
        QTest::addColumn<bool>("plain");
        QTest::newRow("rich") << false;
        QTest::newRow("plain") << true;
    }

    void undoRightAfterALoadKeepsTheLoadedText() {
        QFETCH(bool, plain);
        const QString name = folder.filePath(QStringLiteral("loaded.rtf"));
        // The same RTF bytes are loaded in both rows, so only the mode differs.
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi first\\par {\\b second}\\par}"));
        editor->SetPlainText(plain);
        QVERIFY(editor->Lines().LoadFromFile(name));
        const QString loaded = editor->Text();
        // The load itself must leave no undo step.
        QVERIFY(!editor->document()->isUndoAvailable());
        QTest::keyClick(editor->widget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->Text(), loaded);
        QTest::keyClicks(editor->widget(), QStringLiteral("typed"));
        // A single Ctrl+Z takes away all of the typed word and stops at the loaded text.
        QTest::keyClick(editor->widget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->Text(), loaded);
    }

    void aFileThatIsNotRtfIsReadAsPlainTextInRichMode() {
        const QString name = folder.filePath(QStringLiteral("not.rtf"));
        QVERIFY(writeBytes(name, "just words\r\n"));
        editor->SetPlainText(false);
        // In rich mode a file without RTF is still loaded, as its plain text.
        QVERIFY(editor->Lines().LoadFromFile(name));
        QCOMPARE(editor->Text(), QStringLiteral("just words\r\n"));
    }

    void failuresCarryTheirMessages() {
        const QString missing = folder.filePath(QStringLiteral("missing.txt"));
        // Each message is the action followed by the path as it was given.
        QCOMPARE(failureOf([&] { (void)editor->Lines().LoadFromFile(missing); }),
                 QStringLiteral("Cannot open file ") + missing);
        // A folder cannot be opened as a file either, and it gives the same message.
        QCOMPARE(failureOf([&] { (void)editor->Lines().LoadFromFile(folder.path()); }),
                 QStringLiteral("Cannot open file ") + folder.path());
        const QString nowhere = folder.filePath(QStringLiteral("no/such/folder.txt"));
        QCOMPARE(failureOf([&] { (void)editor->Lines().SaveToFile(nowhere); }),
                 QStringLiteral("Cannot create file ") + nowhere);
        // With an empty name the message ends in its trailing space.
        QCOMPARE(failureOf([&] { (void)editor->Lines().SaveToFile(QString()); }),
                 QStringLiteral("Cannot create file "));
    }

    void aSaveThatFailsPartWayLeavesTheOldFileAsItWas() {
        const QString name = folder.filePath(QStringLiteral("precious.txt"));
        const QByteArray old = "the old contents\r\n";
        QVERIFY(writeBytes(name, old));
        // The 100,000 characters are far past the 4096-byte limit below, so the save cannot
        // finish.
        editor->SetText(QString(100000, QLatin1Char('x')));
        QString failure;
        {
            // The limit holds only inside this block, so it is lifted before the files are read
            // back. active() is checked because without the limit the save would succeed and the
            // test would prove nothing.
            test::FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            failure = failureOf([&] { (void)editor->Lines().SaveToFile(name); });
        }
        QCOMPARE(failure, QStringLiteral("Failed to Save Stream"));
        // The old bytes are still in place, so the failed save must not have written into the
        // named file.
        QCOMPARE(fileBytes(name), old);
        // The temporary file is gone too.
        QCOMPARE(QDir(folder.path())
                     .entryList({QStringLiteral("*precious*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("precious.txt")});
    }

    void savingKeepsPermissionBitsAndWritesThroughALink() {
        const QString target = folder.filePath(QStringLiteral("target.txt"));
        const QString link = folder.filePath(QStringLiteral("link.txt"));
        QVERIFY(writeBytes(target, "old\r\n"));
        // The unusual mode 0640 would reveal a save that created the file afresh with default
        // bits.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        // The relative target is resolved against the link's own folder.
        QCOMPARE(::symlink("target.txt", QFile::encodeName(link).constData()), 0);
        editor->SetText(QStringLiteral("new"));
        QVERIFY(editor->Lines().SaveToFile(link));
        // The link must still be a link after the save, and the new bytes must land in its target.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(target), QByteArray("new"));
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
        // Masking with 07777 compares only the permission, set-id and sticky bits, not the file
        // type.
        QCOMPARE(status.st_mode & 07777, mode_t(0640));
    }

private:
    // The folder is made once for the whole test object, so files from earlier slots stay in it;
    // data rows overwrite the same name.
    QTemporaryDir folder;
    // Held in an optional so that init and cleanup can build and destroy an editor for each slot.
    std::optional<TRichEdit> editor;
};

// Runs every private slot in order, with init and cleanup around each one.
QTEST_MAIN(RichEditFilesTest)
#include "rich_edit_files_test.moc"
