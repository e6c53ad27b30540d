/*
 * Resolves key presses on widgets to menu items and runs them. eventFilter turns each non-modifier
 * press into a key sequence and asks itemFor for a match. itemFor searches in a fixed order: the
 * context popups of the control and its ancestors up to its window, then that window's menu bar,
 * then the window's own actions, then the main form's menu bar. Once an item is found the key
 * press is consumed, but the item is triggered only when it and all its enclosing menus are
 * enabled.
 */
#include "platform/menus/ShortcutDispatcher.h"

#include "platform/base/MainForm.h"
#include "platform/menus/Menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace quillon {

namespace {

// One search result. A default-constructed value means no item matched; canAct is true only when
// the item and every menu it sits under are enabled.
struct Found {
    QAction* item = nullptr;
    bool canAct = false;
};

// Depth-first through the menus under `items`; `enabledAbove` says whether every menu above is.
Found findIn(const QList<QAction*>& items, const QKeySequence& key, bool enabledAbove) {
    for (QAction* item : items) {
        if (item->isSeparator()) {
            continue;
        }
        // The enabled state is passed down, so an enabled item under a disabled submenu still
        // matches but cannot act.
        const bool enabled = enabledAbove && item->isEnabled();
        // An item with no shortcut never matches, not even an empty key.
        if (!itemShortcut(item).isEmpty() && itemShortcut(item) == key) {
            return {item, enabled};
        }
        if (QMenu* submenu = item->menu()) {
            // Depth-first, and the first match wins even if it is disabled, so a later enabled
            // item with the same key is never reached.
            if (Found found = findIn(submenu->actions(), key, enabled); found.item != nullptr) {
                return found;
            }
        }
    }
    return {};
}

bool mainFormEnabled() {
    QWidget* main = mainForm();
    // The main form's menu bar takes keys only while the main form is enabled and no modal window
    // is up.
    return main != nullptr && main->isEnabled() && QApplication::activeModalWidget() == nullptr;
}

// Presses of a modifier key alone never form a shortcut, so they go on to the control.
bool isModifierOnly(int key) {
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

} // namespace

QAction* ShortcutDispatcher::itemFor(QWidget* control, const QKeySequence& key, bool* canAct) {
    Found found;
    for (QWidget* widget = control; widget != nullptr && found.item == nullptr;
         widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (QMenu* popup = contextPopup(widget)) {
            found = findIn(popup->actions(), key, true);
        }
    }
    // With a null control only the main form's menu bar is searched.
    if (found.item == nullptr && control != nullptr) {
        if (QMenuBar* bar = formMenuBar(control->window())) {
            found = findIn(bar->actions(), key, true);
        }
    }
    if (found.item == nullptr && control != nullptr) {
        found = findIn(control->window()->actions(), key, true);
    }
    if (found.item == nullptr && mainFormEnabled()) {
        if (QMenuBar* bar = formMenuBar(mainForm())) {
            found = findIn(bar->actions(), key, true);
        }
    }
    if (canAct != nullptr) {
        *canAct = found.canAct;
    }
    return found.item;
}

bool ShortcutDispatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto* press = static_cast<QKeyEvent*>(event);
    if (isModifierOnly(press->key())) {
        return false;
    }
    // The keypad modifier is dropped, so Ctrl with keypad 1 matches the same item as Ctrl+1.
    const auto modifiers = press->modifiers() & ~Qt::KeypadModifier;
    const QKeySequence key(QKeyCombination(modifiers, Qt::Key(press->key())));
    bool canAct = false;
    QAction* item = itemFor(static_cast<QWidget*>(watched), key, &canAct);
    if (item == nullptr) {
        return false;
    }
    if (canAct) {
        item->trigger();
    }
    // The event is swallowed even when the item cannot act, so a key bound to a disabled item
    // never reaches the control.
    return true;
}

} // namespace quillon
