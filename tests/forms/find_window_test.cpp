// Find, replace and go to line in the real windows, driven by the keys no menu claims: Ctrl+F,
// F3, Shift+F3, Ctrl+H and Ctrl+G act on the editor of the window that has the focus, from small
// windows of their own that Escape closes.

#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "platform/dialogs/LongWork.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "platform/menus/ShortcutDispatcher.h"
#include "platform/search/FindWindow.h"
#include "platform/search/GoToLineWindow.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

using quillon::FindWindow;
using quillon::GoToLineWindow;
using quillon::TRichEdit;
using quillon::test::ProgramUnderTest;
using quillon::test::writeBytes;

namespace {

const QString source = QStringLiteral("mov eax, 1\r\nmov ebx, eax\r\nadd EAX, 2\r\nret");

// findChild searches only this form's own descendants, so a find window that belongs to another
// form is not returned; the composer test uses this to check that Form1 got none.
FindWindow* findWindowOf(const QWidget* form) {
    return form->findChild<FindWindow*>();
}

GoToLineWindow* goToLineWindowOf(const QWidget* form) {
    return form->findChild<GoToLineWindow*>();
}

// Fields, labels and buttons are found by object name, so these names must match the ones the
// windows give their widgets.
QLineEdit* field(const QWidget* window, const char* name) {
    return window->findChild<QLineEdit*>(QString::fromLatin1(name));
}

QString status(const QWidget* window) {
    return window->findChild<QLabel*>(QStringLiteral("status"))->text();
}

void click(const QWidget* window, const char* name) {
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Opens the find window of the editor's window with Ctrl+F and looks for `text`: Enter finds the
// first match after the caret.
FindWindow* findWith(TRichEdit& editor, const QString& text) {
    // The key goes to the editor widget so that the window holding the focus decides which find
    // window opens; if none opens, nothing is typed and null is returned. The field is cleared
    // first because Ctrl+F fills it from the selection, and the typed text must stand alone.
    QTest::keyClick(editor.widget(), Qt::Key_F, Qt::ControlModifier);
    FindWindow* window = findWindowOf(editor.widget()->window());
    if (window != nullptr) {
        field(window, "findText")->clear();
        QTest::keyClicks(field(window, "findText"), text);
        QTest::keyClick(field(window, "findText"), Qt::Key_Return);
    }
    return window;
}

// Where the caret is, as "line:column".
QString caretPlace(TRichEdit& editor) {
    // The text before the caret is joined with "\n", so the line is one more than its newlines and
    // the column counts from the last newline. After the first "eax" is found the caret is at 7
    // and before is "mov eax"; lastIndexOf gives -1, so the column is 7 - (-1) = 8, giving "1:8".
    const QString before =
        quillon::editorText(*editor.document(), 0, editor.textCursor().position(), "\n");
    return QStringLiteral("%1:%2")
        .arg(before.count(u'\n') + 1)
        .arg(before.size() - before.lastIndexOf(u'\n'));
}

using namespace std::chrono_literals;

// A clock for LongWork that moves 200 ms forward at every reading, so a few readings pass the half
// second after which a search shows its progress, however fast the machine is.
std::chrono::steady_clock::time_point fakeNow;
std::chrono::steady_clock::time_point fakeClock() {
    fakeNow += 200ms;
    return fakeNow;
}

// Returns the first visible progress dialog among the top-level widgets, or null while none is
// shown.
QProgressDialog* shownProgress() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(window);
            progress != nullptr && progress->isVisible()) {
            return progress;
        }
    }
    return nullptr;
}

} // namespace

class FindWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each of the five keys is checked against the editors of both windows: ShortcutDispatcher
    // must find no menu item for any of them, so the keys are left to the find and go-to-line
    // code.
    void theKeysAreNoMenuItemsKeys() {
        ProgramUnderTest program;
        for (const QKeySequence& key :
             {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F3),
              QKeySequence(Qt::SHIFT | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_H),
              QKeySequence(Qt::CTRL | Qt::Key_G)}) {
            for (QWidget* editor : {Form1->re1->widget(), htm1->re1->widget()}) {
                QVERIFY2(quillon::ShortcutDispatcher::itemFor(editor, key, nullptr) == nullptr,
                         qPrintable(key.toString()));
            }
        }
    }

    // Enter in findWith selects the first match after the caret at 0, reports "1 of 3" and leaves
    // the caret at its end, 1:8. The main window must not move or resize when the find window
    // appears.
    void ctrlFFindsAndCountsTheMatchesFromTheCaretOn() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        const QRect mainWindow = Form1->geometry();
        FindWindow* window = findWith(*Form1->re1, QStringLiteral("eax"));
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible() && window->isWindow());
        QCOMPARE(window->windowTitle(), QStringLiteral("Find"));
        QVERIFY(!field(window, "replaceText")->isVisible());
        QCOMPARE(Form1->geometry(), mainWindow);
        QCOMPARE(Form1->re1->textCursor().selectedText(), QStringLiteral("eax"));
        QCOMPARE(status(window), QStringLiteral("1 of 3"));
        QCOMPARE(caretPlace(*Form1->re1), QStringLiteral("1:8"));

        QTest::keyClick(field(window, "findText"), Qt::Key_F3);
        QCOMPARE(caretPlace(*Form1->re1), QStringLiteral("2:13"));
        QTest::keyClick(field(window, "findText"), Qt::Key_F3);
        QCOMPARE(Form1->re1->textCursor().selectedText(), QStringLiteral("EAX"));
        QCOMPARE(status(window), QStringLiteral("3 of 3"));
        // Wrapping around to the first, and back.
        QTest::keyClick(field(window, "findText"), Qt::Key_F3);
        QCOMPARE(status(window), QStringLiteral("1 of 3"));
        QTest::keyClick(field(window, "findText"), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(status(window), QStringLiteral("3 of 3"));

        // Without wrapping, the last is the last.
        window->findChild<QCheckBox*>(QStringLiteral("wrapAround"))->setChecked(false);
        click(window, "findNext");
        QCOMPARE(status(window), QStringLiteral("Cannot find \"eax\""));
        QCOMPARE(Form1->re1->textCursor().selectedText(), QStringLiteral("EAX"));

        // The options change what matches.
        window->findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(true);
        click(window, "findPrevious");
        QCOMPARE(status(window), QStringLiteral("2 of 2"));
        QCOMPARE(caretPlace(*Form1->re1), QStringLiteral("2:13"));
    }

    void escapeClosesTheWindowAndGivesTheEditorTheKeys() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        Form1->activateWindow();
        FindWindow* window = findWith(*Form1->re1, QStringLiteral("ebx"));
        QTRY_VERIFY(window->isActiveWindow());
        QTest::keyClick(field(window, "findText"), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), Form1->re1->widget());
        QCOMPARE(Form1->re1->textCursor().selectedText(), QStringLiteral("ebx"));
        // F3 goes on finding with the window closed.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Home);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_F3);
        QCOMPARE(caretPlace(*Form1->re1), QStringLiteral("2:8"));
        QVERIFY(!window->isVisible());
    }

    void ctrlFTakesTheSelectedWords() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        // Positions 4 to 7 hold "eax" in "mov eax"; Ctrl+F must put it in the field already
        // selected, so typing replaces it.
        QTextCursor cursor(Form1->re1->document());
        cursor.setPosition(4);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        Form1->re1->setTextCursor(cursor);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(field(findWindowOf(Form1), "findText")->text(), QStringLiteral("eax"));
        QCOMPARE(field(findWindowOf(Form1), "findText")->selectedText(), QStringLiteral("eax"));
    }

    // The editing keys of the window's fields act on the fields: no menu item takes them there.
    void theFieldsKeepTheirEditingKeys() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        // Save1 is disabled first so that, together with the editor's unchanged text, its staying
        // off at the end shows the keys did nothing in the main window.
        Form1->item("Save1")->setEnabled(false);
        QApplication::clipboard()->setText(QStringLiteral("ebx"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_F, Qt::ControlModifier);
        QLineEdit* text = field(findWindowOf(Form1), "findText");
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text->text(), QStringLiteral("ebx"));
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(text->text(), QString());
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text->text(), QStringLiteral("ebx"));
        QCOMPARE(Form1->re1->Text(), source);
        QVERIFY(!Form1->item("Save1")->isEnabled());
    }

    void theMatchesInViewAreMarkedWhileTheWindowIsOpen() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        FindWindow* window = findWith(*Form1->re1, QStringLiteral("eax"));
        // QTRY_COMPARE waits for the marks to settle after each change: three for "eax", then one
        // once Backspace and "x, 1" have made the text "eax, 1", and none after close.
        QTRY_COMPARE(Form1->re1->extraSelections().size(), 3);
        QTest::keyClick(field(window, "findText"), Qt::Key_Backspace);
        QTest::keyClicks(field(window, "findText"), QStringLiteral("x, 1"));
        QTRY_COMPARE(Form1->re1->extraSelections().size(), 1);
        QCOMPARE(Form1->re1->extraSelections().front().cursor.selectedText(),
                 QStringLiteral("eax, 1"));
        window->close();
        QTRY_COMPARE(Form1->re1->extraSelections().size(), 0);
    }

    void replaceReplacesTheMatchSelectedAndFindsTheNext() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_H, Qt::ControlModifier);
        FindWindow* window = findWindowOf(Form1);
        QCOMPARE(window->windowTitle(), QStringLiteral("Replace"));
        QTest::keyClicks(field(window, "findText"), QStringLiteral("eax"));
        QTest::keyClicks(field(window, "replaceText"), QStringLiteral("rcx"));
        click(window, "replace"); // nothing selected yet: finds the first
        QCOMPARE(Form1->re1->Text(), source);
        click(window, "replace");
        click(window, "replace");
        QCOMPARE(Form1->re1->Text(),
                 QStringLiteral("mov rcx, 1\r\nmov ebx, rcx\r\nadd EAX, 2\r\nret"));
        QCOMPARE(Form1->re1->textCursor().selectedText(), QStringLiteral("EAX"));
        QVERIFY(Form1->item("Save1")->isEnabled());
    }

    // Replace all is one step that Edit → Undo (Ctrl+Z) takes back.
    void replaceAllIsUndoneByOneUndo() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_H, Qt::ControlModifier);
        FindWindow* window = findWindowOf(Form1);
        // With regular expressions on, the pattern matches the first three lines up to the comma
        // and space, and "\2 = \1 " swaps the two words: "mov eax, 1" becomes "eax = mov 1". "ret"
        // has no comma and stays as it is.
        QTest::keyClicks(field(window, "findText"), QStringLiteral("(\\w+) (\\w+), "));
        QTest::keyClicks(field(window, "replaceText"), QStringLiteral("\\2 = \\1 "));
        window->findChild<QCheckBox*>(QStringLiteral("regularExpression"))->setChecked(true);
        click(window, "replaceAll");
        QCOMPARE(status(window), QStringLiteral("3 replaced"));
        QCOMPARE(Form1->re1->Text(),
                 QStringLiteral("eax = mov 1\r\nebx = mov eax\r\nEAX = add 2\r\nret"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form1->re1->Text(), source);
    }

    void aRegularExpressionThatCannotBeUsedSaysWhy() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        // The pattern is typed before the option is switched on, so switching it on alone must put
        // the error in the status; Find next must then select nothing.
        FindWindow* window = findWith(*Form1->re1, QStringLiteral("(eax"));
        window->findChild<QCheckBox*>(QStringLiteral("regularExpression"))->setChecked(true);
        QVERIFY(status(window).contains(QStringLiteral("at character 5")));
        click(window, "findNext");
        QVERIFY(!Form1->re1->textCursor().hasSelection());
    }

    // In the composer the keys act on the composer's editor, from a find window of its own.
    void inTheComposerTheKeysActOnItsOwnEditor() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        // Tagloom1 opens the composer window htm1, whose editor is given its own text with a
        // single "eax".
        Form1->item("Tagloom1")->trigger();
        QVERIFY(htm1->isVisible());
        htm1->re1->SetText(QStringLiteral("<P>eax</P>"));
        FindWindow* window = findWith(*htm1->re1, QStringLiteral("eax"));
        QVERIFY(window != nullptr);
        QCOMPARE(window->parentWidget(), htm1);
        QCOMPARE(htm1->re1->textCursor().selectedText(), QStringLiteral("eax"));
        QVERIFY(!Form1->re1->textCursor().hasSelection());
        QCOMPARE(status(window), QStringLiteral("1 of 1"));
        QVERIFY(findWindowOf(Form1) == nullptr);
        // A key from a button of the composer acts on it too.
        QTest::keyClick(htm1->button("Button1"), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(goToLineWindowOf(htm1) != nullptr && goToLineWindowOf(htm1)->isVisible());
    }

    void ctrlGTakesTheCaretToALineAndColumn() {
        ProgramUnderTest program;
        Form1->re1->SetText(source);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_G, Qt::ControlModifier);
        GoToLineWindow* window = goToLineWindowOf(Form1);
        QVERIFY(window != nullptr && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Go to line"));
        // The window opens showing where the caret is, with the line number selected so that
        // typing replaces it.
        QCOMPARE(status(window), QStringLiteral("Line 1 of 4, column 1"));
        QCOMPARE(field(window, "line")->selectedText(), QStringLiteral("1"));

        QTest::keyClicks(field(window, "line"), QStringLiteral("2:5"));
        QTest::keyClick(field(window, "line"), Qt::Key_Return);
        QVERIFY(!window->isVisible());
        QCOMPARE(caretPlace(*Form1->re1), QStringLiteral("2:5"));

        QTest::keyClick(Form1->re1->widget(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(status(window), QStringLiteral("Line 2 of 4, column 5"));
        for (const QString& typed :
             {QStringLiteral("0"), QStringLiteral("2:"), QStringLiteral("x")}) {
            field(window, "line")->setText(typed);
            QTest::keyClick(field(window, "line"), Qt::Key_Return);
            QVERIFY(window->isVisible());
            QCOMPARE(status(window), QStringLiteral("Type a line from 1 to 4, or line:column"));
        }
        field(window, "line")->setText(QStringLiteral("9"));
        QTest::keyClick(field(window, "line"), Qt::Key_Return);
        QCOMPARE(status(window), QStringLiteral("There is no line 9: the last is 4"));
        // A line alone is its start; a column past the end of its line is the end.
        field(window, "line")->setText(QStringLiteral("4"));
        QTest::keyClick(field(window, "line"), Qt::Key_Return);
        QCOMPARE(caretPlace(*Form1->re1), QStringLiteral("4:1"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_G, Qt::ControlModifier);
        field(window, "line")->setText(QStringLiteral(" 3 : 99 "));
        QTest::keyClick(field(window, "line"), Qt::Key_Return);
        QCOMPARE(caretPlace(*Form1->re1), QStringLiteral("3:11"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_G, Qt::ControlModifier);
        QTest::keyClick(field(window, "line"), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(caretPlace(*Form1->re1), QStringLiteral("3:11"));
    }

    void goToLineCountsTheLinesOfABigFile() {
        ProgramUnderTest program;
        QByteArray bytes;
        for (int line = 1; bytes.size() < (2 << 20); ++line) {
            bytes += "line " + QByteArray::number(line) + "\r\n";
        }
        const QString name = program.scratch(QStringLiteral("big.txt"));
        QVERIFY(writeBytes(name, bytes));
        QVERIFY(Form1->re1->Lines().LoadFromFile(name));
        QVERIFY(quillon::linesAreGrouped(*Form1->re1->document()));
        // Counting '\n' and adding one includes that last empty line.
        const int lines = int(bytes.count('\n')) + 1;
        QTest::keyClick(Form1->re1->widget(), Qt::Key_G, Qt::ControlModifier);
        GoToLineWindow* window = goToLineWindowOf(Form1);
        QCOMPARE(status(window), QStringLiteral("Line 1 of %1, column 1").arg(lines));
        field(window, "line")->setText(QStringLiteral("123456:4"));
        QTest::keyClick(field(window, "line"), Qt::Key_Return);
        const int caret = Form1->re1->textCursor().position();
        QCOMPARE(quillon::editorText(*Form1->re1->document(), caret, caret + 9, "\n"),
                 QStringLiteral("e 123456\n"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(status(window), QStringLiteral("Line 123456 of %1, column 4").arg(lines));
    }

    // A search that takes more than half a second shows its progress, and Cancel stops it.
    void aLongSearchShowsItsProgressAndCanBeStopped() {
        ProgramUnderTest program;
        QByteArray bytes;
        // Every repeated line lacks "last", which comes only at the very end, so the search has to
        // go through all 2 MiB.
        while (bytes.size() < (2 << 20)) {
            bytes += "mov eax, ebx\r\n";
        }
        const QString name = program.scratch(QStringLiteral("big.txt"));
        QVERIFY(writeBytes(name, bytes + "last"));
        QVERIFY(Form1->re1->Lines().LoadFromFile(name));
        // installClock returns the clock it replaces, and that clock is put back right after the
        // search.
        const auto previous = quillon::LongWork::installClock(&fakeClock);
        bool pressed = false;
        // A zero-interval timer fires whenever the event loop runs, including while the search is
        // busy. Once a progress dialog is shown, it clicks the dialog's push button and records
        // the press.
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (QProgressDialog* progress = shownProgress()) {
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                pressed = true;
            }
        });
        press.start(0);
        FindWindow* window = findWith(*Form1->re1, QStringLiteral("last"));
        quillon::LongWork::installClock(previous);
        QVERIFY(pressed);
        QCOMPARE(status(window), QStringLiteral("The search was stopped"));
        // Because the search stopped before the end, "last" was never reached and nothing is
        // selected.
        QVERIFY(!Form1->re1->textCursor().hasSelection());
    }
};

QTEST_MAIN(FindWindowTest)
#include "find_window_test.moc"
