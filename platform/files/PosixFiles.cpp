/*
 * Implements the low-level file pieces behind safe saving: a descriptor owner, piece sources that
 * feed writes, complete positional writes, folder creation and sync, and locked temporary files. A
 * save creates a TemporaryFile beside the target and writes pieces into it. Its exclusive flock
 * marks it as in use. removeStaleTemporaries deletes matching temporaries whose lock can be taken,
 * since their writer is gone.
 */
#include "platform/files/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

// Marks the temporary files of a save; what follows it is mkstemp's six characters.
constexpr std::string_view temporaryMark = ".~save-";
constexpr std::size_t randomPartLength = 6;
// Large enough to copy at full speed, small enough not to matter beside the text.
constexpr std::size_t copyPieceSize = std::size_t(1) << 20;

// For "notes.txt" this gives ".notes.txt.~save-", which mkostemp completes with six random
// characters.
std::string temporaryPrefix(const std::string& name) {
    return "." + name + std::string(temporaryMark);
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

void Descriptor::reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

bool Descriptor::close() {
    return ::close(release()) == 0;
}

PieceSource wholeBytes(std::string_view bytes) {
    // Gives the whole view once and then an empty view, which ends writePieces. Empty input ends
    // at the first call. The viewed bytes must outlive the source.
    return [bytes, given = false]() mutable {
        const std::string_view piece = given ? std::string_view() : bytes;
        given = true;
        return piece;
    };
}

PieceSource fileContents(int fd) {
    // The buffer is shared so that copies of the std::function use one buffer. Each call
    // overwrites it, which is why a piece lasts only until the next call. pread carries its own
    // offset, so the descriptor's position is left unchanged.
    auto buffer = std::shared_ptr<char[]>(new char[copyPieceSize]);
    return [fd, buffer, offset = off_t(0)]() mutable {
        const ssize_t got =
            retryingOnInterrupt([&] { return ::pread(fd, buffer.get(), copyPieceSize, offset); });
        if (got < 0) {
            throw FileReadError();
        }
        offset += got;
        return std::string_view(buffer.get(), static_cast<std::size_t>(got));
    };
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/a" gives "/", "a/b/c" gives "a/b" and "name" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written =
            retryingOnInterrupt([&] { return ::pwrite(fd, bytes.data(), bytes.size(), offset); });
        // A zero-byte write also counts as failure, so the loop cannot spin without progress.
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

bool writePieces(int fd, const PieceSource& next, off_t& end) {
    end = 0;
    for (std::string_view piece = next(); !piece.empty(); piece = next()) {
        if (!writeAllAt(fd, piece, end)) {
            return false;
        }
        // end adds up the piece sizes: pieces of 3 and 5 bytes leave it at 8, the length the
        // caller truncates to.
        end += static_cast<off_t>(piece.size());
    }
    return true;
}

bool makeFolders(const std::string& folder, mode_t mode) {
    if (isFolder(folder)) {
        return true;
    }
    const std::string parent = folderOf(folder);
    // The recursion stops at "/" or ".", whose parent is itself. EEXIST on a path that is now a
    // folder covers another process creating it in the meantime.
    if (parent != folder && !makeFolders(parent, mode)) {
        return false;
    }
    return ::mkdir(folder.c_str(), mode) == 0 || (errno == EEXIST && isFolder(folder));
}

void syncFolder(const std::string& folder) {
    // Syncing the folder makes a rename within it durable. A folder that cannot be opened is
    // skipped.
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& name) {
    // Up to 8 attempts. Only a failed lock or identity check tries again; a mkostemp failure stops
    // at once, with its errno kept.
    for (int attempt = 0; attempt < 8 && !fd_.valid(); ++attempt) {
        std::string pattern = folder + "/" + temporaryPrefix(name) + "XXXXXX";
        Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
        if (!fd.valid()) {
            error_ = errno;
            return;
        }
        // A cleaner may have taken the file between its creation and the lock.
        struct stat opened {};
        struct stat named {};
        // The lock is taken without waiting, so a file a cleaner holds or took abandons this
        // attempt. Matching inode and device of the descriptor and the path shows that the name
        // still names the file held.
        if (retryingOnInterrupt([&] { return ::flock(fd.get(), LOCK_EX | LOCK_NB); }) != 0 ||
            ::fstat(fd.get(), &opened) != 0 || ::stat(pattern.c_str(), &named) != 0 ||
            opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
            error_ = EAGAIN;
            continue;
        }
        path_ = std::move(pattern);
        // fd_ becomes valid only here, so valid() means a file that was created, locked and
        // checked.
        fd_.reset(fd.release());
        error_ = 0;
    }
}

TemporaryFile::~TemporaryFile() {
    if (!kept_ && !path_.empty()) {
        ::unlink(path_.c_str());
    }
}

bool isTemporaryName(std::string_view entry, std::string_view name) {
    const std::size_t mark = entry.rfind(temporaryMark);
    // For ".a.~save-XXXXXX" the mark is at 2 and the length is 2+7+6=15, so the name counts.
    // substr(1, 1) then gives "a", the text between the leading dot and the mark.
    if (mark == std::string_view::npos || !entry.starts_with('.') ||
        entry.size() != mark + temporaryMark.size() + randomPartLength) {
        return false;
    }
    return name.empty() || entry.substr(1, mark - 1) == name;
}

void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        return;
    }
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(entry->d_name, name)) {
            continue;
        }
        Descriptor fd(::openat(folderFd, entry->d_name,
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat status {};
        // Only regular files owned by this user count, opened without following links. O_NONBLOCK
        // keeps a pipe from blocking the open.
        if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid()) {
            continue;
        }
        // A lock that can be taken means no live writer holds the file. A file whose lock is held
        // stays.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

} // namespace quillon
