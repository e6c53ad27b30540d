/*
 * Shows the compiler options: nine fields for tool paths and extra options, a radio group that
 * chooses which tool's group of fields is enabled, and an OK button. The fields are filled from
 * Settings only on the first show. OK gathers all nine fields and the radio choice, passes them
 * with a TRegistry to storeCompilerOptions, and then closes the window. Changing the choice also
 * changes the main window's compiler submenus through Form1.
 */
#include "forms/Unit4.h"

#include "core/kinds/DocumentType.h"
#include "core/settings/Settings.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/application/Application.h"
#include "platform/base/QtStrings.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/settings/TRegistry.h"
#include "platform/windows/TRadioGroup.h"
#include "platform/windows/WindowFrame.h"
#include "ui_Unit4.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr int clientWidth = 454;
constexpr int clientHeight = 332;

} // namespace

TForm4::TForm4(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::TForm4>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form4"));
    setFont(quillon::fontOf(QStringLiteral("MS Sans Serif"), -11));
    quillon::makeFixedWindow(this, QSize(clientWidth, clientHeight));
    move(200, 108);

    ab1 = ui->ab1;
    cb1 = ui->cb1;
    pb1 = ui->pb1;
    bb1 = ui->bb1;
    Edit1 = ui->Edit1;
    Edit2 = ui->Edit2;
    Edit3 = ui->Edit3;
    Edit4 = ui->Edit4;
    Edit5 = ui->Edit5;
    Edit6 = ui->Edit6;
    Edit7 = ui->Edit7;
    Edit8 = ui->Edit8;
    Edit9 = ui->Edit9;
    rg1 = ui->rg1;
    BitBtn1 = ui->BitBtn1;

    // A stored path is never cut: a field takes 32,767 characters unless told otherwise.
    for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9}) {
        field->setMaxLength(std::numeric_limits<int>::max());
    }

    // Choice 0 matches ab1, the first of rg1Click's groups, so only that group starts enabled.
    rg1->SetItemIndex(0);
    ab1->setEnabled(true);
    cb1->setEnabled(false);
    pb1->setEnabled(false);
    bb1->setEnabled(false);

    quillon::onEvent(rg1, &quillon::TRadioGroup::OnClick, this, [this] { rg1Click(); });
    quillon::onEvent(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

TForm4::~TForm4() = default;

// The first time in a run, the fields show the stored paths and options: OK pressed at once keeps
// them rather than storing empty ones. After that they keep what was typed.
void TForm4::FormShow() {
    if (shownBefore_) {
        return;
    }
    shownBefore_ = true;
    // Each field is paired with its setting by hand: Edit6 holds moret, Edit8 morec, Edit7 morep
    // and Edit9 moreb, so the field numbers do not follow the order of the settings.
    const std::array<std::pair<QLineEdit*, const std::string*>, 9> stored{{
        {Edit1, &Settings.tasm},
        {Edit2, &Settings.tlink},
        {Edit6, &Settings.moret},
        {Edit3, &Settings.C},
        {Edit8, &Settings.morec},
        {Edit4, &Settings.Pascal},
        {Edit7, &Settings.morep},
        {Edit5, &Settings.BASIC},
        {Edit9, &Settings.moreb},
    }};
    for (const auto& [field, value] : stored) {
        field->setText(quillon::toQString(*value));
        // filledWith_ records the exact stored string each field was given, for storedText to
        // compare against.
        filledWith_.emplace_back(field, *value);
    }
}

std::string TForm4::storedText(const QLineEdit* field) const {
    for (const auto& [filled, value] : filledWith_) {
        // A field still showing what it was filled with gives back the stored string itself,
        // rather than its text converted again. An edited field, or any field before the first
        // show, gives its text as UTF-8.
        if (filled == field && field->text() == quillon::toQString(value)) {
            return value;
        }
    }
    return quillon::toUtf8String(field->text());
}

void TForm4::rg1Click() {
    const int choice = rg1->ItemIndex();
    const std::array<QGroupBox*, 4> groups{ab1, cb1, pb1, bb1};
    const std::array<QLineEdit*, 4> pathFields{Edit1, Edit3, Edit4, Edit5};
    // A choice outside the four groups, such as -1 with nothing selected, changes nothing.
    if (choice < 0 || choice >= static_cast<int>(groups.size())) {
        return;
    }
    for (std::size_t group = 0; group < groups.size(); ++group) {
        groups[group]->setEnabled(static_cast<int>(group) == choice);
    }
    // For choice 2, only pb1 is enabled and Edit4 takes the focus; the main window's submenus
    // follow the same choice.
    pathFields[static_cast<std::size_t>(choice)]->setFocus();
    Form1->ApplyCompilerSubmenus(quillon::compilerChoiceSubmenu(choice));
}

void TForm4::BitBtn1Click() {
    // All nine fields are gathered each time, not only the chosen group's, together with the
    // choice.
    const quillon::CompilerOptionFields fields{
        .tasm = storedText(Edit1),
        .tlink = storedText(Edit2),
        .moret = storedText(Edit6),
        .C = storedText(Edit3),
        .morec = storedText(Edit8),
        .Pascal = storedText(Edit4),
        .morep = storedText(Edit7),
        .BASIC = storedText(Edit5),
        .moreb = storedText(Edit9),
        .compilerChoice = rg1->ItemIndex(),
    };
    quillon::TRegistry registry;
    quillon::storeCompilerOptions(registry, fields, Settings);
    close();
}
