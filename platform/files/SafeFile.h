#pragma once

#include "platform/files/FileStamps.h"
#include "platform/files/PosixFiles.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The one place where the program reads and writes whole files: documents, the settings store
// and the copies of unsaved text.
namespace quillon {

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
    cannotCreate, // no file may be written there, or what it held could not be kept; nothing was
                  // touched
    failed,       // writing failed part-way; the old file is as it was
};

// What a save does about the file it replaces.
struct Replacing {
    // Keeps the old contents of a file that this program did not write last, and that is not as
    // `known` says, in the unsaved-text folder first.
    bool keepUnknown = false;
    // The document's own file as it was when last read or saved, and the name it was given.
    std::optional<FileStamp> known;
    std::string knownName;
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::written;
    std::optional<FileStamp> stamp; // the file's, once written
    std::string keptCopy;           // where its old contents were kept, if they were
};

// Replaces the file's contents with the pieces given so that the old file is never lost before
// the new one is complete, and the whole never has to be in memory. A symbolic link is followed
// and the file it names is written. An existing file keeps its permission bits, owner and group;
// one that may not be written is refused. It is replaced by renaming a finished temporary file
// over it, or, when it has other hard links, an owner that a new file could not get, or a folder
// that may not be written, overwritten in place: its old contents are then set aside in the
// unsaved-text folder until the new ones are written and synced, so that a kill at any moment
// leaves the old file or a whole copy of it, and they restore it if writing fails. A new file
// gets `newFileMode` less the umask. Temporary files left behind by a killed save are removed by
// the next save beside them.
WriteResult writeFile(const std::string& path, const PieceSource& next, mode_t newFileMode,
                      const Replacing& replacing = {});

// The same for files whose old contents need no copy.
WriteOutcome writeFileAtomically(const std::string& path, std::string_view bytes,
                                 mode_t newFileMode = 0666);
WriteOutcome writeFileAtomically(const std::string& path, const PieceSource& next,
                                 mode_t newFileMode = 0666);

// The editor's forms of the two: they fail with "Cannot open file %s", "Failed to Load Stream",
// "Cannot create file %s" and "Failed to Save Stream".
std::string readWholeFile(const std::string& fileName);
void saveFileSafely(const std::string& fileName, std::string_view bytes);
WriteResult saveFileSafely(const std::string& fileName, const PieceSource& next,
                           const Replacing& replacing = {});

} // namespace quillon
