/*
 * Builds FileStamps from stat results and keeps a bounded, process-wide list of the stamps of
 * files this program wrote. A later save uses that list to tell whether a file on disk is still
 * exactly as written. noteWritten takes the stamp read right after a write. isAsWritten matches
 * all four fields, so a later change in size or time no longer matches.
 */
#include "platform/files/FileStamps.h"

#include <algorithm>
#include <deque>
#include <sys/stat.h>

namespace quillon {

namespace {

// Files written recently enough to be replaced without a copy; a program run writes few.
constexpr std::size_t filesRemembered = 256;

std::deque<FileStamp>& written() {
    static std::deque<FileStamp> stamps;
    return stamps;
}

} // namespace

FileStamp stampFrom(const struct stat& status) {
    return {status.st_dev, status.st_ino, static_cast<std::int64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                status.st_mtim.tv_nsec};
}

std::optional<FileStamp> stampOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return std::nullopt;
    }
    return stampFrom(status);
}

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return stampFrom(status);
}

void noteWritten(const FileStamp& stamp) {
    auto& stamps = written();
    // Any older stamp of the same file goes first, so each file has at most one entry, its latest.
    // Past 256 entries the oldest is dropped.
    std::erase_if(stamps, [&](const FileStamp& known) { return known.isSameFileAs(stamp); });
    stamps.push_back(stamp);
    if (stamps.size() > filesRemembered) {
        stamps.pop_front();
    }
}

bool isAsWritten(const FileStamp& stamp) {
    const auto& stamps = written();
    return std::find(stamps.begin(), stamps.end(), stamp) != stamps.end();
}

} // namespace quillon
