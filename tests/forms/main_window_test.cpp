/*
 * Starts the program through ProgramUnderTest and checks the main window Form1. It covers what a
 * first start writes to the settings store and shows, how a stored value of the wrong type or an
 * over-long font name is handled, and how menu items, keys, the clipboard, the editor's size and
 * word wrap behave. Each test builds its own ProgramUnderTest, optionally with a store made by
 * storeWith, and reads the results through Form1, Settings and the fake dialogs.
 */
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

using quillon::test::ProgramUnderTest;

using quillon::test::storeWith;

namespace {

// These are the menu items a fresh start leaves disabled: the four compiler submenus, Save and
// Undo.
const char* const startUpDisabled[] = {"Asembler1", "C1", "Pascal1", "BASIC1", "Save1", "Undo1"};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void aFirstStartCreatesTheKeyAndCompletesTheInitialisation() {
        ProgramUnderTest program;
        QVERIFY(program.dialogs().errors.isEmpty());
        QVERIFY(program.storeText().contains(
            "[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\Settings]"));
        QCOMPARE(Settings.tasm, std::string());
        QCOMPARE(Settings.Font, std::string());
        QCOMPARE(Settings.SaveNormalText, 0);
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - Utitled.txt"));
        for (const char* name : startUpDisabled) {
            QVERIFY2(!Form1->item(name)->isEnabled(), name);
        }
        QCOMPARE(Form1->re1->Text(), QStringLiteral("\r\n"));
        QCOMPARE(Form1->re1->Font().family(), QStringLiteral("System"));
        QCOMPARE(Form1->re1->Font().pixelSize(), 17);
        QVERIFY(Form1->re1->Font().bold());
        QVERIFY(Form1->re1->PlainText());
    }

    void aStoredValueOfTheWrongTypeStopsTheInitialisationThere() {
        // A dword where tasm expects a string stops the initialisation at tasm. There is one
        // error, the caption stays the bare program name, Save stays enabled and the Font entry
        // after tasm is never read.
        ProgramUnderTest program(storeWith("\"tasm\"=dword:00000007\n\"Font\"=\"Courier\"\n"));
        QCOMPARE(program.dialogs().errors,
                 QStringList{QStringLiteral("Invalid data type for 'tasm'")});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon"));
        QVERIFY(Form1->item("Save1")->isEnabled());
        QCOMPARE(Settings.Font, std::string());
    }

    void storedValuesAreReadAndALongFontNameIsCut() {
        // Forty characters are stored, and only the first 31 survive as the family name.
        const QByteArray fortyCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
        ProgramUnderTest program(
            storeWith("\"tasm\"=\"/usr/bin/nasm\"\n\"Font\"=\"" + fortyCharacters + "\"\n"));
        QCOMPARE(Settings.tasm, std::string("/usr/bin/nasm"));
        QCOMPARE(Form1->re1->Font().family(), QString::fromLatin1(fortyCharacters.left(31)));
        QCOMPARE(Form1->re1->Font().pixelSize(), 17);
        QVERIFY(Form1->re1->Font().bold());
    }

    void typingOneCharacterEnablesSaveAndUndo() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("a"));
        QVERIFY(Form1->item("Save1")->isEnabled());
        QVERIFY(Form1->item("Undo1")->isEnabled());
        QCOMPARE(Form1->re1->Text(), QStringLiteral("a\r\n"));
    }

    // While their items are disabled, Ctrl+Z and Ctrl+S neither undo, nor ask for a file, nor type
    // into the text. Once Undo is enabled again, one Ctrl+Z removes all of "abc".
    void disabledUndoAndSaveTakeTheirKeysAndDoNothing() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("abc"));
        Form1->item("Undo1")->setEnabled(false);
        Form1->item("Save1")->setEnabled(false);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Form1->re1->Text(), QStringLiteral("abc\r\n"));
        QVERIFY(program.dialogs().fileQuestions.empty());
        Form1->item("Undo1")->setEnabled(true);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form1->re1->Text(), QStringLiteral("\r\n"));
    }

    // Ctrl+C pressed in another window still copies the editor's selection, so the main menu's
    // shortcut is not tied to the editor having focus.
    void theMainMenusCopyActsFromAnotherWindow() {
        ProgramUnderTest program;
        Form1->re1->SetText(QStringLiteral("copy me"));
        Form1->re1->SelectAll();
        QApplication::clipboard()->clear();
        QLineEdit other;
        other.show();
        other.setFocus();
        QTest::keyClick(&other, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("copy me"));
    }

    void theEditorKeepsItsSizeInTheNormalStateAndFollowsAMaximisedWindow() {
        ProgramUnderTest program;
        Form1->resize(700, 500);
        QTest::qWait(0);
        QCOMPARE(Form1->re1->widget()->size(), QSize(537, 329));
        // This test runs on an 800 x 600 screen, which a maximised window fills.
        Form1->showMaximized();
        QTRY_COMPARE(Form1->frameGeometry().size(), QSize(800, 600));
        // Maximised, the editor fills 788 x 552 from the client origin, and it goes back to 537 x
        // 329 in the normal state.
        QTRY_COMPARE(Form1->re1->widget()->size(), QSize(788, 552));
        QCOMPARE(Form1->re1->widget()->pos(), QPoint(0, 0));
        Form1->showNormal();
        QTRY_COMPARE(Form1->re1->widget()->size(), QSize(537, 329));
    }

    void wordWrapsFirstUseOnlyChecksTheItem() {
        ProgramUnderTest program;
        // Word wrap is on from the start while the menu item is unchecked. The first Ctrl+W only
        // checks the item, and the second turns both off.
        QVERIFY(Form1->re1->WordWrap());
        QTest::keyClick(Form1->re1->widget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(Form1->item("WordWrap1")->isChecked());
        QVERIFY(Form1->re1->WordWrap());
        QTest::keyClick(Form1->re1->widget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!Form1->item("WordWrap1")->isChecked());
        QVERIFY(!Form1->re1->WordWrap());
    }

    void exitClosesTheMainWindow() {
        ProgramUnderTest program;
        QTest::keyClick(Form1->re1->widget(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!Form1->isVisible());
    }

    // With no compiler path stored, compiling leaves the text as it was, shows no unexpected
    // dialog and starts no process.
    void compileWithNoCompilerStoredDoesNothing() {
        ProgramUnderTest program;
        Form1->item("C1")->setEnabled(true);
        const QString before = Form1->re1->Text();
        Form1->item("compil")->trigger();
        QCOMPARE(Form1->re1->Text(), before);
        QVERIFY(program.dialogs().unexpected.isEmpty());
        QVERIFY(program.shell().starts.empty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
