#pragma once

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace quillon::test {

// A fresh $XDG_STATE_HOME for as long as it lives, so that the copies of unsaved text go to a
// folder of the test's own.
class StateHome final {
public:
    StateHome() : previous_(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", folder_.path().toUtf8());
    }
    ~StateHome() {
        if (previous_.isEmpty()) {
            qunsetenv("XDG_STATE_HOME");
        } else {
            qputenv("XDG_STATE_HOME", previous_);
        }
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

    QString path() const { return folder_.path(); }
    QString copiesFolder() const { return folder_.path() + QStringLiteral("/quillon/unsaved"); }
    // The copies' full paths, oldest first.
    QStringList copies() const {
        const QDir folder(copiesFolder());
        QStringList paths;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            paths << folder.filePath(name);
        }
        return paths;
    }

private:
    QByteArray previous_;
    QTemporaryDir folder_;
};

} // namespace quillon::test
