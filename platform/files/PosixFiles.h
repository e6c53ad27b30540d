#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

// The small POSIX pieces that the file units share: descriptors, whole writes, folders and the
// locked temporary files that writes go through.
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

// Gives the bytes to write a piece at a time: the next piece at each call, an empty one once all
// were given. A piece stays valid until the next call. What the source throws ends the write
// with the old file as it was, and reaches the caller.
using PieceSource = std::function<std::string_view()>;

// A source that gives `bytes` as one piece.
PieceSource wholeBytes(std::string_view bytes);

// A source that reads an open file from its start to its end, a piece at a time; it throws
// FileReadError when reading fails.
class FileReadError {};
PieceSource fileContents(int fd);

// The folder of a path: what comes before its last slash, "/" for a name in the root and "."
// for a bare name.
std::string folderOf(const std::string& path);
// The last part of a path.
std::string nameOf(const std::string& path);

// Writes all of `bytes` at `offset`; false when writing failed.
bool writeAllAt(int fd, std::string_view bytes, off_t offset);

// Writes every piece the source gives, from the start of the file; `end` is where the last one
// ended. False when writing failed.
bool writePieces(int fd, const PieceSource& next, off_t& end);

// Creates the folder and any missing parents with `mode`; true when it exists afterwards.
bool makeFolders(const std::string& folder, mode_t mode);

void syncFolder(const std::string& folder);

// A temporary file ".NAME.~save-XXXXXX" in a folder, locked for as long as it is open: a lock
// that can be taken shows that its writer has gone. Removed when it goes, unless kept. When it
// cannot be created, valid() is false and error() says why.
class TemporaryFile final {
public:
    TemporaryFile(const std::string& folder, const std::string& name);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return fd_.valid(); }
    int error() const { return error_; }
    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }
    bool close() { return fd_.close(); }
    // The file was renamed into place (or must stay); it is no longer ours to remove.
    void keep() { kept_ = true; }
    // Keeps the file and gives up its descriptor, still locked.
    Descriptor keepLocked() {
        kept_ = true;
        return std::move(fd_);
    }

private:
    Descriptor fd_;
    std::string path_;
    int error_ = 0;
    bool kept_ = false;
};

// Whether a file name is that of a TemporaryFile for `name`, or, with an empty name, for any.
bool isTemporaryName(std::string_view entry, std::string_view name = {});

// Removes the temporary files of `name` (of any name when it is empty) in the folder whose
// writers have gone.
void removeStaleTemporaries(const std::string& folder, const std::string& name = {});

} // namespace quillon
