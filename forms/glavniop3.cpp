/*
 * A fixed-size general-options window with three jobs: a radio group that switches the main editor
 * between plain and rich save modes, a font dialog for the main editor, and an OK button that
 * stores the general settings. The radio group follows the editor through a mode-change callback,
 * with item 0 for plain and 1 for rich. Clicking the group sets the mode and stores that choice.
 * Closing the window shows the main window again.
 */
#include "forms/glavniop3.h"

#include "core/kinds/DocumentType.h"
#include "core/settings/Settings.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/application/Application.h"
#include "platform/editor/TRichEdit.h"
#include "platform/settings/TRegistry.h"
#include "platform/windows/TRadioGroup.h"
#include "platform/windows/WindowFrame.h"
#include "ui_glavniop3.h"

#include <QPushButton>

namespace {

constexpr int clientWidth = 384;
constexpr int clientHeight = 115;
constexpr int plainItem = 0;
constexpr int richItem = 1;

} // namespace

Tgenop::Tgenop(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::Tgenop>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("genop"));
    setFont(quillon::fontOf(QStringLiteral("MS Sans Serif"), -11));
    quillon::makeFixedWindow(this, QSize(clientWidth, clientHeight));
    move(202, 100);

    rg1 = ui->rg1;
    Button1 = ui->Button1;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    Button1->setFont(quillon::fontOf(QStringLiteral("MS Sans Serif"), -16));
    fd1.Font = quillon::fontOf(QStringLiteral("MS Sans Serif"), -11);
    // The group starts on the plain item. Only a later mode change reported by the editor moves
    // it.
    rg1->SetItemIndex(plainItem);
    // The window shows the mode the main editor is in, whatever switched it.
    if (Form1 != nullptr) {
        // The callback is registered only when the main window already exists as this window is
        // built. Without it, the group does not follow the editor.
        Form1->re1->OnModeChange(
            this, [this] { rg1->SetItemIndex(Form1->re1->PlainText() ? plainItem : richItem); });
    }

    quillon::onEvent(rg1, &quillon::TRadioGroup::OnClick, this, [this] { rg1Click(); });
    quillon::onEvent(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    quillon::onEvent(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    quillon::onEvent(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
}

Tgenop::~Tgenop() = default;

void Tgenop::rg1Click() {
    quillon::TRegistry registry;
    // Any index other than 0 selects rich. The choice is stored after the mode is set.
    Form1->SetSaveMode(rg1->ItemIndex() == plainItem ? quillon::SaveMode::Plain
                                                     : quillon::SaveMode::Rich);
    quillon::storeSaveModeChoice(registry);
}

void Tgenop::Button1Click() {
    // The font is applied only when the dialog is accepted. Cancelling leaves the editor's font as
    // it was.
    if (fd1.Execute(this)) {
        Form1->re1->SetFont(fd1.Font);
    }
}

void Tgenop::BitBtn1Click() {
    quillon::TRegistry registry;
    // The settings are stored before the window closes, so OK both saves and dismisses.
    quillon::storeGeneralOptions(registry, Settings);
    close();
}

void Tgenop::FormClose() {
    Form1->Show();
}
