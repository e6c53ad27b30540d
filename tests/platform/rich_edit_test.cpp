/*
 * Qt Test suite for TRichEdit's plain editing behaviour, with a fresh Application and a shown
 * editor built by init for each test and destroyed by cleanup. The tests cover how line breaks
 * read back as CR LF, when change notifications fire, how the maximum length limits typing and
 * pasting but not text the program sets, and how Lines().Add appends without touching the
 * selection or the undo history. They also check that switching word wrap drops undo and that Tab
 * inserts nothing.
 */
#include "platform/application/Application.h"
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <optional>

using namespace quillon;

class RichEditTest : public QObject {
    Q_OBJECT

private slots:
    // The application is built before the editor, and cleanup destroys them in the reverse order,
    // so the editor never outlives it; showing the widget lets the simulated key clicks reach it.
    void init() {
        application.emplace();
        editor.emplace();
        editor->widget()->show();
    }

    void cleanup() {
        // Editor first, then application: the reverse of the order init builds them in.
        editor.reset();
        application.reset();
    }

    // A lone CR, a lone LF and a CR LF each count as one break, so the four pieces make four
    // blocks and Text joins them with three CR LF pairs; a bare CR LF gives two empty blocks and
    // reads back unchanged.
    void textSeparatesLinesWithCrLf() {
        editor->SetText(QStringLiteral("one\rtwo\nthree\r\nfour"));
        QCOMPARE(editor->Text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
        QCOMPARE(editor->document()->blockCount(), 4);
        editor->SetText(QStringLiteral("\r\n"));
        QCOMPARE(editor->document()->blockCount(), 2);
        QCOMPARE(editor->Text(), QStringLiteral("\r\n"));
    }

    void settingTheSameTextRaisesNoChange() {
        editor->SetText(QStringLiteral("abc\r\n"));
        int changes = 0;
        // The handler is registered after the first SetText, so that call stays out of the count.
        editor->OnChange(editor->widget(), [&changes] { ++changes; });
        // Identical text raises nothing, while different text and a typed key each raise at least
        // one change.
        editor->SetText(QStringLiteral("abc\r\n"));
        QCOMPARE(changes, 0);
        editor->SetText(QStringLiteral("abd\r\n"));
        QVERIFY(changes > 0);
        const auto afterSet = changes;
        QTest::keyClicks(editor->widget(), QStringLiteral("x"));
        QVERIFY(changes > afterSet);
    }

    void typingAndPastingStopAtTheMaximumLength() {
        editor->SetMaxLength(5);
        // Only the first five of the eight letters are kept, and Return then adds nothing to the
        // full text.
        QTest::keyClicks(editor->widget(), QStringLiteral("abcdefgh"));
        QCOMPARE(editor->Text(), QStringLiteral("abcde"));
        QTest::keyClick(editor->widget(), Qt::Key_Return);
        QCOMPARE(editor->Text(), QStringLiteral("abcde"));

        editor->SetText(QStringLiteral("ab"));
        editor->moveCursor(QTextCursor::End);
        // Pasting six characters after "ab" keeps only three, filling the text to exactly five.
        QApplication::clipboard()->setText(QStringLiteral("123456"));
        editor->PasteFromClipboard();
        QCOMPARE(editor->Text(), QStringLiteral("ab123"));

        // Replacing a selection makes room for what replaces it.
        editor->SelectAll();
        QTest::keyClicks(editor->widget(), QStringLiteral("wxyz"));
        QCOMPARE(editor->Text(), QStringLiteral("wxyz"));
    }

    void textTheProgramPutsInIsNeverCut() {
        // The limit of 3 is far below both strings, yet SetText and Lines().Add keep every
        // character.
        editor->SetMaxLength(3);
        editor->SetText(QStringLiteral("a long line of text"));
        QCOMPARE(editor->Text(), QStringLiteral("a long line of text"));
        editor->Lines().Add(QStringLiteral("<html>"));
        QCOMPARE(editor->Text(), QStringLiteral("a long line of text\r\n<html>"));
    }

    void addAppendsANewLastLineAndLeavesTheSelection() {
        editor->SetText(QString());
        editor->Lines().Add(QStringLiteral("<html>"));
        editor->Lines().Add(QStringLiteral("<head>"));
        // On empty text each added line is followed by a CR LF, while adding to "abc def" below
        // leaves no trailing break.
        QCOMPARE(editor->Text(), QStringLiteral("<html>\r\n<head>\r\n"));

        editor->SetText(QStringLiteral("abc def"));
        QTextCursor selection = editor->textCursor();
        selection.setPosition(0);
        selection.setPosition(3, QTextCursor::KeepAnchor);
        editor->setTextCursor(selection);
        editor->Lines().Add(QStringLiteral("<br>"));
        QCOMPARE(editor->Text(), QStringLiteral("abc def\r\n<br>"));
        // The selection over positions 0 to 3 is still "abc" after the append.
        QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("abc"));
    }

    void anAddedLineCannotBeUndone() {
        editor->SetText(QString());
        QTest::keyClicks(editor->widget(), QStringLiteral("abc"));
        editor->Lines().Add(QStringLiteral("<br>"));
        // Undo removes neither the added line nor the typed "abc" before it.
        editor->Undo();
        QCOMPARE(editor->Text(), QStringLiteral("abc\r\n<br>"));
    }

    void switchingWordWrapKeepsTheTextAndDropsUndo() {
        QTest::keyClicks(editor->widget(), QStringLiteral("abc"));
        // Typing makes undo available, so its absence after SetWordWrap shows the switch cleared
        // the history.
        QVERIFY(editor->document()->isUndoAvailable());
        editor->SetWordWrap(false);
        QVERIFY(!editor->WordWrap());
        QCOMPARE(editor->Text(), QStringLiteral("abc"));
        QVERIFY(!editor->document()->isUndoAvailable());
    }

    void theTabKeyIsNotTaken() {
        QTest::keyClick(editor->widget(), Qt::Key_Tab);
        QCOMPARE(editor->Text(), QString());
    }

private:
    // Held in optionals so that each test gets new instances, built in init and reset in cleanup.
    std::optional<Application> application;
    std::optional<TRichEdit> editor;
};

QTEST_MAIN(RichEditTest)
#include "rich_edit_test.moc"
