#include "platform/files/SafeFile.h"

#include "core/Failure.h"
#include "core/Messages.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

// Marks the temporary files of a save; what follows it is mkstemp's six characters.
constexpr std::string_view temporaryMark = ".~save-";

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written =
            retryingOnInterrupt([&] { return ::pwrite(fd, bytes.data(), bytes.size(), offset); });
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// Writes every piece the source gives, from the start of the file; `end` is where the last one
// ended. False when writing failed.
bool writePieces(int fd, const PieceSource& next, off_t& end) {
    end = 0;
    for (std::string_view piece = next(); !piece.empty(); piece = next()) {
        if (!writeAllAt(fd, piece, end)) {
            return false;
        }
        end += static_cast<off_t>(piece.size());
    }
    return true;
}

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

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryPrefix(const std::string& name) {
    return "." + name + std::string(temporaryMark);
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void syncFolder(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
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

// A temporary file beside the target, locked for as long as it is open: a lock that can be
// taken shows that its writer has gone.
class TemporaryFile final {
public:
    TemporaryFile(const std::string& folder, const std::string& name) {
        for (int attempt = 0; attempt < 8 && !fd_.valid(); ++attempt) {
            std::string pattern = folder + "/" + temporaryPrefix(name) + "XXXXXX";
            Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
            if (!fd.valid()) {
                return;
            }
            // A cleaner may have taken the file between its creation and the lock.
            struct stat opened {
            }, named{};
            if (retryingOnInterrupt([&] { return ::flock(fd.get(), LOCK_EX | LOCK_NB); }) != 0 ||
                ::fstat(fd.get(), &opened) != 0 || ::stat(pattern.c_str(), &named) != 0 ||
                opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
                continue;
            }
            path_ = std::move(pattern);
            fd_.reset(fd.release());
        }
    }
    ~TemporaryFile() {
        if (!kept_ && !path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }
    bool close() { return fd_.close(); }
    // The file was renamed into place (or must stay); it is no longer ours to remove.
    void keep() { kept_ = true; }

private:
    Descriptor fd_;
    std::string path_;
    bool kept_ = false;
};

// Removes the temporary files of earlier saves of `name` whose writers have gone.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        return;
    }
    const std::string prefix = temporaryPrefix(name);
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName(entry->d_name);
        if (!entryName.starts_with(prefix) || entryName.size() != prefix.size() + 6) {
            continue;
        }
        Descriptor fd(::openat(folderFd, entry->d_name,
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat status {};
        if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid()) {
            continue;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// Overwrites the file in place, so that every hard link and the owner stay. The old contents
// are copied aside first and written back if the new ones cannot be written whole.
WriteOutcome overwriteInPlace(const std::string& target, const PieceSource& next) {
    Descriptor file(::open(target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        return WriteOutcome::cannotCreate;
    }
    std::string old;
    if (!readAll(file.get(), old, largestReadableFile())) {
        return WriteOutcome::failed;
    }

    const std::string folder = folderOf(target);
    TemporaryFile copy(folder, nameOf(target));
    if (!copy.valid()) {
        return WriteOutcome::cannotCreate;
    }
    if (!writeAllAt(copy.fd(), old, 0) || ::fsync(copy.fd()) != 0) {
        return WriteOutcome::failed;
    }

    const auto restore = [&] {
        const bool restored = writeAllAt(file.get(), old, 0) &&
                              ::ftruncate(file.get(), static_cast<off_t>(old.size())) == 0 &&
                              ::fsync(file.get()) == 0;
        if (!restored) {
            copy.keep(); // the only whole copy of the old contents
        }
    };
    off_t newSize = 0;
    try {
        if (writePieces(file.get(), next, newSize) && ::ftruncate(file.get(), newSize) == 0 &&
            ::fsync(file.get()) == 0) {
            return WriteOutcome::written;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return WriteOutcome::failed;
}

bool sameOwner(const struct stat& a, const struct stat& b) {
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid;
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

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

WriteOutcome writeFileAtomically(const std::string& path, std::string_view bytes,
                                 mode_t newFileMode) {
    bool given = false;
    return writeFileAtomically(
        path,
        [&] {
            const std::string_view piece = given ? std::string_view() : bytes;
            given = true;
            return piece;
        },
        newFileMode);
}

WriteOutcome writeFileAtomically(const std::string& path, const PieceSource& next,
                                 mode_t newFileMode) {
    // A file-size limit must fail the write, not end the program.
    static std::once_flag ignoreFileSizeSignal;
    std::call_once(ignoreFileSizeSignal, [] { std::signal(SIGXFSZ, SIG_IGN); });

    if (path.empty()) {
        return WriteOutcome::cannotCreate;
    }
    const std::string target = resolvedTarget(path);
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        return WriteOutcome::cannotCreate;
    }
    if (exists) {
        if (!S_ISREG(existing.st_mode)) {
            return WriteOutcome::cannotCreate;
        }
        // Whoever may not write the file may not replace it either, whatever the folder allows.
        Descriptor probe(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!probe.valid()) {
            return WriteOutcome::cannotCreate;
        }
    }

    removeStaleTemporaries(folder, name);
    if (exists && existing.st_nlink > 1) {
        return overwriteInPlace(target, next);
    }

    TemporaryFile temporary(folder, name);
    if (!temporary.valid()) {
        return WriteOutcome::cannotCreate;
    }
    mode_t mode = newFileMode & ~currentUmask() & 07777;
    if (exists) {
        struct stat created {};
        if (::fstat(temporary.fd(), &created) != 0) {
            return WriteOutcome::failed;
        }
        if (!sameOwner(created, existing) &&
            ::fchown(temporary.fd(), existing.st_uid, existing.st_gid) != 0) {
            // A new file could not carry the old owner, so the old file is written instead.
            temporary.close();
            return overwriteInPlace(target, next);
        }
        mode = existing.st_mode & 07777;
    }
    off_t size = 0;
    const bool written = ::fchmod(temporary.fd(), mode) == 0 &&
                         writePieces(temporary.fd(), next, size) && ::fsync(temporary.fd()) == 0;
    if (!written || ::rename(temporary.path().c_str(), target.c_str()) != 0) {
        return WriteOutcome::failed;
    }
    temporary.keep();
    temporary.close();
    syncFolder(folder);
    return WriteOutcome::written;
}

bool makeFolders(const std::string& folder, mode_t mode) {
    if (isFolder(folder)) {
        return true;
    }
    const std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent, mode)) {
        return false;
    }
    return ::mkdir(folder.c_str(), mode) == 0 || (errno == EEXIST && isFolder(folder));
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
    bool given = false;
    saveFileSafely(fileName, [&] {
        const std::string_view piece = given ? std::string_view() : bytes;
        given = true;
        return piece;
    });
}

void saveFileSafely(const std::string& fileName, const PieceSource& next) {
    switch (writeFileAtomically(fileName, next)) {
    case WriteOutcome::written:
        return;
    case WriteOutcome::failed:
        throw Failure(std::string(messages::failedToSaveStream));
    case WriteOutcome::cannotCreate:
        break;
    }
    throw Failure(formatMessage(messages::cannotCreateFile, fileName));
}

} // namespace quillon
