/*
 * Checks that files dragged onto the main editor or the composer open the way the Open command
 * opens them. dropOn sends a drag's enter, move and drop events to an editor's viewport and
 * returns whether the drop was accepted and with which action. filesData builds the URLs-plus-text
 * payload that a file manager offers. Each test starts a fresh ProgramUnderTest, writes scratch
 * files and sets Form1's submenus and save mode. It then drops the files and checks the current
 * file, the text, the caption, the submenus and the dialogs that were recorded. The HTML Yes case
 * acts from inside the composer's modal loop through whenComposerIsModal.
 */
#include "core/kinds/DocumentType.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

using quillon::DialogButton;
using quillon::SaveMode;
using quillon::test::ProgramUnderTest;

using quillon::test::enabledSubmenus;
using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

// The confirmation text that the HTML cases expect to find recorded, matched character for
// character.
const QString htmlQuestion =
    QStringLiteral("You heve opened an HTML source file.Do you want to edit it with Tagloom?");

// All three actions are offered by default, so a drop with no modifier proposes a move. The tests
// check that it ends as a copy.
constexpr Qt::DropActions everyAction = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// The outcome read back from the drop event. It defaults to not accepted with IgnoreAction.
struct Dropped {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags `data` over the editor and drops it there, as the window system delivers a drag: to the
// editor's viewport, entering, moving, then dropping. With no modifier pressed the proposed
// action is a move whenever the source allows one.
Dropped dropOn(quillon::TRichEdit* editor, const QMimeData& data,
               Qt::DropActions possible = everyAction) {
    QWidget* viewport = editor->viewport();
    // A point just inside the viewport's top-left corner. A text drop therefore lands before any
    // existing text, which is how "hello " ends up ahead of "world".
    const QPoint at(4, 4);
    // The three events are sent in the order a real drag produces them, so a handler that decides
    // acceptance on enter or move is exercised too.
    QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, possible, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), possible, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    // Read after sendEvent returns, so the values are whatever the editor's drop handler set on
    // the event.
    return {drop.isAccepted(), drop.dropAction()};
}

// What a file manager offers for dragged files: their URLs and their paths as text.
std::unique_ptr<QMimeData> filesData(const QStringList& files) {
    // The payload is returned by pointer and dereferenced by the caller, so the object must
    // outlive every event that refers to it.
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& file : files) {
        urls << QUrl::fromLocalFile(file);
    }
    data->setUrls(urls);
    // Paths are also offered as newline-joined text, for example "a\nb" for two files. The file
    // tests therefore show that the URLs win over inserting the paths as text.
    data->setText(files.join(QLatin1Char('\n')));
    return data;
}

// The temporary payload lives until the end of the full expression, which covers the whole dropOn
// call.
Dropped dropFiles(quillon::TRichEdit* editor, const QStringList& files) {
    return dropOn(editor, *filesData(files));
}

// Runs `act` once the composer is shown modally, from inside its modal loop.
void whenComposerIsModal(const std::function<void()>& act) {
    // Parented to htm1 so that a timer which never fires is deleted along with it. It polls every
    // 10 ms.
    auto* poll = new QTimer(htm1);
    QObject::connect(poll, &QTimer::timeout, htm1, [poll, act] {
        // Polled because the composer only becomes modal after the drop has been handled, from a
        // later event.
        if (htm1->isVisible() && htm1->isModal()) {
            // Stopped and scheduled for deletion before act runs. act may spin a nested event
            // loop, and this keeps the timer from firing again and running act twice.
            poll->deleteLater();
            poll->stop();
            act();
        }
    });
    poll->start(10);
}

} // namespace

