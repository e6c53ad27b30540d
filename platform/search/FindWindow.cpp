/*
 * Builds the find and replace tool window as a grid, with the two text fields in rows 0 and 1, the
 * buttons in column 2, the options under the fields and a status line across the bottom. The
 * buttons and the field only pass their clicks and edits on as signals. query(),
 * replacementTemplate() and wrapsAround() read the widgets when the owner asks. open() switches
 * between find and replace by showing or hiding the replace parts, and it places the window beside
 * its owner only on the first open.
 */
#include "platform/search/FindWindow.h"

#include "platform/menus/FieldMenu.h"
#include "platform/search/ToolWindowPlace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillon {

namespace {

// Auto-default is turned off so that a button with focus does not take over Enter. Enter then
// always runs the dialog's one default button, Find next.
QPushButton* addButton(QGridLayout& grid, const QString& text, const QString& name, int row) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    grid.addWidget(button, row, 2);
    return button;
}

// Each option spans columns 0 and 1, under the fields, so it never covers the button column.
QCheckBox* addOption(QGridLayout& grid, const QString& text, const QString& name, int row) {
    auto* option = new QCheckBox(text);
    option->setObjectName(name);
    grid.addWidget(option, row, 0, 1, 2);
    return option;
}

} // namespace

FindWindow::FindWindow(QWidget& owner) : QDialog(&owner, Qt::Tool) {
    setObjectName(QStringLiteral("findWindow"));
    auto* grid = new QGridLayout(this);
    // With a fixed size constraint the window follows its layout's size hint, so it shrinks and
    // grows as open() hides or shows the replace row.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    findText_ = new QLineEdit;
    findText_->setObjectName(QStringLiteral("findText"));
    findText_->setMinimumWidth(220);
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"));
    // The buddy lets the label's mnemonic, Alt+N, move focus to the find field.
    findLabel->setBuddy(findText_);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findText_, 0, 1);

    replaceText_ = new QLineEdit;
    replaceText_->setObjectName(QStringLiteral("replaceText"));
    replaceLabel_ = new QLabel(QStringLiteral("Re&place with:"));
    replaceLabel_->setBuddy(replaceText_);
    grid->addWidget(replaceLabel_, 1, 0);
    grid->addWidget(replaceText_, 1, 1);

    auto* findNext = addButton(*grid, QStringLiteral("&Find next"), QStringLiteral("findNext"), 0);
    findNext->setDefault(true);
    auto* findPrevious =
        addButton(*grid, QStringLiteral("Find pre&vious"), QStringLiteral("findPrevious"), 1);
    // These are kept as members because open() hides them in find mode.
    replace_ = addButton(*grid, QStringLiteral("&Replace"), QStringLiteral("replace"), 2);
    replaceAll_ = addButton(*grid, QStringLiteral("Replace &all"), QStringLiteral("replaceAll"), 3);

    // The options take rows 2 to 5, so the first two sit beside the Replace and Replace all
    // buttons.
    matchCase_ = addOption(*grid, QStringLiteral("Match &case"), QStringLiteral("matchCase"), 2);
    wholeWords_ = addOption(*grid, QStringLiteral("&Whole words"), QStringLiteral("wholeWords"), 3);
    regularExpression_ = addOption(*grid, QStringLiteral("Regular e&xpression"),
                                   QStringLiteral("regularExpression"), 4);
    wrapAround_ = addOption(*grid, QStringLiteral("Wrap ar&ound"), QStringLiteral("wrapAround"), 5);
    wrapAround_->setChecked(true);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("status"));
    // The status is shown as plain text, so whatever it quotes is displayed as written and never
    // read as markup.
    status_->setTextFormat(Qt::PlainText);
    grid->addWidget(status_, 6, 0, 1, 3);

    connect(findNext, &QPushButton::clicked, this, &FindWindow::findNextAsked);
    connect(findPrevious, &QPushButton::clicked, this, &FindWindow::findPreviousAsked);
    connect(replace_, &QPushButton::clicked, this, &FindWindow::replaceAsked);
    connect(replaceAll_, &QPushButton::clicked, this, &FindWindow::replaceAllAsked);
    // Wrap around is left out because query() does not include it, so toggling it does not change
    // what matches.
    connect(findText_, &QLineEdit::textChanged, this, &FindWindow::queryChanged);
    for (QCheckBox* option : {matchCase_, wholeWords_, regularExpression_}) {
        connect(option, &QCheckBox::toggled, this, &FindWindow::queryChanged);
    }
    giveFieldItsOwnKeys(*findText_);
    giveFieldItsOwnKeys(*replaceText_);
}

void FindWindow::open(Mode mode, const QString& text) {
    mode_ = mode;
    const bool replacing = mode == Mode::Replace;
    setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // The casts give the initializer list a single element type.
    for (QWidget* part : {static_cast<QWidget*>(replaceLabel_), static_cast<QWidget*>(replaceText_),
                          static_cast<QWidget*>(replace_), static_cast<QWidget*>(replaceAll_)}) {
        part->setVisible(replacing);
    }
    // An empty `text` leaves the field holding the previous search.
    if (!text.isEmpty()) {
        findText_->setText(text);
    }
    // adjustSize() runs first so that placeBeside() sees the real size. Later opens leave the
    // window wherever it was moved.
    if (!placed_) {
        adjustSize();
        placeBeside(*this, *parentWidget());
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
    findText_->setFocus();
    // Selecting the whole field means that typing replaces the old search text.
    findText_->selectAll();
}

// The query is built afresh from the widgets on each call.
SearchQuery FindWindow::query() const {
    return SearchQuery(findText_->text(),
                       SearchOptions{matchCase_->isChecked(), wholeWords_->isChecked(),
                                     regularExpression_->isChecked()});
}

QString FindWindow::replacementTemplate() const {
    return replaceText_->text();
}

bool FindWindow::wrapsAround() const {
    return wrapAround_->isChecked();
}

void FindWindow::setStatus(const QString& text) {
    status_->setText(text);
}

QString FindWindow::status() const {
    return status_->text();
}

void FindWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Hides that Qt marks as spontaneous come from the window system rather than from this
    // program, and they do not emit hidden().
    if (!event->spontaneous()) {
        emit hidden();
    }
}

} // namespace quillon
