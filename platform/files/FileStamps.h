#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

struct stat;

namespace quillon {

// What tells one state of a file from another: which file it is, its size and the time it was
// last written. A file changed by another program since has another stamp.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool isSameFileAs(const FileStamp& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a file's status, of an open file, or of the file a path names (following symbolic
// links).
FileStamp stampFrom(const struct stat& status);
std::optional<FileStamp> stampOf(int fd);
std::optional<FileStamp> stampOf(const std::string& path);

// The program remembers the stamp of each file it writes, as it was right after the write.
void noteWritten(const FileStamp& stamp);
// Whether the file is as this program last wrote it.
bool isAsWritten(const FileStamp& stamp);

} // namespace quillon
