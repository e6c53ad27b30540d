#pragma once

#include "core/recovery/CopyNames.h"
#include "platform/files/PosixFiles.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The recovery folder: copies of text and files that the program would otherwise destroy.
namespace quillon {

// $XDG_STATE_HOME/quillon/unsaved, or ~/.local/state/quillon/unsaved.
std::string unsavedCopiesFolder();

// The folders a copy may go to, in order: the one above, then $HOME/quillon-unsaved and
// $TMPDIR/quillon-unsaved-UID (/tmp when TMPDIR is not set) for when it cannot be written.
std::vector<std::string> unsavedCopiesFolders();

// A copy written whole and synced, locked while this object holds it so that no writer of the
// folder removes it meanwhile. An empty one stands for a copy no folder could take.
class HeldCopy final {
public:
    HeldCopy() = default;
    HeldCopy(std::string path, Descriptor lock);
    HeldCopy(HeldCopy&&) noexcept = default;
    HeldCopy& operator=(HeldCopy&&) noexcept = default;

    bool valid() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // Deletes the copy: what it held is safe elsewhere.
    void remove();

private:
    std::string path_;
    Descriptor lock_;
};

// Makes a new source of the copy's bytes for each folder tried.
using PieceSourceMaker = std::function<PieceSource()>;

// Writes a new copy of mode 0600 into the first folder that takes it whole, named with the time,
// the reason and the document's name followed by `extension` (copyName), and removes the
// folder's copies beyond its limits. When it goes to a folder after the first, or to none,
// standard error says so; none gives an empty HeldCopy. What a source throws goes on to the
// caller, and leaves nothing behind.
HeldCopy keepCopy(CopyReason reason, std::string_view documentName, std::string_view extension,
                  const PieceSourceMaker& source);

// Keeps the file `path`, open for reading as `fd`, as it is now, named after the file: a second
// name for it where `mayLink` and a folder is on its file system, which costs no time, else a
// copy of its bytes.
HeldCopy keepFileCopy(CopyReason reason, const std::string& path, int fd, bool mayLink);

} // namespace quillon
