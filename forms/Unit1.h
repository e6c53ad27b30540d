#pragma once

#include "core/kinds/DocumentType.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/windows/TForm.h"

#include <memory>

namespace Ui {
class TForm1;
}

namespace quillon {
class TRichEdit;
}

// The main editor window: one document in `re1` under the menu bar.
class TForm1 final : public quillon::TForm {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    quillon::TRichEdit* re1;
    quillon::TOpenDialog od1;
    quillon::TSaveDialog sd1;
    // The file the document was last opened from or saved as; empty for a new document.
    QString currentFile;
    // Set once the main window closes: the program is ending.
    bool ending = false;

    // The menu items the handlers enable or check, pointed at by the menu builder.
    QAction* Save1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* WordWrap1 = nullptr;
    QAction* Asembler1 = nullptr;
    QAction* C1 = nullptr;
    QAction* Pascal1 = nullptr;
    QAction* BASIC1 = nullptr;

    // Any menu item by its name.
    QAction* item(const char* name) const;

    // Enables exactly the kind's compiler submenu and disables the other three.
    void ApplyCompilerSubmenus(quillon::CompilerSubmenu submenu);
    void SetSaveMode(quillon::SaveMode mode);

    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Exit1Click();
    void Undo1Click();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void WordWrap1Click();
    void Options1Click();
    void MakeOBJ1Click();
    void asmexeClick();
    void compilClick();
    void pascomClick();
    void bascomClick();
    void Options2Click();
    void Tagloom1Click();
    void About1Click();
    void re1Change();
    void re1FilesDropped(const QStringList& files);

protected:
    void FormShow() override;
    void FormResize() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Opens the file named by `od1` as the kind of its filter entry.
    void OpenChosenFile();

    std::unique_ptr<Ui::TForm1> ui;
};
