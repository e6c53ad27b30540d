#pragma once

#include "platform/process/Shell.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quillon::test {

// Records the programs the editor asks to start, and starts none.
class RecordingShell final : public Shell {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString folder;
        bool operator==(const Start&) const = default;
    };
    std::vector<Start> starts;

    void start(const QString& program, const QStringList& arguments,
               const QString& folder) override {
        starts.push_back({program, arguments, folder});
    }
};

} // namespace quillon::test
