/*
 * Tests the compiler options dialog Form4, which the Options2 menu item opens. Its nine fields
 * show the stored tool paths and options, and its radio group rg1 picks one compiler. Picking a
 * compiler enables only that compiler's group box, moves focus to its path field and leaves only
 * its submenu enabled in the main window. OK (BitBtn1) writes all nine fields and the choice to
 * the store and to Settings, keeping untouched values byte for byte. Closing any other way writes
 * nothing, and a failed write is reported while the dialog stays open.
 */
#include "core/settings/Settings.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/Unit4.h"
#include "platform/windows/TRadioGroup.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using quillon::test::ProgramUnderTest;

using quillon::test::enabledSubmenus;
using quillon::test::storeWith;

namespace {

const char* const submenus[] = {"Asembler1", "C1", "Pascal1", "BASIC1"};

void showCompilerOptions() {
    Form1->item("Options2")->trigger();
    QTRY_VERIFY(Form4->isVisible());
    QTRY_VERIFY(Form4->isActiveWindow());
}

// Clicks near the left edge at mid-height, a point inside the button as a user would click it, so
// the radio group reacts to a real click rather than to a change made in code.
void choose(int item) {
    QRadioButton* button = Form4->rg1->button(item);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The order follows rg1's items, so item i of the group corresponds to groups()[i].
QList<QGroupBox*> groups() {
    return {Form4->ab1, Form4->cb1, Form4->pb1, Form4->bb1};
}

// Index to value, as the tests use it: 0 tasm, 1 tlink, 2 C, 3 Pascal, 4 BASIC, 5 moret, 6 morep,
// 7 morec, 8 moreb.
QList<QLineEdit*> allFields() {
    return {Form4->Edit1, Form4->Edit2, Form4->Edit3, Form4->Edit4, Form4->Edit5,
            Form4->Edit6, Form4->Edit7, Form4->Edit8, Form4->Edit9};
}

} // namespace

class CompilerOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void aNewRunShowsTheStoredValuesWithOnlyTheAssemblerGroupUsable() {
        // The moreb value is stored as UTF-8 bytes, and the field must show them decoded as
        // "café". A fresh run has item 0 chosen, so only the assembler group and its fields take
        // input.
        ProgramUnderTest program(storeWith("\"tasm\"=\"/opt/tasm\"\n\"BASIC\"=\"/opt/qb\"\n"
                                           "\"moreb\"=\"-x caf\xc3\xa9\"\n"));
        showCompilerOptions();
        QCOMPARE(Form4->windowTitle(), QStringLiteral("Compiler options"));
        QCOMPARE(Form4->size(), QSize(454, 332));
        QCOMPARE(Form4->rg1->ItemIndex(), 0);
        QCOMPARE(Form4->rg1->Items(),
                 (QStringList{QStringLiteral("Asembler"), QStringLiteral("C (DOS)"),
                              QStringLiteral("Pascal"), QStringLiteral("BASIC ")}));
        for (QLineEdit* field : allFields()) {
            const QString stored = field == Form4->Edit1   ? QStringLiteral("/opt/tasm")
                                   : field == Form4->Edit5 ? QStringLiteral("/opt/qb")
                                   : field == Form4->Edit9 ? QStringLiteral("-x caf\u00e9")
                                                           : QString();
            QCOMPARE(field->text(), stored);
        }
        QVERIFY(Form4->ab1->isEnabled());
        for (QGroupBox* group : {Form4->cb1, Form4->pb1, Form4->bb1}) {
            QVERIFY2(!group->isEnabled(), qPrintable(group->objectName()));
        }
        QVERIFY(Form4->Edit1->isEnabled());
        QVERIFY(!Form4->Edit3->isEnabled());
        QVERIFY(!Form4->Edit9->isEnabled());
    }

    // OK stores each field as it stands; one that still shows what was stored stores it as it
    // was stored, however long, and in whatever bytes.
    void okStoresTheStoredPathsWholeAndByteForByte() {
        const QByteArray longPath = "/" + QByteArray(40000, 'p');
        const QByteArray latin1Path = "/opt/caf\xe9/tlink";
        const QByteArray others = "\"Font\"=\"Courier\"\n\"odd\"=hex(4):01,00\n";
        // The long path is 40001 bytes, and the tlink path contains a byte that is not valid
        // UTF-8. Only moret is edited. The single contains check below also shows that the other
        // values stay in their place and order after the changed one.
        ProgramUnderTest program(storeWith("\"tasm\"=\"" + longPath + "\"\n\"tlink\"=\"" +
                                           latin1Path + "\"\n\"moret\"=\"-old\"\n" + others));
        showCompilerOptions();
        // Every character of the long path is ASCII, so its length in characters equals its length
        // in bytes.
        QCOMPARE(Form4->Edit1->text().size(), longPath.size());
        Form4->Edit6->setText(QStringLiteral("-new"));
        QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);

