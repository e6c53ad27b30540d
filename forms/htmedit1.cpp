#include "forms/htmedit1.h"

#include "core/Messages.h"
#include "core/kinds/Captions.h"
#include "core/kinds/DocumentType.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmop3.h"
#include "platform/base/QtStrings.h"
#include "platform/editor/EditorZoom.h"
#include "platform/editor/KeptText.h"
#include "platform/editor/TRichEdit.h"
#include "platform/menus/Menus.h"
#include "platform/search/EditorSearch.h"
#include "platform/windows/WindowFrame.h"
#include "ui_htmedit1.h"

#include <QMenuBar>
#include <QPushButton>
#include <QWindow>
#include <array>
#include <string_view>

using quillon::MenuRow;

namespace {

constexpr std::array<MenuRow<Thtm1>, 24> composerMenu{{
    {0, "N1", "&File", nullptr, nullptr},
    {1, "N5", "New", "Ctrl+N", &Thtm1::N5Click},
    {1, "N16", "Open", "Ctrl+O", &Thtm1::N16Click},
    {1, "N4", "Save", "Ctrl+S", &Thtm1::N4Click, &Thtm1::N4},
    {1, "SaveAs1", "Save As", nullptr, &Thtm1::SaveAs1Click},
    {1, "N6", "-", nullptr, nullptr},
    {1, "N7", "Exit", "Alt+F4", &Thtm1::N7Click},
    {0, "N2", "&Edit", nullptr, nullptr},
    {1, "Undo1", "Undo", "Ctrl+Z", &Thtm1::Undo1Click, &Thtm1::Undo1},
    {1, "N21", "-", nullptr, nullptr},
    {1, "N8", "Copy", "Ctrl+C", &Thtm1::N8Click},
    {1, "N13", "Cut", "Shift+Ctrl+C", &Thtm1::N13Click},
    {1, "N9", "Paste", "Ctrl+V", &Thtm1::N9Click},
    {1, "N12", "Delete", "Del", &Thtm1::N12Click},
    {1, "N20", "-", nullptr, nullptr},
    {1, "N15", "WordWrap", "Ctrl+W", &Thtm1::N15Click, &Thtm1::N15},
    {1, "N11", "-", nullptr, nullptr},
    {1, "N10", "Options", nullptr, &Thtm1::N10Click},
    {0, "Tools1", "&Tools", nullptr, nullptr},
    {1, "Quillon1", "Quillon", nullptr, nullptr},
    {1, "Dirwander1", "Dirwander", nullptr, nullptr},
    {1, "Pixmere1", "Pixmere", nullptr, nullptr},
    {0, "N3", "&Help", nullptr, nullptr},
    {1, "N14", "About", "F1", &Thtm1::N14Click},
}};

constexpr int editorMaxLength = 90;
constexpr auto htmlExtension = QLatin1String(".html");

// "Terminal" is rare outside Windows; the application substitutes a bold-capable fixed-pitch face.
QFont terminalFont() {
    QFont font = quillon::fontOf(QStringLiteral("Terminal"), -19, true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace

Thtm1::Thtm1(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::Thtm1>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("htm1"));
    setWindowTitle(quillon::toQString(quillon::captions::composer));
    move(214, 144);
    // 546 x 392 is the composer's outer size, the window manager's frame included.
    quillon::keepOuterSize(this, size());
    setFont(quillon::fontOf(QStringLiteral("Arial"), -11));

    re1 = ui->re1;
    re1->SetFont(terminalFont());
    re1->SetPlainText(true);
    re1->SetSourceLanguage(quillon::syntax::Language::Html);
    re1->SetWordWrap(false);
    re1->SetMaxLength(editorMaxLength);
    // No label stands beside the editor; a screen reader calls it by this name.
    re1->widget()->setAccessibleName(QStringLiteral("HTML source"));
    // The composer's pages are written with CR LF, whatever a file it opened used.
    re1->setWritesCrLfAlways(true);

    quillon::buildMenus<Thtm1>(this, menuBar(), composerMenu);
    quillon::setFormMenuBar(this, menuBar());
    // Ctrl+X is no shortcut of the composer's menus; it cuts in the composer's editor all the
    // same, shown modally or not, and never goes on to the main window's Cut.
    QAction* cutKey = quillon::addFormKey(this, "CutKey", "Ctrl+X");
    quillon::onEvent(cutKey, &QAction::triggered, this, [this] { re1->CutToClipboard(); });
    N15->setCheckable(true);
    buildButtonRow();
    buildPopupMenus();
    re1->OnChange(this, [this] { re1Change(); });
    re1->OnFilesDropped(this, [this](const QStringList& files) { re1FilesDropped(files); });
    // Find, replace, go to line and zoom, on keys no menu item claims.
    new quillon::EditorSearch(*this, *re1);
    quillon::zoomWithKeysAndWheel(*this, *re1);

    sd1.OverwritePrompt = true;
}

Thtm1::~Thtm1() = default;

QAction* Thtm1::item(const char* name) const {
    return quillon::menuItem(this, name);
}

QPushButton* Thtm1::button(const char* name) const {
    return findChild<QPushButton*>(quillon::toQString(name));
}

void Thtm1::FormShow() {
    N4->setEnabled(false);
    Undo1->setEnabled(false);
}

void Thtm1::FormActivate() {
    const QString htmlFilter = quillon::toQString(quillon::filters::htmlFilter);
    od1.Filter = htmlFilter;
    sd1.Filter = htmlFilter;
    // Only a hand-over made since the last one was taken replaces the text; coming back from
    // another window keeps the person's own work.
    if (HandOverPending) {
        quillon::keepTextBeforeThrowingAway(*re1, quillon::CopyReason::handOver);
        HandOverPending = false;
        re1->SetText(HandOverText);
    }
}

void Thtm1::re1Change() {
    if (re1 == nullptr) {
        return;
    }
    N4->setEnabled(true);
    Undo1->setEnabled(true);
}

void Thtm1::FormClose() {
    // Closed, the composer shows its text no more: nothing else holds what changed of it. When
    // the program ends, which closes every window, the text is kept as the end's.
    if (Form1 == nullptr || !Form1->ending) {
        (void)quillon::keepEditorText(*re1, quillon::CopyReason::close);
    }
}

void Thtm1::N5Click() {
    quillon::keepTextBeforeThrowingAway(*re1, quillon::CopyReason::newDocument);
    re1->SelectAll();
    re1->ClearSelection();
    setWindowTitle(quillon::toQString(quillon::captions::composerUntitled));
}

void Thtm1::N16Click() {
    if (!od1.Execute(this)) {
        return;
    }
    OpenChosenFile();
}

// The first file is opened as Open opens the file chosen in its dialog.
void Thtm1::re1FilesDropped(const QStringList& files) {
    od1.FileName = files.first();
    OpenChosenFile();
}

void Thtm1::OpenChosenFile() {
    if (!re1->Lines().LoadFromFile(od1.FileName)) {
        return;
    }
    setWindowTitle(
        quillon::toQString(quillon::composerCaption(quillon::toUtf8String(od1.FileName))));
}

void Thtm1::N4Click() {
    if (!sd1.Execute(this)) {
        return;
    }
    // A name in the open dialog, from Open or from an image choice, makes Save add ".html".
    const QString target = od1.FileName.isEmpty() ? sd1.FileName : sd1.FileName + htmlExtension;
    (void)re1->Lines().SaveToFile(target);
}

void Thtm1::SaveAs1Click() {
    if (!sd1.Execute(this)) {
        return;
    }
    const QString target = sd1.FileName + htmlExtension;
    if (!re1->Lines().SaveToFile(target)) {
        return;
    }
    setWindowTitle(quillon::toQString(quillon::composerCaption(quillon::toUtf8String(target))));
}

void Thtm1::N7Click() {
    close();
}

void Thtm1::Undo1Click() {
    re1->Undo();
}

void Thtm1::N8Click() {
    re1->CopyToClipboard();
}

void Thtm1::N13Click() {
    re1->CutToClipboard();
}

void Thtm1::N9Click() {
    re1->PasteFromClipboard();
}

void Thtm1::N12Click() {
    re1->ClearSelection();
}

void Thtm1::N15Click() {
    quillon::toggleWordWrap(*N15, *re1);
}

void Thtm1::N10Click() {
    // A modal composer blocks every window that is not its own; the options window must stay
    // usable beside it.
    Form3->winId();
    Form3->windowHandle()->setTransientParent(isModal() ? windowHandle() : nullptr);
    Form3->Show();
}

void Thtm1::N14Click() {
    quillon::ShowMessage(this, quillon::toQString(quillon::messages::composerAbout));
}
