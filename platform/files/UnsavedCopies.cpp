#include "platform/files/UnsavedCopies.h"

#include "core/recovery/CopyLimits.h"
#include "platform/files/UserFolders.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

// Names taken already move a copy's time stamp on by a millisecond, at most this often.
constexpr int namesTried = 1000;

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string temporaryFolder() {
    const char* value = std::getenv("TMPDIR");
    return withoutTrailingSlashes(value && value[0] == '/' ? value : "/tmp");
}

// The name a copy written at `start` gets, `later` milliseconds on when names are taken. The
// names tried for one copy count on from one reading of the clock: reading it again for each
// could pass over a name that the next copy then takes, and the newer copy would sort as the
// older one.
std::string nameAt(std::chrono::system_clock::time_point start, int later, CopyReason reason,
                   std::string_view documentName, std::string_view extension) {
    const auto now = start + std::chrono::milliseconds(later);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return copyName(local, static_cast<int>(milliseconds), reason, documentName, extension);
}

// The folder exists, or was made, and is this user's own: a folder in a shared place such as
// /tmp that someone else made, or a link standing in its place, takes nothing.
int folderError(const std::string& folder, bool shared) {
    if (!makeFolders(folder, 0700)) {
        return errno;
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        return errno;
    }
    if (!S_ISDIR(status.st_mode)) {
        return ENOTDIR;
    }
    if (shared && (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0)) {
        return EACCES;
    }
    return 0;
}

bool isInUse(int folderFd, const char* name) {
    Descriptor fd(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
}

// Removes the copies beyond the folder's limits, and temporary files whose writers have gone.
void removeOldCopies(const std::string& folder) {
    removeStaleTemporaries(folder);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        return;
    }
    const int folderFd = ::dirfd(listing);
    std::vector<CopyEntry> copies;
    while (const dirent* entry = ::readdir(listing)) {
        struct stat status {};
        if (isCopyName(entry->d_name) &&
            ::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode)) {
            copies.push_back({entry->d_name, static_cast<std::uint64_t>(status.st_size),
                              isInUse(folderFd, entry->d_name)});
        }
    }
    for (const std::string& name : copiesBeyondLimits(std::move(copies))) {
        ::unlinkat(folderFd, name.c_str(), 0);
    }
    ::closedir(listing);
}

