/*
 * Drives the build keys and checks what each one starts: F5 the assembler named tasm on the
 * source, F6 the linker named tlink on the object name, and F7, F8 and F9 the C, Pascal and BASIC
 * compilers with their options. Each test builds a ProgramUnderTest from store text made by
 * storeWith, opens a document of the right kind or enables its submenu directly, and presses keys
 * in the main editor. It then compares the shell's recorded starts, the global AsmSourceName and
 * the dialogs' reports. Two tests replace the shell: one starts programs detached, and the other
 * runs the project's tool wrappers to the end so that the built program can be executed.
 */
#include "core/kinds/DocumentType.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/application/Application.h"
#include "platform/base/QtStrings.h"
#include "platform/editor/TRichEdit.h"
#include "platform/process/Shell.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using quillon::test::ProgramUnderTest;
using Start = quillon::test::RecordingShell::Start;

using quillon::test::storeWith;
using quillon::test::writeBytes;

namespace {

// Store text that gives both assembler tools a path, so that F5 and F6 have a program to name in
// the recorded starts that the tests compare against.
const QByteArray toolsStore = storeWith("\"tasm\"=\"/opt/tasm\"\n\"tlink\"=\"/opt/tlink\"\n");

void pressInEditor(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Every key goes to the main editor's widget, which is where a person's keystrokes land, so
    // the shortcuts are reached the same way.
    QTest::keyClick(Form1->re1->widget(), key, modifiers);
}

// Opens an assembler source the way a person does: Ctrl+O, the file, the assembler entry.
void openAssemblerSource(ProgramUnderTest& program, const QString& file) {
    // Entry 1 of the document types is the one these tests treat as the assembler kind. Choosing
    // it, rather than relying on the extension, is what enables Asembler1, and the check below
    // confirms this before any build key is pressed.
    program.dialogs().willChooseFile(file, quillon::documentTypeAt(1).index);
    pressInEditor(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(Form1->currentFile, file);
    QVERIFY(Form1->item("Asembler1")->isEnabled());
}

// Runs each program to its end, with the arguments the editor gives, so that a test can look at
// what the program made.
class RunningShell final : public quillon::Shell {
public:
    // One line for each program that did not end normally with status 0 within 60 seconds, holding
    // the program's path and its standard error. The test prints these lines when it fails.
    QStringList failures;

    // Unlike a detached start, this blocks until the tool ends, so the object or executable exists
    // as soon as the key press returns. The arguments go to QProcess as a list, with no shell in
    // between, so blanks and shell characters in names reach the tool unchanged.
    void start(const QString& program, const QStringList& arguments,
               const QString& folder) override {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(folder);
        process.start();
        // waitForFinished also returns false when the program could not be started at all, so a
        // missing tool is recorded as a failure too.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            failures << program + ": " + QString::fromLocal8Bit(process.readAllStandardError());
        }
    }
};

// Builds an assembler source, with CR LF line ends, whose program exits with `status`. The test
// writes 42 to disk and types 7 in the editor, so the exit code tells which of the two texts was
// built.
QByteArray exitProgram(int status) {
    return "global _start\r\nsection .text\r\n_start:\r\n    mov eax, 60\r\n    mov edi, " +
           QByteArray::number(status) + "\r\n    syscall\r\n";
}

} // namespace

class BuildCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // No source has been assembled yet, so F6 passes tlink the bare name "obj" with no working
    // folder and leaves that name in AsmSourceName. ApplyCompilerSubmenus enables the assembler
    // submenu without opening a file.
    void makeExecBeforeAnyMakeObjPassesObj() {
        ProgramUnderTest program(toolsStore);
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::Asembler1);
        pressInEditor(Qt::Key_F6);
        QCOMPARE(program.shell().starts, (std::vector<Start>{{"/opt/tlink", {"obj"}, QString()}}));
        QCOMPARE(AsmSourceName, QStringLiteral("obj"));
    }

    // Each expected object name is the source name with its extension replaced by "obj", whatever
    // the extension's case or characters: "Prüfung.äsm" becomes "Prüfung.obj". The last row checks
    // that a path of well over 79 characters is not cut.
    void makeObjPassesTheFileAndMakeExecItsObjectName_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("object");
        QTest::newRow("windows path") << "C:\\WORK\\PROG.ASM"
                                      << "C:\\WORK\\PROG.obj";
        QTest::newRow("blanks") << "my folder/my prog.asm"
                                << "my folder/my prog.obj";
        QTest::newRow("shell characters") << "a \"q\";$(touch x)`id`'.asm"
                                          << "a \"q\";$(touch x)`id`'.obj";
        QTest::newRow("non-ASCII ending") << "Prüfung.äsm"
                                          << "Prüfung.obj";
        const QString longFolder = QString(120, QLatin1Char('d'));
        QTest::newRow("longer than 79") << longFolder + "/PROG.asm" << longFolder + "/PROG.obj";
    }

    void makeObjPassesTheFileAndMakeExecItsObjectName() {
        QFETCH(QString, source);
        QFETCH(QString, object);
        ProgramUnderTest program(toolsStore);
        // The names are taken inside the test's scratch folder, where the source is created.
        source = program.scratch(source);
        object = program.scratch(object);
        // Rows with a folder part need that folder to exist before the source can be written.
        QVERIFY(QDir().mkpath(QFileInfo(source).path()));
        QVERIFY(writeBytes(source, "nop\r\n"));
        openAssemblerSource(program, source);
        // After F5, AsmSourceName holds the source. F6 passes tlink the object name and stores
        // that name in AsmSourceName, and a second F6 gives the same name again. The assembler
        // keys start their tools with an empty working folder.
        pressInEditor(Qt::Key_F5);
        pressInEditor(Qt::Key_F6);
        pressInEditor(Qt::Key_F6);
        QCOMPARE(program.shell().starts, (std::vector<Start>{{"/opt/tasm", {source}, QString()},
                                                             {"/opt/tlink", {object}, QString()},
                                                             {"/opt/tlink", {object}, QString()}}));
        QCOMPARE(AsmSourceName, object);
    }

    void f5AndF6DoNothingWhileTheAsemblerSubmenuIsDisabled() {
        ProgramUnderTest program(toolsStore);
        const QString source = program.scratch(QStringLiteral("PROG.asm"));
        QVERIFY(writeBytes(source, "nop\r\n"));
        // The all-files entry leaves Asembler1 disabled even for a .asm file, so neither key may
        // start anything or set AsmSourceName.
        program.dialogs().willChooseFile(source, quillon::allFilesIndex);
        pressInEditor(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Form1->currentFile, source);
        QVERIFY(!Form1->item("Asembler1")->isEnabled());
        pressInEditor(Qt::Key_F5);
        pressInEditor(Qt::Key_F6);
        QVERIFY(program.shell().starts.empty());
        QVERIFY(AsmSourceName.isEmpty());
    }

    // The entry index picks both the document type and the key that acts: 4 is C with F7, 2 is
    // Pascal with F8, and 3 is BASIC with F9. The options are split at blanks, single quotes keep
    // "my prog" together, and the double blank gives no empty argument. The last row shows that C
    // reads only morec, never morep, moreb or moret.
    void eachCompileStartsItsCompilerWithTheOptionsThenTheSource_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("C, F7") << 4
                               << QByteArray("\"C\"=\"/usr/bin/gcc\"\n"
                                             "\"morec\"=\"-Wall -o 'my prog'  -lm\"\n")
                               << "/usr/bin/gcc" << QStringList{"-Wall", "-o", "my prog", "-lm"};
        QTest::newRow("Pascal, F8") << 2
                                    << QByteArray("\"Pascal\"=\"/usr/bin/fpc\"\n"
                                                  "\"morep\"=\"-O2 -Fu/opt/units\"\n")
                                    << "/usr/bin/fpc" << QStringList{"-O2", "-Fu/opt/units"};
        QTest::newRow("BASIC, F9, no options")
            << 3 << QByteArray("\"BASIC\"=\"/opt/basic/bc\"\n") << "/opt/basic/bc" << QStringList{};
        // The other kinds' options are not given.
        QTest::newRow("C among the others")
            << 4
            << QByteArray("\"C\"=\"cc\"\n\"morep\"=\"-p\"\n\"moreb\"=\"-b\"\n\"moret\"=\"-t\"\n")
            << "cc" << QStringList{};
    }

    void eachCompileStartsItsCompilerWithTheOptionsThenTheSource() {
        QFETCH(int, entry);
        QFETCH(QByteArray, store);
        QFETCH(QString, compiler);
        QFETCH(QStringList, options);
        // Every compiler is stored, so a key that starts the wrong one shows.
        ProgramUnderTest program(
            storeWith("\"tasm\"=\"/opt/tasm\"\n\"C\"=\"/opt/c\"\n"
                      "\"Pascal\"=\"/opt/pascal\"\n\"BASIC\"=\"/opt/basic\"\n" +
                      store));
        // The folder name contains blanks, a semicolon, $( ) and quotes. Compilers are started in
        // the source's folder, which the expected start below checks as its third part.
        const QString folder = program.scratch(QStringLiteral("my dir;$(x) 'q'"));
        QVERIFY(QDir().mkpath(folder));
        // The extension comes from the entry's document type, so the file matches the kind it is
        // opened as.
        const QString source = folder + QStringLiteral("/prog 1") +
                               quillon::toQString(quillon::documentTypeAt(entry).extension);
        QVERIFY(writeBytes(source, "x\r\n"));
        program.dialogs().willChooseFile(source, entry);
        pressInEditor(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Form1->currentFile, source);

        // Only the key of the enabled submenu acts, and nothing is saved first.
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("unsaved"));
        // All five keys are pressed, but only one start is expected. Keys whose submenus are
        // disabled must do nothing.
        for (const Qt::Key each : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
            pressInEditor(each);
        }
        QCOMPARE(program.shell().starts,
                 (std::vector<Start>{{compiler, options + QStringList{source}, folder}}));
        // The typed text is never saved, so the compiler works on the file as it was written
        // before opening.
        QCOMPARE(quillon::test::fileBytes(source), QByteArray("x\r\n"));
        QVERIFY(AsmSourceName.isEmpty());
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    // With no compiler stored, F7 starts nothing and reports nothing. With an unclosed quote in
    // the options, F7 reports one error that quotes the options and starts nothing.
    void compileWithNoCompilerOrWithBrokenOptionsStartsNothing_data() {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("no compiler stored") << QByteArray("\"morec\"=\"-Wall\"\n") << QStringList{};
        QTest::newRow("a quote not closed")
            << QByteArray("\"C\"=\"/usr/bin/gcc\"\n\"morec\"=\"-o 'my prog\"\n")
            << QStringList{"A quote is not closed in the Aditional options: -o 'my prog."};
    }

    void compileWithNoCompilerOrWithBrokenOptionsStartsNothing() {
        QFETCH(QByteArray, store);
        QFETCH(QStringList, errors);
        ProgramUnderTest program(storeWith(store));
        const QString source = program.scratch(QStringLiteral("prog.c"));
        QVERIFY(writeBytes(source, "int main;\r\n"));
        program.dialogs().willChooseFile(source, 4);
        pressInEditor(Qt::Key_O, Qt::ControlModifier);
        pressInEditor(Qt::Key_F7);
        QVERIFY(program.shell().starts.empty());
        QCOMPARE(program.dialogs().errors, errors);
    }

    // With no file, the compiler gets only its options and an empty working folder, and no source
    // argument.
    void compileOfADocumentNeverSavedGivesOnlyTheOptions() {
        ProgramUnderTest program(storeWith("\"C\"=\"/usr/bin/gcc\"\n\"morec\"=\"--version\"\n"));
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::C1);
        pressInEditor(Qt::Key_F7);
        QCOMPARE(program.shell().starts,
                 (std::vector<Start>{{"/usr/bin/gcc", {"--version"}, QString()}}));
    }

    void aProgramThatCannotBeStartedReportsNothing_data() {
        QTest::addColumn<QByteArray>("store");
        QTest::newRow("no tasm stored") << QByteArray();
        QTest::newRow("missing program") << storeWith("\"tasm\"=\"/nonexistent/tasm\"\n");
    }

    void aProgramThatCannotBeStartedReportsNothing() {
        QFETCH(QByteArray, store);
        // An empty row means no store at all, rather than an empty store.
        ProgramUnderTest program(store.isEmpty() ? std::nullopt : std::optional(store));
        // Replaces the recording shell with one that really starts processes, so a tool that is
        // unset or missing fails the way it would for a user. F5 must still record the source in
        // AsmSourceName and show no dialog of any kind.
        quillon::Application::instance().setShell(
            std::make_unique<quillon::DetachedProcessShell>());
        const QString source = program.scratch(QStringLiteral("PROG.asm"));
        QVERIFY(writeBytes(source, "nop\r\n"));
        openAssemblerSource(program, source);
        pressInEditor(Qt::Key_F5);
        QCOMPARE(AsmSourceName, source);
        QVERIFY(program.dialogs().errors.isEmpty());
        QVERIFY(program.dialogs().messages.isEmpty());
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }

    void theProjectsToolWrappersBuildWhatIsOnDisk() {
        if (QStandardPaths::findExecutable(QStringLiteral("nasm")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("ld")).isEmpty()) {
            QSKIP("nasm and ld are not installed");
        }
        // The tasm and tlink wrappers live in the project's tools folder, two levels above the
        // test data folder.
        const QString tools = QDir::cleanPath(QStringLiteral(QUILLON_TEST_DATA "/../../tools"));
        ProgramUnderTest program(storeWith("\"tasm\"=\"" + tools.toUtf8() +
                                           "/tasm\"\n\"tlink\"=\"" + tools.toUtf8() +
                                           "/tlink\"\n"));
        auto shell = std::make_unique<RunningShell>();
        // The application owns the shell after the move. This reference stays usable only as long
        // as the application keeps that shell, which is until the end of this test.
        RunningShell& running = *shell;
        quillon::Application::instance().setShell(std::move(shell));

        // The folder's name contains a command substitution. The checks near the end make sure
        // that no file named pwned appears, either here or in the current folder.
        const QString folder = program.scratch(QStringLiteral("my dir ;$(touch pwned) 'q'"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/PROG 1.asm");
        QVERIFY(writeBytes(source, exitProgram(42)));
        openAssemblerSource(program, source);
        // Changes that are not saved: the tools work on the file as stored.
        Form1->re1->SelectAll();
        for (const QByteArray& line : exitProgram(7).split('\n')) {
            QTest::keyClicks(Form1->re1->widget(), QString::fromLatin1(line.trimmed()));
            QTest::keyClick(Form1->re1->widget(), Qt::Key_Return);
        }

        pressInEditor(Qt::Key_F5);
        QVERIFY2(running.failures.isEmpty(), qPrintable(running.failures.join('\n')));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/PROG 1.obj")));
        pressInEditor(Qt::Key_F6);
        QVERIFY2(running.failures.isEmpty(), qPrintable(running.failures.join('\n')));

        QProcess built;
        // The linked program sits beside the source and has the source's name without its
        // extension. Exit code 42 shows that the text on disk was built, not the typed text.
        built.start(folder + QStringLiteral("/PROG 1"), QStringList());
        QVERIFY(built.waitForFinished(30000));
        QCOMPARE(built.exitCode(), 42);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pwned")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
        QVERIFY(program.dialogs().errors.isEmpty());
    }
};

QTEST_MAIN(BuildCommandsTest)
#include "build_commands_test.moc"
