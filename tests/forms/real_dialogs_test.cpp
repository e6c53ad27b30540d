// The program's commands with Qt's real dialogs, read as a person sees them: every file dialog's
// list of types and where the composer's prompt opens.
#include "core/kinds/DocumentType.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "forms/nov1.h"
#include "platform/dialogs/QtDialogService.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

using quillon::test::ProgramUnderTest;

namespace {

// Builds the QString from the view's pointer and length, so the view need not end in a terminating
// zero. This is how the program's filter constants go into the data table.
QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// The labels of a filter string, as the program's string has them.
QStringList labelsOf(std::string_view filter) {
    // Keeps the labels in the order parseFilter returns the entries, so the list can be compared
    // row for row with the texts of a file dialog's type box.
    QStringList labels;
    for (const quillon::FilterEntry& entry : quillon::parseFilter(filter)) {
        labels << QString::fromStdString(entry.label);
    }
    return labels;
}

// One modal window as it was seen.
struct Seen {
    QString kind; // "file", "prompt" or "question"
    QString title;
    QStringList types; // the file dialog's list of types, as shown
    // Stays -1 when the window had no type box or was not a file dialog.
    int currentType = -1;
    QRect frame; // the window's outer rectangle
};

// Answers whatever modal window the program opens: a file dialog and a prompt are read and
// cancelled, a question is answered No.
class Answerer {
public:
    // The timer fires every 5 ms from whatever event loop is running, including a modal dialog's
    // own loop. That is how each dialog gets recorded and closed while the command that opened it
    // is still waiting, before the trigger call returns.
    Answerer() {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start();
    }

    std::vector<Seen> seen;

private:
    // Records the title and frame first and only then checks the kind. A modal window of any other
    // kind returns without being recorded, so seen holds only file dialogs, prompts and questions.
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        Seen one;
        one.title = modal->windowTitle();
        one.frame = modal->frameGeometry();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            one.kind = QStringLiteral("file");
            auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // The loop checks the pointer on every pass, so a file dialog without a child named
            // fileTypeCombo gives an empty type list and a currentType of -1.
            for (int i = 0; types != nullptr && i < types->count(); ++i) {
                one.types << types->itemText(i);
            }
            one.currentType = types != nullptr ? types->currentIndex() : -1;
            // Rejecting makes the command see a cancel and return. The next tick then finds either
            // no modal window or the next one the program opened.
            files->reject();
        } else if (auto* prompt = qobject_cast<QInputDialog*>(modal)) {
            one.kind = QStringLiteral("prompt");
            prompt->reject();
        } else if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            one.kind = QStringLiteral("question");
            // Every button with NoRole is clicked; the loop does not stop after the first one.
            for (QAbstractButton* button : question->buttons()) {
                if (question->buttonRole(button) == QMessageBox::NoRole) {
                    button->click();
                }
            }
        } else {
            return;
        }
        seen.push_back(one);
    }

    // The timer is owned by the Answerer. Each test declares its Answerer after ProgramUnderTest,
    // so polling stops before the program is torn down.
    QTimer poll_;
};

// Replaces the application's dialog service with QtDialogService, so the commands that follow open
// real Qt dialogs instead of going through the service that was in place before.
void useRealDialogs() {
    quillon::Application::instance().setDialogs(std::make_unique<quillon::QtDialogService>());
}

// The menu item Tagloom1 opens the composer. QTRY_VERIFY keeps spinning the event loop until htm1
// is reported as the active window, because activation arrives asynchronously.
void showComposer() {
    Form1->item("Tagloom1")->trigger();
    QTRY_VERIFY(htm1->isActiveWindow());
}

// Ctrl+N in the main editor shows the chooser new_. Clicking the child widget named by icon, for
// example "Image3" for the assembler row, picks a kind and must hide the chooser again.
void newDocument(const char* icon) {
    QTest::keyClick(Form1->re1->widget(), Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(new_->isVisible());
    auto* image = new_->findChild<QWidget*>(QString::fromLatin1(icon));
    QVERIFY(image != nullptr);
    QTest::mouseClick(image, Qt::LeftButton);
    QTRY_VERIFY(!new_->isVisible());
}

} // namespace

class RealDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The labels as the program's strings have them, runs of blanks and a leading blank kept,
    // without the patterns Qt appends.
    void theLabelsAreShownExactly() {
        QCOMPARE(labelsOf(quillon::filters::saveFilter).constFirst(),
                 QStringLiteral("ASM    (DOS Asembler files)"));
        QCOMPARE(labelsOf(quillon::filters::saveFilter).at(6),
                 QStringLiteral("RTF      (Rich Text files)"));
        QCOMPARE(labelsOf(quillon::filters::htmlFilter).at(1), QStringLiteral(" All files (*.*)"));

        // Open and Save As each block in a real file dialog until the Answerer rejects it. After
        // the two triggers, exactly two windows are recorded, in the order the commands ran.
        ProgramUnderTest program;
        useRealDialogs();
        Answerer answerer;
        Form1->item("Open1")->trigger();
        Form1->item("SaveAs1")->trigger();
        QCOMPARE(answerer.seen.size(), std::size_t(2));
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Open"));
        QCOMPARE(answerer.seen[0].types, labelsOf(quillon::filters::openFilter));
        // The expected row is allFilesIndex minus one, which treats allFilesIndex as a 1-based
        // position while the type box's currentIndex is 0-based. An index of 3, for example, would
        // show as row 2.
        QCOMPARE(answerer.seen[0].currentType, quillon::allFilesIndex - 1);
        QCOMPARE(answerer.seen[1].title, QStringLiteral("Save As"));
        QCOMPARE(answerer.seen[1].types, labelsOf(quillon::filters::saveFilter));
        QCOMPARE(answerer.seen[1].currentType, quillon::allFilesIndex - 1);
    }

    // Each row pairs an icon on the new-document chooser with the save filter that Save As must
    // list once a document of that kind is made.
    void theNarrowedSaveListsAreShownExactly_data() {
        QTest::addColumn<QByteArray>("icon");
        QTest::addColumn<QString>("filter");
        QTest::newRow("text") << QByteArray("Image1") << text(quillon::filters::textSaveFilter);
        QTest::newRow("rich text")
            << QByteArray("Image2") << text(quillon::filters::richTextSaveFilter);
        QTest::newRow("assembler")
            << QByteArray("Image3") << text(quillon::filters::assemblerSaveFilter);
        QTest::newRow("Pascal") << QByteArray("Image4") << text(quillon::filters::pascalSaveFilter);
        QTest::newRow("BASIC") << QByteArray("Image5") << text(quillon::filters::basicSaveFilter);
        QTest::newRow("C") << QByteArray("Image6") << text(quillon::filters::cSaveFilter);
        QTest::newRow("HTML, not composed")
            << QByteArray("Image7") << text(quillon::filters::htmlSaveFilter);
    }
    void theNarrowedSaveListsAreShownExactly() {
        QFETCH(QByteArray, icon);
        QFETCH(QString, filter);
        ProgramUnderTest program;
        useRealDialogs();
        Answerer answerer;
        newDocument(icon.constData());
        Form1->item("SaveAs1")->trigger();
        QVERIFY(!answerer.seen.empty());
        // The check uses the last window recorded, which is the one Save As opened.
        const Seen& dialog = answerer.seen.back();
        QCOMPARE(dialog.kind, QStringLiteral("file"));
        QCOMPARE(dialog.types, labelsOf(filter.toStdString()));
        // An entry outside the list shows the first.
        const int entry = Form1->sd1.FilterIndex;
        // FilterIndex is 1-based. With three labels, an entry of 2 expects row 1, while an entry
        // of 0 or 5 expects row 0.
        QCOMPARE(dialog.currentType, entry >= 1 && entry <= dialog.types.size() ? entry - 1 : 0);
    }

    void theComposersListsAreShownExactly() {
        ProgramUnderTest program;
        useRealDialogs();
        showComposer();
        // Typing enables Save.
        QTest::keyClicks(htm1->re1->widget(), QStringLiteral("x"));
        Answerer answerer;
        htm1->item("N16")->trigger();                               // Open
        htm1->item("SaveAs1")->trigger();                           // Save As
        // The document has never been saved, so Save asks for a name through a Save As dialog.
        // That is why the third title is Save As rather than Save.
        htm1->item("N4")->trigger();                                // Save
        QTest::mouseClick(htm1->button("Button3"), Qt::LeftButton); // IMG
        QStringList titles;
        for (const Seen& dialog : answerer.seen) {
            titles << dialog.title;
        }
        // Four windows, in the order of the four actions. The IMG button opens a file dialog with
        // the image filter, not the HTML one.
        QCOMPARE(titles, (QStringList{QStringLiteral("Open"), QStringLiteral("Save As"),
                                      QStringLiteral("Save As"), QStringLiteral("Open")}));
        const QStringList html = labelsOf(quillon::filters::htmlFilter);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Open"));
        QCOMPARE(answerer.seen[0].types, html);
        QCOMPARE(answerer.seen[1].title, QStringLiteral("Save As"));
        QCOMPARE(answerer.seen[1].types, html);
        QCOMPARE(answerer.seen[2].types, html);
        QCOMPARE(answerer.seen[3].title, QStringLiteral("Open"));
        QCOMPARE(answerer.seen[3].types, labelsOf(quillon::filters::imageFilter));
    }

    // A small modal window centred on the screen, not over the composer.
    void theValuePromptOpensCentredOnTheScreen() {
        ProgramUnderTest program;
        useRealDialogs();
        showComposer();
        // Far from the screen's centre, so that centred over the composer would differ.
        htm1->move(0, 0);
        Answerer answerer;
        QTest::mouseClick(htm1->button("Button12"), Qt::LeftButton); // <TITLE>
        QCOMPARE(answerer.seen.size(), std::size_t(1));
        const Seen& prompt = answerer.seen.front();
        QCOMPARE(prompt.kind, QStringLiteral("prompt"));
        QCOMPARE(prompt.title, QStringLiteral("Value"));
        // The geometry used is that of the screen the composer is on, so the check also holds on a
        // machine with several screens.
        const QRect screen = htm1->screen()->geometry();
        // A one-pixel tolerance absorbs integer rounding of the two centres. QRect::center of a
        // 1920-pixel-wide screen at x 0 is 959, and a frame whose width differs in parity from the
        // screen's cannot have exactly the same centre.
        QVERIFY2(qAbs(prompt.frame.center().x() - screen.center().x()) <= 1 &&
                     qAbs(prompt.frame.center().y() - screen.center().y()) <= 1,
                 qPrintable(QStringLiteral("the prompt at %1,%2 %3x%4 on a %5x%6 screen")
                                .arg(prompt.frame.x())
                                .arg(prompt.frame.y())
                                .arg(prompt.frame.width())
                                .arg(prompt.frame.height())
                                .arg(screen.width())
                                .arg(screen.height())));
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in declaration order, feeding
// each test from its _data slot.
QTEST_MAIN(RealDialogsTest)
#include "real_dialogs_test.moc"
