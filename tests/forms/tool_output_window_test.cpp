/*
 * Runs real shell scripts as the editor's tools and checks what the tool output window shows and
 * does: lines as they arrive, how a run ended, Stop ending a tool's process group, bounded output,
 * jumping from a message to its source line, and tabs. WithTools writes the scripts into a
 * temporary folder, starts the program with a store that names them as tasm and tlink, installs a
 * detached process shell and opens PROG.asm, so F5 runs tasm and F6 runs tlink. The helpers read
 * ToolOutput's model for one tab: shownLines takes every row, outputOf drops the last row and
 * endLine skips a trailing note. Process checks read /proc, and scripts that wait on waitForGo
 * block until the test creates the file go.
 */
#include "core/kinds/DocumentType.h"
#include "forms/Globals.h"
#include "forms/ToolOutput.h"
#include "forms/ToolOutputModel.h"
#include "forms/Unit1.h"
#include "platform/application/Application.h"
#include "platform/editor/TRichEdit.h"
#include "platform/process/Shell.h"
#include "platform/process/ToolRun.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using quillon::test::ProgramUnderTest;
using quillon::test::storeWith;
using quillon::test::writeBytes;

namespace {

// The program with real tools: small shell scripts of the test's own as "tasm" and "tlink", the
// real shell, and an assembler source opened in the editor.
class WithTools final {
public:
    // The ProgramUnderTest is built only after both scripts exist, because its store holds their
    // paths. The optional lets it be created late and reset early, which the last test does to end
    // the program while a tool runs.
    explicit WithTools(const QByteArray& tasmScript, const QByteArray& tlinkScript = "exit 0",
                       const QByteArray& sourceText = "nop\r\n") {
        tasm = writeTool(QStringLiteral("tasm"), tasmScript);
        tlink = writeTool(QStringLiteral("tlink"), tlinkScript);
        // The store gets one line per tool, in the form "tasm"="/path/to/tasm".
        program.emplace(storeWith("\"tasm\"=\"" + tasm.toUtf8() + "\"\n\"tlink\"=\"" +
                                  tlink.toUtf8() + "\"\n"));
        quillon::Application::instance().setShell(
            std::make_unique<quillon::DetachedProcessShell>());
        source = program->scratch(QStringLiteral("PROG.asm"));
        writeBytes(source, sourceText);
        // The type entry from documentTypeAt(1) is the one used to open the .asm source, and
        // Ctrl+O runs with that scripted choice.
        program->dialogs().willChooseFile(source, quillon::documentTypeAt(1).index);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
    }

    // A path in the tools' folder, which the scripts see as $TOOLS.
    QString file(const QString& name) const { return tools.filePath(name); }

