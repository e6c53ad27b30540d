#pragma once

#include "platform/files/FileStamps.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quillon {

// One file being read a piece at a time.
class FileReading {
public:
    virtual ~FileReading() = default;
    // The file's size when it was opened, which progress is measured against.
    virtual std::uint64_t size() const = 0;
    // The file's stamp when it was opened, when it is known.
    virtual std::optional<FileStamp> stamp() const { return std::nullopt; }
    // Appends the next piece of the file to `bytes`; false once the file has been read whole.
    // Fails with "Failed to Load Stream".
    virtual bool readNext(std::string& bytes) = 0;
};

// Opens files to be read a piece at a time. The program reads the file system; tests install a
// reader of their own.
class FileReader {
public:
    virtual ~FileReader() = default;
    // Fails with "Cannot open file %s" for a name that is no regular file this process may read
    // or that is too large to read.
    virtual std::unique_ptr<FileReading> open(const std::string& fileName) = 0;
};

class SystemFileReader final : public FileReader {
public:
    std::unique_ptr<FileReading> open(const std::string& fileName) override;
};

// The reader the editor loads files through: the file system's, unless another was installed.
FileReader& fileReader();
// Installs `reader` in place of the current one, which is given back.
std::unique_ptr<FileReader> installFileReader(std::unique_ptr<FileReader> reader);

} // namespace quillon
