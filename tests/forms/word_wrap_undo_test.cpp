// WordWrap re-creates the editor, which loses its undo history, only when wrapping
// really changes.
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"

#include <QTest>
#include <QTextDocument>

using quillon::test::ProgramUnderTest;

// Drives Ctrl+W in both editors and SetWordWrap on a bare editor, using the document's undo
// availability to tell whether the editor was re-created.
class WordWrapUndoTest : public QObject {
    Q_OBJECT

private slots:
    // The main editor starts wrapped with the item unticked: the first use only ticks it.
    void theFirstUseInTheMainWindowKeepsTheTypingUndoable() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("hello"));
        QVERIFY(Form1->re1->Text().contains(QStringLiteral("hello")));
        // Ctrl+W toggles the WordWrap1 item; since the editor already wraps, only the tick changes
        // and the typing stays undoable.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(Form1->item("WordWrap1")->isChecked());
        QVERIFY(Form1->re1->WordWrap());
        QVERIFY(Form1->re1->document()->isUndoAvailable());
        // Undo removes the typed word, which proves the history survived.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!Form1->re1->Text().contains(QStringLiteral("hello")));
    }

    // The second use switches wrapping off: the history goes.
    void switchingWrappingDropsTheHistory() {
        ProgramUnderTest program;
        // The first Ctrl+W only ticks the item, so the typing after it lands in the same editor.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_W, Qt::ControlModifier);
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("hello"));
        // This use turns wrapping off, re-creating the editor; the text is kept but undo finds
        // nothing to take back.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!Form1->re1->WordWrap());
        QVERIFY(!Form1->re1->document()->isUndoAvailable());
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(Form1->re1->Text().contains(QStringLiteral("hello")));
    }

    // The composer starts unwrapped: its first use switches wrapping on and drops the history.
    void theComposersFirstUseDropsTheHistory() {
        ProgramUnderTest program;
        Form1->item("Tagloom1")->trigger();
        // The composer must be the active window before typing, or the key clicks could reach the
        // wrong editor.
        QTRY_VERIFY(htm1->isActiveWindow());
        QTest::keyClicks(htm1->re1->widget(), QStringLiteral("abc"));
        QVERIFY(htm1->re1->document()->isUndoAvailable());
        QTest::keyClick(htm1->re1->widget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(htm1->re1->WordWrap());
        QVERIFY(!htm1->re1->document()->isUndoAvailable());
    }

    void settingTheSameWrappingKeepsTheHistory() {
        // A bare editor without the program shows the rule holds inside TRichEdit itself, not only
        // through the menu item.
        quillon::TRichEdit editor;
        editor.SetWordWrap(true);
        QTest::keyClicks(editor.widget(), QStringLiteral("typed"));
        QVERIFY(editor.document()->isUndoAvailable());
        editor.SetWordWrap(true);
        QVERIFY(editor.document()->isUndoAvailable());
        // Changing from true to false drops the history; typing afterwards builds a new one, which
        // setting false again keeps.
        editor.SetWordWrap(false);
        QVERIFY(!editor.document()->isUndoAvailable());
        QTest::keyClicks(editor.widget(), QStringLiteral("more"));
        editor.SetWordWrap(false);
        QVERIFY(editor.document()->isUndoAvailable());
    }
};

QTEST_MAIN(WordWrapUndoTest)
#include "word_wrap_undo_test.moc"
