/*
 * Drives the program's windows through Qt's accessibility layer and simulated keys to check what a
 * keyboard and screen-reader user meets. A table lists, for each window, how to open it and every
 * field and button with the name it is announced by. It also gives each control's label or
 * description, and the Tab chain. One data-driven test compares each window's accessible tree with
 * its row and walks Tab and Shift+Tab round the chain. Further tests press Return, Enter, Space
 * and Escape in the help, the editors, the options windows, the new-file chooser and the tool
 * output window. Each test builds a ProgramUnderTest before it opens any window.
 */
#include "core/settings/Settings.h"
#include "forms/Globals.h"
#include "forms/ToolOutput.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit4.h"
#include "forms/glavniop3.h"
#include "forms/htmedit1.h"
#include "forms/htmop3.h"
#include "forms/nov1.h"
#include "platform/editor/TRichEdit.h"
#include "platform/process/ToolRun.h"
#include "platform/windows/TRadioGroup.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

using quillon::test::ProgramUnderTest;

using quillon::test::enabledSubmenus;
using quillon::test::writeBytes;

namespace {

// A control as a screen reader reads it: the name it is announced by and, for a control that
// stands beside a label, that label; for the chooser's icons, their hint as the description.
struct Read {
    const char* control;
    const char* name;
    // Left null when no label stands beside the control; then no label check is made.
    const char* label = nullptr;
    // Set only in the chooser's rows.
    const char* description = nullptr;
};

// What a window offers a person who uses the keyboard and a screen reader: every field and
// button it shows, as read; and the controls the Tab key visits, in the order they are laid out
// (rows top to bottom, each left to right; what a frame encloses is read together, where the
// frame stands), starting with the control that has the keyboard when the window opens.
struct WindowTable {
    // Used as the name of the data row.
    const char* row;
    // Shows or finds the window and returns it; the test then waits until it is active.
    std::function<quillon::TForm*()> open;
    std::vector<Read> controls;
    // Object names, the first being the control that has focus on opening; Tab from the last must
    // come back to the first.
    QStringList tabChain;
};

// Both the composer options' Edit1 and Button2 must be announced by this text, trailing space
// included.
constexpr auto saveToFolder = "Enter \"Save to..\" folder ";

// Returns the form after showing it, so a table row can open its window in one expression.
quillon::TForm* shown(quillon::TForm* form) {
    form->Show();
    return form;
}

// Two finished runs of a tool, the second one shown.
quillon::TForm* toolOutputWithTwoRuns() {
    // Each run echoes one message line. The second ShowRun leaves its run's tab current, which is
    // what the names in the table expect.
    for (const char* line : {"PROG.asm:3: error: first run", "PROG.asm:4: warning: second run"}) {
        ToolOutput->ShowRun(std::make_unique<quillon::ToolRun>(
            QStringLiteral("echo"), QStringList{QString::fromLatin1(line)}, QString()));
    }
    // Runs still going would keep Stop usable; the table expects them ended.
    (void)QTest::qWaitFor(
        [] { return !ToolOutput->runOf(0)->running() && !ToolOutput->runOf(1)->running(); }, 10000);
    // Brings the output window forward so the test's wait for an active window can succeed.
    ToolOutput->activateWindow();
    return ToolOutput;
}

// Both compiler-option rows read the same controls, and choosing a language only moves the Tab
// chain to that language's fields and radio group.
const std::vector<Read> compilerOptions{
    {"Edit1", "Tasm path", "Label1"},
    {"Edit2", "Tlink path", "Label2"},
    {"Edit6", "Aditional", "Label3"},
    {"Edit3", "C compiler path", "Label4"},
    {"Edit8", "Aditional", "Label5"},
    {"Edit4", "Pascal compiler path", "Label6"},
    {"Edit7", "Aditional", "Label7"},
    {"Edit5", "BASIC compiler path", "Label8"},
    {"Edit9", "Aditional", "Label9"},
    {"rg10", "Asembler"},
    {"rg11", "C (DOS)"},
    {"rg12", "Pascal"},
    {"rg13", "BASIC "},
    {"BitBtn1", "OK"},
};

// The table is built on the first call and kept, so the data function and the test function index
// the same rows.
const std::vector<WindowTable>& windows() {
    static const std::vector<WindowTable> table{
        {"main window", [] { return Form1; }, {{"re1", "Document"}}, {"re1"}},
        {"help", [] { return shown(Form2); }, {{"BitBtn1", "OK"}}, {"Memo1", "BitBtn1"}},
        {"composer",
         [] { return shown(htm1); },
         {{"re1", "HTML source"},
          {"Button1", "<HTML>"},
          {"Button2", "<BODY>"},
          {"Button6", "<HEAD>"},
          {"Button12", "<TITLE>"},
          {"Button3", "IMG"},
          {"Button7", "<FORM>"},
          {"Button8", "<P>"},
          {"Button9", "<HR>"},
          {"Button10", "<BR>"},
          {"Button11", "Text style"},
          {"Button4", "<SCRIPT>"},
          {"Button5", "CSS"}},
         // The composer's own order, which is not its buttons' order on the screen.
         {"re1", "Button1", "Button2", "Button3", "Button4", "Button5", "Button7", "Button8",
          "Button9", "Button10", "Button11", "Button6", "Button12"}},
        {"general options",
         [] { return shown(genop); },
         {{"rg10", "Save normal (ASCII) text"},
          {"rg11", "Save Rich Text"},
          {"Button1", "Change font type"},
          {"BitBtn1", "OK"},
          {"BitBtn2", "Close"}},
         {"rg10", "Button1", "BitBtn1", "BitBtn2"}},
        {"composer options",
         [] { return shown(Form3); },
         {{"Button1", "Change font"},
          {"Edit1", saveToFolder},
          {"Button2", saveToFolder},
          {"BitBtn1", "OK"},
          {"BitBtn2", "Cancel"}},
         {"Button1", "Edit1", "Button2", "BitBtn1", "BitBtn2"}},
        {"compiler options",
         [] { return shown(Form4); },
         compilerOptions,
         {"Edit1", "Edit2", "Edit6", "rg10", "BitBtn1"}},
        {"compiler options, Pascal chosen",
         [] {
             // Clicking the third radio item chooses Pascal before the window is read.
             shown(Form4);
             Form4->rg1->button(2)->click();
             return Form4;
         },
         compilerOptions,
         {"Edit4", "Edit7", "rg12", "BitBtn1"}},
        {"new-file chooser",
         [] { return shown(new_); },
         {{"Image1", "Text", "Label1", "Click to craete text file"},
          {"Image2", "RTF", "Label2", "Click to craete rich text file"},
          {"Image3", "Asembler", "Label3", "Click to craete asembler file"},
          {"Image4", "Pascal", "Label4", "Click to craete Pascal file"},
          {"Image5", "BASIC", "Label5", "Click to craete BASIC file"},
          {"Image6", "C - DOS", "Label6", "Click to craete C file"},
          {"Image7", "HTML", "Label7", "Click to craete HTML file"},
          {"BitBtn1", "Cancel"}},
         {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6", "Image7", "BitBtn1"}},
        {"tool output",
         toolOutputWithTwoRuns,
         {{"qt_tabwidget_tabbar", "echo PROG.asm:4: warning: second run"},
          {"RunLines", "echo PROG.asm:4: warning: second run"},
          {"StopButton", "Stop"},
          {"ClearButton", "Clear finished"}},
         {"qt_tabwidget_tabbar", "RunLines", "ClearButton"}},
    };
    return table;
}

// The shown control of that name: the output window has one list of lines for each run.
QWidget* control(QWidget* window, const char* name) {
    // Several widgets can share a name: the visible one is returned, otherwise the first one,
    // otherwise null.
    const auto all = window->findChildren<QWidget*>(QString::fromLatin1(name));
    for (QWidget* each : all) {
        if (each->isVisible()) {
            return each;
        }
    }
    return all.isEmpty() ? nullptr : all.first();
}

// The accessible interface Qt gives for the object, which is the same view a screen reader
// queries.
QAccessibleInterface* readerView(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Names a node in failure messages by its object name, or "-" when it has no object, followed by
// its role number.
QString describe(QAccessibleInterface* node) {
    const QObject* object = node->object();
    return QStringLiteral("%1 (role %2)")
        .arg(object != nullptr ? object->objectName() : QStringLiteral("-"))
        .arg(static_cast<int>(node->role()));
}

// Text counts only when it is editable, so read-only text is left out, such as the help's Memo1,
// which its row does not list. Buttons of every kind and page tabs count.
bool isFieldOrButton(QAccessibleInterface* node) {
    switch (node->role()) {
    case QAccessible::EditableText:
        return node->state().editable;
    case QAccessible::Button:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

// The fields and buttons under `node` that a person can see, menus left out.
void collectFieldsAndButtons(QAccessibleInterface* node, QList<QAccessibleInterface*>& found) {
    // An invisible node or the menu bar is skipped together with everything under it.
    if (node == nullptr || node->state().invisible || node->role() == QAccessible::MenuBar) {
        return;
    }
    if (isFieldOrButton(node)) {
        found << node;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        collectFieldsAndButtons(node->child(i), found);
    }
}

// True when one of the field's Label relations points at that widget.
bool labelledBy(QAccessibleInterface* field, QWidget* label) {
    const auto relations = field->relations(QAccessible::Label);
    return std::any_of(relations.begin(), relations.end(),
                       [label](const auto& relation) { return relation.first->object() == label; });
}

// Gives "(nothing)" instead of an empty name, so a comparison shows when no widget has focus.
QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QStringLiteral("(nothing)");
}

// Shows the modal help window, lets `inside` act on it while it is shown, and returns how it
// ended.
quillon::ModalResult withHelpShown(const std::function<void()>& inside) {
    // ShowModal returns only when the window ends, so the checks run from a zero-delay timer
    // inside its event loop.
    QTimer::singleShot(0, [&] {
        // A window a failing case left open is closed, so that the test goes on.
        const auto closeWhatIsLeft = qScopeGuard([] {
            if (Form2->isVisible()) {
                Form2->close();
            }
        });
        // On failure, QTRY_VERIFY returns from the lambda, and the guard above then closes the
        // window so that ShowModal can return.
        QTRY_VERIFY(Form2->isActiveWindow());
        inside();
    });
    return Form2->ShowModal();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Each data row carries only the index of its entry in windows().
    void everyWindowReadsByItsLabelsAndTabsInLayoutOrder_data() {
        QTest::addColumn<int>("window");
        for (std::size_t i = 0; i < windows().size(); ++i) {
            QTest::newRow(windows()[i].row) << static_cast<int>(i);
        }
    }
    void everyWindowReadsByItsLabelsAndTabsInLayoutOrder() {
        QFETCH(int, window);
        const WindowTable& table = windows()[static_cast<std::size_t>(window)];
        ProgramUnderTest program;
        quillon::TForm* form = table.open();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // listed keeps the table's order, and nameOf maps an object name to its expected spoken
        // name for the Tab steps.
        QStringList listed;
        QHash<QString, QString> nameOf;
        for (const Read& read : table.controls) {
            listed << QString::fromLatin1(read.control);
            nameOf.insert(listed.last(), QString::fromUtf8(read.name));
        }

        // Every field and button the window shows has a name, and the table knows it.
        QList<QAccessibleInterface*> found;
        collectFieldsAndButtons(readerView(form), found);
        for (QAccessibleInterface* node : found) {
            // Page tabs are skipped here; the tab bar has its own row, which the next loop checks.
            if (node->role() != QAccessible::PageTab) {
                QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(describe(node)));
                QVERIFY2(listed.contains(node->object()->objectName()),
                         qPrintable(describe(node) + " is missing from the table"));
            }
        }

        for (const Read& read : table.controls) {
            // Each listed control must exist and carry the listed name. Where a label is given, it
            // must be a QLabel that shows the same text and is linked by a Label relation.
            QWidget* widget = control(form, read.control);
            QVERIFY2(widget != nullptr, read.control);
            QAccessibleInterface* node = readerView(widget);
            QCOMPARE(node->text(QAccessible::Name), QString::fromUtf8(read.name));
            if (read.label != nullptr) {
                auto* label = qobject_cast<QLabel*>(control(form, read.label));
                QVERIFY2(label != nullptr, read.label);
                QCOMPARE(label->text(), QString::fromUtf8(read.name));
                QVERIFY2(labelledBy(node, label), read.control);
            }
            if (read.description != nullptr) {
                QCOMPARE(node->text(QAccessible::Description), QString::fromUtf8(read.description));
            }
        }

        // The window opens with the keyboard on its first control; Tab goes round the chain once,
        // Shift+Tab goes back the other way, and the reader is told where the keyboard is.
        const QStringList& chain = table.tabChain;
        QCOMPARE(focusName(), chain.first());
        QStringList forward;
        for (int step = 0; step < chain.size(); ++step) {
            // Each Tab starts from the current focus. For the chain rg10, Button1, BitBtn1,
            // BitBtn2 the stops must be Button1, BitBtn1, BitBtn2, rg10.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << focusName();
            QAccessibleInterface* focus = readerView(QApplication::focusWidget());
            QVERIFY2(focus->state().focused, qPrintable(describe(focus)));
            // A control missing from the table maps to an empty name, so it fails against any real
            // name.
            QCOMPARE(focus->text(QAccessible::Name), nameOf.value(forward.last()));
        }
        QCOMPARE(forward, chain.mid(1) << chain.first());
        QStringList backward;
        // Going back from rg10 and prepending each stop gives BitBtn2, then BitBtn1, then Button1,
        // then rg10 in front, which rebuilds the chain in its own order.
        for (int step = 0; step < chain.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            backward.prepend(focusName());
        }
        QCOMPARE(backward, chain);
    }

    // Each row chooses whether focus first moves to OK, which key is pressed, and what ShowModal
    // must return: Return, Enter and Space accept, and Escape cancels.
    void returnPressesTheHelpsOkAndEscapeClosesItAsItsCloseBox_data() {
        QTest::addColumn<bool>("onButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<quillon::ModalResult>("result");
        QTest::newRow("Return in the text")
            << false << int(Qt::Key_Return) << quillon::ModalResult::Ok;
        QTest::newRow("Enter in the text")
            << false << int(Qt::Key_Enter) << quillon::ModalResult::Ok;
        QTest::newRow("Return on OK") << true << int(Qt::Key_Return) << quillon::ModalResult::Ok;
        QTest::newRow("Space on OK") << true << int(Qt::Key_Space) << quillon::ModalResult::Ok;
        QTest::newRow("Escape in the text")
            << false << int(Qt::Key_Escape) << quillon::ModalResult::Cancel;
        QTest::newRow("Escape on OK")
            << true << int(Qt::Key_Escape) << quillon::ModalResult::Cancel;
    }
    void returnPressesTheHelpsOkAndEscapeClosesItAsItsCloseBox() {
        QFETCH(bool, onButton);
        QFETCH(int, key);
        QFETCH(quillon::ModalResult, result);
        ProgramUnderTest program;
        // Set inside the modal loop and read after ShowModal returns.
        bool closedByKey = false;
        const auto ended = withHelpShown([&] {
            QCOMPARE(QApplication::focusWidget(), Form2->Memo1);
            if (onButton) {
                QTest::keyClick(Form2->Memo1, Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), Form2->BitBtn1);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            // Read right after the key, so a window closed later by the guard does not count as
            // closed by the key.
            closedByKey = !Form2->isVisible();
        });
        QVERIFY(closedByKey);
        QCOMPARE(ended, result);
        // The memo still holds its ten line breaks, so no key was typed into the help text.
        QCOMPARE(Form2->Memo1->toPlainText().count(QLatin1Char('\n')), 10);
    }

    // Return keeps typing line breaks in the editors, which have no default button, and Tab
    // leaves the main editor's text alone.
    void returnStillBreaksLinesInTheEditors() {
        ProgramUnderTest program;
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("ab"));
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Return);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Tab);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(Form1->re1->Text(), QStringLiteral("ab\r\n\r\n\r\n"));

        htm1->Show();
        QVERIFY(QTest::qWaitForWindowActive(htm1));
        // The composer opens with the keyboard in its source editor, and Return there adds a break
        // without closing the window.
        QCOMPARE(QApplication::focusWidget(), htm1->re1->widget());
        QTest::keyClicks(htm1->re1->widget(), QStringLiteral("<p>"));
        QTest::keyClick(htm1->re1->widget(), Qt::Key_Return);
        QCOMPARE(htm1->re1->Text(), QStringLiteral("<p>\r\n"));
        QVERIFY(htm1->isVisible());
    }

    void returnAndEscapeInTheOptionsWindows() {
        ProgramUnderTest program;
        // Return in a field presses OK, which stores what was typed.
        Form4->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form4));
        QCOMPARE(QApplication::focusWidget(), Form4->Edit1);
        QTest::keyClicks(Form4->Edit1, QStringLiteral("/usr/bin/nasm"));
        QTest::keyClick(Form4->Edit1, Qt::Key_Return);
        QVERIFY(!Form4->isVisible());
        // Return stored the typed path both in Settings and, quoted, in the text of the program's
        // store.
        QCOMPARE(Settings.tasm, std::string("/usr/bin/nasm"));
        QVERIFY(program.storeText().contains("\"tasm\"=\"/usr/bin/nasm\""));

        // On another button, Return presses that button; on a radio item, the default one.
        program.dialogs().fontAnswers.push_back(std::nullopt);
        genop->Show();
        QVERIFY(QTest::qWaitForWindowActive(genop));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), genop->Button1);
        QTest::keyClick(genop->Button1, Qt::Key_Return);
        QCOMPARE(program.dialogs().fontQuestions.size(), std::size_t{1});
        QVERIFY(genop->isVisible());
        QTest::keyClick(genop->Button1, Qt::Key_Backtab);
        // Shift+Tab from Button1 lands on the first radio item, where Return presses OK and closes
        // the window.
        QCOMPARE(QApplication::focusWidget(), genop->rg1->button(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!genop->isVisible());
        QCOMPARE(Settings.AppState, std::string("max"));
        // The general options have a Close button, which Escape does not press.
        genop->Show();
        QVERIFY(QTest::qWaitForWindowActive(genop));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(genop->isVisible());

        // Escape presses the composer options' Cancel; Return in its field presses OK.
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            // Each key gets a fresh showing, and a click puts the focus in the field before the
            // key is pressed.
            Form3->Show();
            QVERIFY(QTest::qWaitForWindowActive(Form3));
            QWidget* field = control(Form3, "Edit1");
            QTest::mouseClick(field, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), field);
            QTest::keyClick(field, key);
            QVERIFY2(!Form3->isVisible(), qPrintable(QKeySequence(key).toString()));
        }
        // Only the dialogs the test planned for were raised.
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }

    // tabs counts the Tab presses from the first icon. With eight stops in the chain, 2 reaches
    // Image3, 5 reaches Image6, and 8 comes back to Image1.
    void theChooserIsUsedFromTheKeyboardAlone_data() {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("submenus");
        QTest::newRow("Return on the first icon")
            << 0 << int(Qt::Key_Return) << "Quillon - Untitled.txt" << QStringList{};
        QTest::newRow("Tab twice, Return")
            << 2 << int(Qt::Key_Return) << "Quillon - Untitled.asm" << QStringList{"Asembler1"};
        QTest::newRow("Tab five times, Space")
            << 5 << int(Qt::Key_Space) << "Quillon - Untitled.c" << QStringList{"C1"};
        QTest::newRow("Tab eight times (round), Enter")
            << 8 << int(Qt::Key_Enter) << "Quillon - Untitled.txt" << QStringList{};
    }
    void theChooserIsUsedFromTheKeyboardAlone() {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QString, caption);
        QFETCH(QStringList, submenus);
        ProgramUnderTest program;
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // Ctrl+N in the main editor opens the chooser.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(QTest::qWaitForWindowActive(new_));
        for (int i = 0; i < tabs; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(!new_->isVisible());
        QCOMPARE(Form1->windowTitle(), caption);
        // Only the chosen language's submenu ends up enabled, and a text file enables none.
        QCOMPARE(enabledSubmenus(), submenus);
        QVERIFY(program.dialogs().unexpected.isEmpty());
    }

    void theHtmlIconAsksFromTheKeyboardAsFromAClick() {
        ProgramUnderTest program;
        new_->Show();
        QVERIFY(QTest::qWaitForWindowActive(new_));
        // From Image1, the first Shift+Tab wraps to Cancel and the second reaches the HTML icon.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("Image7"));
        // The icon asks for one confirmation, answered No here. The chooser still closes and the
        // document becomes an untitled HTML file.
        program.dialogs().confirmAnswers.push_back(quillon::DialogButton::No);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(program.dialogs().confirmations.size(), 1);
        QVERIFY(!new_->isVisible());
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - Untitled.html"));
    }

    // A screen reader presses an icon through its action, and sees where the keyboard is; a
    // sighted person sees a frame around the focused icon.
    void theChoosersIconsArePressedByTheReaderAndShowTheFocus() {
        ProgramUnderTest program;
        new_->Show();
        QVERIFY(QTest::qWaitForWindowActive(new_));
        QWidget* text = control(new_, "Image1");
        QWidget* rtf = control(new_, "Image2");
        QCOMPARE(QApplication::focusWidget(), text);
        // The RTF icon's unfocused image is compared after Tab gives it focus, when it must
        // differ, and after Tab takes focus away, when it must match again.
        const QImage unfocused = rtf->grab().toImage();
        QTest::keyClick(text, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rtf);
        QVERIFY(rtf->grab().toImage() != unfocused);
        QTest::keyClick(rtf, Qt::Key_Tab);
        QCOMPARE(rtf->grab().toImage(), unfocused);

        QAccessibleInterface* icon = readerView(control(new_, "Image3"));
        QCOMPARE(icon->role(), QAccessible::Button);
        QVERIFY(icon->state().focusable);
        QAccessibleActionInterface* actions = icon->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Pressing through the reader's action must act like a click on the Asembler icon;
        // QTRY_VERIFY polls until the chooser has closed.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!new_->isVisible());
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - Untitled.asm"));
    }

    void theOutputReadsAsShownAndAMessageIsActivatedFromTheKeyboard() {
        ProgramUnderTest program;
        const QString source = program.scratch(QStringLiteral("PROG.asm"));
        // A three-line CR LF source, picked by the file answer queued here and opened with Ctrl+O.
        writeBytes(source, "one\r\ntwo\r\nthree\r\n");
        program.dialogs().willChooseFile(source, 1);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
        ToolOutput->ShowRun(std::make_unique<quillon::ToolRun>(
            QStringLiteral("echo"), QStringList{source + QStringLiteral(":3: error: bad")},
            QString()));
        QTRY_VERIFY_WITH_TIMEOUT(!ToolOutput->runOf(0)->running(), 10000);

        // The tab reads as its title, each line as it is shown, a message as what it is.
        QAccessibleInterface* bar = readerView(control(ToolOutput, "qt_tabwidget_tabbar"));
        QCOMPARE(bar->child(0)->role(), QAccessible::PageTab);
        QCOMPARE(bar->child(0)->text(QAccessible::Name), ToolOutput->Runs->tabText(0));
        QListView* view = ToolOutput->viewOf(0);
        QAccessibleInterface* list = readerView(view);
        QCOMPARE(list->text(QAccessible::Name), ToolOutput->Runs->tabText(0));
        QAccessibleTableInterface* rows = list->tableInterface();
        QVERIFY(rows != nullptr);
        // The list has three rows; the second is the message, and the third carries no
        // description.
        QCOMPARE(rows->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(rows->cellAt(row, 0)->text(QAccessible::Name),
                     view->model()->index(row, 0).data().toString());
        }
        QCOMPARE(rows->cellAt(1, 0)->text(QAccessible::Description),
                 QStringLiteral("Error. Press Enter to go to line 3."));
        QCOMPARE(rows->cellAt(2, 0)->text(QAccessible::Description), QString());

        // From the keyboard alone: to the lines, down to the message, Return.
        ToolOutput->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ToolOutput));
        // The tab bar has the keyboard first. One Tab enters the list at row 0, and Down moves to
        // the message row.
        QCOMPARE(focusName(), QStringLiteral("qt_tabwidget_tabbar"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(view->currentIndex().row(), 0);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        // Return on the message brings the main window forward with the cursor in block 2, the
        // third line, and the status line names the line and file.
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        QCOMPARE(Form1->re1->textCursor().blockNumber(), 2);
        QCOMPARE(ToolOutput->StatusLine->text(), QStringLiteral("Line 3 of ") + source);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