    // A script in the tools' folder. It sees the folder as $TOOLS and, as $IGNORER, a program
    // that ignores SIGTERM.
    QString writeTool(const QString& name, const QByteArray& script) {
        // Each script starts with a shebang and the two assignments, then the test's lines. The
        // single quotes keep the folder path literal, spaces included.
        const QString path = tools.filePath(name);
        writeBytes(path, "#!/bin/sh\nTOOLS='" + tools.path().toUtf8() + "'\nIGNORER='" +
                             QByteArray(QUILLON_TEST_DATA "/../tools/ignores_term.sh") + "'\n" +
                             script + "\n");
        // The script is made readable, writable and executable by the owner only, so the shell can
        // start it directly.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The folder is declared before program, so program is destroyed first and the scripts still
    // exist while it shuts down.
    QTemporaryDir tools;
    QString tasm;
    QString tlink;
    QString source;
    std::optional<ProgramUnderTest> program;
};

// The key goes to the main editor, where F5, F6 and F8 start the tools.
void press(Qt::Key key) {
    QTest::keyClick(Form1->re1->widget(), key);
}

// modelOf can return null for a tab that does not exist. shownLines and finished treat that as no
// lines and not finished.
ToolOutputModel* model(int tab = 0) {
    return ToolOutput->modelOf(tab);
}

QStringList shownLines(int tab = 0) {
    QStringList lines;
    ToolOutputModel* shown = model(tab);
    for (int row = 0; shown != nullptr && row < shown->rowCount(); ++row) {
        lines << shown->index(row).data().toString();
    }
    return lines;
}

// The shown lines without the last one, which tells how the run ended and how long it took.
QStringList outputOf(int tab = 0) {
    QStringList lines = shownLines(tab);
    if (!lines.isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool finished(int tab = 0) {
    return model(tab) != nullptr && model(tab)->finished();
}

// kill with signal 0 only tests that the pid exists. A process that still exists but whose state
// after the name is Z has ended and only waits to be reaped, so it counts as gone.
bool processGone(pid_t pid) {
    if (::kill(pid, 0) != 0) {
        return true;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
}

// Whether no process of the group runs any more; one that has ended but is not yet reaped by
// its parent does not run.
bool groupGone(pid_t group) {
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs)) {
        QFile stat(proc.filePath(entry) + QStringLiteral("/stat"));
        if (entry.toInt() <= 0 || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = stat.readAll();
        // "PID (NAME) STATE PPID PGRP …"
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // Only the text after the last ')' is split, so a name holding parentheses or spaces
        // cannot shift the fields. For "123 (sh) S 1 123 …", the fields are S, 1, 123, so
        // fields[2] is the group and fields[0] the state.
        if (fields.size() > 2 && fields[2].toInt() == group && fields[0] != "Z") {
            return false;
        }
    }
    return true;
}

// The line that tells how the run ended, before any note on what it left running.
QString endLine(int tab = 0) {
    QStringList lines = shownLines(tab);
    // When the model has a note, it is the last row, so the end line is the row before it.
    if (!model(tab)->note().isEmpty()) {
        lines.removeLast();
    }
    return lines.isEmpty() ? QString() : lines.last();
}

pid_t pidIn(const QString& file) {
    // Reads the pid a script wrote with echo. Trimming drops the newline, and an empty or missing
    // file gives 0, which the callers check with greater than zero.
    return QString::fromLatin1(quillon::test::fileBytes(file)).trimmed().toInt();
}

const QString leftRunning =
    QStringLiteral("It left processes running in its group; Stop ends them.");
const QString leftEnded = QStringLiteral("The processes it left running have ended.");

// The editor's text from the caret to the end of the block it is in.
QString textAtCaret() {
    // Taking the block from positionInBlock gives the rest of the line. With a 1-based column 3 in
    // "four four", the caret is at position 2, and the result is "ur four".
    const QTextCursor caret = Form1->re1->textCursor();
    return caret.block().text().mid(caret.positionInBlock());
}

// The script polls every 50 ms until the test creates go in the tools folder; until then the run
// stays unfinished.
const QByteArray waitForGo = "while [ ! -e \"$TOOLS/go\" ]; do sleep 0.05; done";

} // namespace

class ToolOutputTest : public QObject {
    Q_OBJECT

private slots:
    void outputIsShownAsItArrivesWithoutTakingTheKeyboard() {
        // "thr" is printed without a newline before the wait, so the half line is shown as it is
        // and later completes to "three" when "ee" arrives.
        WithTools program("echo one\necho 'two on stderr' >&2\nprintf thr\n" + waitForGo +
                          "\nprintf 'ee\\n'\nexit 3");
        QVERIFY(!ToolOutput->isVisible());
        Form1->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        press(Qt::Key_F5);
        // F5 shows the window but must leave both the active window and the keyboard focus with
        // the main editor.
        QVERIFY(ToolOutput->isVisible());
        const QString command = program.tasm + ' ' + program.source;
        QTRY_COMPARE(shownLines(), (QStringList{command, "one", "two on stderr", "thr"}));
        QVERIFY(!finished());
        QCOMPARE(QApplication::activeWindow(), Form1);
        QCOMPARE(QApplication::focusWidget(), Form1->re1->widget());
        QVERIFY(ToolOutput->StopButton->isEnabled());

        writeBytes(program.file("go"), "");
        QTRY_VERIFY(finished());
        QCOMPARE(outputOf(), (QStringList{command, "one", "two on stderr", "three"}));
        // The last row reports the exit status, followed by how long the run took.
        QVERIFY2(shownLines().last().startsWith("exited with status 3 after "),
                 qPrintable(shownLines().last()));
        QVERIFY(!ToolOutput->StopButton->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Form1->re1->widget());
    }

    void howAToolEndedIsShown_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("end");
        QTest::newRow("success") << QByteArray("exit 0") << "exited with status 0 after ";
        QTest::newRow("failure") << QByteArray("exit 42") << "exited with status 42 after ";
        // The script sends the signal to its own shell through $$, so the end line reports that
        // signal's number.
        QTest::newRow("killed") << QByteArray("kill -KILL $$") << "killed by signal 9 after ";
        QTest::newRow("crashed") << QByteArray("kill -SEGV $$") << "killed by signal 11 after ";
    }

    void howAToolEndedIsShown() {
        QFETCH(QByteArray, script);
        QFETCH(QString, end);
        WithTools program(script);
        press(Qt::Key_F5);
        QTRY_VERIFY(finished());
        QVERIFY2(shownLines().last().startsWith(end), qPrintable(shownLines().last()));
        QVERIFY(program.program->dialogs().errors.isEmpty());
    }

    void stopEndsTheToolAndWhatItStarted_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("end");
        QTest::newRow("ends when asked")
            << QByteArray("sleep 60 &\necho $! > \"$TOOLS/child\"\necho running\nwait")
            << "killed by signal 15 after ";
        // The shell traps TERM, so Stop's first request is ignored, and only a KILL ends it; the
        // end line therefore names signal 9.
        QTest::newRow("ignores the request")
            << QByteArray("trap '' TERM\nsleep 60 &\necho $! > \"$TOOLS/child\"\necho running\n"
                          "while :; do sleep 0.05; done")
            << "killed by signal 9 after ";
        // The tool ends when asked; only what it started is left to kill.
        QTest::newRow("its child ignores the request")
            << QByteArray("\"$IGNORER\" \"$TOOLS/child\" &\n"
                          "while [ ! -s \"$TOOLS/child\" ]; do sleep 0.01; done\n"
                          "echo running\nwait")
            << "killed by signal 15 after ";
    }