// Gives the finished temporary file a copy's name that no other file has.
int nameCopy(TemporaryFile& temporary, const std::string& folder, CopyReason reason,
             std::string_view documentName, std::string_view extension, std::string& path) {
    const auto start = std::chrono::system_clock::now();
    for (int later = 0; later < namesTried; ++later) {
        path = folder + "/" + nameAt(start, later, reason, documentName, extension);
        if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, path.c_str(),
                        RENAME_NOREPLACE) == 0) {
            return 0;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot rename without replacing: a second name, then the
            // temporary one removed.
            if (::link(temporary.path().c_str(), path.c_str()) == 0) {
                ::unlink(temporary.path().c_str());
                return 0;
            }
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

struct Attempt {
    HeldCopy copy;
    int error = 0;
};

Attempt writeInto(const std::string& folder, bool shared, CopyReason reason,
                  std::string_view documentName, std::string_view extension,
                  const PieceSourceMaker& source) {
    if (const int error = folderError(folder, shared)) {
        return {{}, error};
    }
    TemporaryFile temporary(folder, "copy");
    if (!temporary.valid()) {
        return {{}, temporary.error()};
    }
    off_t end = 0;
    if (::fchmod(temporary.fd(), 0600) != 0 || !writePieces(temporary.fd(), source(), end) ||
        ::fsync(temporary.fd()) != 0) {
        return {{}, errno != 0 ? errno : EIO};
    }
    std::string path;
    if (const int error = nameCopy(temporary, folder, reason, documentName, extension, path)) {
        return {{}, error};
    }
    HeldCopy copy(path, temporary.keepLocked());
    syncFolder(folder);
    removeOldCopies(folder);
    return {std::move(copy), 0};
}

// A second name in the folder for the file open as `fd`.
Attempt linkInto(const std::string& folder, bool shared, CopyReason reason, const std::string& path,
                 int fd) {
    if (const int error = folderError(folder, shared)) {
        return {{}, error};
    }
    struct stat file {};
    if (::fstat(fd, &file) != 0) {
        return {{}, errno};
    }
    std::string copyPath;
    const auto start = std::chrono::system_clock::now();
    for (int later = 0;; ++later) {
        if (later == namesTried) {
            return {{}, EEXIST};
        }
        copyPath = folder + "/" + nameAt(start, later, reason, nameOf(path), "");
        if (::link(path.c_str(), copyPath.c_str()) == 0) {
            break;
        }
        if (errno != EEXIST) {
            return {{}, errno};
        }
    }
    // The name may have been given to another file since it was opened.
    struct stat linked {};
    if (::lstat(copyPath.c_str(), &linked) != 0 || linked.st_ino != file.st_ino ||
        linked.st_dev != file.st_dev) {
        ::unlink(copyPath.c_str());
        return {{}, ESTALE};
    }
    Descriptor lock(::open(copyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (lock.valid()) {
        ::flock(lock.get(), LOCK_EX | LOCK_NB);
    }
    HeldCopy copy(copyPath, std::move(lock));
    syncFolder(folder);
    removeOldCopies(folder);
    return {std::move(copy), 0};
}

std::string describe(const std::string& folder, int error) {
    return folder + " (" + std::strerror(error) + ")";
}

// Tries each folder in turn and tells standard error when the first did not take the copy.
HeldCopy keepInFirstFolder(std::string_view documentName,
                           const std::function<Attempt(const std::string&, bool)>& attempt) {
    const std::vector<std::string> folders = unsavedCopiesFolders();
    std::string failures;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        Attempt result = attempt(folders[i], i > 0);
        if (result.copy.valid()) {
            if (i > 0) {
                std::fprintf(stderr, "quillon: the copy of %.*s is %s: %s could not take it\n",
                             static_cast<int>(documentName.size()), documentName.data(),
                             result.copy.path().c_str(), failures.c_str());
            }
            return std::move(result.copy);
        }
        failures += (failures.empty() ? "" : ", ") + describe(folders[i], result.error);
    }
    std::fprintf(stderr, "quillon: the copy of %.*s could not be kept: %s\n",
                 static_cast<int>(documentName.size()), documentName.data(), failures.c_str());
    return {};
}

bool isLinkRefused(int error) {
    return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP ||
           error == ESTALE;
}

} // namespace

HeldCopy::HeldCopy(std::string path, Descriptor lock)
    : path_(std::move(path)), lock_(std::move(lock)) {}

void HeldCopy::remove() {
    if (valid()) {
        ::unlink(path_.c_str());
        path_.clear();
        lock_.reset();
    }
}

std::string unsavedCopiesFolder() {
    return stateHome() + "/quillon/unsaved";
}

std::vector<std::string> unsavedCopiesFolders() {
    return {unsavedCopiesFolder(), withoutTrailingSlashes(homeFolder()) + "/quillon-unsaved",
            temporaryFolder() + "/quillon-unsaved-" + std::to_string(::geteuid())};
}

HeldCopy keepCopy(CopyReason reason, std::string_view documentName, std::string_view extension,
                  const PieceSourceMaker& source) {
    return keepInFirstFolder(documentName, [&](const std::string& folder, bool shared) {
        return writeInto(folder, shared, reason, documentName, extension, source);
    });
}

HeldCopy keepFileCopy(CopyReason reason, const std::string& path, int fd, bool mayLink) {
    const std::string name = nameOf(path);
    return keepInFirstFolder(name, [&](const std::string& folder, bool shared) {
        if (mayLink) {
            Attempt linked = linkInto(folder, shared, reason, path, fd);
            if (linked.copy.valid() || !isLinkRefused(linked.error)) {
                return linked;
            }
        }
        return writeInto(folder, shared, reason, name, "", [fd] { return fileContents(fd); });
    });
}

} // namespace quillon
