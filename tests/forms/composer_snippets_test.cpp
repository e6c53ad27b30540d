/*
 * Checks the composer's snippet controls. Each button or menu item appends a fixed piece of HTML
 * after the last line, and some first ask for a value or an image file. The helpers open the
 * composer and click its buttons. They raise context menus through the window handle and pick menu
 * items by object name. Prompt values and file choices are queued in program.dialogs() before the
 * click that uses them. The data-driven test pairs every source with the control that opens its
 * menu. The other tests cover line placement, selection, undo, cancelled dialogs, popup positions,
 * tab order and layout.
 */
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using quillon::test::ProgramUnderTest;

namespace {

// Filters alternate description and pattern between pipes, so htmlFilter holds two pairs and
// imageFilter holds three.
const QString htmlFilter = QStringLiteral("HTML (*.html)|*.html| All files (*.*)|*.*");
const QString imageFilter =
    QStringLiteral("GIF (*.gif)|*.gif|JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg| All files (*.*)|*.*");

void showComposer() {
    Form1->item("Tagloom1")->trigger();
    QTRY_VERIFY(htm1->isActiveWindow());
}

void clickButton(const char* name) {
    // Buttons are looked up by object name on each call, so this helper serves every button in the
    // composer's row.
    QPushButton* button = htm1->button(name);
    QVERIFY2(button != nullptr, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A right click that goes through the window, as the window system delivers it, so that Qt
// turns it into a context menu request.
void rightClick(QWidget* control, QPoint at) {
    // The point is mapped into htm1's coordinates because the event is sent to htm1's window
    // rather than to the control.
    QTest::mouseClick(htm1->windowHandle(), Qt::RightButton, {}, control->mapTo(htm1, at));
}

void rightClickEditor() {
    // The point is in viewport coordinates. The popup-position test expects pm1 to be centred
    // horizontally on it.
    rightClick(htm1->re1->viewport(), QPoint(200, 100));
}

void chooseFromMenu(QMenu* menu, const char* itemName) {
    // Waits for the popup, clicks the centre of the named action's rectangle, then waits for the
    // menu to close so that the appended text is in place before the caller checks it.
    QTRY_VERIFY(menu->isVisible());
    QAction* item = menu->findChild<QAction*>(QString::fromUtf8(itemName));
    QVERIFY2(item != nullptr, itemName);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QTRY_VERIFY(!menu->isVisible());
}

void typeAtEnd(const QString& text) {
    // Ctrl+End puts the cursor after all existing text, so typing extends the last line.
    QTest::keyClick(htm1->re1->widget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(htm1->re1->widget(), text);
}

// Creates A.GIF in the test's scratch area with the GIF signature as content and returns its full
// path, which the image snippet is expected to embed.
QString makeImage(const ProgramUnderTest& program) {
    const QString name = program.scratch(QStringLiteral("A.GIF"));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("GIF89a");
    }
    return name;
}

} // namespace

class ComposerSnippetsTest : public QObject {
    Q_OBJECT

private slots:
    void everySourceAppendsItsExactText_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("expected");
        // Each row holds the source name and the control that opens its menu: empty for a plain
        // button, re1 for the editor's context menu. It then holds the expected prompt label and
        // the expected text without its line break.
        const auto row = [](const char* source, const char* opener, const char* prompt,
                            const char* expected) {
            QTest::newRow(source) << QString::fromUtf8(source) << QString::fromUtf8(opener)
                                  << QString::fromUtf8(prompt) << QString::fromUtf8(expected);
        };
        // Prompted snippets get the value V; the image snippet gets the image's path for %1.
        row("Button1", "", "", "<html>");
        row("Button2", "", "", "<body bgcolor= background= link= alink= vlink= hlink= OnLoad=>");
        row("Button6", "", "", "<head>");
        row("Button12", "", "Please enter the title of the page", "<title>V</title>");
        row("Button3", "", "", "<img src=%1>");
        row("Button8", "", "", "<p align=>");
        row("Button9", "", "", "<hr width=>");
        row("Button10", "", "", "<br>");
        row("Button4", "", "", "<script language= src=> </script>");
        row("Button5", "", "", "<style=\"css/text\" src=></style>");
        // re1 rows are items of pm1, which a right click in the editor opens.
        row("HEAD1", "re1", "", "</body>");
        row("N17", "re1", "", "</html>");
        row("HEAD2", "re1", "", "</head>");
        // Button11 opens pm2 with the text-style tags, and Button7 opens pm3 with the form items;
        // the test body chooses between them.
        row("Bold1", "Button11", "", "<b>");
        row("Italic1", "Button11", "", "<i>");
        row("Underline1", "Button11", "", "<u>");
        row("Bold2", "Button11", "", "</b>");
        row("Italic2", "Button11", "", "</i>");
        row("Underline2", "Button11", "", "</u>");
        row("Inputtype1", "Button7", "", "<input type= name= value= >");
        row("button13", "Button7", "Please enter the value of the button",
            "<input type=button value=V name=>");
        row("radionbutton1", "Button7", "Please enter the value of the radiobutton",
            "<input type=radio value=V name=>");
        row("checkbox1", "Button7", "Please enter the value of the checkbox",
            "<input type=checkbox value=V name=>");
        row("FORM1", "Button7", "", "</form>");
    }

    void everySourceAppendsItsExactText() {
        QFETCH(QString, source);
        QFETCH(QString, opener);
        QFETCH(QString, prompt);
        QFETCH(QString, expected);
        ProgramUnderTest program;
        showComposer();
        // Every row gets an image file and a prompt answer queued whether it uses them or not. The
        // prompts check below tells which rows actually asked.
        const QString image = makeImage(program);
        program.dialogs().willChooseFile(image, 1);
        program.dialogs().promptAnswers.push_back(QStringLiteral("V"));

        const QByteArray name = source.toUtf8();
        // An empty opener clicks the named button. re1 right-clicks the editor and picks from pm1.
        // Any other opener is clicked, and the item is picked from pm3 for Button7 or from pm2
        // otherwise.
        if (opener.isEmpty()) {
            clickButton(name.constData());
        } else if (opener == QLatin1String("re1")) {
            rightClickEditor();
            chooseFromMenu(htm1->pm1, name.constData());
        } else {
            clickButton(opener.toUtf8().constData());
            chooseFromMenu(opener == QLatin1String("Button7") ? htm1->pm3 : htm1->pm2,
                           name.constData());
        }

        // Starting from an empty editor, the whole text is the snippet plus CRLF; for example,
        // Button10 gives "<br>\r\n". arg fills %1 only in the image row.
        QCOMPARE(htm1->re1->Text(), expected.arg(image) + QStringLiteral("\r\n"));
        // QTRY waits for focus to come back to the editor after the menu or dialog closes.
        QTRY_COMPARE(QApplication::focusWidget(), htm1->re1->widget());
        if (prompt.isEmpty()) {
            QVERIFY(program.dialogs().prompts.empty());
        } else {
            // A prompting source asks exactly once, with caption Value, an empty initial text and
            // a 255-character limit.
            QCOMPARE(program.dialogs().prompts.size(), std::size_t{1});
            const auto& asked = program.dialogs().prompts.front();
            QCOMPARE(asked.caption, QStringLiteral("Value"));
            QCOMPARE(asked.label, prompt);
            QCOMPARE(asked.initial, QString());
            QCOMPARE(asked.maxLength, 255);
        }
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void aPageFromTheButtonsAndTheEditorsMenu() {
        ProgramUnderTest program;
        showComposer();
        program.dialogs().promptAnswers.push_back(QStringLiteral("Home"));
        clickButton("Button1");
        clickButton("Button6");
        clickButton("Button12");
        rightClickEditor();
        chooseFromMenu(htm1->pm1, "HEAD2");
        // Each snippet lands on its own line after the previous one, so the four steps stack in
        // click order, with the prompt answer Home inside the title.
        QCOMPARE(htm1->re1->Text(),
                 QStringLiteral("<html>\r\n<head>\r\n<title>Home</title>\r\n</head>\r\n"));
    }

    void aSnippetGoesAfterTheLastLineAndLeavesTheSelectionAlone() {
        ProgramUnderTest program;
        showComposer();
        // This builds "hello world" plus an empty line, then selects the first word from the
        // start. The snippet must fill the empty last line and leave the selection and its start
        // at 0 unchanged.
        typeAtEnd(QStringLiteral("hello world"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Return);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Right,
                        Qt::ControlModifier | Qt::ShiftModifier);
        const QString selected = htm1->re1->textCursor().selectedText();
        QVERIFY(selected.startsWith(QStringLiteral("hello")));
        clickButton("Button10");
        QCOMPARE(htm1->re1->Text(), QStringLiteral("hello world\r\n<br>\r\n"));
        QCOMPARE(htm1->re1->textCursor().selectedText(), selected);
        QCOMPARE(htm1->re1->textCursor().selectionStart(), 0);
    }

    void afterAnUnfinishedLineTheSnippetStartsANewOneThatUndoCannotTake() {
        ProgramUnderTest program;
        showComposer();
        typeAtEnd(QStringLiteral("abc"));
        clickButton("Button10");
        // Here the last line "abc" has no break, so the snippet starts a new line and gets no
        // trailing break: "abc\r\n<br>", unlike the case above.
        QCOMPARE(htm1->re1->Text(), QStringLiteral("abc\r\n<br>"));
        // Ctrl+Z does not take back the snippet. With no selection, Shift+Ctrl+C changes nothing
        // either.
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(htm1->re1->Text(), QStringLiteral("abc\r\n<br>"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(htm1->re1->Text(), QStringLiteral("abc\r\n<br>"));
    }

    void aCancelledPromptPutsNothingBetweenTheTags() {
        ProgramUnderTest program;
        showComposer();
        // A null answer cancels the prompt; the title tags still go in, with nothing between them.
        program.dialogs().promptAnswers.push_back(std::nullopt);
        clickButton("Button12");
        QCOMPARE(htm1->re1->Text(), QStringLiteral("<title></title>\r\n"));
    }

    void theImageIsChosenWithItsOwnFilterAndItsNameStaysForSave() {
        ProgramUnderTest program;
        showComposer();
        const QString image = makeImage(program);
        program.dialogs().willChooseFile(image, 1);
        clickButton("Button3");
        // The image dialog is asked with imageFilter, yet afterwards od1 holds htmlFilter again
        // and keeps the image path as FileName.
        QCOMPARE(program.dialogs().fileQuestions.at(0).request.filter, imageFilter);
        QCOMPARE(htm1->re1->Text(), QStringLiteral("<img src=") + image + QStringLiteral(">\r\n"));
        QCOMPARE(htm1->od1.Filter, htmlFilter);
        QCOMPARE(htm1->od1.FileName, image);

        // Because od1 now holds a file name, Save adds .html to the chosen name. This is the same
        // rule composer_test checks after Open.
        const QString page = program.scratch(QStringLiteral("page"));
        program.dialogs().willChooseFile(page, 1);
        QTest::keyClick(htm1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(page + QStringLiteral(".html")));
        QVERIFY(!QFile::exists(page));
    }

    void aCancelledImageChoiceAppendsNothingAndRestoresTheFilter() {
        ProgramUnderTest program;
        showComposer();
        typeAtEnd(QStringLiteral("<p>"));
        // Cancelling leaves the text and the filter unchanged and FileName empty, and focus still
        // returns to the editor.
        program.dialogs().willCancelFile();
        clickButton("Button3");
        QCOMPARE(htm1->re1->Text(), QStringLiteral("<p>"));
        QCOMPARE(htm1->od1.Filter, htmlFilter);
        QCOMPARE(htm1->od1.FileName, QString());
        QTRY_COMPARE(QApplication::focusWidget(), htm1->re1->widget());
    }

    void menuButtonsPopUpAtAFixedScreenPointOrAtTheMouse() {
        ProgramUnderTest program;
        showComposer();
        // With the window at (60, 250), the left-click popups open at (234, 68) and (378, 68),
        // above the window's top, so their place does not follow the window.
        htm1->move(60, 250);
        clickButton("Button7");
        QTRY_VERIFY(htm1->pm3->isVisible());
        QCOMPARE(htm1->pm3->pos(), QPoint(234, 68));
        QTest::keyClick(htm1->pm3, Qt::Key_Escape);
        QTRY_VERIFY(!htm1->pm3->isVisible());

        clickButton("Button11");
        QTRY_VERIFY(htm1->pm2->isVisible());
        QCOMPARE(htm1->pm2->pos(), QPoint(378, 68));
        QTest::keyClick(htm1->pm2, Qt::Key_Escape);
        QTRY_VERIFY(!htm1->pm2->isVisible());

        QPushButton* textStyle = htm1->button("Button11");
        // A right click on Button11 opens pm2 at the clicked screen point instead.
        rightClick(textStyle, QPoint(5, 7));
        QTRY_VERIFY(htm1->pm2->isVisible());
        QCOMPARE(htm1->pm2->pos(), textStyle->mapToGlobal(QPoint(5, 7)));
        QTest::keyClick(htm1->pm2, Qt::Key_Escape);
        QTRY_VERIFY(!htm1->pm2->isVisible());

        rightClickEditor();
        QTRY_VERIFY(htm1->pm1->isVisible());
        const QPoint click = htm1->re1->viewport()->mapToGlobal(QPoint(200, 100));
        // pm1's left edge sits half its width left of the click, and its top is at the click's y.
        QCOMPARE(htm1->pm1->pos(), click - QPoint(htm1->pm1->width() / 2, 0));
        QTest::keyClick(htm1->pm1, Qt::Key_Escape);
    }

    void tabGoesFromTheEditorThroughTheButtonsInTheirOrder() {
        ProgramUnderTest program;
        showComposer();
        // The order follows the button numbers, except that Button6 and Button12 come last, after
        // Button11, unlike their places in the row.
        const QStringList order = {
            QStringLiteral("Button1"),  QStringLiteral("Button2"), QStringLiteral("Button3"),
            QStringLiteral("Button4"),  QStringLiteral("Button5"), QStringLiteral("Button7"),
            QStringLiteral("Button8"),  QStringLiteral("Button9"), QStringLiteral("Button10"),
            QStringLiteral("Button11"), QStringLiteral("Button6"), QStringLiteral("Button12")};
        htm1->re1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), htm1->re1->widget());
        QStringList visited;
        for (int i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        // Tab moves focus out of the editor instead of being typed, as the empty text shows.
        QCOMPARE(visited, order);
        QCOMPARE(htm1->re1->Text(), QString());
    }

    void theButtonRowStandsAlongTheTopWithItsCaptions() {
        ProgramUnderTest program;
        showComposer();
        struct Placed {
            const char* name;
            const char* caption;
            int x;
            int width;
        };
        // A width of 49 at steps of 48 makes neighbouring tag buttons overlap by one pixel:
        // Button1 covers x 0 to 48 and Button2 starts at 48.
        const Placed row[] = {
            {"Button1", "<HTML>", 0, 49},     {"Button2", "<BODY>", 48, 49},
            {"Button6", "<HEAD>", 96, 49},    {"Button12", "<TITLE>", 144, 49},
            {"Button3", "IMG", 192, 33},      {"Button7", "<FORM>", 224, 49},
            {"Button8", "<P>", 272, 33},      {"Button9", "<HR>", 304, 33},
            {"Button10", "<BR>", 336, 33},    {"Button11", "Text style", 368, 57},
            {"Button4", "<SCRIPT>", 432, 57}, {"Button5", "CSS", 488, 49},
        };
        for (const Placed& placed : row) {
            QPushButton* button = htm1->button(placed.name);
            QVERIFY2(button != nullptr, placed.name);
            QCOMPARE(button->text(), QString::fromUtf8(placed.caption));
            QCOMPARE(button->geometry(), QRect(placed.x, 0, placed.width, 33));
            QCOMPARE(button->parentWidget(), htm1->re1->widget()->parentWidget());
        }
        QCOMPARE(htm1->pm1->actions().size(), 3);
        QCOMPARE(htm1->pm2->actions().size(), 7);
        QCOMPARE(htm1->pm3->actions().size(), 6);
        // The caption has two spaces between End and BODY.
        QCOMPARE(htm1->findChild<QAction*>(QStringLiteral("HEAD1"))->text(),
                 QStringLiteral("End  BODY"));
        QVERIFY(htm1->findChild<QAction*>(QStringLiteral("N18"))->isSeparator());
    }
};

QTEST_MAIN(ComposerSnippetsTest)
#include "composer_snippets_test.moc"
