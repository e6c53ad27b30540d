/*
 * Finds the user's home folder and the XDG config and state base folders: each base comes from its
 * variable when that holds an absolute path, otherwise from a default under the home folder.
 */
#include "platform/files/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quillon {

namespace {

// Strips every trailing slash, down to "" for "/", so "/home/a//" gives "/home/a" and appending
// "/.config" never doubles a slash.
std::string withoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string baseFolder(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') {
        return withoutTrailingSlashes(value);
    }
    return withoutTrailingSlashes(homeFolder()) + underHome;
}

} // namespace

std::string homeFolder() {
    // An empty HOME counts as unset; with no password entry either, the root is used.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return "/";
}

std::string configHome() {
    return baseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string stateHome() {
    return baseFolder("XDG_STATE_HOME", "/.local/state");
}

} // namespace quillon
