/*
 * Drives the help window Form2 through the running program. F1 in the main editor shows it
 * modally, its OK button and its close box end the modal loop with different results, and its memo
 * keeps fixed text. Each test builds a ProgramUnderTest first. It then acts through zero-delay
 * timers queued with QTimer::singleShot, because a modal loop blocks the calling code and a timer
 * queued before the call runs inside that loop. Checks written after the call run only once the
 * loop has ended.
 */
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using quillon::test::ProgramUnderTest;

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void f1ShowsTheHelpModallyUntilOk() {
        ProgramUnderTest program;
        QTRY_VERIFY(Form1->isActiveWindow());
        bool sawModal = false;
        // This timer fires inside the modal loop that F1 starts, so it can look at the help window
        // while it is up and then close it with OK. The F1 click below returns only after OK ends
        // that loop.
        QTimer::singleShot(0, [&] {
            sawModal = Form2->isVisible() && Form2->isModal();
            // Typing into the main window goes nowhere while the help is shown.
            QTest::keyClick(Form1->windowHandle(), Qt::Key_X);
            QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
        });
        QTest::keyClick(Form1->re1->widget(), Qt::Key_F1);
        QVERIFY(sawModal);
        QVERIFY(!Form2->isVisible());
        // The X typed while the help was modal did not reach the editor, which still holds only
        // its single line break.
        QCOMPARE(Form1->re1->Text(), QStringLiteral("\r\n"));

        // Once the help is closed, the same key reaches the editor and lands before the line
        // break, giving "x\r\n".
        QTest::keyClick(Form1->windowHandle(), Qt::Key_X);
        QCOMPARE(Form1->re1->Text(), QStringLiteral("x\r\n"));
    }

    void okEndsTheModalLoopWithOkAndTheCloseBoxWithCancel() {
        ProgramUnderTest program;
        // Each ShowModal call blocks until the queued click or close runs inside its loop. OK
        // yields ModalResult::Ok and closing the window yields Cancel.
        QTimer::singleShot(0, [] { QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton); });
        QCOMPARE(Form2->ShowModal(), quillon::ModalResult::Ok);
        QTimer::singleShot(0, [] { Form2->close(); });
        QCOMPARE(Form2->ShowModal(), quillon::ModalResult::Cancel);
    }

    void theTextIsFixedAndCannotBeEdited() {
        ProgramUnderTest program;
        const QString expected =
            "This is a small multipurpose editor.It supports (for now) theese extensions:\n"
            "         --RTF(Rich Text files)\n"
            "         --TXT(text files)\n"
            "         --ASM(asembler files)\n"
            "         --PAS(Pascal files)\n"
            "         --BAS(Old BASIC files)\n"
            "         --C(C DOS files)\n"
            "         --HTML(Web pages)\n"
            "The commands from the menu are standard(Open, Save , New, Copy , Paste  etc.)\n"
            "\n" +
            QStringLiteral("Quillon for Qt, 2026.");
        QCOMPARE(Form2->Memo1->toPlainText(), expected);

        // Typing, Backspace and a Ctrl+V paste are all tried while the help is shown through
        // About1. The memo text compared afterwards must be the same.
        QTimer::singleShot(0, [&] {
            Form2->Memo1->setFocus();
            QTest::keyClicks(Form2->Memo1, QStringLiteral("typed"));
            QTest::keyClick(Form2->Memo1, Qt::Key_Backspace);
            QTest::keyClick(Form2->Memo1, Qt::Key_V, Qt::ControlModifier);
            QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
        });
        Form1->item("About1")->trigger();
        QCOMPARE(Form2->Memo1->toPlainText(), expected);
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Quillon Help"));
        QCOMPARE(Form2->size(), QSize(401, 185));
        // The button is centred across the 401-pixel width: (401 - 75) / 2 = 163.
        QCOMPARE(Form2->BitBtn1->geometry(), QRect(163, 152, 75, 25));
        QVERIFY(program.dialogs().errors.isEmpty());
    }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
