/*
 * Provides the process-wide FileReader, which reads the file system unless another reader is
 * installed in its place. The system reader opens a regular file through openRegularFile. The
 * FileReading it returns pulls the file through a 1 MiB buffer, one read() per call, and appends
 * each piece to the caller's string. Its size and stamp are fixed when the file is opened, and
 * reading stops with a failure past largestReadableFile.
 */
#include "platform/files/FileReader.h"

#include "core/Failure.h"
#include "core/Messages.h"
#include "platform/files/SafeFile.h"

#include <unistd.h>

namespace quillon {

namespace {

// Large enough to read at full speed, small enough to show progress often.
constexpr std::size_t pieceSize = std::size_t(1) << 20;

// A function-local static creates the default reader on first use, whatever the order of static
// initialization.
std::unique_ptr<FileReader>& installedReader() {
    static std::unique_ptr<FileReader> reader = std::make_unique<SystemFileReader>();
    return reader;
}

class SystemFileReading final : public FileReading {
public:
    explicit SystemFileReading(OpenedFile file) : file_(std::move(file)) {}

    std::uint64_t size() const override { return file_.size; }
    std::optional<FileStamp> stamp() const override { return stamp_; }

    // A short read is accepted because the caller keeps calling until false. At end of file read()
    // returns 0, so nothing is appended and false ends the loop.
    bool readNext(std::string& bytes) override {
        const ssize_t got =
            retryingOnInterrupt([&] { return ::read(file_.fd.get(), buffer_.get(), pieceSize); });
        if (got < 0) {
            throw Failure(std::string(messages::failedToLoadStream));
        }
        read_ += static_cast<std::size_t>(got);
        // A file that grew past what may be read fails rather than filling the memory.
        if (read_ > largestReadableFile()) {
            throw Failure(std::string(messages::failedToLoadStream));
        }
        bytes.append(buffer_.get(), static_cast<std::size_t>(got));
        return got > 0;
    }

private:
    OpenedFile file_;
    // Taken from the open descriptor, so it describes the file being read, not whatever the name
    // may point to later. file_ is declared first, so it is initialized before this line uses it.
    std::optional<FileStamp> stamp_ = stampOf(file_.fd.get());
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(pieceSize);
    std::size_t read_ = 0;
};

} // namespace

std::unique_ptr<FileReading> SystemFileReader::open(const std::string& fileName) {
    OpenedFile file = openRegularFile(fileName);
    // Missing, not regular, unreadable or too large all give the same message.
    if (file.outcome != ReadOutcome::read) {
        throw Failure(formatMessage(messages::cannotOpenFile, fileName));
    }
    return std::make_unique<SystemFileReading>(std::move(file));
}

FileReader& fileReader() {
    return *installedReader();
}

std::unique_ptr<FileReader> installFileReader(std::unique_ptr<FileReader> reader) {
    // After the swap, `reader` holds the previous reader. A test can restore it by installing the
    // one returned.
    installedReader().swap(reader);
    return reader;
}

} // namespace quillon
