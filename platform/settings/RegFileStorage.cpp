#include "platform/settings/RegFileStorage.h"

#include "platform/files/SafeFile.h"
#include "platform/files/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace quillon {

namespace {

int lockFile(int fd, int operation) {
    return retryingOnInterrupt([&] { return ::flock(fd, operation); });
}

// The outer optional is empty on an I/O failure, the inner one when there is no file.
std::optional<std::optional<std::string>> currentText(const std::string& path) {
    FileContents contents = readRegularFile(path);
    if (contents.outcome == ReadOutcome::missing) {
        return std::optional<std::string>();
    }
    if (contents.outcome != ReadOutcome::read) {
        errno = contents.error;
        return std::nullopt;
    }
    return std::optional<std::string>(std::move(contents.bytes));
}

} // namespace

RegFileStorage::RegFileStorage(std::string filePath)
    : filePath_(std::move(filePath)), lockPath_(filePath_ + ".lock") {}

std::string RegFileStorage::defaultPath() {
    return configHome() + "/quillon/registry.reg";
}

std::optional<std::string> RegFileStorage::load() {
    int fd = retryingOnInterrupt(
        [&] { return ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); });
    // In a folder we may not write in, nobody of ours can replace the file either; without a lock
    // file at all (no folder yet) there is nothing to read.
    if (fd < 0 && errno != ENOENT) {
        fd = ::open(lockPath_.c_str(), O_RDONLY | O_CLOEXEC);
    }
    Descriptor lock(fd);
    if (lock.valid() && lockFile(lock.get(), LOCK_SH) != 0) {
        throw StorageError("Cannot lock " + lockPath_ + ": " + std::strerror(errno));
    }
    auto text = currentText(filePath_);
    if (!text) {
        throw StorageError("Cannot read " + filePath_ + ": " + std::strerror(errno));
    }
    return *text;
}

bool RegFileStorage::update(const Change& change) {
    if (!makeFolders(folderOf(filePath_), 0700)) {
        return false;
    }
    Descriptor lock(retryingOnInterrupt(
        [&] { return ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); }));
    if (!lock.valid() || lockFile(lock.get(), LOCK_EX) != 0) {
        return false;
    }

    const auto current = currentText(filePath_);
    if (!current) {
        return false;
    }
    const auto next = change(*current);
    if (!next) {
        return true;
    }
    return writeFileAtomically(filePath_, *next, 0600) == WriteOutcome::written;
}

} // namespace quillon
