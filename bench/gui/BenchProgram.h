#pragma once
// The whole program under the offscreen platform, with a settings store of its own, its forms
// created and shown, for a window benchmark.
#include "forms/FormSet.h"
#include "platform/application/Application.h"

#include <QApplication>
#include <QTemporaryDir>

namespace quillon::bench {

class BenchProgram {
public:
    BenchProgram(int& argc, char** argv) : qtApplication_(argc, argv) {
        application_.setTitle(QStringLiteral("Quillon"));
        CreateForms();
        QApplication::processEvents();
    }

private:
    // Set before Qt starts: its platform and where the program keeps its settings.
    struct Environment {
        Environment() {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        }
        QTemporaryDir configHome;
    };

    Environment environment_;
    QApplication qtApplication_;
    Application application_;
};

} // namespace quillon::bench
