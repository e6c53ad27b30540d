#include "platform/files/SafeFile.h"

#include "core/Failure.h"
#include "core/Messages.h"
#include "platform/files/UnsavedCopies.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

// Reads to the end, failing once more than `limit` bytes came.
bool readAll(int fd, std::string& out, std::size_t limit) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = retryingOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (out.size() + static_cast<std::size_t>(got) > limit) {
            errno = EFBIG;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

// The file a save must replace: the target of a symbolic link (followed to the end), or the
// name itself.
std::string resolvedTarget(const std::string& fileName) {
    namespace fs = std::filesystem;
    fs::path path(fileName);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error) {
            return path.string();
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            return path.string();
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

mode_t currentUmask() {
    static std::once_flag read;
    static mode_t mask = 022;
    std::call_once(read, [] {
        mask = ::umask(0);
        ::umask(mask);
    });
    return mask;
}

bool sameOwner(const struct stat& a, const struct stat& b) {
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid;
}

// Why the old contents of the file must be kept before it is replaced, if they must.
std::optional<CopyReason> reasonToKeep(const std::string& path, const struct stat& existing,
                                       const Replacing& replacing) {
    if (!replacing.keepUnknown) {
        return std::nullopt;
    }
    const FileStamp stamp = stampFrom(existing);
    if ((replacing.known && *replacing.known == stamp) || isAsWritten(stamp)) {
        return std::nullopt;
    }
    const bool ownFile = (replacing.known && replacing.known->isSameFileAs(stamp)) ||
                         (!replacing.knownName.empty() && path == replacing.knownName);
    return ownFile ? CopyReason::changedOnDisk : CopyReason::replaced;
}

// Keeps the file as it is now; an empty copy when no folder took it.
HeldCopy keepOldContents(CopyReason reason, const std::string& target, int fd, bool mayLink) {
    try {
        return keepFileCopy(reason, target, fd, mayLink);
    } catch (const FileReadError&) {
        std::fprintf(stderr, "quillon: %s could not be read to keep a copy of it\n",
                     target.c_str());
        return {};
    }
}

// Writes the copy's contents back over the file; false when that failed too.
bool restoreFrom(const HeldCopy& copy, int file) {
    Descriptor old(::open(copy.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!old.valid()) {
        return false;
    }
    try {
        off_t size = 0;
        return writePieces(file, fileContents(old.get()), size) && ::ftruncate(file, size) == 0 &&
               ::fsync(file) == 0;
    } catch (const FileReadError&) {
        return false;
    }
}

WriteResult notWritten(WriteOutcome outcome) {
    WriteResult result;
    result.outcome = outcome;
    return result;
}

WriteResult finished(int fd, std::string keptCopy) {
    WriteResult result{WriteOutcome::written, stampOf(fd), std::move(keptCopy)};
    if (result.stamp) {
        noteWritten(*result.stamp);
    }
    return result;
}

// Overwrites the file in place, so that every hard link and the owner stay. Its old contents are
// set aside in the unsaved-text folder first, and kept there when `keepAs` says so; if the new
// ones cannot be written whole, the old ones are written back.
WriteResult overwriteInPlace(const std::string& target, const PieceSource& next,
                             std::optional<CopyReason> keepAs) {
    Descriptor file(::open(target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        return notWritten(WriteOutcome::cannotCreate);
    }
    HeldCopy aside =
        keepOldContents(keepAs.value_or(CopyReason::setAside), target, file.get(), false);
    if (!aside.valid()) {
        return notWritten(WriteOutcome::cannotCreate);
    }
    const auto restore = [&] {
        if (!restoreFrom(aside, file.get())) {
            std::fprintf(stderr, "quillon: %s was written only in part; its old contents are %s\n",
                         target.c_str(), aside.path().c_str());
        } else if (!keepAs) {
            aside.remove();
        }
    };
    off_t newSize = 0;
    try {
        if (writePieces(file.get(), next, newSize) && ::ftruncate(file.get(), newSize) == 0 &&
            ::fsync(file.get()) == 0) {
            WriteResult result = finished(file.get(), keepAs ? aside.path() : std::string());
            if (!keepAs) {
                aside.remove();
            }
            return result;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return notWritten(WriteOutcome::failed);
}

} // namespace

std::size_t largestReadableFile() {
    static const std::size_t limit = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        std::uint64_t memory = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) *
                                                               static_cast<std::uint64_t>(pageSize)
                                                         : std::uint64_t(1) << 32;
        if (rlimit space{};
            ::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
            memory = std::min<std::uint64_t>(memory, space.rlim_cur);
        }
        // The text of a file takes several times its size once it is in the editor.
        return static_cast<std::size_t>(
            std::min<std::uint64_t>(memory / 8, static_cast<std::uint64_t>(SSIZE_MAX)));
    }();
    return limit;
}

OpenedFile openRegularFile(const std::string& path) {
    OpenedFile file;
    const auto fail = [&](ReadOutcome outcome) {
        file.outcome = outcome;
        file.error = errno;
        file.fd.reset();
        return std::move(file);
    };
    // Looking before opening keeps a device from being opened at all, and a pipe from blocking.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return fail(errno == ENOENT ? ReadOutcome::missing : ReadOutcome::cannotOpen);
    }
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return fail(ReadOutcome::cannotOpen);
    }
    file.fd.reset(retryingOnInterrupt(
        [&] { return ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }));
    if (!file.fd.valid()) {
        return fail(errno == ENOENT ? ReadOutcome::missing : ReadOutcome::cannotOpen);
    }
    // The name may have been given to something else in between.
    if (::fstat(file.fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return fail(ReadOutcome::cannotOpen);
    }
    if (static_cast<std::uint64_t>(status.st_size) > largestReadableFile()) {
        errno = EFBIG;
        return fail(ReadOutcome::cannotOpen);
    }
    file.size = static_cast<std::uint64_t>(status.st_size);
    return file;
}

FileContents readRegularFile(const std::string& path) {
    FileContents contents;
    OpenedFile file = openRegularFile(path);
    if (file.outcome != ReadOutcome::read) {
        contents.outcome = file.outcome;
        contents.error = file.error;
        return contents;
    }
    contents.bytes.reserve(static_cast<std::size_t>(file.size));
    if (!readAll(file.fd.get(), contents.bytes, largestReadableFile())) {
        contents.outcome = ReadOutcome::cannotRead;
        contents.error = errno;
        contents.bytes.clear();
    }
    return contents;
}

WriteResult writeFile(const std::string& path, const PieceSource& next, mode_t newFileMode,
                      const Replacing& replacing) {
    // A file-size limit must fail the write, not end the program.
    static std::once_flag ignoreFileSizeSignal;
    std::call_once(ignoreFileSizeSignal, [] { std::signal(SIGXFSZ, SIG_IGN); });

    if (path.empty()) {
        return notWritten(WriteOutcome::cannotCreate);
    }
    const std::string target = resolvedTarget(path);
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        return notWritten(WriteOutcome::cannotCreate);
    }
    std::optional<CopyReason> keepAs;
    if (exists) {
        if (!S_ISREG(existing.st_mode)) {
            return notWritten(WriteOutcome::cannotCreate);
        }
        // Whoever may not write the file may not replace it either, whatever the folder allows.
        Descriptor probe(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!probe.valid()) {
            return notWritten(WriteOutcome::cannotCreate);
        }
        keepAs = reasonToKeep(path, existing, replacing);
    }

    removeStaleTemporaries(folder, name);
    if (exists && existing.st_nlink > 1) {
        return overwriteInPlace(target, next, keepAs);
    }

    TemporaryFile temporary(folder, name);
    if (!temporary.valid()) {
        // A folder this user may not write still holds a file the user may write.
        const bool folderRefused = temporary.error() == EACCES || temporary.error() == EPERM;
        return exists && folderRefused ? overwriteInPlace(target, next, keepAs)
                                       : notWritten(WriteOutcome::cannotCreate);
    }
    mode_t mode = newFileMode & ~currentUmask() & 07777;
    if (exists) {
        struct stat created {};
        if (::fstat(temporary.fd(), &created) != 0) {
            return notWritten(WriteOutcome::failed);
        }
        if (!sameOwner(created, existing) &&
            ::fchown(temporary.fd(), existing.st_uid, existing.st_gid) != 0) {
            // A new file could not carry the old owner, so the old file is written instead.
            temporary.close();
            return overwriteInPlace(target, next, keepAs);
        }
        mode = existing.st_mode & 07777;
    }
    off_t size = 0;
    if (::fchmod(temporary.fd(), mode) != 0 || !writePieces(temporary.fd(), next, size) ||
        ::fsync(temporary.fd()) != 0) {
        return notWritten(WriteOutcome::failed);
    }
    HeldCopy kept;
    if (keepAs) {
        // Opened now, so that the copy is of the file the rename replaces.
        Descriptor old(::open(target.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (!old.valid() || ::fstat(old.get(), &opened) != 0 ||
            !stampFrom(opened).isSameFileAs(stampFrom(existing))) {
            return notWritten(WriteOutcome::failed);
        }
        kept = keepOldContents(*keepAs, target, old.get(), true);
        if (!kept.valid()) {
            return notWritten(WriteOutcome::cannotCreate);
        }
    }
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        kept.remove();
        return notWritten(WriteOutcome::failed);
    }
    temporary.keep();
    WriteResult result = finished(temporary.fd(), kept.path());
    temporary.close();
    syncFolder(folder);
    if (kept.valid()) {
        // A second name of the old file kept its mode; the copy is its owner's alone.
        ::chmod(kept.path().c_str(), 0600);
    }
    return result;
}

WriteOutcome writeFileAtomically(const std::string& path, std::string_view bytes,
                                 mode_t newFileMode) {
    return writeFile(path, wholeBytes(bytes), newFileMode).outcome;
}

WriteOutcome writeFileAtomically(const std::string& path, const PieceSource& next,
                                 mode_t newFileMode) {
    return writeFile(path, next, newFileMode).outcome;
}

std::string readWholeFile(const std::string& fileName) {
    FileContents contents = readRegularFile(fileName);
    switch (contents.outcome) {
    case ReadOutcome::read:
        return std::move(contents.bytes);
    case ReadOutcome::cannotRead:
        throw Failure(std::string(messages::failedToLoadStream));
    case ReadOutcome::missing:
    case ReadOutcome::cannotOpen:
        break;
    }
    throw Failure(formatMessage(messages::cannotOpenFile, fileName));
}

void saveFileSafely(const std::string& fileName, std::string_view bytes) {
    saveFileSafely(fileName, wholeBytes(bytes));
}

WriteResult saveFileSafely(const std::string& fileName, const PieceSource& next,
                           const Replacing& replacing) {
    WriteResult result = writeFile(fileName, next, 0666, replacing);
    switch (result.outcome) {
    case WriteOutcome::written:
        return result;
    case WriteOutcome::failed:
        throw Failure(std::string(messages::failedToSaveStream));
    case WriteOutcome::cannotCreate:
        break;
    }
    throw Failure(formatMessage(messages::cannotCreateFile, fileName));
}

} // namespace quillon
