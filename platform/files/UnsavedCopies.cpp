#include "platform/files/UnsavedCopies.h"

#include "platform/files/SafeFile.h"
#include "platform/files/UserFolders.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillon {

namespace {

constexpr std::size_t longestName = 120;

// "20261211-183625-042-": the local time to the millisecond, so names sort by age.
std::string timeStamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length) + "-" + std::to_string(1000 + milliseconds).substr(1) + "-";
}

// The document's name as a harmless file name.
std::string fileNamePart(std::string_view documentName) {
    std::string name;
    for (const char c : documentName.substr(0, longestName)) {
        const auto u = static_cast<unsigned char>(c);
        name += (u < 0x20 || u == 0x7F || c == '/') ? '_' : c;
    }
    if (name.empty() || name.starts_with('.')) {
        name.insert(0, "Untitled");
    }
    if (!name.ends_with(".txt")) {
        name += ".txt";
    }
    return name;
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool isCopyName(std::string_view name) {
    // A time stamp as timeStamp() writes it.
    if (name.size() < 21) {
        return false;
    }
    for (std::size_t i = 0; i < 20; ++i) {
        const bool dash = i == 8 || i == 15 || i == 19;
        if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

void removeOldestCopies(const std::string& folder) {
    struct Copy {
        std::timespec modified;
        std::string name;
    };
    std::vector<Copy> copies;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        struct stat status {};
        if (isCopyName(entry->d_name) &&
            ::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode)) {
            copies.push_back({status.st_mtim, entry->d_name});
        }
    }
    ::closedir(listing);
    if (copies.size() <= unsavedCopiesKept) {
        return;
    }
    // Newest first: by time written, then by name, which holds the time as well.
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        if (a.modified.tv_sec != b.modified.tv_sec) {
            return a.modified.tv_sec > b.modified.tv_sec;
        }
        if (a.modified.tv_nsec != b.modified.tv_nsec) {
            return a.modified.tv_nsec > b.modified.tv_nsec;
        }
        return a.name > b.name;
    });
    for (std::size_t i = unsavedCopiesKept; i < copies.size(); ++i) {
        ::unlink((folder + "/" + copies[i].name).c_str());
    }
}

} // namespace

std::string unsavedCopiesFolder() {
    return stateHome() + "/quillon/unsaved";
}

std::string keepUnsavedCopy(std::string_view documentName, std::string_view bytes) {
    const std::string folder = unsavedCopiesFolder();
    if (!makeFolders(folder, 0700)) {
        return {};
    }
    const std::string name = fileNamePart(documentName);
    // A name taken already gets the next millisecond, so names still sort by age.
    auto time = std::chrono::system_clock::now();
    std::string path = folder + "/" + timeStamp(time) + name;
    while (exists(path)) {
        time += std::chrono::milliseconds(1);
        path = folder + "/" + timeStamp(time) + name;
    }
    if (writeFileAtomically(path, bytes, 0600) != WriteOutcome::written) {
        return {};
    }
    removeOldestCopies(folder);
    return path;
}

} // namespace quillon
