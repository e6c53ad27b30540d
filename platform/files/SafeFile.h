#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The one place where the program reads and writes whole files: documents, the settings store
// and the copies of unsaved text.
namespace quillon {

// An open file descriptor, closed when it goes.
class Descriptor final {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes the descriptor held, if any, and holds `fd` instead.
    void reset(int fd = -1);
    // Closes the descriptor; false when close() fails, which may mean data was not written.
    bool close();
    // Gives the descriptor up without closing it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Calls `call` again for as long as it fails (returns a negative value) with EINTR.
template <typename Call> auto retryingOnInterrupt(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// The folder of a path: what comes before its last slash, "/" for a name in the root and "."
// for a bare name.
std::string folderOf(const std::string& path);

enum class ReadOutcome {
    read,
    missing,    // no such file
    cannotOpen, // not a regular file, too large, or not readable
    cannotRead, // opened, but reading failed or the file outgrew the limit
};

struct FileContents {
    ReadOutcome outcome = ReadOutcome::read;
    std::string bytes;
    int error = 0; // errno of the failure, 0 when there is none
};

// A regular file opened for reading, or why it could not be; error is the errno of the failure.
struct OpenedFile {
    ReadOutcome outcome = ReadOutcome::read;
    Descriptor fd;
    std::uint64_t size = 0;
    int error = 0;
};

// Opens a regular file no larger than largestReadableFile() for reading, with the same checks as
// readRegularFile; outcome is read when it is open.
OpenedFile openRegularFile(const std::string& path);

// Reads a regular file whole. Pipes, devices, sockets and folders are refused without being
// waited on, and so is a file larger than largestReadableFile().
FileContents readRegularFile(const std::string& path);

// The largest file that is read at all: a small part of the memory this process may use, so
// that the text it becomes still fits.
std::size_t largestReadableFile();

enum class WriteOutcome {
    written,
    cannotCreate, // no file may be written there; nothing was touched
    failed,       // writing failed part-way; the old file is as it was
};

// Replaces the file's contents with `bytes` so that the old file is never lost before the new
// one is complete. A symbolic link is followed and the file it names is written. An existing
// file keeps its permission bits, owner and group; one that may not be written is refused. It
// is replaced by renaming a finished temporary file over it, or, when it has other hard links
// or an owner that a new file could not get, overwritten in place from a copy set aside first,
// which restores it if writing fails. A new file gets `newFileMode` less the umask.
// Temporary files left behind by a killed save are removed by the next save beside them.
WriteOutcome writeFileAtomically(const std::string& path, std::string_view bytes,
                                 mode_t newFileMode = 0666);

// Gives the bytes to write a piece at a time: the next piece at each call, an empty one once all
// were given. A piece stays valid until the next call. What the source throws ends the write
// with the old file as it was, and reaches the caller.
using PieceSource = std::function<std::string_view()>;

// The same, writing the pieces as they come, so that the whole never has to be in memory.
WriteOutcome writeFileAtomically(const std::string& path, const PieceSource& next,
                                 mode_t newFileMode = 0666);

// Creates the folder and any missing parents with `mode`; true when it exists afterwards.
bool makeFolders(const std::string& folder, mode_t mode);

// The editor's forms of the two: they fail with "Cannot open file %s", "Failed to Load Stream",
// "Cannot create file %s" and "Failed to Save Stream".
std::string readWholeFile(const std::string& fileName);
void saveFileSafely(const std::string& fileName, std::string_view bytes);
void saveFileSafely(const std::string& fileName, const PieceSource& next);

} // namespace quillon
