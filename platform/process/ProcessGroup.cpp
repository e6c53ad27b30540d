#include "platform/process/ProcessGroup.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace quillon {

namespace {

struct ClosesDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// Whether a process has ended and waits to be reaped, from /proc/PID/stat: "PID (NAME) STATE …",
// where NAME may hold blanks and parentheses. A process gone meanwhile has ended too.
bool hasEnded(const char* pid) {
    std::array<char, 64> path{};
    std::snprintf(path.data(), path.size(), "/proc/%s/stat", pid);
    const int fd = ::open(path.data(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    std::array<char, 512> bytes{};
    const ssize_t got = ::read(fd, bytes.data(), bytes.size() - 1);
    ::close(fd);
    if (got <= 0) {
        return true;
    }
    const std::string_view stat(bytes.data(), static_cast<std::size_t>(got));
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos || nameEnd + 2 >= stat.size()) {
        return false;
    }
    const char state = stat[nameEnd + 2];
    return state == 'Z' || state == 'X';
}

bool isNumber(const char* name) {
    if (*name == '\0') {
        return false;
    }
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

pid_t runningMemberOf(pid_t group) {
    if (::kill(-group, 0) != 0 && errno == ESRCH) {
        return 0;
    }
    const std::unique_ptr<DIR, ClosesDirectory> proc(::opendir("/proc"));
    if (proc == nullptr) {
        return -1;
    }
    // getpgid() is cheap where reading each process's stat is not; only the group's own
    // processes are read.
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!isNumber(entry->d_name)) {
            continue;
        }
        const auto pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        if (::getpgid(pid) == group && !hasEnded(entry->d_name)) {
            return pid;
        }
    }
    return 0;
}

} // namespace quillon
