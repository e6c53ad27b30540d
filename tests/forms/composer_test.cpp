/*
 * Covers the composer window itself: how Form1's Tagloom1 item shows it and how it takes text
 * handed over through HandOverText and HandOverPending. It also covers its editing keys, its
 * 90-character typing limit, word wrap, and Open, Save and Save As. The hand-over globals are
 * shared state: a test sets the text and raises the flag, and the composer's next activation takes
 * the text and clears the flag. Modal runs send their keys from a zero-delay timer so that the
 * keys are handled inside ShowModal's loop. Files go to the program's scratch directory and are
 * read back with fileText.
 */
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "forms/htmop3.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using quillon::test::ProgramUnderTest;

namespace {

// The same filter as in the snippet tests. Both od1 and sd1 must hold it once the composer has
// been shown.
const QString htmlFilter = QStringLiteral("HTML (*.html)|*.html| All files (*.*)|*.*");

// Tools → Tagloom of the main window, then waits until the composer has the keyboard.
void showComposerFromTools() {
    Form1->item("Tagloom1")->trigger();
    QTRY_VERIFY(htm1->isActiveWindow());
}

void activateMainWindow() {
    Form1->activateWindow();
    // Activating Form1 first makes the composer's next activation a fresh one, which is when a
    // pending hand-over is taken.
    QTRY_VERIFY(Form1->isActiveWindow());
}

void typeIntoComposer(const QString& text) {
    QTest::keyClick(htm1->re1->widget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(htm1->re1->widget(), text);
}

QByteArray fileText(const QString& name) {
    QFile file(name);
    // A file that cannot be opened reads as "<missing>", so a comparison fails with a readable
    // value rather than an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class ComposerTest : public QObject {
    Q_OBJECT

private slots:
    void toolsShowsAnEmptyComposerReadyForHtml() {
        ProgramUnderTest program;
        QVERIFY(!htm1->isVisible());
        // od1 has no filter before the first show, so the filter checks below show that showing
        // the composer sets it.
        QVERIFY(htm1->od1.Filter.isEmpty());
        showComposerFromTools();
        QCOMPARE(htm1->windowTitle(), QStringLiteral("Tagloom"));
        QCOMPARE(htm1->pos(), QPoint(214, 144));
        QCOMPARE(htm1->re1->Text(), QString());
        QCOMPARE(htm1->re1->widget()->geometry(), QRect(0, 32, 793, 497));
        QVERIFY(htm1->re1->PlainText());
        QVERIFY(!htm1->re1->WordWrap());
        QVERIFY(!htm1->item("N15")->isChecked());
        QVERIFY(htm1->re1->Font().bold());
        QCOMPARE(htm1->re1->Font().pixelSize(), 19);
        // QFontInfo reports the font actually resolved, not the one requested.
        QCOMPARE(QFontInfo(htm1->re1->Font()).fixedPitch(), true);
        // With empty text, N4 and Undo1 start disabled; the hand-over test shows them enabled once
        // text arrives.
        QVERIFY(!htm1->item("N4")->isEnabled());
        QVERIFY(!htm1->item("Undo1")->isEnabled());
        QCOMPARE(htm1->od1.Filter, htmlFilter);
        QCOMPARE(htm1->sd1.Filter, htmlFilter);
        QVERIFY(htm1->sd1.OverwritePrompt);
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void aHandOverIsTakenOnceAndTheComposersOwnWorkSurvivesSwitchingWindows() {
        ProgramUnderTest program;
        // Only the raised flag makes the composer take the text. It clears the flag on taking it,
        // so the same text is not taken twice.
        HandOverText = QStringLiteral("<html>\r\n");
        HandOverPending = true;
        showComposerFromTools();
        QCOMPARE(htm1->re1->Text(), QStringLiteral("<html>\r\n"));
        QVERIFY(!HandOverPending);
        QVERIFY(htm1->item("N4")->isEnabled());
        QVERIFY(htm1->item("Undo1")->isEnabled());

        // The composer's own typing survives leaving and reopening it, because no hand-over is
        // pending.
        typeIntoComposer(QStringLiteral("<body>"));
        activateMainWindow();
        showComposerFromTools();
        QCOMPARE(htm1->re1->Text(), QStringLiteral("<html>\r\n<body>"));

        // Declined: Open empties the text and hands nothing over.
        HandOverText.clear();
        activateMainWindow();
        htm1->activateWindow();
        QTRY_VERIFY(htm1->isActiveWindow());
        // With the flag still false, clearing HandOverText has no effect on the composer.
        QCOMPARE(htm1->re1->Text(), QStringLiteral("<html>\r\n<body>"));

        // Handed over while the composer stays open: the next activation takes it.
        activateMainWindow();
        // Setting both globals while the composer stays open is enough: a plain activation
        // replaces the text, the typed work included, and clears the flag.
        HandOverText = QStringLiteral("<p align=>\r\n");
        HandOverPending = true;
        htm1->activateWindow();
        QTRY_VERIFY(htm1->isActiveWindow());
        QCOMPARE(htm1->re1->Text(), QStringLiteral("<p align=>\r\n"));
        QVERIFY(!HandOverPending);
    }

    void theModalComposerTakesTheHandOverAndCutsWithCtrlXItself() {
        ProgramUnderTest program;
        // The clipboard is cleared and the main editor is given a selection. A Ctrl+X that went to
        // the main window would show in either.
        QApplication::clipboard()->clear();
        Form1->re1->SetText(QStringLiteral("main text"));
        Form1->re1->SelectAll();
        HandOverText = QStringLiteral("<html>\r\n");
        HandOverPending = true;
        bool activated = false;
        QString textOnArrival;
        QString textAfterCut;
        // ShowModal runs its own loop, so the keys are sent from a timer that fires inside it.
        // Alt+F4 closes the composer and ends the loop.
        QTimer::singleShot(0, htm1, [&] {
            activated = QTest::qWaitFor([] { return htm1->isActiveWindow(); });
            textOnArrival = htm1->re1->Text();
            QTest::keyClick(htm1->re1->widget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(htm1->re1->widget(), Qt::Key_X, Qt::ControlModifier);
            textAfterCut = htm1->re1->Text();
            QTest::keyClick(htm1->re1->widget(), Qt::Key_F4, Qt::AltModifier);
        });
        htm1->ShowModal();
        QVERIFY(!htm1->isVisible());
        QVERIFY(activated);
        QCOMPARE(textOnArrival, QStringLiteral("<html>\r\n"));
        QCOMPARE(textAfterCut, QString());
        // The clipboard gets "<html>\n", with LF, although the editor held CRLF.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("<html>\n"));
        QCOMPARE(Form1->re1->Text(), QStringLiteral("main text"));
    }

    // Ctrl+X is no item of the composer's menus, yet it never reaches the main window's Cut.
    void theModelessComposerCutsInItsOwnEditorWithCtrlXAndShiftCtrlC() {
        ProgramUnderTest program;
        QApplication::clipboard()->clear();
        Form1->re1->SetText(QStringLiteral("main text"));
        Form1->re1->SelectAll();
        showComposerFromTools();
        typeIntoComposer(QStringLiteral("<br>"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(htm1->re1->Text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("<br>"));
        QCOMPARE(Form1->re1->Text(), QStringLiteral("main text"));

        typeIntoComposer(QStringLiteral("<hr>"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_A, Qt::ControlModifier);
        // Shift+Ctrl+C cuts rather than copies: the editor ends empty.
        QTest::keyClick(htm1->re1->widget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(htm1->re1->Text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("<hr>"));
        QCOMPARE(Form1->re1->Text(), QStringLiteral("main text"));
    }

    void typingAndPastingStopAt90CharactersButProgramTextIsWhole() {
        ProgramUnderTest program;
        // 120 characters, above the typing limit of 90, come in whole through the hand-over, but
        // typing one more is refused.
        const QString longPage = QString(120, u'x');
        HandOverText = longPage;
        HandOverPending = true;
        showComposerFromTools();
        QCOMPARE(htm1->re1->Text(), longPage);
        QTest::keyClicks(htm1->re1->widget(), QStringLiteral("y"));
        QCOMPARE(htm1->re1->Text(), longPage);

        // After Ctrl+N empties the text, 100 typed characters stop at 90, and a paste at the limit
        // adds nothing.
        QTest::keyClick(htm1->re1->widget(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClicks(htm1->re1->widget(), QString(100, u'a'));
        QCOMPARE(htm1->re1->Text(), QString(90, u'a'));
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(htm1->re1->Text(), QString(90, u'a'));
    }

    void delDeletesTheSelectionOnly() {
        ProgramUnderTest program;
        showComposerFromTools();
        typeIntoComposer(QStringLiteral("abc"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Home);
        // Delete with no selection removes nothing. Right then Shift+Right selects b, which Delete
        // removes, leaving "ac".
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Delete);
        QCOMPARE(htm1->re1->Text(), QStringLiteral("abc"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Right);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Delete);
        QCOMPARE(htm1->re1->Text(), QStringLiteral("ac"));
    }

    void editCommandsActOnTheComposersEditor() {
        ProgramUnderTest program;
        QApplication::clipboard()->clear();
        showComposerFromTools();
        typeIntoComposer(QStringLiteral("ab"));
        // One Ctrl+Z takes back both typed characters.
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(htm1->re1->Text(), QString());
        typeIntoComposer(QStringLiteral("ab"));
        // Shift+Left selects the last b. Copying, pressing End and pasting adds it once more: ab +
        // b = abb.
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_End);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(htm1->re1->Text(), QStringLiteral("abb"));
    }

    void wordWrapStartsOffAndItsFirstUseSwitchesItOn() {
        ProgramUnderTest program;
        showComposerFromTools();
        // Ctrl+W toggles wrap, and N15's check mark follows each press.
        QTest::keyClick(htm1->re1->widget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(htm1->re1->WordWrap());
        QVERIFY(htm1->item("N15")->isChecked());
        QTest::keyClick(htm1->re1->widget(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!htm1->re1->WordWrap());
        QVERIFY(!htm1->item("N15")->isChecked());
    }

    void aboutShowsItsMessageAndOptionsShowsTheOptionsWindow() {
        ProgramUnderTest program;
        showComposerFromTools();
        QTest::keyClick(htm1->re1->widget(), Qt::Key_F1);
        QCOMPARE(program.dialogs().messages, QStringList{QStringLiteral("Small HTML editor")});
        htm1->item("N10")->trigger();
        QTRY_VERIFY(Form3->isVisible());
    }

    void newEmptiesTheTextAndNamesItUntitled() {
        ProgramUnderTest program;
        showComposerFromTools();
        typeIntoComposer(QStringLiteral("<html>"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(htm1->re1->Text(), QString());
        QCOMPARE(htm1->windowTitle(), QStringLiteral("Tagloom - Untitled"));
    }

    void saveAsAddsHtmlEvenTwiceToTheSameName() {
        ProgramUnderTest program;
        showComposerFromTools();
        typeIntoComposer(QStringLiteral("<html>"));
        // The bare name index gets .html added. Choosing index again rewrites index.html rather
        // than creating index.html.html. sd1 keeps the bare name, while the caption shows the
        // written one.
        const QString index = program.scratch(QStringLiteral("index"));
        const QString written = index + QStringLiteral(".html");
        program.dialogs().willChooseFile(index, 1);
        htm1->item("SaveAs1")->trigger();
        QCOMPARE(fileText(written), QByteArray("<html>"));
        QCOMPARE(htm1->windowTitle(), QStringLiteral("Tagloom - ") + written);
        QCOMPARE(htm1->sd1.FileName, index);
        const auto& request = program.dialogs().fileQuestions.at(0);
        QVERIFY(request.save);
        QCOMPARE(request.request.filter, htmlFilter);
        QVERIFY(request.request.confirmOverwrite);

        typeIntoComposer(QStringLiteral("!"));
        program.dialogs().willChooseFile(index, 1);
        htm1->item("SaveAs1")->trigger();
        QCOMPARE(fileText(written), QByteArray("<html>!"));
        QVERIFY(!QFile::exists(written + QStringLiteral(".html")));
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void saveWritesTheNameAsEnteredUntilTheOpenDialogHoldsOne() {
        ProgramUnderTest program;
        showComposerFromTools();
        typeIntoComposer(QStringLiteral("<p align=>"));
        // Before any Open, Save writes to the name exactly as chosen (page.htm) and leaves the
        // caption unchanged.
        const QString page = program.scratch(QStringLiteral("page.htm"));
        program.dialogs().willChooseFile(page, 1);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileText(page), QByteArray("<p align=>"));
        QCOMPARE(htm1->windowTitle(), QStringLiteral("Tagloom"));

        const QString opened = program.scratch(QStringLiteral("old.html"));
        QFile file(opened);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<b>\r\n");
        file.close();
        program.dialogs().willChooseFile(opened, 1);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
        // Once Open has filled the open dialog's name, Save adds .html, writing the opened text to
        // page.htm.html.
        program.dialogs().willChooseFile(page, 1);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileText(page + QStringLiteral(".html")), QByteArray("<b>\r\n"));
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }

    void aPageOpenedWithLfBreaksIsSavedWithCrLf() {
        ProgramUnderTest program;
        showComposerFromTools();
        const QString opened = program.scratch(QStringLiteral("unix.html"));
        QFile file(opened);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // LF breaks become CRLF on save: the two lines gain one CR byte each.
        file.write("<P>\n<HR>\n");
        file.close();
        program.dialogs().willChooseFile(opened, 1);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
        const QString page = program.scratch(QStringLiteral("page"));
        program.dialogs().willChooseFile(page, 1);
        htm1->item("SaveAs1")->trigger();
        QCOMPARE(fileText(page + QStringLiteral(".html")), QByteArray("<P>\r\n<HR>\r\n"));
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }

    void openLoadsWholeTextAndNamesTheWindowAFailingOpenChangesNothing() {
        ProgramUnderTest program;
        showComposerFromTools();
        const QString name = program.scratch(QStringLiteral("long.html"));
        // A 150-character line, beyond the typing limit, loads whole.
        const QByteArray longPage = "<html>\r\n" + QByteArray(150, 'x') + "\r\n</html>\r\n";
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(longPage);
        file.close();
        program.dialogs().willChooseFile(name, 1);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(htm1->re1->Text(), QString::fromLatin1(longPage));
        QCOMPARE(htm1->windowTitle(), QStringLiteral("Tagloom - ") + name);
        QCOMPARE(program.dialogs().fileQuestions.at(0).request.filter, htmlFilter);

        const QString missing = program.scratch(QStringLiteral("missing.html"));
        program.dialogs().willChooseFile(missing, 1);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
        // A missing file gives one error that names it, followed by a full stop. The caption keeps
        // the previous name.
        QCOMPARE(program.dialogs().errors,
                 QStringList{QStringLiteral("Cannot open file ") + missing + u'.'});
        QCOMPARE(htm1->windowTitle(), QStringLiteral("Tagloom - ") + name);
    }

    void cancelledFileDialogsEndTheirCommand() {
        ProgramUnderTest program;
        showComposerFromTools();
        typeIntoComposer(QStringLiteral("<html>"));
        const QString first = program.scratch(QStringLiteral("first"));
        program.dialogs().willChooseFile(first, 1);
        htm1->item("SaveAs1")->trigger();
        // Removing first.html empties the scratch directory, so the listing below shows that no
        // cancelled command wrote a file.
        QVERIFY(QFile::remove(first + QStringLiteral(".html")));
        const QString caption = htm1->windowTitle();

        program.dialogs().willCancelFile();
        htm1->item("SaveAs1")->trigger();
        program.dialogs().willCancelFile();
        QTest::keyClick(htm1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        program.dialogs().willCancelFile();
        QTest::keyClick(htm1->re1->widget(), Qt::Key_O, Qt::ControlModifier);

        // Four questions were asked: the first Save As and the three cancelled commands. The text
        // and the caption are unchanged.
        QCOMPARE(program.dialogs().fileQuestions.size(), std::size_t{4});
        QCOMPARE(QDir(program.scratch(QString())).entryList(QDir::Files), QStringList());
        QCOMPARE(htm1->re1->Text(), QStringLiteral("<html>"));
        QCOMPARE(htm1->windowTitle(), caption);
        QVERIFY(program.dialogs().errors.isEmpty());
    }
};

QTEST_MAIN(ComposerTest)
#include "composer_test.moc"
