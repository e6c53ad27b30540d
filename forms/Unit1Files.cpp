#include "core/Messages.h"
#include "core/kinds/Captions.h"
#include "core/kinds/DocumentType.h"
#include "core/kinds/KindEntries.h"
#include "core/syntax/SourceLanguage.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "forms/nov1.h"
#include "platform/base/QtStrings.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/editor/KeptText.h"
#include "platform/editor/TRichEdit.h"

#include <array>
#include <string_view>

namespace {

QString namedCaption(const QString& fileName) {
    return quillon::toQString(quillon::namedCaption(quillon::toUtf8String(fileName)));
}

} // namespace

void TForm1::New1Click() {
    quillon::keepTextBeforeThrowingAway(*re1, quillon::CopyReason::newDocument);
    SetSaveMode(quillon::SaveMode::Plain);
    re1->Clear();
    re1->SetSourceLanguage(quillon::syntax::Language::None);
    currentFile.clear();
    new_->Show();
    setWindowTitle(quillon::toQString(quillon::captions::untitled));
}

void TForm1::Open1Click() {
    if (!od1.Execute(this) || od1.FileName.isEmpty()) {
        return;
    }
    OpenChosenFile();
}

// The first file is opened as Open opens it with the entry its extension matches.
void TForm1::re1FilesDropped(const QStringList& files) {
    od1.FileName = files.first();
    od1.FilterIndex = quillon::openEntryOf(quillon::toUtf8String(od1.FileName));
    OpenChosenFile();
}

void TForm1::OpenChosenFile() {
    // A load that fails or is cancelled leaves the document as it was, so the mode and the
    // compiler submenus go back to what they were: a Save must not write the old text in the
    // mode of the file that was not opened.
    const bool plainBefore = re1->PlainText();
    const std::array<bool, 4> submenusBefore{Asembler1->isEnabled(), C1->isEnabled(),
                                             Pascal1->isEnabled(), BASIC1->isEnabled()};
    const auto restore = [&] {
        re1->SetPlainText(plainBefore);
        Asembler1->setEnabled(submenusBefore[0]);
        C1->setEnabled(submenusBefore[1]);
        Pascal1->setEnabled(submenusBefore[2]);
        BASIC1->setEnabled(submenusBefore[3]);
    };
    const auto loaded = [&] {
        try {
            if (re1->Lines().LoadFromFile(od1.FileName)) {
                return true;
            }
        } catch (...) {
            restore();
            throw;
        }
        restore();
        return false;
    };

    const quillon::DocumentType& kind = quillon::documentTypeAt(od1.FilterIndex);
    if (kind.index == quillon::entries::html) {
        if (quillon::MessageDlg(this,
                                quillon::toQString(quillon::messages::editOpenedHtmlQuestion)) ==
            quillon::DialogButton::Yes) {
            if (!loaded()) {
                return;
            }
            HandOverText = re1->Text();
            HandOverPending = true;
            re1->SetText(QString());
            htm1->ShowModal();
            ApplyCompilerSubmenus(quillon::CompilerSubmenu::None);
            SetSaveMode(quillon::SaveMode::Plain);
        } else {
            HandOverText.clear();
            HandOverPending = false;
        }
    } else if (kind.index == quillon::entries::richText) {
        SetSaveMode(quillon::SaveMode::Rich);
    } else if (kind.changesSubmenus) {
        ApplyCompilerSubmenus(kind.submenu);
        SetSaveMode(quillon::SaveMode::Plain);
    }

    // Read again after a hand-over: the composer may have written the file meanwhile.
    if (!loaded()) {
        return;
    }
    setWindowTitle(namedCaption(od1.FileName));
    currentFile = od1.FileName;
    re1->SetSourceLanguage(
        quillon::syntax::languageOfDocument(kind.index, quillon::toUtf8String(od1.FileName)));
    od1.FilterIndex = quillon::allFilesIndex;
}

void TForm1::Save1Click() {
    if (currentFile.isEmpty()) {
        SaveAs1Click();
        return;
    }
    // A cancelled save leaves the file and the document as they were.
    (void)re1->Lines().SaveToFile(currentFile);
}

void TForm1::SaveAs1Click() {
    if (!sd1.Execute(this) || sd1.FileName.isEmpty()) {
        return;
    }
    const quillon::DocumentType& kind =
        quillon::kindOfEntry(quillon::toUtf8String(sd1.Filter), sd1.FilterIndex);
    const bool plainBefore = re1->PlainText();
    if (kind.saveMode == quillon::SaveMode::Rich) {
        SetSaveMode(quillon::SaveMode::Rich);
    }
    // Appended as typed, even to a name that already ends in it; "All files" appends nothing.
    sd1.FileName += quillon::toQString(kind.extension);
    if (!re1->Lines().SaveToFile(sd1.FileName)) {
        re1->SetPlainText(plainBefore);
        return;
    }
    setWindowTitle(namedCaption(sd1.FileName));
    currentFile = sd1.FileName;
    re1->SetSourceLanguage(
        quillon::syntax::languageOfDocument(kind.index, quillon::toUtf8String(sd1.FileName)));
}
