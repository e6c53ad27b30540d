/*
 * Tests how key presses reach menu items: the focused form's own menu first, then context popups
 * and keys a form claims for itself, then the main form's menu, and no menu at all while a window
 * is modal. CountingForm builds its menus from a static row table and counts each handler's calls,
 * so a test presses a key in a form's editor and reads the counters. init creates the Application
 * with scripted dialogs and a visible main form; cleanup destroys the form before the application.
 * The last tests cover ShowModal refusing a visible form and how guard reports failures.
 */
#include "core/Failure.h"
#include "platform/application/Application.h"
#include "platform/editor/TRichEdit.h"
#include "platform/menus/Menus.h"
#include "platform/windows/TForm.h"
#include "support/ScriptedDialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <array>
#include <optional>

using namespace quillon;

namespace {

// A form with a menu table of its own and a counter per item, standing for the program's forms.
class CountingForm final : public TForm {
public:
    // Only forms built with a menu register a menu bar through setFormMenuBar; the others have no
    // items to match keys against.
    explicit CountingForm(bool withMenu) {
        editor = new TRichEdit(this);
        setCentralWidget(editor->widget());
        if (withMenu) {
            buildMenus<CountingForm>(this, menuBar(), rows);
            setFormMenuBar(this, menuBar());
        }
    }
    void save() { ++saves; }
    void make() { ++makes; }
    void cut() { ++cuts; }
    void deleteSelection() { ++deletes; }

    // The first number is the nesting depth: 0 a top-level menu, 1 an item under it, 2 an item
    // under the submenu above; menu and submenu rows carry no shortcut or handler.
    static constexpr std::array<MenuRow<CountingForm>, 7> rows{{
        {0, "File1", "&File", nullptr, nullptr},
        {1, "Save1", "Save", "Ctrl+S", &CountingForm::save},
        {0, "Compiler1", "&Compiler", nullptr, nullptr},
        {1, "Asembler1", "Asembler", nullptr, nullptr},
        {2, "MakeOBJ1", "Make OBJ", "F5", &CountingForm::make},
        {0, "Edit1", "&Edit", nullptr, nullptr},
        {1, "Cut1", "Cut", "Shift+Ctrl+C", &CountingForm::cut},
    }};

    TRichEdit* editor;
    int saves = 0;
    int makes = 0;
    int cuts = 0;
    int deletes = 0;
};

} // namespace

class ShortcutDispatcherTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        application.emplace();
        auto scripted = std::make_unique<test::ScriptedDialogs>();
        dialogs = scripted.get();
        application->setDialogs(std::move(scripted));
        // true: the main form has the menu table.
        mainForm.emplace(true);
        mainForm->show();
    }

    // The form goes before the application it was created under.
    void cleanup() {
        mainForm.reset();
        application.reset();
    }

    void anEnabledItemActsAndTheKeyNeverReachesTheEditor() {
        QTest::keyClick(mainForm->editor->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(mainForm->saves, 1);
        QTest::keyClicks(mainForm->editor->widget(), QStringLiteral("ab"));
        // Shift+Ctrl+C reaches Cut, and neither shortcut types into the editor, which holds only
        // the typed ab.
        QTest::keyClick(mainForm->editor->widget(), Qt::Key_C,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(mainForm->cuts, 1);
        QCOMPARE(mainForm->editor->Text(), QStringLiteral("ab"));
    }

    void aDisabledItemTakesTheKeyAndDoesNothing() {
        // With Save disabled, Ctrl+S must not call save.
        menuItem(&*mainForm, "Save1")->setEnabled(false);
        QTest::keyClick(mainForm->editor->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(mainForm->saves, 0);
    }

    void anItemUnderADisabledSubmenuDoesNothing() {
        // Disabling the submenu above Make OBJ blocks its F5 too; enabling it again lets F5
        // through.
        menuItem(&*mainForm, "Asembler1")->setEnabled(false);
        QTest::keyClick(mainForm->editor->widget(), Qt::Key_F5);
        QCOMPARE(mainForm->makes, 0);
        menuItem(&*mainForm, "Asembler1")->setEnabled(true);
        QTest::keyClick(mainForm->editor->widget(), Qt::Key_F5);
        QCOMPARE(mainForm->makes, 1);
    }

    void aWindowWithoutTheKeyPassesItToTheMainForm() {
        // With no menu of its own, the other form's Ctrl+S falls through to the main form.
        CountingForm other(false);
        other.show();
        QTest::keyClick(other.editor->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(mainForm->saves, 1);
    }

    void theFocusedWindowsOwnMenuComesFirst() {
        CountingForm other(true);
        other.show();
        QTest::keyClick(other.editor->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(other.saves, 1);
        QCOMPARE(mainForm->saves, 0);
    }

    void aKeyAFormTakesForItselfNeverGoesOnToTheMainForm() {
        CountingForm other(false);
        // The form's own Ctrl+S shadows the main form's even once disabled, and the keystroke
        // types nothing into the editor.
        QAction* own = addFormKey(&other, "OwnSave", "Ctrl+S");
        int ownSaves = 0;
        QObject::connect(own, &QAction::triggered, [&ownSaves] { ++ownSaves; });
        other.show();
        QTest::keyClick(other.editor->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ownSaves, 1);
        QCOMPARE(mainForm->saves, 0);
        own->setEnabled(false);
        QTest::keyClick(other.editor->widget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ownSaves, 1);
        QCOMPARE(mainForm->saves, 0);
        QCOMPARE(other.editor->Text(), QString());
    }

    void aContextMenuOfTheControlComesBeforeItsWindowsMenu() {
        QMenu popup;
        QAction* item = popup.addAction(QStringLiteral("Delete"));
        // After moving left, Delete goes to the popup item and not to the editor, so the text
        // still reads xy.
        setItemShortcut(item, QKeySequence(Qt::Key_Delete));
        int deletes = 0;
        QObject::connect(item, &QAction::triggered, [&deletes] { ++deletes; });
        setContextPopup(mainForm->editor->widget(), &popup);
        QTest::keyClicks(mainForm->editor->widget(), QStringLiteral("xy"));
        QTest::keyClick(mainForm->editor->widget(), Qt::Key_Left);
        QTest::keyClick(mainForm->editor->widget(), Qt::Key_Delete);
        QCOMPARE(deletes, 1);
        QCOMPARE(mainForm->editor->Text(), QStringLiteral("xy"));
    }

    void whileAWindowIsModalTheMainMenuTakesNoKeys() {
        CountingForm modal(false);
        // Runs inside ShowModal's loop: Ctrl+S must not reach the main menu, while plain typing
        // still reaches the modal form.
        QTimer::singleShot(0, &modal, [&] {
            QTest::keyClick(modal.editor->widget(), Qt::Key_S, Qt::ControlModifier);
            QTest::keyClicks(modal.editor->widget(), QStringLiteral("q"));
            modal.closeModal(ModalResult::Ok);
        });
        QCOMPARE(modal.ShowModal(), ModalResult::Ok);
        QCOMPARE(mainForm->saves, 0);
        QCOMPARE(modal.editor->Text(), QStringLiteral("q"));
    }

    void showingAVisibleFormModallyFails() {
        CountingForm other(false);
        other.show();
        QVERIFY_THROWS_EXCEPTION(Failure, other.ShowModal());
        // Called again to read the message, since QVERIFY_THROWS_EXCEPTION checks only the type.
        try {
            other.ShowModal();
        } catch (const Failure& failure) {
            QCOMPARE(QString::fromUtf8(failure.what()),
                     QStringLiteral("Cannot make a visible window modal"));
        }
    }

    void aFailingHandlerIsReportedWithAFullStop() {
        // guard catches each failure and reports it; the expected errors show a full stop added to
        // the first message but not to the second.
        application->guard([] { throw Failure("Cannot open file /nowhere/a.txt"); });
        application->guard([] { throw Failure("Failed to set data for 'tasm'"); });
        QCOMPARE(dialogs->errors, (QStringList{QStringLiteral("Cannot open file /nowhere/a.txt."),
                                               QStringLiteral("Failed to set data for 'tasm'")}));
    }

private:
    std::optional<Application> application;
    // Points into the ScriptedDialogs whose unique_ptr was moved into the application, so it is
    // used only while application exists.
    test::ScriptedDialogs* dialogs = nullptr;
    std::optional<CountingForm> mainForm;
};

QTEST_MAIN(ShortcutDispatcherTest)
#include "shortcut_dispatcher_test.moc"
