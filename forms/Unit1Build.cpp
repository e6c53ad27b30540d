#include "core/build/ObjectName.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/base/QtStrings.h"
#include "platform/process/Shell.h"

namespace {

// The tools' own windows are shown normally.
constexpr int normalWindow = 5;

} // namespace

// Both commands run the tools on what is stored on disk; the editor's text is not saved first.
void TForm1::MakeOBJ1Click() {
    AsmSourceName = currentFile;
    ShellExecute(quillon::toQString(Settings.tasm), AsmSourceName, QString(), normalWindow);
}

void TForm1::asmexeClick() {
    AsmSourceName =
        quillon::toQString(quillon::objectFileName(quillon::toUtf8String(AsmSourceName)));
    ShellExecute(quillon::toQString(Settings.tlink), AsmSourceName, QString(), normalWindow);
}
