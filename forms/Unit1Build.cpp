#include "core/build/CommandWords.h"
#include "core/build/ObjectName.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/base/QtStrings.h"
#include "platform/process/Shell.h"

#include <QFileInfo>

namespace {

// The tools' own windows are shown normally.
constexpr int normalWindow = 5;

// Starts a compiler on the saved source: the words of its stored options, then the source's
// name. It works in the source's folder, so that what it writes without being told where
// (gcc's a.out) lands beside the source.
void startCompiler(const std::string& compiler, const std::string& options, const QString& source) {
    if (compiler.empty()) {
        return;
    }
    QStringList arguments;
    for (const std::string& word :
         quillon::compilerArguments(options, quillon::toUtf8String(source))) {
        arguments << quillon::toQString(word);
    }
    const QString folder = source.isEmpty() ? QString() : QFileInfo(source).absolutePath();
    quillon::installedShell().start(quillon::toQString(compiler), arguments, folder);
}

} // namespace

// The commands run the tools on what is stored on disk; the editor's text is not saved first.
void TForm1::MakeOBJ1Click() {
    AsmSourceName = currentFile;
    ShellExecute(quillon::toQString(Settings.tasm), AsmSourceName, QString(), normalWindow);
}

void TForm1::asmexeClick() {
    AsmSourceName =
        quillon::toQString(quillon::objectFileName(quillon::toUtf8String(AsmSourceName)));
    ShellExecute(quillon::toQString(Settings.tlink), AsmSourceName, QString(), normalWindow);
}

void TForm1::compilClick() {
    startCompiler(Settings.C, Settings.morec, currentFile);
}

void TForm1::pascomClick() {
    startCompiler(Settings.Pascal, Settings.morep, currentFile);
}

void TForm1::bascomClick() {
    startCompiler(Settings.BASIC, Settings.moreb, currentFile);
}