    void stopEndsTheToolAndWhatItStarted() {
        QFETCH(QByteArray, script);
        QFETCH(QString, end);
        WithTools program(script);
        press(Qt::Key_F5);
        QTRY_VERIFY(shownLines().contains("running"));
        // The tool's pid is used as the process group id, so the tool must lead its own group for
        // the group checks below to mean anything.
        const pid_t group = ToolOutput->runOf(0)->pid();
        const pid_t child = pidIn(program.file("child"));
        QVERIFY(child > 0);
        QVERIFY(!processGone(child));
        QTest::mouseClick(ToolOutput->StopButton, Qt::LeftButton);
        // Three seconds gives Stop time to escalate from TERM to KILL, both for the tool and for
        // anything it started.
        QTRY_VERIFY_WITH_TIMEOUT(groupGone(group), 3000);
        QTRY_VERIFY(finished());
        QVERIFY2(endLine().startsWith(end), qPrintable(shownLines().join('\n')));
        // Nothing says that anything still runs, and there is nothing left to stop.
        QTRY_VERIFY(model()->note().isEmpty() || model()->note() == leftEnded);
        QVERIFY(!ToolOutput->StopButton->isEnabled());
        QVERIFY(ToolOutput->ClearButton->isEnabled());
    }

    void aChildLeftByAToolThatEndedCanStillBeStopped() {
        // The tool exits 0 while the child started through IGNORER keeps running in its group. The
        // window then adds the leftRunning note after the end line.
        WithTools program("\"$IGNORER\" \"$TOOLS/child\" &\necho started\nexit 0");
        press(Qt::Key_F5);
        QTRY_VERIFY(finished());
        QVERIFY2(endLine().startsWith("exited with status 0 after "),
                 qPrintable(shownLines().join('\n')));
        QCOMPARE(shownLines().last(), leftRunning);
        // This waits until the child has written its own pid, since that happens after the tool
        // may already have ended.
        QTRY_VERIFY(pidIn(program.file("child")) > 0);
        const pid_t group = ToolOutput->runOf(0)->pid();
        QVERIFY(!groupGone(group));
        QVERIFY(ToolOutput->StopButton->isEnabled());
        // Its tab is not one of the finished ones that Clear finished closes.
        QVERIFY(!ToolOutput->ClearButton->isEnabled());

        QTest::mouseClick(ToolOutput->StopButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(groupGone(group), 3000);
        // Once Stop has ended the group, the note changes to leftEnded and Stop is disabled again.
        QTRY_COMPARE(shownLines().last(), leftEnded);
        QVERIFY(!ToolOutput->StopButton->isEnabled());
        QTest::mouseClick(ToolOutput->ClearButton, Qt::LeftButton);
        // The tab is finished and nothing of it runs any more, so Clear now removes it.
        QCOMPARE(ToolOutput->Runs->count(), 0);
    }

    void whatAToolLeftRunningIsToldWhenItEndsByItself() {
        // The background subshell outlives the tool by 0.3 s. The note must change to leftEnded by
        // itself, and the subshell's late line must not be added to the output.
        WithTools program("(sleep 0.3; echo late) &\necho started");
        press(Qt::Key_F5);
        QTRY_VERIFY(finished());
        QCOMPARE(shownLines().last(), leftRunning);
        QTRY_COMPARE(shownLines().last(), leftEnded);
        QVERIFY(!ToolOutput->StopButton->isEnabled());
        // What it wrote after the tool ended is not the tool's output.
        QVERIFY(!shownLines().contains("late"));
    }

    void megabytesOfOutputKeepTheLastLinesAndTheEditorAnswering() {
        WithTools program("seq 1 200000\necho last");
        // The editor is emptied so that its text afterwards is exactly the letters typed.
        Form1->re1->SetText(QString());
        bool typedWhileRunning = false;
        // The handler records typing that happens while the run is unfinished. This proves
        // keystrokes are handled during the flood of output.
        Form1->re1->OnChange(this, [&] { typedWhileRunning = typedWhileRunning || !finished(); });
        press(Qt::Key_F5);
        // The key events are posted rather than sent, so they wait in the event queue alongside
        // the incoming output.
        for (const char letter : {'a', 'b', 'c'}) {
            const auto key = Qt::Key(Qt::Key_A + (letter - 'a'));
            QCoreApplication::postEvent(
                Form1->re1->widget(),
                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(letter)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(finished(), 60000);
        QCOMPARE(Form1->re1->document()->toPlainText(), QStringLiteral("abc"));
        QVERIFY(typedWhileRunning);

        const QStringList lines = outputOf();
        // The run prints 200001 lines, 200000 numbers plus "last". An expected notice of 190001
        // earlier lines means the first kept number is 190002, and the shown rows are the command,
        // the notice and the maxLines kept lines.
        QCOMPARE(model()->droppedLines(), std::size_t(200001 - ToolOutputModel::maxLines));
        QCOMPARE(lines.size(), 2 + qsizetype(ToolOutputModel::maxLines));
        QCOMPARE(lines[1], QStringLiteral("\u2026 190001 earlier lines not kept"));
        QCOMPARE(lines[2], QStringLiteral("190002"));
        QCOMPARE(lines.last(), QStringLiteral("last"));
    }

    void badBytesAndAHugeLineAreShownVisiblyAndBounded() {
        // Invalid UTF-8 bytes become U+FFFD and control bytes become their control pictures. The
        // 10,000,000-byte line is cut to 4096 characters, leaving 9995904 bytes not shown.
        // "caf\303" and "\251" arrive in separate writes, yet they are decoded together as é.
        WithTools program("printf 'bad \\377\\376 nul \\000 esc \\033[1m bell \\007\\r\\n'\n"
                          "head -c 10000000 /dev/zero | tr '\\0' a\n"
                          "printf '\\ncaf\\303'\nsleep 0.2\nprintf '\\251\\n'");
        press(Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(finished(), 30000);
        const QStringList lines = outputOf();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[1], QStringLiteral("bad \uFFFD\uFFFD nul \u2400 esc \u241B[1m bell \u2407"));
        QCOMPARE(lines[2],
                 QString(4096, 'a') + QStringLiteral(" \u2026 [9995904 more bytes not shown]"));
        QCOMPARE(lines[3], QStringLiteral("caf\u00E9"));
    }

    void activatingAMessageTakesTheCaretToItsLine() {
        // The long second line is held in pieces; lines and columns count across them.
        const QByteArray longLine = QByteArray(8999, 'x') + "T" + QByteArray(3000, 'x');
        // The first message names the source through $1, the path the tool was given; the second
        // is relative; the fourth names another file; the fifth is no message at all.
        WithTools program("echo \"$1:3: error: parser: instruction expected\"\n"
                          "echo 'PROG.asm:4:3: warning: a relative name'\n"
                          "echo 'PROG.asm:2:9000: error: in the long line'\n"
                          "echo \"$TOOLS/other.asm:2: error: another file\"\n"
                          "echo 'plain line'\nexit 1",
                          "exit 0", "one\r\n" + longLine + "\r\nthree\r\nfour four\r\nfive\r\n");
        press(Qt::Key_F5);
        QTRY_VERIFY(finished());
        QListView* view = ToolOutput->viewOf(0);
        QCOMPARE(
            shownLines().mid(1, 5),
            (QStringList{program.source + ":3: error: parser: instruction expected",
                         "PROG.asm:4:3: warning: a relative name",
                         "PROG.asm:2:9000: error: in the long line",
                         program.file("other.asm") + ":2: error: another file", "plain line"}));
        // The rows are coloured through ForegroundRole. Both errors share one colour, the warning
        // has another, and the plain line has none.
        const auto colour = [view](int row) {
            return view->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>();
        };
        QVERIFY(colour(1).isValid() && colour(2).isValid());
        QVERIFY(colour(1) != colour(2));
        QCOMPARE(colour(4), colour(1));
        QVERIFY(!colour(5).isValid());

        // Enter on the error line.
        ToolOutput->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), ToolOutput);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        QCOMPARE(QApplication::focusWidget(), Form1->re1->widget());
        QCOMPARE(textAtCaret(), QStringLiteral("three"));

        // A double click on the warning, whose name is relative to the source's folder.
        const QRect warning = view->visualRect(view->model()->index(2, 0));
        // A person's double click is a click and a second press soon after.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, warning.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, warning.center());
        QCOMPARE(textAtCaret(), QStringLiteral("ur four"));

        view->setCurrentIndex(view->model()->index(3, 0));
        QTest::keyClick(view, Qt::Key_Return);
        // The caret must land on T, found by counting columns across the pieces the long line is
        // held in.
        QVERIFY2(textAtCaret().startsWith(QLatin1Char('T')), qPrintable(textAtCaret().left(20)));

        // Another file, and a line that is no message, leave the caret where it is.
        writeBytes(program.file("other.asm"), "x\r\ny\r\n");
        const int caret = Form1->re1->textCursor().position();
        for (const int row : {4, 5}) {
            view->setCurrentIndex(view->model()->index(row, 0));
            QTest::keyClick(view, Qt::Key_Return);
        }
        QCOMPARE(ToolOutput->StatusLine->text(),
                 program.file("other.asm") + " is not the document open in the editor.");
        QCOMPARE(Form1->re1->textCursor().position(), caret);
    }

    void aCompilersRelativeMessageLeadsToTheSourceGivenAfterItsOptions() {
        // A Free Pascal stand-in that names the file as fpc does, without its folder.
        WithTools program("exit 0");
        // The script stands in for fpc and prints its working folder, then a message that names
        // prog.pas without a folder.
        const QString fpc = program.writeTool(QStringLiteral("fpc"),
                                              "echo \"in $(pwd)\"\n"
                                              "echo 'prog.pas(3,5) Error: Identifier not found'\n"
                                              "exit 1");
        const QString folder = program.program->scratch(QStringLiteral("my dir"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/prog.pas");
        QVERIFY(writeBytes(source, "program p;\r\nbegin\r\n  writeln(x);\r\nend.\r\n"));
        Settings.Pascal = fpc.toStdString();
        // These options hold a quoted part with a space, which must stay a single word when the
        // command line is built.
        Settings.morep = "-Fu'/my units' -O2";
        program.program->dialogs().willChooseFile(source, quillon::documentTypeAt(2).index);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Form1->currentFile, source);

        press(Qt::Key_F8);
        QTRY_VERIFY(finished());
        QCOMPARE(ToolOutput->Runs->tabText(0), QStringLiteral("fpc prog.pas"));
        QCOMPARE(outputOf(),
                 (QStringList{fpc + " '-Fu/my units' -O2 '" + source + "'", "in " + folder,
                              "prog.pas(3,5) Error: Identifier not found"}));
        QListView* view = ToolOutput->viewOf(0);
        ToolOutput->activateWindow();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(2, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        QCOMPARE(textAtCaret(), QStringLiteral("iteln(x);"));
    }

    void theToolGetsNoDescriptorOfTheEditors() {
        // A descriptor opened in the test process, above the standard three. The script reports
        // whether the same number is open in the tool, and read finds no input, so only "closed"
        // is expected.
        const int leaked = ::open("/dev/null", O_RDONLY);
        QVERIFY(leaked > 2);
        WithTools program(QByteArray("[ -e /proc/$$/fd/") + QByteArray::number(leaked) +
                          " ] && echo inherited || echo closed\nread line && echo 'read input'");
        press(Qt::Key_F5);
        QTRY_VERIFY(finished());
        ::close(leaked);
        // mid(1) skips the command line at the top of the output.
        QCOMPARE(outputOf().mid(1), QStringList{"closed"});
    }

    void ctrlCCopiesTheSelectedLinesNotTheEditorsText() {
        WithTools program("echo first\necho second\necho third");
        press(Qt::Key_F5);
        QTRY_VERIFY(finished());
        // Everything in the editor is selected, so copying from the editor by mistake would put
        // different text on the clipboard.
        Form1->re1->SelectAll();
        QListView* view = ToolOutput->viewOf(0);
        ToolOutput->activateWindow();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(1, 0));
        // Shift+Down extends the selection from row 1 to row 2, and the copied rows are joined
        // with a newline.
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first\nsecond"));

        // Keys the window does not claim reach the main window's menu.
        QTest::keyClick(view, Qt::Key_F5);
        // F5 pressed in the list still starts a run, which adds a second tab.
        QCOMPARE(ToolOutput->Runs->count(), 2);
    }

    void theOldestFinishedRunsMakeRoomForNewOnes() {
        // Each run marks itself before it counts, so a run is shown only once its mark is there.
        WithTools program("touch \"$TOOLS/ran$$\"\n"
                          "echo \"run $(($(ls \"$TOOLS\" | grep -c '^ran') - 1))\"\n" +
                          waitForGo);
        // Reaching the limit only removes a finished tab, so run 0 is finished first while all the
        // later runs wait on go.
        const auto limit = int(TToolOutput::maxRuns);
        press(Qt::Key_F5);
        QTRY_VERIFY(shownLines(0).contains("run 0"));
        writeBytes(program.file("go"), "");
        QTRY_VERIFY(finished(0));
        QFile::remove(program.file("go"));
        for (int run = 1; run <= limit; ++run) {
            press(Qt::Key_F5);
            // On the limit-th new run, finished tab 0 is removed, so that run's tab shifts down to
            // index limit - 1.
            QTRY_VERIFY(shownLines(run == limit ? limit - 1 : run)
                            .contains(QStringLiteral("run %1").arg(run)));
        }
        // The first run, finished, made room; the others still run and are all kept.
        QCOMPARE(ToolOutput->Runs->count(), limit);
        QVERIFY(shownLines(0).contains("run 1"));
        // No tab is finished at this point, so nothing is removed and the count goes past the
        // limit.
        press(Qt::Key_F5);
        QCOMPARE(ToolOutput->Runs->count(), limit + 1);
        writeBytes(program.file("go"), "");
        // Creating go releases every waiting run, and each tab must then finish.
        for (int tab = 0; tab <= limit; ++tab) {
            QTRY_VERIFY(finished(tab));
        }
    }

    void aProgramThatCannotBeStartedIsToldOnlyToAWindowAlreadyShown() {
        WithTools program("exit 0", "echo linked");
        // Neither an empty path nor a missing program shows the window or reports anything.
        Settings.tasm.clear();
        press(Qt::Key_F5);
        Settings.tasm = "/nonexistent/tasm";
        press(Qt::Key_F5);
        QVERIFY(!ToolOutput->isVisible());
        QCOMPARE(ToolOutput->Runs->count(), 0);

        // F6 starts tlink and shows the window. After that, a tasm that cannot be started gets its
        // own tab with the reason, and that tab becomes current.
        press(Qt::Key_F6);
        QVERIFY(ToolOutput->isVisible());
        press(Qt::Key_F5);
        QCOMPARE(ToolOutput->Runs->count(), 2);
        QCOMPARE(ToolOutput->Runs->currentIndex(), 1);
        QCOMPARE(shownLines(1), (QStringList{"/nonexistent/tasm " + program.source,
                                             "could not be started: No such file or directory"}));
        QVERIFY(program.program->dialogs().errors.isEmpty());
        QVERIFY(program.program->dialogs().messages.isEmpty());
    }

    void eachRunHasItsTabAndClearingKeepsTheRunningOnes() {
        WithTools program("echo assembling\n" + waitForGo, "echo linking");
        press(Qt::Key_F5);
        press(Qt::Key_F6);
        QCOMPARE(ToolOutput->Runs->count(), 2);
        QTRY_VERIFY(finished(1));
        QVERIFY(!finished(0));
        QCOMPARE(outputOf(1), (QStringList{program.tlink + ' ' +
                                               program.program->scratch(QStringLiteral("PROG.obj")),
                                           "linking"}));
        QCOMPARE(ToolOutput->Runs->tabText(0), QStringLiteral("tasm PROG.asm"));
        QCOMPARE(ToolOutput->Runs->tabText(1), QStringLiteral("tlink PROG.obj"));
        QVERIFY(ToolOutput->ClearButton->isEnabled());
        QTest::mouseClick(ToolOutput->ClearButton, Qt::LeftButton);
        QCOMPARE(ToolOutput->Runs->count(), 1);
        QCOMPARE(ToolOutput->Runs->tabText(0), QStringLiteral("tasm PROG.asm"));
        writeBytes(program.file("go"), "");
        QTRY_VERIFY(finished(0));
    }

    void aToolStillRunningWhenTheProgramEndsIsLeftToFinish() {
        WithTools program("echo started\n" + waitForGo +
                          "\necho 'written after the editor ended'\ntouch \"$TOOLS/done\"");
        press(Qt::Key_F5);
        QTRY_VERIFY(shownLines().contains("started"));
        const pid_t tool = ToolOutput->runOf(0)->pid();
        // Resetting destroys the ProgramUnderTest while the tool waits. The tool must survive
        // this, finish after go appears and create done.
        program.program.reset();
        QVERIFY(!processGone(tool));
        writeBytes(program.file("go"), "");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(program.file("done")), 10000);
    }
};

QTEST_MAIN(ToolOutputTest)
#include "tool_output_window_test.moc"
