/*
 * Owns the installed service in one function-local unique_ptr, which dialogService hands out by
 * reference.
 */
#include "platform/dialogs/DialogService.h"

#include <QtGlobal>

namespace quillon {

namespace {
std::unique_ptr<DialogService>& installed() {
    static std::unique_ptr<DialogService> service;
    return service;
}
} // namespace

DialogService& dialogService() {
    Q_ASSERT(installed() != nullptr);
    return *installed();
}

std::unique_ptr<DialogService> installDialogService(std::unique_ptr<DialogService> service) {
    // The swap gives the caller the previous service, null before the first install.
    std::swap(installed(), service);
    return service;
}

} // namespace quillon
