/*
 * Keeps menu data that Qt's own machinery must not act on in dynamic properties: each item's
 * shortcut, a form's menu bar and a control's context popup. addMenuRow builds menus from flat
 * rows, using a path of open submenus per level, and menuItem finds items again by object name.
 */
#include "platform/menus/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace quillon {

namespace {
constexpr const char* shortcutProperty = "quillonShortcut";
constexpr const char* menuBarProperty = "quillonMenuBar";
constexpr const char* popupProperty = "quillonContextPopup";
} // namespace

QKeySequence itemShortcut(const QAction* item) {
    // An unset property gives an empty QKeySequence.
    return item->property(shortcutProperty).value<QKeySequence>();
}

void setItemShortcut(QAction* item, const QKeySequence& key) {
    item->setProperty(shortcutProperty, QVariant::fromValue(key));
}

void setFormMenuBar(QWidget* form, QMenuBar* bar) {
    // Stored as QObject* so formMenuBar's qobject_cast yields null when nothing was set or the
    // object is not a menu bar.
    form->setProperty(menuBarProperty, QVariant::fromValue(static_cast<QObject*>(bar)));
}

QMenuBar* formMenuBar(const QWidget* form) {
    return qobject_cast<QMenuBar*>(form->property(menuBarProperty).value<QObject*>());
}

QAction* addFormKey(QWidget* form, const char* name, const char* shortcut) {
    // Parented to the form and named so that menuItem can find it; added to no menu, so it is
    // never shown.
    auto* item = new QAction(form);
    item->setObjectName(QString::fromUtf8(name));
    setItemShortcut(item, QKeySequence(QString::fromUtf8(shortcut)));
    // Only the dispatcher reads the shortcut: Qt's own shortcut handling never sees it.
    form->addAction(item);
    return item;
}

void setContextPopup(QWidget* control, QMenu* popup) {
    control->setProperty(popupProperty, QVariant::fromValue(static_cast<QObject*>(popup)));
}

QMenu* contextPopup(const QWidget* control) {
    return qobject_cast<QMenu*>(control->property(popupProperty).value<QObject*>());
}

QAction* addMenuRow(QWidget* container, std::vector<QMenu*>& path, int level, const char* name,
                    const char* caption, const char* shortcut, bool opensSubmenu) {
    // Cuts the path back to the row's parents: a level-1 row after a level-2 submenu turns [File,
    // Recent] into [File], and level 0 empties it so the row goes on the container.
    path.resize(static_cast<std::size_t>(level));
    QWidget* parent = path.empty() ? container : path.back();
    const QString text = QString::fromUtf8(caption);

    QAction* item = nullptr;
    if (opensSubmenu) {
        // Pushed onto the path so that the following deeper rows land inside this submenu.
        auto* submenu = new QMenu(text, parent);
        item = submenu->menuAction();
        path.push_back(submenu);
    } else {
        const bool separator = text == QLatin1String("-");
        // A separator is a plain line: a style draws any text a separator has.
        item = new QAction(separator ? QString() : text, parent);
        item->setSeparator(separator);
    }
    item->setObjectName(QString::fromUtf8(name));
    if (shortcut != nullptr && *shortcut != '\0') {
        const QKeySequence key(QString::fromUtf8(shortcut));
        setItemShortcut(item, key);
        item->setText(text + u'\t' + key.toString(QKeySequence::NativeText));
    }
    parent->addAction(item);
    return item;
}

QAction* menuItem(const QObject* form, const char* name) {
    // findChild searches all descendants, so items inside submenus are found too; with duplicate
    // names one match is returned.
    return form->findChild<QAction*>(QString::fromUtf8(name));
}

} // namespace quillon