        const QByteArray stored = program.storeText();
        QVERIFY(stored.contains("\"tasm\"=\"" + longPath + "\"\n\"tlink\"=\"" + latin1Path +
                                "\"\n\"moret\"=\"-new\"\n" + others));
        QCOMPARE(Settings.tasm.size(), std::size_t(longPath.size()));
        QCOMPARE(QByteArray::fromStdString(Settings.tlink), latin1Path);
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void choosingACompilerEnablesItsGroupItsPathFieldAndItsSubmenu_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("pathField");
        QTest::addColumn<QString>("submenu");
        QTest::newRow("C (DOS)") << 1 << "Edit3"
                                 << "C1";
        QTest::newRow("Pascal") << 2 << "Edit4"
                                << "Pascal1";
        QTest::newRow("BASIC ") << 3 << "Edit5"
                                << "BASIC1";
    }

    void choosingACompilerEnablesItsGroupItsPathFieldAndItsSubmenu() {
        QFETCH(int, item);
        QFETCH(QString, pathField);
        QFETCH(QString, submenu);
        ProgramUnderTest program;
        showCompilerOptions();
        choose(item);
        QCOMPARE(Form4->rg1->ItemIndex(), item);
        for (int group = 0; group < 4; ++group) {
            // Exactly one group is enabled: the one at the chosen index.
            QCOMPARE(groups()[group]->isEnabled(), group == item);
        }
        QCOMPARE(Form4->focusWidget()->objectName(), pathField);
        QCOMPARE(enabledSubmenus(), QStringList{submenu});
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    void basicSilencesF5AndF6UntilAsemblerIsChosenAgain() {
        ProgramUnderTest program(storeWith("\"tasm\"=\"/opt/tasm\"\n\"tlink\"=\"/opt/tlink\"\n"));
        showCompilerOptions();
        // With BASIC chosen, the assembler keys pressed inside the dialog start nothing.
        choose(3);
        QTest::keyClick(Form4->focusWidget(), Qt::Key_F5);
        QTest::keyClick(Form4->focusWidget(), Qt::Key_F6);
        QVERIFY(program.shell().starts.empty());

        // Asembler, chosen after another item, is a real choice even for a text document.
        choose(0);
        QCOMPARE(enabledSubmenus(), QStringList{QStringLiteral("Asembler1")});
        QCOMPARE(Form4->focusWidget(), Form4->Edit1);
        // Choosing the assembler again enables Asembler1 even though no assembler document is
        // open, so F5 pressed in the dialog starts the stored tasm.
        QTest::keyClick(Form4->Edit1, Qt::Key_F5);
        QCOMPARE(program.shell().starts.size(), std::size_t{1});
        QCOMPARE(program.shell().starts[0].program, QStringLiteral("/opt/tasm"));
    }

    void clickingTheSelectedItemDoesNothing() {
        ProgramUnderTest program;
        showCompilerOptions();
        const QByteArray storeBefore = program.storeText();
        Form4->Edit2->setFocus();
        // Item 0 is already chosen, so the click enables no submenu, keeps the choice as it is and
        // writes nothing to the store.
        choose(0);
        QVERIFY(enabledSubmenus().isEmpty());
        QCOMPARE(Form4->rg1->ItemIndex(), 0);
        QVERIFY(!Form4->cb1->isEnabled());
        QCOMPARE(program.storeText(), storeBefore);
    }

    void okStoresEveryFieldAndTheChoiceAndReadsThePathsBack() {
        ProgramUnderTest program;
        showCompilerOptions();
        const QStringList typed{"/t asm", "/tlink", "/cc", "/fpc", "/qb", "-m", "-p", "-c", "-b"};
        // A field takes typing only while its group is the chosen one.
        const std::vector<std::vector<int>> fieldsOfGroup{{0, 1, 5}, {2, 7}, {3, 6}, {4, 8}};
        // Going from BASIC down to the assembler types each group's fields while that group is
        // enabled. The later choice of Pascal then leaves the other groups disabled when OK is
        // pressed.
        for (int group = 3; group >= 0; --group) {
            choose(group);
            for (const int field : fieldsOfGroup[static_cast<std::size_t>(group)]) {
                QTest::keyClicks(allFields()[field], typed[field]);
            }
        }
        // The paths of the groups that are disabled now are stored as well.
        choose(2);
        QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);

        QVERIFY(!Form4->isVisible());
        QVERIFY(program.dialogs().errors.isEmpty());
        const QByteArray store = program.storeText();
        for (const char* line :
             {"\"tasm\"=\"/t asm\"\n", "\"tlink\"=\"/tlink\"\n", "\"moret\"=\"-m\"\n",
              "\"C\"=\"/cc\"\n", "\"morec\"=\"-c\"\n", "\"Pascal\"=\"/fpc\"\n",
              "\"morep\"=\"-p\"\n", "\"BASIC\"=\"/qb\"\n", "\"moreb\"=\"-b\"\n",
              "\"rg1\"=dword:00000002\n"}) {
            QVERIFY2(store.contains(line), line);
        }
        // Pairs each Settings member with the text typed for it, so one loop can check that OK
        // reads every stored value back into Settings.
        const std::pair<std::string quillon::Settings::*, const char*> readBack[] = {
            {&quillon::Settings::tasm, "/t asm"}, {&quillon::Settings::tlink, "/tlink"},
            {&quillon::Settings::C, "/cc"},       {&quillon::Settings::Pascal, "/fpc"},
            {&quillon::Settings::BASIC, "/qb"},   {&quillon::Settings::moret, "-m"},
            {&quillon::Settings::morec, "-c"},    {&quillon::Settings::morep, "-p"},
            {&quillon::Settings::moreb, "-b"}};
        for (const auto& [field, value] : readBack) {
            QCOMPARE(Settings.*field, std::string(value));
        }

        // Opening the dialog again shows every typed value and keeps Pascal (item 2) as the
        // choice.
        showCompilerOptions();
        for (int field = 0; field < 9; ++field) {
            QCOMPARE(allFields()[field]->text(), typed[field]);
        }
        QCOMPARE(Form4->rg1->ItemIndex(), 2);
    }

    // Pressing OK at once keeps the stored paths: F5 still has its assembler to run.
    void okAtOnceKeepsTheStoredPaths() {
        ProgramUnderTest program(storeWith("\"tasm\"=\"/opt/tasm\"\n\"tlink\"=\"/opt/tlink\"\n"));
        QCOMPARE(Settings.tasm, std::string("/opt/tasm"));
        showCompilerOptions();
        QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);
        const QByteArray store = program.storeText();
        QVERIFY(store.contains("\"tasm\"=\"/opt/tasm\"\n"));
        QVERIFY(store.contains("\"tlink\"=\"/opt/tlink\"\n"));
        // Values that were never stored are written as empty strings, and the choice is written as
        // 0.
        for (const char* name : {"moret", "C", "morec", "Pascal", "morep", "BASIC", "moreb"}) {
            QVERIFY2(store.contains("\"" + QByteArray(name) + "\"=\"\"\n"), name);
        }
        QVERIFY(store.contains("\"rg1\"=dword:00000000\n"));
        QCOMPARE(Settings.tasm, std::string("/opt/tasm"));
        QCOMPARE(Settings.tlink, std::string("/opt/tlink"));

        // Emptied by the user, a path is stored empty.
        showCompilerOptions();
        // A path the user clears is stored empty, and Settings follows, unlike a path that was
        // never touched.
        Form4->Edit2->clear();
        QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);
        QVERIFY(program.storeText().contains("\"tlink\"=\"\"\n"));
        QCOMPARE(Settings.tlink, std::string());
    }

    void closingAnyOtherWayStoresNothing() {
        ProgramUnderTest program;
        showCompilerOptions();
        const QByteArray storeBefore = program.storeText();
        QTest::keyClicks(Form4->Edit1, QStringLiteral("/opt/tasm"));
        // Closing the window without OK leaves both the store and Settings unchanged, and leaves
        // the main window open.
        Form4->close();
        QVERIFY(!Form4->isVisible());
        QCOMPARE(program.storeText(), storeBefore);
        QCOMPARE(Settings.tasm, std::string());
        QVERIFY(Form1->isVisible());
    }

    void aFailedWriteIsReportedAndTheWindowStaysOpen() {
        ProgramUnderTest program;
        showCompilerOptions();
        QTest::keyClicks(Form4->Edit1, QStringLiteral("/opt/tasm"));
        const QByteArray storeBefore = program.storeText();
        {
            // The key exists already, so creating and opening it write nothing; the first value
            // makes the store file grow past the cap.
            quillon::test::FileSizeLimit limit(static_cast<rlim_t>(storeBefore.size()));
            QVERIFY(limit.active());
            QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);
        }
        // The first failing value, tasm, is reported, the dialog stays open, and neither the store
        // nor Settings changes.
        QCOMPARE(program.dialogs().errors,
                 QStringList{QStringLiteral("Failed to set data for 'tasm'")});
        QVERIFY(Form4->isVisible());
        QCOMPARE(program.storeText(), storeBefore);
        QCOMPARE(Settings.tasm, std::string());

        QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);
        QVERIFY(!Form4->isVisible());
        QCOMPARE(Settings.tasm, std::string("/opt/tasm"));
    }
};

QTEST_MAIN(CompilerOptionsTest)
#include "compiler_options_test.moc"
