// Nothing a person wrote is destroyed without a copy: every way the main window and the composer
// throw away changed text, and every save over a file the program did not write last, leaves
// exactly one copy of what would be lost in the unsaved-text folder.
#include "core/rtf/RtfReader.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/UnsavedText.h"
#include "forms/glavniop3.h"
#include "forms/htmedit1.h"
#include "forms/nov1.h"
#include "platform/editor/RichTextBridge.h"
#include "platform/editor/TRichEdit.h"
#include "platform/windows/TRadioGroup.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <functional>

using quillon::test::fileBytes;
using quillon::test::ProgramUnderTest;
using quillon::test::settle;
using quillon::test::writeBytes;

namespace {

// These are 1-based positions in the main window's file type list, passed to willChooseFile. The
// tests below rely on them as HTML, text, rich text and all files.
constexpr int htmlEntry = 5;
constexpr int textEntry = 6;
constexpr int richEntry = 7;
constexpr int allFilesEntry = 8;

// Ctrl+End puts the caret at the end of the document first, so the typed text is always appended
// and never inserted at an earlier caret.
void typeInto(quillon::TRichEdit* editor, const QString& text) {
    QTest::keyClick(editor->widget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor->widget(), text);
}

void showComposer() {
    Form1->item("Tagloom1")->trigger();
    QTRY_VERIFY(htm1->isActiveWindow());
}

// The scripted dialog service is told the file and type entry before Ctrl+O. The open command
// reads them when it asks for a file, inside the key click.
void openInMain(ProgramUnderTest& program, const QString& file, int entry) {
    program.dialogs().willChooseFile(file, entry);
    QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
}

// The copies that hold `text`.
QStringList copiesHolding(const ProgramUnderTest& program, const QByteArray& text) {
    // Copies are matched by their contents, not their names. Only file names are returned, so the
    // caller can check the part after the time stamp.
    QStringList holding;
    for (const QString& copy : program.copies()) {
        if (fileBytes(copy).contains(text)) {
            holding << QFileInfo(copy).fileName();
        }
    }
    return holding;
}

} // namespace

