/*
 * Gives a QLineEdit its own context menu whose items are wired to the field's editing slots. Each
 * item's key is recorded with setItemShortcut rather than Qt's shortcut, and the menu is
 * registered with setContextPopup so the dispatcher can find it. Item states are refreshed each
 * time the menu is shown and reset when it closes.
 */
#include "platform/menus/FieldMenu.h"

#include "platform/menus/Menus.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace quillon {

namespace {

// The key is stored only as the item's dispatcher shortcut; the tab before its native text puts it
// in the menu's shortcut column. A null key gives a plain item, as for Delete.
QAction* addItem(QMenu& menu, const QString& text, const char* key) {
    QAction* item = menu.addAction(text);
    if (key != nullptr) {
        const QKeySequence sequence(QString::fromLatin1(key));
        setItemShortcut(item, sequence);
        item->setText(text + u'\t' + sequence.toString(QKeySequence::NativeText));
    }
    return item;
}

} // namespace

void giveFieldItsOwnKeys(QLineEdit& field) {
    // Parented to the field, so the menu is destroyed with it.
    auto* menu = new QMenu(&field);
    // A plain pointer that the lambdas below capture by value along with the actions.
    QLineEdit* edited = &field;
    QAction* undo = addItem(*menu, QStringLiteral("Undo"), "Ctrl+Z");
    QAction* redo = addItem(*menu, QStringLiteral("Redo"), "Ctrl+Shift+Z");
    menu->addSeparator();
    QAction* cut = addItem(*menu, QStringLiteral("Cut"), "Ctrl+X");
    QAction* copy = addItem(*menu, QStringLiteral("Copy"), "Ctrl+C");
    QAction* paste = addItem(*menu, QStringLiteral("Paste"), "Ctrl+V");
    QAction* erase = addItem(*menu, QStringLiteral("Delete"), nullptr);
    menu->addSeparator();
    QAction* selectAll = addItem(*menu, QStringLiteral("Select All"), "Ctrl+A");
    QObject::connect(undo, &QAction::triggered, edited, &QLineEdit::undo);
    QObject::connect(redo, &QAction::triggered, edited, &QLineEdit::redo);
    QObject::connect(cut, &QAction::triggered, edited, &QLineEdit::cut);
    QObject::connect(copy, &QAction::triggered, edited, &QLineEdit::copy);
    QObject::connect(paste, &QAction::triggered, edited, &QLineEdit::paste);
    QObject::connect(erase, &QAction::triggered, edited, &QLineEdit::del);
    QObject::connect(selectAll, &QAction::triggered, edited, &QLineEdit::selectAll);

    // Shown, the menu greys what cannot be done now; closed, every item takes its key again,
    // doing nothing when there is nothing to do.
    QObject::connect(menu, &QMenu::aboutToShow, edited, [=] {
        const bool selected = edited->hasSelectedText();
        undo->setEnabled(edited->isUndoAvailable());
        redo->setEnabled(edited->isRedoAvailable());
        cut->setEnabled(selected);
        copy->setEnabled(selected);
        erase->setEnabled(selected);
    });
    // Separators are re-enabled too, which changes nothing; Paste and Select All are never greyed
    // when shown.
    QObject::connect(menu, &QMenu::aboutToHide, edited, [=] {
        for (QAction* item : menu->actions()) {
            item->setEnabled(true);
        }
    });
    // The custom policy replaces QLineEdit's built-in menu with this one, popped up where the
    // click was, mapped to screen coordinates.
    setContextPopup(edited, menu);
    field.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edited, &QLineEdit::customContextMenuRequested, menu,
                     [=](const QPoint& at) { menu->popup(edited->mapToGlobal(at)); });
}

} // namespace quillon
