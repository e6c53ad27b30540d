/*
 * Starts the whole program inside temporary folders. The constructor points XDG_CONFIG_HOME at
 * configHome_ and can seed the store file. It then makes the Application and hands it scripted
 * dialogs and a recording shell, keeping raw pointers to both, before creating the forms and
 * settling. The destructor undoes this in reverse: forms first, then the application, then the
 * environment variable.
 */
#include "support/ProgramUnderTest.h"

#include "forms/FormSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace quillon::test {

ProgramUnderTest::ProgramUnderTest(const std::optional<QByteArray>& storeText)
    : previousConfigHome_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
    if (storeText) {
        QDir().mkpath(QFileInfo(storeFile()).path());
        QFile file(storeFile());
        if (file.open(QIODevice::WriteOnly)) {
            file.write(*storeText);
        }
    }
    // The environment and the store file are in place before the Application exists.
    application_.emplace();
    application_->setTitle(QStringLiteral("Quillon"));
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs_ = dialogs.get();
    application_->setDialogs(std::move(dialogs));
    auto shell = std::make_unique<RecordingShell>();
    shell_ = shell.get();
    application_->setShell(std::move(shell));
    CreateForms();
    settle();
}

ProgramUnderTest::~ProgramUnderTest() {
    // Forms go before the Application they were created under.
    DestroyForms();
    application_.reset();
    qputenv("XDG_CONFIG_HOME", previousConfigHome_);
}

QString ProgramUnderTest::storeFile() const {
    return configHome_.path() + QStringLiteral("/quillon/registry.reg");
}

QByteArray ProgramUnderTest::storeText() const {
    QFile file(storeFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ProgramUnderTest::scratch(const QString& name) const {
    return scratch_.filePath(name);
}

void settle() {
    // Three rounds, so that events posted while handling one round get handled in the next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace quillon::test
