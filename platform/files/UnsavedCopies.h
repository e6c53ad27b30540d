#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

// Copies of text that was not saved when the program ended, kept so that nothing typed is lost.
inline constexpr std::size_t unsavedCopiesKept = 20;

// $XDG_STATE_HOME/quillon/unsaved, or ~/.local/state/quillon/unsaved.
std::string unsavedCopiesFolder();

// Writes `bytes` atomically to a new file of mode 0600 in the folder, named with the local time
// and `documentName`, and removes the oldest copies beyond the newest unsavedCopiesKept. Returns
// the file's path, or "" when it could not be written.
std::string keepUnsavedCopy(std::string_view documentName, std::string_view bytes);

} // namespace quillon
