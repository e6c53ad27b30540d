/*
 * A fixed-size new-file chooser, centred on its screen, with seven clickable images and a Cancel
 * button. Six of the images call pick for one document kind and then close the chooser. The
 * seventh asks whether to compose HTML: it either shows the composer or prepares the main window
 * for an HTML document. pick resets the main window's save mode, caption, file name, save filter,
 * compiler submenus, syntax language, and Save and Undo items. It leaves the editor's text
 * untouched.
 */
#include "forms/nov1.h"

#include "core/Messages.h"
#include "core/kinds/DocumentType.h"
#include "core/kinds/KindEntries.h"
#include "core/syntax/SourceLanguage.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "platform/application/Application.h"
#include "platform/base/QtStrings.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/editor/TRichEdit.h"
#include "platform/windows/TImage.h"
#include "platform/windows/TPanel.h"
#include "platform/windows/WindowFrame.h"
#include "ui_nov1.h"

#include <QScreen>
#include <string_view>
#include <utility>

Tnew::Tnew(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::Tnew>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("new"));
    setFont(quillon::fontOf(QStringLiteral("MS Sans Serif"), -11));
    quillon::makeFixedWindow(this, QSize(180, 218));
    ui->Panel1->SetBevels(quillon::Bevel::Raised, quillon::Bevel::Lowered);
    // screen() can be null. The window then keeps the position Qt gives it.
    if (const QScreen* screen = this->screen()) {
        // Moving by the difference of the two centres centres the window. On an available area of
        // 1920 x 1040 at the origin, the screen's centre is (959, 519) and this window's is (89,
        // 108), so the window moves to (870, 411).
        move(screen->availableGeometry().center() - rect().center());
    }

    // Each image is paired with a member-function pointer, so one loop connects them all.
    const std::pair<quillon::TImage*, void (Tnew::*)()> images[] = {
        {ui->Image1, &Tnew::Image1Click}, {ui->Image2, &Tnew::Image2Click},
        {ui->Image3, &Tnew::Image3Click}, {ui->Image4, &Tnew::Image4Click},
        {ui->Image5, &Tnew::Image5Click}, {ui->Image6, &Tnew::Image6Click},
        {ui->Image7, &Tnew::Image7Click},
    };
    for (const auto& [image, handler] : images) {
        // The binding is copied into the lambda by name because structured bindings cannot be
        // captured directly before C++20.
        quillon::onEvent(image, &quillon::TImage::OnClick, this,
                         [this, handler = handler] { (this->*handler)(); });
    }
    quillon::onEvent(ui->BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Esc presses Cancel, wherever the keyboard is in the chooser.
    SetCancelButton(ui->BitBtn1);
}

Tnew::~Tnew() = default;

void Tnew::pick(const quillon::DocumentType& kind) {
    // A kind without a save mode of its own is treated as plain.
    Form1->SetSaveMode(kind.saveMode.value_or(quillon::SaveMode::Plain));
    Form1->setWindowTitle(quillon::toQString(kind.newDocumentCaption));
    // The caption now names no file, so Save must ask for one.
    Form1->currentFile.clear();
    Form1->sd1.Filter = quillon::toQString(kind.narrowedSaveFilter);
    Form1->ApplyCompilerSubmenus(kind.submenu);
    Form1->re1->SetSourceLanguage(quillon::syntax::languageOfKind(kind.index));
    // Save and Undo are disabled as soon as the main window switches to the new kind.
    Form1->Save1->setEnabled(false);
    Form1->Undo1->setEnabled(false);
}

void Tnew::Image1Click() {
    pick(quillon::documentTypeAt(quillon::entries::text));
    close();
}

void Tnew::Image2Click() {
    pick(quillon::documentTypeAt(quillon::entries::richText));
    close();
}

void Tnew::Image3Click() {
    pick(quillon::documentTypeAt(quillon::entries::assembler));
    close();
}

void Tnew::Image4Click() {
    pick(quillon::documentTypeAt(quillon::entries::pascal));
    close();
}

void Tnew::Image5Click() {
    pick(quillon::documentTypeAt(quillon::entries::basic));
    close();
}

void Tnew::Image6Click() {
    pick(quillon::documentTypeAt(quillon::entries::c));
    close();
}

void Tnew::Image7Click() {
    const auto answer =
        quillon::MessageDlg(this, quillon::toQString(quillon::messages::composeNewHtmlQuestion));
    // The chooser closes before either outcome, whatever the answer.
    close();
    // Any answer other than Yes, a dismissal included, prepares the main window for HTML instead
    // of opening the composer.
    if (answer == quillon::DialogButton::Yes) {
        htm1->Show();
    } else {
        pick(quillon::documentTypeAt(quillon::entries::html));
    }
}

void Tnew::BitBtn1Click() {
    close();
}
