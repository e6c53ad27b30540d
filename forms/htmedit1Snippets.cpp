/*
 * Builds the composer's button row and popup menus from the snippet tables, and turns a chosen
 * snippet into a line added to the editor. Every button or menu item that carries a snippet calls
 * SnippetClick. That method asks for a value or an image file when the snippet needs one, then
 * appends the snippet's text. A button that names a popup menu opens it on both left and right
 * click. buildPopupMenus finds the buttons by object name, so buildButtonRow has to run first.
 */
#include "core/composer/Snippets.h"
#include "core/kinds/DocumentType.h"
#include "forms/htmedit1.h"
#include "platform/application/Application.h"
#include "platform/base/QtStrings.h"
#include "platform/editor/TRichEdit.h"
#include "platform/menus/Menus.h"

#include <QMenu>
#include <QPushButton>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Where a button's menu pops up on a left click: a fixed screen point below the button.
constexpr QPoint popupOffset(10, 68);

// A right click on `receiver` pops up `menu` at the click, which Qt reports in the coordinates
// of `control`; the editor's menu is centred on the click.
void popUpOnRightClick(QWidget* receiver, QWidget* control, QMenu* menu,
                       bool centredOnClick = false) {
    // CustomContextMenu makes Qt emit customContextMenuRequested instead of showing a default
    // menu. The connection is tied to the menu's lifetime.
    receiver->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(receiver, &QWidget::customContextMenuRequested, menu,
                     [control, menu, centredOnClick](const QPoint& position) {
                         quillon::Application::instance().guard([&] {
                             // The position arrives in the coordinates of the control passed in.
                             // For the editor that control is its viewport, not the widget
                             // receiving the request.
                             QPoint at = control->mapToGlobal(position);
                             if (centredOnClick) {
                                 // Shifting left by half the hinted width centres the menu on the
                                 // click: a menu 160 pixels wide opens 80 pixels left of the
                                 // click.
                                 at.rx() -= menu->sizeHint().width() / 2;
                             }
                             menu->popup(at);
                         });
                     });
}

} // namespace

void Thtm1::buildButtonRow() {
    // Tab order starts at the editor, then runs through the buttons in the order
    // composerButtonTabOrder gives, not the order they were created in.
    QWidget* previous = re1->widget();
    for (const quillon::ComposerButton& row : quillon::composerButtons()) {
        auto* pushButton = new QPushButton(quillon::toQString(row.caption), centralWidget());
        pushButton->setObjectName(quillon::toQString(row.name));
        pushButton->setGeometry(row.geometry.x, row.geometry.y, row.geometry.width,
                                row.geometry.height);
        // A button without a snippet gets no handler here. If it names a popup menu, its click is
        // wired in buildPopupMenus.
        if (row.snippet) {
            // The lambda holds a pointer to the table's snippet, not a copy, so it relies on that
            // table staying in place while the button lives.
            quillon::onEvent(pushButton, &QPushButton::clicked, this,
                             [this, snippet = &*row.snippet] { SnippetClick(*snippet); });
        }
    }
    for (std::string_view name : quillon::composerButtonTabOrder()) {
        // The button is found by the object name that buildButtonRow set from the same row names.
        QWidget* next = button(std::string(name).c_str());
        setTabOrder(previous, next);
        previous = next;
    }
}

void Thtm1::buildPopupMenus() {
    for (const quillon::PopupMenu& table : quillon::composerPopupMenus()) {
        auto* menu = new QMenu(this);
        menu->setObjectName(quillon::toQString(table.name));
        for (const quillon::MenuItem& row : table.items) {
            // An empty path and level 0 put the item straight into this menu. Separator rows get
            // the caption "-", the way the composer's main menu table writes separators.
            std::vector<QMenu*> path;
            const std::string name(row.name);
            const std::string caption = row.isSeparator() ? "-" : std::string(row.caption);
            QAction* menuItem =
                quillon::addMenuRow(menu, path, 0, name.c_str(), caption.c_str(), nullptr, false);
            if (row.snippet) {
                quillon::onEvent(menuItem, &QAction::triggered, this,
                                 [this, snippet = &*row.snippet] { SnippetClick(*snippet); });
            }
        }
    }
    // The menus are found again among this window's children by object name. pm1's name comes from
    // editorPopupMenu; pm2 and pm3 are named literally.
    pm1 = findChild<QMenu*>(quillon::toQString(quillon::editorPopupMenu));
    pm2 = findChild<QMenu*>(QStringLiteral("pm2"));
    pm3 = findChild<QMenu*>(QStringLiteral("pm3"));

    quillon::setContextPopup(re1->widget(), pm1);
    // The editor's menu opens centred on the click, measured in viewport coordinates.
    popUpOnRightClick(re1->widget(), re1->viewport(), pm1, true);

    for (const quillon::ComposerButton& row : quillon::composerButtons()) {
        if (row.popupMenu.empty()) {
            continue;
        }
        QPushButton* pushButton = button(std::string(row.name).c_str());
        QMenu* menu = findChild<QMenu*>(quillon::toQString(row.popupMenu));
        quillon::onEvent(pushButton, &QPushButton::clicked, this,
                         [pushButton, menu] { menu->popup(pushButton->pos() + popupOffset); });
        popUpOnRightClick(pushButton, pushButton, menu);
    }
}

void Thtm1::SnippetClick(const quillon::Snippet& snippet) {
    QString value;
    switch (snippet.input) {
    // With no input, the value stays empty and snippetText receives an empty string.
    case quillon::SnippetInput::None:
        break;
    case quillon::SnippetInput::Prompt:
        value = quillon::InputBox(this, quillon::toQString(quillon::promptCaption),
                                  quillon::toQString(snippet.prompt),
                                  quillon::toQString(quillon::promptDefault));
        break;
    case quillon::SnippetInput::ImageFile:
        // An image snippet appends its own line, or none at all, so it returns before the common
        // append below.
        appendImage(snippet);
        return;
    }
    appendLine(quillon::toQString(quillon::snippetText(snippet, quillon::toUtf8String(value))));
}

void Thtm1::appendImage(const quillon::Snippet& snippet) {
    // The open dialog shows images only for this choice and is set back to the HTML filter
    // afterwards, because Open uses the same dialog. The chosen image's name stays in
    // od1.FileName.
    od1.Filter = quillon::toQString(quillon::filters::imageFilter);
    const bool chosen = od1.Execute(this);
    if (chosen) {
        appendLine(
            quillon::toQString(quillon::snippetText(snippet, quillon::toUtf8String(od1.FileName))));
    } else {
        // Cancelling only returns focus to the editor.
        re1->setFocus();
    }
    od1.Filter = quillon::toQString(quillon::filters::htmlFilter);
}

void Thtm1::appendLine(const QString& line) {
    // The line is added after the editor's existing lines. Focus then goes back to the editor so
    // typing continues there.
    re1->Lines().Add(line);
    re1->setFocus();
}
