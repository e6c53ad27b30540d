/*
 * Exercises the main form's Open, Save As and Save against files in a scratch directory, with the
 * file dialogs answered from a queue. saveAs and open queue a name and a 1-based filter entry,
 * then trigger SaveAs1 or press Ctrl+O. The Save As filter string shows the entries in order: asm,
 * pas, bas, c, html, txt, rtf and all files. The tests check which extension is appended, which
 * mode and submenus the chosen entry applies, and that a cancel or failure leaves text, caption
 * and current file alone. They also cover how an HTML file is handed to the composer and that a
 * file's line endings are kept on save.
 */
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "forms/nov1.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTest>
#include <QTimer>

using quillon::DialogButton;
using quillon::test::ProgramUnderTest;

using quillon::test::enabledSubmenus;
using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

// The expected HTML confirmation, compared exactly with what the dialogs recorded.
const QString htmlQuestion =
    QStringLiteral("You heve opened an HTML source file.Do you want to edit it with Tagloom?");

// The answer is queued before the trigger because the dialog is asked during the trigger itself.
void saveAs(ProgramUnderTest& program, const QString& name, int entry) {
    program.dialogs().willChooseFile(name, entry);
    Form1->item("SaveAs1")->trigger();
}

// Opens through the keyboard shortcut on the editor widget rather than through a menu item.
void open(ProgramUnderTest& program, const QString& name, int entry) {
    program.dialogs().willChooseFile(name, entry);
    QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
}

} // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is the name typed, the 1-based filter entry chosen and the file name expected on
    // disk.
    void saveAsAppendsTheExtensionOfTheChosenEntry_data() {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("written");
        QTest::newRow("text") << "report" << 6 << "report.txt";
        // The entry's extension is always appended, even to a name that already ends in it:
        // "report.txt" becomes "report.txt.txt".
        QTest::newRow("already .txt") << "report.txt" << 6 << "report.txt.txt";
        QTest::newRow("assembler") << "prog" << 1 << "prog.asm";
        QTest::newRow("c") << "main" << 4 << "main.c";
        QTest::newRow("html") << "page" << 5 << "page.html";
        // The all-files entry appends nothing.
        QTest::newRow("all files: as entered") << "notes" << 8 << "notes";
    }
    void saveAsAppendsTheExtensionOfTheChosenEntry() {
        QFETCH(QString, entered);
        QFETCH(int, entry);
        QFETCH(QString, written);
        ProgramUnderTest program;
        // Typed into a fresh document, which already holds one line ending, so the file holds
        // "hello\r\n".
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("hello"));
        saveAs(program, program.scratch(entered), entry);

        QCOMPARE(fileBytes(program.scratch(written)), QByteArray("hello\r\n"));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - ") + program.scratch(written));
        QCOMPARE(Form1->currentFile, program.scratch(written));
        // The full Save As filter: eight description|pattern pairs separated by bars.
        QCOMPARE(program.dialogs().fileQuestions.at(0).request.filter,
                 QStringLiteral("ASM    (DOS Asembler files)|*.asm|PAS     (Pascal files)|*.pas|"
                                "BAS     (BASIC files)|*.bas|C          (C files)|*.c|"
                                "HTML  (Web pages)|*.html|TXT     (DOS Text files)|*.txt|"
                                "RTF      (Rich Text files)|*.rtf|All files  (*.*)|*.*"));
        // The dialog is proposed on entry 8, all files, whatever is chosen afterwards.
        QCOMPARE(program.dialogs().fileQuestions.at(0).request.filterIndex, 8);
        // Every entry in these rows leaves the editor in plain mode.
        QVERIFY(Form1->re1->PlainText());
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    // Entry 7 switches the editor to rich mode. A later plain-text entry does not switch it back,
    // so b.txt still receives RTF.
    void onlyTheRichTextEntryOfSaveAsSwitchesToRtf() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("rich"));
        saveAs(program, program.scratch("a"), 7);
        QVERIFY(!Form1->re1->PlainText());
        QVERIFY(fileBytes(program.scratch("a.rtf")).startsWith("{\\rtf"));

        saveAs(program, program.scratch("b"), 6);
        QVERIFY(!Form1->re1->PlainText());
        QVERIFY(fileBytes(program.scratch("b.txt")).startsWith("{\\rtf"));
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void cancelledSaveAsWritesNothingAndChangesNothing() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("x"));
        // The first save gives the document the name report.txt before the cancelled dialog.
        saveAs(program, program.scratch("report"), 6);
        const QString caption = Form1->windowTitle();

        program.dialogs().willCancelFile();
        Form1->item("SaveAs1")->trigger();
        // Had the cancelled dialog been taken as a choice of the same name, report.txt.txt would
        // exist.
        QVERIFY(!QFile::exists(program.scratch("report.txt.txt")));
        QCOMPARE(Form1->windowTitle(), caption);
        QCOMPARE(Form1->currentFile, program.scratch("report.txt"));
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void aFailedSaveAsKeepsTextCaptionAndFile() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("keep"));
        const QString caption = Form1->windowTitle();
        // The folder does not exist, so the file cannot be created.
        const QString target = program.scratch("missing-folder/report");
        saveAs(program, target, 6);
        // The error names the path with the entry's extension already appended.
        QCOMPARE(program.dialogs().errors,
                 QStringList{QStringLiteral("Cannot create file ") + target + ".txt."});
        QCOMPARE(Form1->windowTitle(), caption);
        QVERIFY(Form1->currentFile.isEmpty());
        QCOMPARE(Form1->re1->Text(), QStringLiteral("keep\r\n"));
    }

    // Rows give the entry, the submenus expected after the open and the expected mode.
    void openAppliesTheKindOfTheChosenEntry_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("submenus");
        QTest::addColumn<bool>("plain");
        // Every case starts in rich mode with only C1 enabled. The file is no RTF: read as plain
        // text, it is in plain mode afterwards, so that Save writes back what was read.
        QTest::newRow("assembler") << 1 << QStringList{"Asembler1"} << true;
        QTest::newRow("pascal") << 2 << QStringList{"Pascal1"} << true;
        QTest::newRow("basic") << 3 << QStringList{"BASIC1"} << true;
        QTest::newRow("c") << 4 << QStringList{"C1"} << true;
        QTest::newRow("text") << 6 << QStringList{} << true;
        // The RTF entry applied to a file that is not RTF still reads it as plain text and leaves
        // C1 enabled.
        QTest::newRow("rich text: menus stay") << 7 << QStringList{"C1"} << true;
        QTest::newRow("all files: menus stay") << 8 << QStringList{"C1"} << true;
    }
    // The file is named without an extension, so only the chosen entry decides its kind.
    void openAppliesTheKindOfTheChosenEntry() {
        QFETCH(int, entry);
        QFETCH(QStringList, submenus);
        QFETCH(bool, plain);
        ProgramUnderTest program;
        const QString file = program.scratch("source");
        QVERIFY(writeBytes(file, "line one\r\nline two\r\n"));
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::C1);
        Form1->SetSaveMode(quillon::SaveMode::Rich);

        open(program, file, entry);
        QVERIFY(program.dialogs().errors.isEmpty());
        QCOMPARE(enabledSubmenus(), submenus);
        QCOMPARE(Form1->re1->PlainText(), plain);
        QCOMPARE(Form1->re1->Text(), QStringLiteral("line one\r\nline two\r\n"));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - ") + file);
        QCOMPARE(Form1->currentFile, file);
        // Every successful open leaves the open dialog's filter on entry 8.
        QCOMPARE(Form1->od1.FilterIndex, 8);
        QVERIFY(program.dialogs().confirmations.isEmpty());
    }

    void openReadsAnRtfFileAsRichText() {
        ProgramUnderTest program;
        const QString file = program.scratch("doc.rtf");
        QVERIFY(writeBytes(file, "{\\rtf1\\ansi {\\b bold} plain\\par}"));
        open(program, file, 7);
        QVERIFY(program.dialogs().errors.isEmpty());
        // Content that really is RTF is read as rich text, with the markup removed from Text().
        QVERIFY(!Form1->re1->PlainText());
        QVERIFY(Form1->re1->Text().startsWith(QStringLiteral("bold plain")));
    }

    void cancelledOpenChangesNothing() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("draft"));
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::Pascal1);
        // A filter entry set beforehand, to show that cancelling keeps it.
        Form1->od1.FilterIndex = 2;
        program.dialogs().willCancelFile();
        QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - Utitled.txt"));
        QCOMPARE(Form1->re1->Text(), QStringLiteral("draft\r\n"));
        QCOMPARE(enabledSubmenus(), QStringList{"Pascal1"});
        QVERIFY(Form1->re1->PlainText());
        QCOMPARE(Form1->od1.FilterIndex, 2);
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void aFailedOpenKeepsTheDocumentItsFileAndItsMode_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<int>("entry");
        QTest::newRow("pascal") << "missing.pas" << 2;
        QTest::newRow("rich text") << "missing.rtf" << 7;
    }
    // Opening a file that is missing must not disturb the document already loaded.
    void aFailedOpenKeepsTheDocumentItsFileAndItsMode() {
        QFETCH(QString, missing);
        QFETCH(int, entry);
        ProgramUnderTest program;
        const QString own = program.scratch("own.txt");
        QVERIFY(writeBytes(own, "mine\r\n"));
        // Entry 8 reads own.txt in plain mode with no submenu enabled.
        open(program, own, 8);
        // Typed at the cursor, which is at the start, so the text becomes "more mine\r\n".
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("more "));
        open(program, program.scratch(missing), entry);

        QCOMPARE(program.dialogs().errors,
                 QStringList{QStringLiteral("Cannot open file ") + program.scratch(missing) + "."});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - ") + own);
        QCOMPARE(Form1->currentFile, own);
        QCOMPARE(Form1->re1->Text(), QStringLiteral("more mine\r\n"));
        // Unlike a successful open, a failed one keeps the entry that was chosen.
        QCOMPARE(Form1->od1.FilterIndex, entry);
        // Neither Pascal1 nor any other submenu is enabled by the failed open.
        QCOMPARE(enabledSubmenus(), QStringList());
        // Save writes the document as the plain text it is, not in the mode of the failed open.
        QVERIFY(Form1->re1->PlainText());
        // Save writes to own.txt, the document's file, not to the missing name.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileBytes(own), QByteArray("more mine\r\n"));
    }

    // No and Cancel are both expected to behave the same way.
    void htmlOpenAnsweredNoReadsIntoTheMainEditor_data() {
        QTest::addColumn<DialogButton>("answer");
        QTest::newRow("no") << DialogButton::No;
        QTest::newRow("cancel") << DialogButton::Cancel;
    }
    void htmlOpenAnsweredNoReadsIntoTheMainEditor() {
        QFETCH(DialogButton, answer);
        ProgramUnderTest program;
        const QString page = program.scratch("page.html");
        QVERIFY(writeBytes(page, "<html>\r\n</html>\r\n"));
        // A leftover handover, which a non-Yes answer must clear along with the pending flag.
        HandOverText = QStringLiteral("an earlier page");
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::Asembler1);
        program.dialogs().confirmAnswers.push_back(answer);

        open(program, page, 5);
        QCOMPARE(program.dialogs().confirmations, QStringList{htmlQuestion});
        QCOMPARE(Form1->re1->Text(), QStringLiteral("<html>\r\n</html>\r\n"));
        QVERIFY(HandOverText.isEmpty());
        QVERIFY(!HandOverPending);
        QVERIFY(!htm1->isVisible());
        QCOMPARE(enabledSubmenus(), QStringList{"Asembler1"});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - ") + page);
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void htmlOpenAnsweredYesHandsTheFileToTheModalComposer() {
        ProgramUnderTest program;
        const QString page = program.scratch("page.html");
        QVERIFY(writeBytes(page, "<p>first</p>\r\n"));
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::Asembler1);
        Form1->SetSaveMode(quillon::SaveMode::Rich);
        program.dialogs().confirmAnswers.push_back(DialogButton::Yes);

        bool composerWasModal = false;
        bool composerTookTheText = false;
        QString editorWhileComposing = QStringLiteral("<not seen>");
        // The zero-delay call runs on the first pass of an event loop. Because open blocks in the
        // composer's modal loop, it runs there, which composerWasModal confirms.
        QTimer::singleShot(0, htm1, [&] {
            composerWasModal = htm1->isVisible() && htm1->isModal();
            // Expected to be empty: the main editor is emptied before the composer is shown.
            editorWhileComposing = Form1->re1->Text();
            composerTookTheText = QTest::qWaitFor(
                [] { return htm1->re1->Text() == QStringLiteral("<p>first</p>\r\n"); });
            // The composer writes the page, then is edited further and closed without saving.
            QVERIFY(writeBytes(page, "<p>second</p>\r\n"));
            // Typed text that is never saved. The main editor ends with the file's bytes, not with
            // this text.
            QTest::keyClicks(htm1->re1->widget(), QStringLiteral("unsaved"));
            htm1->close();
        });
        open(program, page, 5);

        QVERIFY(composerWasModal);
        QCOMPARE(editorWhileComposing, QString());
        QVERIFY(composerTookTheText);
        // HandOverText keeps what was handed over, not the later file contents.
        QCOMPARE(HandOverText, QStringLiteral("<p>first</p>\r\n"));
        QVERIFY(!htm1->isVisible());
        QCOMPARE(Form1->re1->Text(), QStringLiteral("<p>second</p>\r\n"));
        QCOMPARE(enabledSubmenus(), QStringList{});
        QVERIFY(Form1->re1->PlainText());
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - ") + page);
        QCOMPARE(Form1->currentFile, page);
        // After the handover the main editor ends plain, with no submenu, named after the page and
        // with the filter back on entry 8.
        QCOMPARE(Form1->od1.FilterIndex, 8);
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    // A composer that is already visible cannot be shown modally. The editor has been emptied by
    // then, the text waits in HandOverText with HandOverPending set, and the caption and current
    // file are untouched.
    void htmlHandOverToAVisibleComposerStopsAfterEmptyingTheEditor() {
        ProgramUnderTest program;
        const QString page = program.scratch("page.html");
        QVERIFY(writeBytes(page, "<p>text</p>\r\n"));
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::Pascal1);
        htm1->Show();
        program.dialogs().confirmAnswers.push_back(DialogButton::Yes);

        open(program, page, 5);
        QCOMPARE(program.dialogs().errors,
                 QStringList{QStringLiteral("Cannot make a visible window modal.")});
        QCOMPARE(Form1->re1->Text(), QString());
        QCOMPARE(HandOverText, QStringLiteral("<p>text</p>\r\n"));
        QVERIFY(HandOverPending);
        QCOMPARE(enabledSubmenus(), QStringList{"Pascal1"});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - Utitled.txt"));
        QVERIFY(Form1->currentFile.isEmpty());
        // The open dialog keeps the chosen name and entry even though nothing was opened.
        QCOMPARE(Form1->od1.FileName, page);
        QCOMPARE(Form1->od1.FilterIndex, 5);

        // Showing the composer again picks up the pending handover.
        htm1->Show();
        QTRY_COMPARE(htm1->re1->Text(), QStringLiteral("<p>text</p>\r\n"));
    }

    // A Yes answer for a file that does not exist reports the error before the composer, leaving
    // the earlier handover text and the draft in place.
    void aMissingHtmlFileHandedOverEndsBeforeTheComposer() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("draft"));
        HandOverText = QStringLiteral("earlier");
        const QString missing = program.scratch("gone.html");
        program.dialogs().confirmAnswers.push_back(DialogButton::Yes);

        open(program, missing, 5);
        QCOMPARE(program.dialogs().errors,
                 QStringList{QStringLiteral("Cannot open file ") + missing + "."});
        QVERIFY(!htm1->isVisible());
        QCOMPARE(HandOverText, QStringLiteral("earlier"));
        QCOMPARE(Form1->re1->Text(), QStringLiteral("draft\r\n"));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - Utitled.txt"));
    }

    // Save goes to the file last opened, not to the name last chosen in Save As.
    void saveWritesTheOpenedFileAndLeavesTheLastSaveAsAlone() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("other"));
        saveAs(program, program.scratch("b"), 6);
        const QString a = program.scratch("a.txt");
        QVERIFY(writeBytes(a, "alpha\r\n"));
        open(program, a, 8);

        // Ctrl+End puts the cursor after the final line ending, so "omega" is saved with no line
        // ending after it.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("omega"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);

        QCOMPARE(fileBytes(a), QByteArray("alpha\r\nomega"));
        QCOMPARE(fileBytes(program.scratch("b.txt")), QByteArray("other\r\n"));
        // Only the Save As and Open dialogs were asked; Ctrl+S on a named file asks nothing.
        QCOMPARE(program.dialogs().fileQuestions.size(), std::size_t{2});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - ") + a);
        QVERIFY(Form1->item("Save1")->isEnabled());
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    // A file read with bare LF endings is written back with LF, including the line added by
    // Return. A new document afterwards is written with CRLF.
    void anLfFileIsSavedWithLfAndTheNextNewDocumentWithCrLf() {
        ProgramUnderTest program;
        const QString script = program.scratch("build.sh");
        QVERIFY(writeBytes(script, "#!/bin/sh\necho one\n"));
        open(program, script, 8);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("echo two"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Return);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileBytes(script), QByteArray("#!/bin/sh\necho one\necho two\n"));

        QTest::keyClick(Form1->re1->widget(), Qt::Key_N, Qt::ControlModifier);
        // new_ is closed before typing continues in the main editor.
        new_->close();
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("new"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Return);
        saveAs(program, program.scratch("fresh"), 6);
        // The LF of the previous file does not carry over to the new document.
        QCOMPARE(fileBytes(program.scratch("fresh.txt")), QByteArray("new\r\n"));
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }

    // After Ctrl+N the document has no file name, so Save asks for one through a save dialog.
    void saveOfANewDocumentAsksForAName() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("old"));
        saveAs(program, program.scratch("old"), 6);

        QTest::keyClick(Form1->re1->widget(), Qt::Key_N, Qt::ControlModifier);
        new_->close();
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("new"));
        program.dialogs().willChooseFile(program.scratch("fresh"), 6);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);

        QCOMPARE(program.dialogs().fileQuestions.size(), std::size_t{2});
        QVERIFY(program.dialogs().fileQuestions.back().save);
        // This new document is saved without a trailing line ending, unlike the one typed at
        // program start.
        QCOMPARE(fileBytes(program.scratch("fresh.txt")), QByteArray("new"));
        QCOMPARE(fileBytes(program.scratch("old.txt")), QByteArray("old\r\n"));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - ") + program.scratch("fresh.txt"));
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }
};

// Provides main() and runs every private slot as a test.
QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