class ThrownAwayTextTest : public QObject {
    Q_OBJECT

private slots:
    void eachWayOfThrowingTextAwayLeavesOneCopy_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("copyName"); // after the time stamp
        // Each row names a way of throwing the typed text away, plus the name its single copy must
        // end with. The test cuts off the first 20 characters of the file name with mid(20) before
        // comparing.
        QTest::newRow("New") << "New"
                             << "new-Utitled.txt";
        QTest::newRow("New, then Cancel in the chooser") << "New, Cancel"
                                                         << "new-Utitled.txt";
        QTest::newRow("Open") << "Open"
                              << "open-Utitled.txt";
        QTest::newRow("Open of an HTML page, declined") << "Open HTML, No"
                                                        << "open-Utitled.txt";
        QTest::newRow("the composer's New") << "composer New"
                                            << "new-Untitled.txt";
        QTest::newRow("the composer's Open") << "composer Open"
                                             << "open-Untitled.txt";
        QTest::newRow("the composer's Exit") << "composer Exit"
                                             << "close-Untitled.txt";
        QTest::newRow("the composer taking a hand-over") << "hand-over"
                                                         << "hand-over-Untitled.txt";
        QTest::newRow("the end") << "end"
                                 << "exit-Utitled.txt";
    }

    void eachWayOfThrowingTextAwayLeavesOneCopy() {
        QFETCH(QString, way);
        QFETCH(QString, copyName);
        ProgramUnderTest program;
        const QString other = program.scratch(QStringLiteral("other.html"));
        QVERIFY(writeBytes(other, "<p>other"));
        // The composer rows and the hand-over type into the composer's editor; every other row
        // types into the main window's editor.
        const bool inComposer = way.startsWith("composer") || way == "hand-over";
        quillon::TRichEdit* editor = inComposer ? htm1->re1 : Form1->re1;
        if (inComposer) {
            showComposer();
        }
        typeInto(editor, QStringLiteral("words typed"));

        // Ctrl+N clears the main editor while the chooser is still showing. So even when BitBtn1
        // cancels the chooser, the text is gone and a copy must exist.
        if (way.startsWith("New")) {
            QTest::keyClick(editor->widget(), Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY(new_->isVisible());
            QVERIFY(Form1->re1->Text().isEmpty());
            if (way.endsWith("Cancel")) {
                new_->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
            }
        } else if (way == "Open") {
            openInMain(program, other, allFilesEntry);
        } else if (way == "Open HTML, No") {
            // The queued No answers the question the main window asks when an HTML page is opened
            // in it. The row still expects the typed text to be replaced and kept as an open copy.
            program.dialogs().confirmAnswers.push_back(quillon::DialogButton::No);
            openInMain(program, other, htmlEntry);
        } else if (way == "composer New") {
            QTest::keyClick(editor->widget(), Qt::Key_N, Qt::ControlModifier);
        } else if (way == "composer Open") {
            // In the composer, the first entry of its type list is chosen.
            program.dialogs().willChooseFile(other, 1);
            QTest::keyClick(editor->widget(), Qt::Key_O, Qt::ControlModifier);
        } else if (way == "composer Exit") {
            // Alt+F4 closes the composer. The wait makes sure it is hidden before the copies are
            // counted.
            QTest::keyClick(editor->widget(), Qt::Key_F4, Qt::AltModifier);
            QTRY_VERIFY(!htm1->isVisible());
        } else if (way == "hand-over") {
            // The hand-over happens in three steps: the main window becomes active, the global
            // text and flag are set, and activating the composer again makes it replace its text
            // with HandOverText, as the comparison that follows confirms.
            Form1->activateWindow();
            QTRY_VERIFY(Form1->isActiveWindow());
            HandOverText = QStringLiteral("<html>\r\n");
            HandOverPending = true;
            htm1->activateWindow();
            QTRY_VERIFY(htm1->isActiveWindow());
            QCOMPARE(htm1->re1->Text(), QStringLiteral("<html>\r\n"));
        }
        // After the composer's Exit the editor may still hold its text, and in the "end" row
        // nothing has thrown it away yet. Only the other ways are checked for the text being gone.
        if (way != "end" && way != "composer Exit") {
            QVERIFY(!editor->Text().contains(QStringLiteral("words typed")));
        }
        // The end keeps what nothing else holds, and nothing twice.
        KeepUnsavedText();
        // Counting every copy that holds the words catches a way that kept a copy and then let the
        // end keep a second one; that case would give two.
        const QStringList holding = copiesHolding(program, "words typed");
        QCOMPARE(holding.size(), 1);
        QCOMPARE(holding[0].mid(20), copyName);
        // Keeping copies must succeed silently, without reporting anything through the error list.
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void richTextIsKeptAsSaveWritesIt() {
        ProgramUnderTest program;
        const QString letter = program.scratch(QStringLiteral("letter.rtf"));
        QVERIFY(writeBytes(letter, "{\\rtf1\\ansi {\\b Bold} words.\\par}"));
        openInMain(program, letter, richEntry);
        typeInto(Form1->re1, QStringLiteral(" and more"));
        // These are the bytes Save would write for the rich document, taken before Ctrl+N. The
        // copy must match them byte for byte and must read back as RTF.
        const std::string saved = quillon::richTextBytes(*Form1->re1->document());

        QTest::keyClick(Form1->re1->widget(), Qt::Key_N, Qt::ControlModifier);
        // Changed rich text thrown away by Ctrl+N leaves exactly one copy, named after the action
        // and the open file.
        QCOMPARE(program.copies().size(), 1);
        const QString copy = program.copies()[0];
        QVERIFY2(copy.endsWith(QStringLiteral("-new-letter.rtf")), qPrintable(copy));
        QCOMPARE(fileBytes(copy), QByteArray::fromStdString(saved));
        const auto read = quillon::readRtf(saved);
        QVERIFY(read.has_value());
    }

    void saveAsOverAnotherFileAndSaveOverAChangedOneKeepTheOldBytes() {
        ProgramUnderTest program;
        const QString notes = program.scratch(QStringLiteral("notes.txt"));
        QVERIFY(writeBytes(notes, "their notes\r\n"));
        typeInto(Form1->re1, QStringLiteral("mine"));

        // Save As onto a file another program wrote.
        program.dialogs().willChooseFile(program.scratch(QStringLiteral("notes")), textEntry);
        Form1->item("SaveAs1")->trigger();
        QCOMPARE(fileBytes(notes), QByteArray("\r\nmine"));
        QCOMPARE(program.copies().size(), 1);
        // The overwritten bytes are kept under a name ending in -replaced-notes.txt and hold
        // exactly what that other program wrote.
        QVERIFY(program.copies()[0].endsWith(QStringLiteral("-replaced-notes.txt")));
        QCOMPARE(fileBytes(program.copies()[0]), QByteArray("their notes\r\n"));

        // Saved again as the program left it: nothing to keep.
        typeInto(Form1->re1, QStringLiteral(" again"));
        // Ctrl+S and then Save As to the same name both write over bytes the program itself wrote
        // last, so no further copy appears.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        program.dialogs().willChooseFile(program.scratch(QStringLiteral("notes")), textEntry);
        Form1->item("SaveAs1")->trigger();
        QCOMPARE(fileBytes(notes), QByteArray("\r\nmine again"));
        QCOMPARE(program.copies().size(), 1);

        // Another program adds a line; Save writes over it.
        {
            // The inner block closes the QFile, so the appended line is on disk before the next
            // Save.
            QFile file(notes);
            QVERIFY(file.open(QIODevice::Append));
            file.write("\r\ntheir line");
        }
        typeInto(Form1->re1, QStringLiteral("!"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileBytes(notes), QByteArray("\r\nmine again!"));
        // A Save over a file changed since the program wrote it keeps the changed bytes as a
        // second copy, named with changed-on-disk.
        QCOMPARE(program.copies().size(), 2);
        QVERIFY(program.copies()[1].endsWith(QStringLiteral("-changed-on-disk-notes.txt")));
        QCOMPARE(fileBytes(program.copies()[1]), QByteArray("\r\nmine again\r\ntheir line"));
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void aTextFileReadAfterAnRtfFileIsWrittenBackAsText() {
        ProgramUnderTest program;
        const QString letter = program.scratch(QStringLiteral("letter.rtf"));
        const QString notes = program.scratch(QStringLiteral("notes.txt"));
        QVERIFY(writeBytes(letter, "{\\rtf1\\ansi A letter.\\par}"));
        QVERIFY(writeBytes(notes, "note one\r\n"));
        // The Options window is shown so that its radio group rg1 displays the save mode while
        // files are opened. Going by the checks below, 0 goes with plain text and 1 with rich
        // text.
        Form1->item("Options1")->trigger();
        QTRY_VERIFY(genop->isVisible());

        openInMain(program, letter, richEntry);
        // Opening the RTF file with the rich text entry switches the editor to rich mode. Opening
        // the text file afterwards with "All files" switches it back to plain, so the next Save
        // writes plain bytes.
        QVERIFY(!Form1->re1->PlainText());
        QCOMPARE(genop->rg1->ItemIndex(), 1);
        openInMain(program, notes, allFilesEntry);
        QVERIFY(Form1->re1->PlainText());
        QCOMPARE(genop->rg1->ItemIndex(), 0);
        typeInto(Form1->re1, QStringLiteral("note two"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileBytes(notes), QByteArray("note one\r\nnote two"));

        // An RTF file opened with "All files" in rich mode stays rich.
        Form1->SetSaveMode(quillon::SaveMode::Rich);
        // SetSaveMode updates the shown radio group directly.
        QCOMPARE(genop->rg1->ItemIndex(), 1);
        openInMain(program, letter, allFilesEntry);
        QVERIFY(!Form1->re1->PlainText());
        QCOMPARE(genop->rg1->ItemIndex(), 1);
        // Showing the mode writes nothing to the settings store.
        QVERIFY(!program.storeText().contains("Save normal text"));
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void textThatCannotBeKeptIsNotThrownAway() {
        ProgramUnderTest program;
        // A plain file stands where the program's state and temporary folders would go, so any
        // folder created beneath it fails.
        const QString inTheWay = program.scratch(QStringLiteral("not a folder"));
        QVERIFY(writeBytes(inTheWay, "x"));
        const QString other = program.scratch(QStringLiteral("other.txt"));
        QVERIFY(writeBytes(other, "other"));
        const QByteArray home = qgetenv("HOME");
        const QByteArray temporary = qgetenv("TMPDIR");
        // XDG_STATE_HOME, HOME and TMPDIR all point at that file, so none of them can hold the
        // unsaved-text folder.
        qputenv("XDG_STATE_HOME", inTheWay.toUtf8());
        qputenv("HOME", inTheWay.toUtf8());
        qputenv("TMPDIR", inTheWay.toUtf8());
        typeInto(Form1->re1, QStringLiteral("precious"));
        const QString caption = Form1->windowTitle();

        // Both Ctrl+N and Open fail to keep a copy. Each reports the failure once and refuses to
        // throw the text away, which leaves the text, the caption and the hidden chooser as they
        // were.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_N, Qt::ControlModifier);
        openInMain(program, other, allFilesEntry);
        const UnsavedTextKept atTheEnd = KeepUnsavedText();
        qputenv("HOME", home);
        qputenv("TMPDIR", temporary);

        // The expected error names the file it could not create under the blocked folder, and
        // exactly two are expected, one for New and one for Open.
        const QString refused =
            QStringLiteral("Cannot create file ") + inTheWay + QStringLiteral("/quillon/unsaved.");
        QCOMPARE(program.dialogs().errors, QStringList({refused, refused}));
        QVERIFY(Form1->re1->Text().contains(QStringLiteral("precious")));
        QCOMPARE(Form1->windowTitle(), caption);
        QVERIFY(!new_->isVisible());
        // At the end the text that could not be kept is counted as lost, and no copy is listed.
        QCOMPARE(atTheEnd.lost, 1);
        QVERIFY(atTheEnd.copies.isEmpty());
    }
};

QTEST_MAIN(ThrownAwayTextTest)
#include "thrown_away_text_test.moc"
