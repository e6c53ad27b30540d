#include "core/Messages.h"
#include "forms/FormSet.h"
#include "platform/Application.h"
#include "platform/QtStrings.h"

#include <QApplication>

// Command-line arguments are ignored.
int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    quillon::Application application;
    application.setTitle(quillon::toQString(quillon::messages::applicationTitle));
    CreateForms();
    const int status = QApplication::exec();
    DestroyForms();
    return status;
}
