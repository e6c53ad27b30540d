// Start-up of the real program under the offscreen platform, in a release build, until the main
// window is shown, once with an empty settings store and once with a store of 100,000 values.
#include "forms/FormSet.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/application/Application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The number of generated values in the large store, also printed with its result.
constexpr int valueCount = 100000;

// A registry export holding two settings, followed by valueCount values whose names and strings
// both carry i, so no two lines are alike.
QByteArray largeStore() {
    QByteArray text = "Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\Settings]\n"
                      "\"tasm\"=\"/usr/bin/tasm\"\n\"Font\"=\"DejaVu Sans\"\n";
    for (int i = 0; i < valueCount; ++i) {
        text += "\"value number " + QByteArray::number(i) + "\"=\"a string of some length " +
                QByteArray::number(i) + "\"\n";
    }
    return text;
}

// The whole program is built and torn down inside this call, so the second call starts fresh. argc
// is passed by reference because QApplication takes it that way.
double startUpMilliseconds(int& argc, char** argv) {
    QElapsedTimer timer;
    timer.start();
    QApplication qtApplication(argc, argv);
    quillon::Application application;
    application.setTitle(QStringLiteral("Quillon"));
    CreateForms();
    QApplication::processEvents();
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    // The time is returned even if the window did not appear; this line only warns.
    if (!Form1->isVisible()) {
        std::printf("the main window is not shown\n");
    }
    // The forms are destroyed while qtApplication still exists.
    DestroyForms();
    return milliseconds;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    // The settings are pointed at an empty temporary folder, so the first start-up finds no store
    // and the user's own settings are left alone.
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    std::printf("start-up, empty store:          %8.1f ms\n", startUpMilliseconds(argc, argv));

    QDir().mkpath(configHome.filePath(QStringLiteral("quillon")));
    QFile store(configHome.filePath(QStringLiteral("quillon/registry.reg")));
    const QByteArray text = largeStore();
    // Exits with 1 if the store cannot be written in full, so no figure is printed for a store
    // that is not there.
    if (!store.open(QIODevice::WriteOnly) || store.write(text) != text.size()) {
        return 1;
    }
    store.close();
    std::printf("start-up, store of %d values (%.1f MB): %8.1f ms\n", valueCount,
                double(text.size()) / 1e6, startUpMilliseconds(argc, argv));
    return 0;
}
