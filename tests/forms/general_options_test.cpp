/*
 * Tests the general options window genop, which the main window's Options1 item opens. Its radio
 * group sets the editor's save mode, Button1 asks for a font through the queued answers of
 * program.dialogs(), BitBtn1 is OK and writes fixed values to the settings store, and BitBtn2
 * closes the window. Each test builds a program, optionally from the bytes of a store, shows the
 * window, and then checks the editor, the Settings globals and storeText(). A second
 * ProgramUnderTest made from a saved store acts as the next start of the program.
 */
#include "core/settings/Settings.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/glavniop3.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/editor/TRichEdit.h"
#include "platform/windows/TRadioGroup.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramUnderTest.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using quillon::test::ProgramUnderTest;

namespace {

// Waits until the window is both shown and active, since the clicks and the activation checks that
// follow depend on it.
void showGeneralOptions() {
    Form1->item("Options1")->trigger();
    QTRY_VERIFY(genop->isVisible());
    QTRY_VERIFY(genop->isActiveWindow());
}

// Item 0 is plain text and item 1 is Rich Text, as the first test shows.
void choose(int item) {
    QRadioButton* button = genop->rg1->button(item);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// A store as Windows' own export writes it: UTF-16LE after a byte order mark, CR LF.
QByteArray utf16Store(const QString& values) {
    // The text is the export header and the settings key followed by the given values. Each UTF-16
    // unit is copied as its two bytes in memory order, size() * 2 bytes in all, after the FF FE
    // mark.
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\"
                                        "Settings]\r\n") +
                         values;
    return QByteArray("\xff\xfe") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

class GeneralOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowStartsWithPlainTextChosen() {
        ProgramUnderTest program;
        showGeneralOptions();
        QCOMPARE(genop->windowTitle(), QStringLiteral("General options"));
        QCOMPARE(genop->size(), QSize(384, 115));
        QCOMPARE(genop->rg1->title(), QStringLiteral("Save mode"));
        QCOMPARE(genop->rg1->Items(), (QStringList{QStringLiteral("Save normal (ASCII) text"),
                                                   QStringLiteral("Save Rich Text")}));
        QCOMPARE(genop->rg1->ItemIndex(), 0);
        QCOMPARE(genop->Button1->font().pixelSize(), 16);
    }

    void choosingASaveModeSwitchesTheEditorAndStoresZero() {
        ProgramUnderTest program;
        showGeneralOptions();
        // No save mode is stored at start. Choosing Rich Text writes "Save normal text" as 0 and
        // switches the editor without touching its text.
        QVERIFY(!program.storeText().contains("Save normal text"));
        Form1->re1->SetText(QStringLiteral("kept as it is"));
        choose(1);
        QVERIFY(!Form1->re1->PlainText());
        QVERIFY(program.storeText().contains("\"Save normal text\"=dword:00000000\n"));
        QCOMPARE(Form1->re1->Text(), QStringLiteral("kept as it is"));
        choose(0);
        QVERIFY(Form1->re1->PlainText());
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void choosingRichTextMakesSaveWriteRtfWhateverTheExtension() {
        ProgramUnderTest program;
        const QString file = program.scratch(QStringLiteral("notes.txt"));
        {
            QFile existing(file);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("plain\r\n");
        }
        // The open dialog is set to answer with the .txt file, so Ctrl+O loads it.
        program.dialogs().willChooseFile(file, 6);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Form1->currentFile, file);
        showGeneralOptions();
        choose(1);
        // After Rich Text is chosen, " text" is typed at the end of "plain", and Ctrl+S must write
        // RTF to the same .txt file containing the edited words.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_End);
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral(" text"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY2(bytes.startsWith("{\\rtf1"), bytes.constData());
        QVERIFY(bytes.contains("plain text"));
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void selectingTheSelectedItemDoesNothing() {
        ProgramUnderTest program;
        showGeneralOptions();
        // The window shows the mode the editor is in, whatever switched it.
        Form1->SetSaveMode(quillon::SaveMode::Rich);
        // Choosing the item that is already selected then writes nothing, so the store bytes stay
        // equal.
        QCOMPARE(genop->rg1->ItemIndex(), 1);
        const QByteArray storeBefore = program.storeText();
        choose(1);
        QVERIFY(!Form1->re1->PlainText());
        QCOMPARE(program.storeText(), storeBefore);
    }

    void changeFontTypeGivesTheEditorTheChosenFontAndACancelKeepsIt() {
        ProgramUnderTest program;
        showGeneralOptions();
        const QFont original = Form1->re1->Font();
        // A nullopt answer is a cancelled font dialog, and the editor keeps its font. Both times
        // the dialog is offered MS Sans Serif at -11, not the editor's own font, and the second
        // answer, an italic Courier, is applied as it is.
        program.dialogs().fontAnswers.push_back(std::nullopt);
        QTest::mouseClick(genop->Button1, Qt::LeftButton);
        QCOMPARE(Form1->re1->Font(), original);
        QCOMPARE(program.dialogs().fontQuestions.size(), std::size_t{1});
        QCOMPARE(program.dialogs().fontQuestions[0],
                 quillon::fontOf(QStringLiteral("MS Sans Serif"), -11));

        QFont chosen = quillon::fontOf(QStringLiteral("Courier"), -20);
        chosen.setItalic(true);
        program.dialogs().fontAnswers.push_back(chosen);
        QTest::mouseClick(genop->Button1, Qt::LeftButton);
        QCOMPARE(Form1->re1->Font(), chosen);
        QCOMPARE(program.dialogs().fontQuestions[1],
                 quillon::fontOf(QStringLiteral("MS Sans Serif"), -11));
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }

    void okStoresTheFixedValuesWhateverWasChosenAndTheNextStartShowsArial() {
        QByteArray store;
        {
            ProgramUnderTest program;
            showGeneralOptions();
            choose(1);
            program.dialogs().fontAnswers.push_back(
                quillon::fontOf(QStringLiteral("Courier"), -20));
            QTest::mouseClick(genop->Button1, Qt::LeftButton);
            // OK after Rich Text and Courier still stores save mode 0, Font "Arial" and App state
            // "max", and Settings hold the same values, while the running editor keeps Courier.
            QTest::mouseClick(genop->BitBtn1, Qt::LeftButton);

            QVERIFY(!genop->isVisible());
            QTRY_VERIFY(Form1->isActiveWindow());
            QCOMPARE(Form1->re1->Font().family(), QStringLiteral("Courier"));
            store = program.storeText();
            for (const char* line : {"\"Save normal text\"=dword:00000000\n",
                                     "\"Font\"=\"Arial\"\n", "\"App state\"=\"max\"\n"}) {
                QVERIFY2(store.contains(line), line);
            }
            QCOMPARE(Settings.Font, std::string("Arial"));
            QCOMPARE(Settings.AppState, std::string("max"));
            QCOMPARE(Settings.SaveNormalText, 0);
        }
        // A program started from the saved store shows the stored font: Arial, bold, not italic,
        // at 17 pixels.
        ProgramUnderTest nextRun(store);
        QCOMPARE(Form1->re1->Font().family(), QStringLiteral("Arial"));
        QCOMPARE(Form1->re1->Font().pixelSize(), 17);
        QVERIFY(Form1->re1->Font().bold());
        QVERIFY(!Form1->re1->Font().italic());
    }

    void aStoreInUtf16IsReadAndStaysInUtf16() {
        // The value has escaped backslashes and a non-ASCII letter, so reading it checks both the
        // escapes and the UTF-16 decoding.
        const QString tasm = QStringLiteral("\"tasm\"=\"C:\\\\Outils\\\\t\u00e2sm.exe\"\r\n");
        ProgramUnderTest program(utf16Store(tasm + QStringLiteral("\"Font\"=\"Courier\"\r\n")));
        QCOMPARE(QString::fromStdString(Settings.tasm),
                 QStringLiteral("C:\\Outils\\t\u00e2sm.exe"));
        QCOMPARE(Form1->re1->Font().family(), QStringLiteral("Courier"));
        showGeneralOptions();
        QTest::mouseClick(genop->BitBtn1, Qt::LeftButton);
        // After OK the store is rewritten in UTF-16 with CR LF. The tasm line is kept, Font is
        // changed where it stood, and the missing values are added after it in this order.
        QCOMPARE(program.storeText(),
                 utf16Store(tasm + QStringLiteral("\"Font\"=\"Arial\"\r\n"
                                                  "\"Save normal text\"=dword:00000000\r\n"
                                                  "\"App state\"=\"max\"\r\n")));
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void closingBringsTheMainWindowToTheFrontAndKeepsTheChoice() {
        ProgramUnderTest program;
        showGeneralOptions();
        choose(1);
        // BitBtn2 closes without storing, so no Font value is written. The Rich Text choice still
        // stays and shows when the window opens again, and close() also returns activation to the
        // main window.
        QTest::mouseClick(genop->BitBtn2, Qt::LeftButton);
        QVERIFY(!genop->isVisible());
        QTRY_VERIFY(Form1->isActiveWindow());
        QVERIFY(!program.storeText().contains("Font"));

        showGeneralOptions();
        QCOMPARE(genop->rg1->ItemIndex(), 1);
        genop->close();
        QTRY_VERIFY(Form1->isActiveWindow());
    }

    void aFailedWriteOnOkIsReportedAndTheWindowStaysOpen() {
        ProgramUnderTest program;
        showGeneralOptions();
        const QByteArray storeBefore = program.storeText();
        {
            // The key exists already, so only the first value would make the store file grow.
            quillon::test::FileSizeLimit limit(static_cast<rlim_t>(storeBefore.size()));
            QVERIFY(limit.active());
            QTest::mouseClick(genop->BitBtn1, Qt::LeftButton);
        }
        // Writing the first value fails and a single error names it. The window stays open, the
        // store is unchanged and Settings.Font was never set, so OK stops at the first failure.
        QCOMPARE(program.dialogs().errors,
                 QStringList{QStringLiteral("Failed to set data for 'Save normal text'")});
        QVERIFY(genop->isVisible());
        QCOMPARE(program.storeText(), storeBefore);
        QCOMPARE(Settings.Font, std::string());
    }
};

QTEST_MAIN(GeneralOptionsTest)
#include "general_options_test.moc"
