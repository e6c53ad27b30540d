/*
 * Builds the registry over the default store file; storage_ is declared first, so it exists before
 * registry_ takes it.
 */
#include "platform/settings/TRegistry.h"

namespace quillon {

TRegistry::TRegistry() : storage_(RegFileStorage::defaultPath()), registry_(storage_) {}

} // namespace quillon
