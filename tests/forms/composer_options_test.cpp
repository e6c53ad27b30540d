/*
 * Drives the composer's Options window (Form3) through the real menus and checks its layout, its
 * font button and its closing buttons. showOptions triggers Form1's Tagloom1 item and then the
 * composer's N10 item, waiting for each window to become active, so that later clicks land in
 * Form3. Font dialog answers are queued in program.dialogs() before the click that asks for them.
 * The recorded questions then show which font the dialog was opened with.
 */
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "forms/htmop3.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using quillon::test::ProgramUnderTest;

namespace {

// The group box title and Button2's caption share this text, trailing space included.
const QString saveToFolder = QStringLiteral("Enter \"Save to..\" folder ");

// Tools → Tagloom, then Edit → Options of the composer.
void showOptions() {
    // The waits keep the triggers in order: the composer must be active before its N10 item is
    // used, and Form3 must be active before a test clicks in it.
    Form1->item("Tagloom1")->trigger();
    QTRY_VERIFY(htm1->isActiveWindow());
    htm1->item("N10")->trigger();
    QTRY_VERIFY(Form3->isActiveWindow());
}

// qFatal ends the whole test process, not just the current slot, so a renamed widget stops the run
// with its name in the message.
template <typename Control> Control* control(const char* name) {
    auto* found = Form3->findChild<Control*>(QString::fromUtf8(name));
    if (found == nullptr) {
        qFatal("Form3 has no %s", name);
    }
    return found;
}

// Built fresh on each call so that the queued answer and the later comparisons see equal fonts: 23
// pixels, italic.
QFont chosenFont() {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(23);
    font.setItalic(true);
    return font;
}

} // namespace

class ComposerOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void theOptionsWindowStandsAsPlaced() {
        ProgramUnderTest program;
        QVERIFY(!Form3->isVisible());
        showOptions();
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Tagloom - Options"));
        // For a top-level window pos() is where the frame starts; the size check below uses QTRY
        // so that it can wait for the window system to report the frame.
        QCOMPARE(Form3->pos(), QPoint(200, 110));
        // 358 x 109 is the outer size, the frame included (the test platform draws one).
        QTRY_COMPARE(Form3->frameGeometry().size(), QSize(358, 109));
        QCOMPARE(Form3->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(Form3->font().pixelSize(), 11);

        // Each row pairs a button's object name with its caption and with its geometry in the
        // central widget's coordinates.
        struct Placed {
            const char* name;
            QRect geometry;
            QString caption;
        };
        const Placed controls[] = {
            {"Button1", QRect(0, 8, 169, 33), QStringLiteral("Change font")},
            {"Button2", QRect(184, 40, 153, 25), saveToFolder},
            {"BitBtn1", QRect(8, 48, 59, 25), QStringLiteral("OK")},
            {"BitBtn2", QRect(72, 48, 65, 25), QStringLiteral("Cancel")},
        };
        QWidget* client = Form3->centralWidget();
        for (const Placed& placed : controls) {
            auto* button = control<QPushButton>(placed.name);
            QCOMPARE(button->geometry(), placed.geometry);
            QCOMPARE(button->text(), placed.caption);
            // The buttons sit on the central widget, not in the group box, even where they fall
            // inside it: Button2 at x 184 lies within GroupBox1's span of 176 to 345.
            QCOMPARE(button->parentWidget(), client);
        }
        auto* frame = control<QGroupBox>("GroupBox1");
        QCOMPARE(frame->geometry(), QRect(176, 0, 169, 73));
        QCOMPARE(frame->title(), saveToFolder);
        auto* folder = control<QLineEdit>("Edit1");
        // Edit1 shares Button2's x and width and ends above it: 16 + 21 = 37, before Button2's top
        // at 40.
        QCOMPARE(folder->geometry(), QRect(184, 16, 153, 21));
        QCOMPARE(folder->parentWidget(), client);
        // Placed over the frame, so it must be drawn above it.
        QVERIFY(client->children().indexOf(folder) > client->children().indexOf(frame));
    }

    void aChosenFontReachesTheComposerAtOnceAndCancelKeepsIt() {
        ProgramUnderTest program;
        showOptions();
        program.dialogs().fontAnswers.push_back(chosenFont());
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(program.dialogs().fontQuestions.size(), std::size_t{1});
        // The dialog opens with the Options window's own font, not the editor's.
        QCOMPARE(program.dialogs().fontQuestions.front().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(program.dialogs().fontQuestions.front().pixelSize(), 11);
        // The editor takes the font while Options is still open, before any OK or Cancel.
        QCOMPARE(htm1->re1->Font(), chosenFont());

        QTest::mouseClick(control<QPushButton>("BitBtn2"), Qt::LeftButton);
        QTRY_VERIFY(!Form3->isVisible());
        QCOMPARE(htm1->re1->Font(), chosenFont());
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }

    void aCancelledFontDialogChangesNoFontAndOkOnlyCloses() {
        ProgramUnderTest program;
        showOptions();
        const QFont before = htm1->re1->Font();
        // A null answer acts as a cancelled font dialog.
        program.dialogs().fontAnswers.push_back(std::nullopt);
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(htm1->re1->Font(), before);

        QTest::mouseClick(control<QPushButton>("BitBtn1"), Qt::LeftButton);
        QTRY_VERIFY(!Form3->isVisible());
        QCOMPARE(htm1->re1->Font(), before);
    }

    void theSaveToFolderFieldAndButtonDoNothing() {
        ProgramUnderTest program;
        showOptions();
        const QFont font = htm1->re1->Font();
        QTest::keyClicks(control<QLineEdit>("Edit1"), QStringLiteral("/tmp/pages"));
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        QVERIFY(Form3->isVisible());
        QCOMPARE(htm1->re1->Font(), font);
        QCOMPARE(htm1->re1->Text(), QString());
        QVERIFY(program.dialogs().fileQuestions.empty());
        QVERIFY(program.dialogs().fontQuestions.empty());
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }

    void theOptionsWindowWorksFromTheModalComposer() {
        ProgramUnderTest program;
        program.dialogs().fontAnswers.push_back(chosenFont());
        bool optionsActive = false;
        // ShowModal blocks in its own event loop, so the steps run from a zero-delay timer that
        // fires inside that loop. Closing Form3 and then htm1 ends the loop so that ShowModal
        // returns.
        QTimer::singleShot(0, htm1, [&] {
            (void)QTest::qWaitFor([] { return htm1->isActiveWindow(); });
            htm1->item("N10")->trigger();
            optionsActive = QTest::qWaitFor([] { return Form3->isActiveWindow(); });
            QPushButton* changeFont = control<QPushButton>("Button1");
            // The click goes to the window handle at the button's centre, mapped into Form3, so it
            // takes the path of a real click.
            QTest::mouseClick(Form3->windowHandle(), Qt::LeftButton, {},
                              changeFont->mapTo(Form3, changeFont->rect().center()));
            Form3->close();
            htm1->close();
        });
        htm1->ShowModal();
        QVERIFY(optionsActive);
        QCOMPARE(htm1->re1->Font(), chosenFont());
    }
};

QTEST_MAIN(ComposerOptionsTest)
#include "composer_options_test.moc"
