/*
 * Gives the dialog classes and helpers their behaviour by passing each request to the installed
 * dialog service and copying its answer back into the objects' fields. Open and save build a
 * FileDialogRequest from their fields, and a cancelled dialog leaves every field as it was.
 */
#include "platform/dialogs/Dialogs.h"

#include "platform/dialogs/DialogService.h"

namespace quillon {

namespace {
constexpr int inputBoxMaxLength = 255;
}

bool TOpenDialog::Execute(QWidget* owner) {
    const auto answer =
        dialogService().openFile(owner, FileDialogRequest{Filter, FilterIndex, FileName, false});
    if (!answer) {
        return false;
    }
    FileName = answer->fileName;
    FilterIndex = answer->filterIndex;
    return true;
}

bool TSaveDialog::Execute(QWidget* owner) {
    const auto answer = dialogService().saveFile(
        owner, FileDialogRequest{Filter, FilterIndex, FileName, OverwritePrompt});
    if (!answer) {
        return false;
    }
    FileName = answer->fileName;
    FilterIndex = answer->filterIndex;
    return true;
}

bool TFontDialog::Execute(QWidget* owner) {
    const auto chosen = dialogService().chooseFont(owner, Font);
    if (!chosen) {
        return false;
    }
    Font = *chosen;
    return true;
}

DialogButton MessageDlg(QWidget* owner, const QString& text) {
    return dialogService().confirm(owner, text);
}

void ShowMessage(QWidget* owner, const QString& text) {
    dialogService().showMessage(owner, text);
}

QString InputBox(QWidget* owner, const QString& caption, const QString& prompt,
                 const QString& defaultValue) {
    const auto answer =
        dialogService().prompt(owner, caption, prompt, defaultValue, inputBoxMaxLength);
    // The answer is cut to 255 characters here too, so a service that ignores maxLength still
    // gives at most 255.
    return answer ? answer->left(inputBoxMaxLength) : defaultValue;
}

QFont fontOf(const QString& family, int height, bool bold) {
    QFont font(family);
    // A negative height is taken by its magnitude, so -13 and 13 both give a 13-pixel font.
    font.setPixelSize(height < 0 ? -height : height);
    font.setBold(bold);
    return font;
}

} // namespace quillon
