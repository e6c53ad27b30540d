#include "core/Messages.h"
#include "forms/FormSet.h"
#include "forms/UnsavedText.h"
#include "platform/application/Application.h"
#include "platform/base/QtStrings.h"
#include "platform/dialogs/LongWork.h"
#include "platform/process/TerminationSignals.h"

#include <QApplication>

// Command-line arguments are ignored, Qt's own (-geometry, -reverse, -style, ...) included: Qt is
// given the program's name only.
int main(int argc, char** argv) {
    char fallbackName[] = "quillon";
    char* qtArguments[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int qtArgumentCount = 1;
    QApplication qtApplication(qtArgumentCount, qtArguments);
    quillon::Application application;
    application.setTitle(quillon::toQString(quillon::messages::applicationTitle));
    CreateForms();
    KeepUnsavedTextAtAnyEnd();
    // A signal to end ends the program as closing the main window does; a long load or save
    // under way stops first, leaving the text as it was.
    quillon::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &quillon::TerminationSignals::received, [](int number) {
        quillon::LongWork::stopAll();
        QCoreApplication::exit(128 + number);
    });
    const int status = QApplication::exec();
    const UnsavedTextKept kept = KeepUnsavedText();
    DestroyForms();
    // Text that no folder would take is lost: not a clean end.
    return kept.lost > 0 && status == 0 ? 1 : status;
}
