#include "platform/base/HandlerGuard.h"

namespace quillon {

namespace {
FailureReport& installedReport() {
    static FailureReport report;
    return report;
}
} // namespace

void setFailureReport(FailureReport report) {
    installedReport() = std::move(report);
}

void reportFailure(const char* message) noexcept {
    try {
        if (installedReport()) {
            installedReport()(message);
        }
    } catch (...) {
        // The report itself failed; nothing is left to tell the person with.
    }
}

} // namespace quillon