// Each test builds its own ProgramUnderTest, so state set up in one test is not assumed in the
// next.
class DroppedFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the file name, its bytes, whether the editor starts in plain mode, the
    // submenus expected afterwards, the expected mode afterwards and the text the editor should
    // start with.
    void aFileDroppedOnTheMainEditorOpensAsItsExtensionsEntry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("plainBefore");
        QTest::addColumn<QStringList>("submenus");
        QTest::addColumn<bool>("plainAfter");
        QTest::addColumn<QString>("text");
        // Each starts in the other mode or with another submenu, so that a change shows.
        QTest::newRow("assembler") << "PROG.asm" << QByteArray("nop\r\n") << false
                                   << QStringList{"Asembler1"} << true << "nop\r\n";
        // An upper-case extension still selects the Pascal entry.
        QTest::newRow("Pascal, upper case") << "UNIT.PAS" << QByteArray("begin end.\r\n") << false
                                            << QStringList{"Pascal1"} << true << "begin end.\r\n";
        QTest::newRow("BASIC") << "game.bas" << QByteArray("PRINT 1\r\n") << true
                               << QStringList{"BASIC1"} << true << "PRINT 1\r\n";
        QTest::newRow("C") << "main.c" << QByteArray("int main;\r\n") << true << QStringList{"C1"}
                           << true << "int main;\r\n";
        // The content looks like RTF but the extension selects plain text, so it is shown
        // verbatim.
        QTest::newRow("text") << "notes.txt" << QByteArray("{\\rtf1 not read as RTF}") << false
                              << QStringList{} << true << "{\\rtf1 not read as RTF}";
        // Rich Text sets the mode and leaves the submenus.
        QTest::newRow("rich text")
            << "letter.rtf" << QByteArray("{\\rtf1\\ansi {\\b bold} plain\\par}") << true
            << QStringList{"Pascal1"} << false << "bold plain";
        // All files changes neither: this one is read as RTF because the editor is in rich mode.
        QTest::newRow("all files, rich") << "letter.doc" << QByteArray("{\\rtf1\\ansi RTF\\par}")
                                         << false << QStringList{"Pascal1"} << false << "RTF";
        // A name with no extension falls to the all-files entry. Because the editor starts plain,
        // the file is read as plain text.
        QTest::newRow("all files, plain") << "Makefile" << QByteArray("all:\r\n") << true
                                          << QStringList{"Pascal1"} << true << "all:\r\n";
    }
    void aFileDroppedOnTheMainEditorOpensAsItsExtensionsEntry() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, plainBefore);
        QFETCH(QStringList, submenus);
        QFETCH(bool, plainAfter);
        QFETCH(QString, text);
        ProgramUnderTest program;
        const QString file = program.scratch(name);
        QVERIFY(writeBytes(file, bytes));
        // Every row starts from Pascal1 enabled, so a row expecting another submenu or none shows
        // a change.
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::Pascal1);
        Form1->SetSaveMode(plainBefore ? SaveMode::Plain : SaveMode::Rich);

        const Dropped dropped = dropFiles(Form1->re1, {file});
        QVERIFY(dropped.accepted);
        // Offered a move, the drop takes a copy: the file manager must not delete the file.
        QCOMPARE(dropped.action, Qt::CopyAction);
        // Retried because the file may be opened only after the drop event has returned.
        QTRY_COMPARE(Form1->currentFile, file);
        QVERIFY2(Form1->re1->Text().startsWith(text), qPrintable(Form1->re1->Text()));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - ") + file);
        QCOMPARE(enabledSubmenus(), submenus);
        QCOMPARE(Form1->re1->PlainText(), plainAfter);
        // Every row leaves the open dialog's filter on the all-files entry, whatever the extension
        // chose.
        QCOMPARE(Form1->od1.FilterIndex, quillon::allFilesIndex);
        // The drop only reads the file; its bytes are unchanged.
        QCOMPARE(fileBytes(file), bytes);
        // A file of a known kind opens without any question or error.
        QVERIFY(program.dialogs().confirmations.isEmpty());
        QVERIFY(program.dialogs().fileQuestions.empty());
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    // Answering No keeps the HTML file in the main editor and leaves the enabled submenu as it
    // was.
    void anHtmlPageDroppedAndAnsweredNoIsReadIntoTheMainEditor() {
        ProgramUnderTest program;
        const QString page = program.scratch(QStringLiteral("page.htm"));
        QVERIFY(writeBytes(page, "<html>\r\n</html>\r\n"));
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::Asembler1);
        // The queued answer is consumed by the HTML confirmation.
        program.dialogs().confirmAnswers.push_back(DialogButton::No);

        QVERIFY(dropFiles(Form1->re1, {page}).accepted);
        QTRY_COMPARE(Form1->currentFile, page);
        QCOMPARE(program.dialogs().confirmations, QStringList{htmlQuestion});
        QCOMPARE(Form1->re1->Text(), QStringLiteral("<html>\r\n</html>\r\n"));
        QCOMPARE(enabledSubmenus(), QStringList{"Asembler1"});
        QVERIFY(!htm1->isVisible());
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    // Answering Yes shows the composer modally. After it closes, the main editor re-reads the file
    // from disk.
    void anHtmlPageDroppedAndAnsweredYesGoesToTheModalComposer() {
        ProgramUnderTest program;
        const QString page = program.scratch(QStringLiteral("page.html"));
        QVERIFY(writeBytes(page, "<p>first</p>\r\n"));
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::C1);
        program.dialogs().confirmAnswers.push_back(DialogButton::Yes);

        // A sentinel that shows whether the composer ever received text.
        QString composerText = QStringLiteral("<not seen>");
        // Runs inside the modal loop. It waits for the composer's text, then rewrites the file and
        // closes the composer, so the main editor's final text proves the file was re-read
        // afterwards.
        whenComposerIsModal([&] {
            // qWaitFor spins events until the condition holds or its timeout expires. On timeout
            // the sentinel stays.
            if (QTest::qWaitFor([] { return !htm1->re1->Text().isEmpty(); })) {
                composerText = htm1->re1->Text();
            }
            QVERIFY(writeBytes(page, "<p>second</p>\r\n"));
            htm1->close();
        });
        QVERIFY(dropFiles(Form1->re1, {page}).accepted);
        QTRY_COMPARE(Form1->currentFile, page);
        QCOMPARE(program.dialogs().confirmations, QStringList{htmlQuestion});
        QCOMPARE(composerText, QStringLiteral("<p>first</p>\r\n"));
        QCOMPARE(Form1->re1->Text(), QStringLiteral("<p>second</p>\r\n"));
        // After the composer the main editor has no submenu enabled and is in plain mode.
        QCOMPARE(enabledSubmenus(), QStringList{});
        QVERIFY(Form1->re1->PlainText());
        QVERIFY(!htm1->isVisible());
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    // With two files only the first opens, so its ".c" enables C1 and the second ".asm" has no
    // effect.
    void ofSeveralFilesTheFirstIsOpened() {
        ProgramUnderTest program;
        const QString first = program.scratch(QStringLiteral("first.c"));
        const QString second = program.scratch(QStringLiteral("second.asm"));
        QVERIFY(writeBytes(first, "first\r\n"));
        QVERIFY(writeBytes(second, "second\r\n"));
        QVERIFY(dropFiles(Form1->re1, {first, second}).accepted);
        QTRY_COMPARE(Form1->currentFile, first);
        QCOMPARE(Form1->re1->Text(), QStringLiteral("first\r\n"));
        QCOMPARE(enabledSubmenus(), QStringList{"C1"});
    }

    // A source that allows only a move is refused, because the drop only ever takes a copy.
    void aDropThatCanOnlyMoveTheFilesIsRefused() {
        ProgramUnderTest program;
        const QString file = program.scratch(QStringLiteral("PROG.asm"));
        QVERIFY(writeBytes(file, "nop\r\n"));
        const Dropped dropped = dropOn(Form1->re1, *filesData({file}), Qt::MoveAction);
        QVERIFY(!dropped.accepted);
        // Lets queued work run, so a late open would have shown up before the checks below.
        quillon::test::settle();
        QVERIFY(Form1->currentFile.isEmpty());
        // An empty document's text is a single line ending.
        QCOMPARE(Form1->re1->Text(), QStringLiteral("\r\n"));
    }

    // A directory named with ".asm" cannot be read. The drop is still accepted, but an error is
    // reported and the document, submenus and caption stay.
    void aFileThatCannotBeOpenedIsReportedAndChangesNothing() {
        ProgramUnderTest program;
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("draft"));
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::BASIC1);
        const QString folder = program.scratch(QStringLiteral("folder.asm"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(dropFiles(Form1->re1, {folder}).accepted);
        QTRY_COMPARE(program.dialogs().errors,
                     QStringList{QStringLiteral("Cannot open file ") + folder + "."});
        QCOMPARE(Form1->re1->Text(), QStringLiteral("draft\r\n"));
        QCOMPARE(enabledSubmenus(), QStringList{"BASIC1"});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - Utitled.txt"));
        QVERIFY(Form1->currentFile.isEmpty());
    }

    // A drop carrying only text is inserted at the drop point rather than treated as a file.
    void draggedTextIsStillInsertedWhereItIsDropped() {
        ProgramUnderTest program;
        Form1->re1->SetText(QStringLiteral("world"));
        QMimeData text;
        text.setText(QStringLiteral("hello "));
        // Offered as a copy only, like a drag from another program.
        const Dropped dropped = dropOn(Form1->re1, text, Qt::CopyAction);
        QVERIFY(dropped.accepted);
        quillon::test::settle();
        QCOMPARE(Form1->re1->Text(), QStringLiteral("hello world"));
        QVERIFY(Form1->currentFile.isEmpty());
        QVERIFY(program.dialogs().errors.isEmpty());
    }

    // A drop on the composer opens the first file there and leaves the main editor alone.
    // other.html is never written, so only the first file is read.
    void aFileDroppedOnTagloomOpensAsTagloomsOpen() {
        ProgramUnderTest program;
        const QString page = program.scratch(QStringLiteral("index.html"));
        QVERIFY(writeBytes(page, "<html>\r\n<body>\r\n"));
        htm1->Show();
        QVERIFY(
            dropFiles(htm1->re1, {page, program.scratch(QStringLiteral("other.html"))}).accepted);
        QTRY_COMPARE(htm1->re1->Text(), QStringLiteral("<html>\r\n<body>\r\n"));
        QCOMPARE(htm1->windowTitle(), QStringLiteral("Tagloom - ") + page);
        QVERIFY(program.dialogs().confirmations.isEmpty());
        QVERIFY(program.dialogs().fileQuestions.empty());
        // The main editor is not touched.
        QVERIFY(Form1->currentFile.isEmpty());

        // As after Open, Save writes to the name entered followed by ".html".
        program.dialogs().willChooseFile(program.scratch(QStringLiteral("copy")), 1);
        // Ctrl+S in the composer takes the queued name "copy" and entry 1, and the file is written
        // as copy.html.
        QTest::keyClick(htm1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileBytes(program.scratch(QStringLiteral("copy.html"))),
                 QByteArray("<html>\r\n<body>\r\n"));
    }
};

// Provides main() and runs every private slot as a test.
QTEST_MAIN(DroppedFilesTest)
#include "dropped_files_test.moc"
