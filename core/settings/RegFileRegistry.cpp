/*
 * Implements Registry on a RegStorage holding one .reg text, with the last opened key as the base
 * for relative paths and for every value read or write. Reads go through currentFile, which loads
 * and parses the text once and caches it in file_. Each change goes through changeFile:
 * storage_.update receives a callback that parses the current text, applies the change, returns
 * new text only when something changed, and replaces the cache.
 */
#include "core/settings/RegFileRegistry.h"

#include "core/Failure.h"
#include "core/Messages.h"

#include <exception>

namespace quillon {

namespace {

// Missing text gives an empty file, but a text that does not parse gives nullopt, so a missing
// file and a bad one stay apart.
std::optional<RegFile> parsedOrEmpty(const std::optional<std::string>& text) {
    return text ? RegFile::parse(*text) : RegFile{};
}

// Keeps only what comes before the first NUL: a, b, NUL, c gives "ab"; a text with no NUL comes
// back whole.
std::string cutAtFirstZero(std::string text) {
    if (const auto zero = text.find('\0'); zero != std::string::npos) {
        text.resize(zero);
    }
    return text;
}

// A value read from a dword: line has no bytes and keeps its number in dword; otherwise up to four
// bytes are read low byte first, so 0a,01 gives 266 and ff,ff,ff,ff gives -1.
std::int32_t littleEndianInteger(const RegistryValue& value) {
    if (value.bytes.empty()) {
        return static_cast<std::int32_t>(value.dword);
    }
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < value.bytes.size() && i < 4; ++i) {
        number |= static_cast<std::uint32_t>(value.bytes[i]) << (8 * i);
    }
    return static_cast<std::int32_t>(number);
}

} // namespace

RegFileRegistry::RegFileRegistry(RegStorage& storage) : storage_(storage) {}

// A leading backslash starts from HKEY_CURRENT_USER; otherwise the path goes below the open key,
// so with Software\App open, Sub gives Software\App\Sub and an empty path gives the open key
// itself; one trailing backslash is dropped.
std::optional<std::string> RegFileRegistry::resolvedPath(std::string_view path) const {
    std::string resolved;
    if (path.starts_with('\\')) {
        resolved = path.substr(1);
    } else if (openKey_ && !openKey_->empty()) {
        resolved = path.empty() ? *openKey_ : *openKey_ + "\\" + std::string(path);
    } else {
        resolved = path;
    }
    if (resolved.ends_with('\\')) {
        resolved.pop_back();
    }
    if (!RegFile::isValidKeyPath(resolved)) {
        return std::nullopt;
    }
    return resolved;
}

bool RegFileRegistry::changeFile(const std::function<bool(RegFile&)>& change) {
    // The callback cannot return whether the text parsed, so it records it here; a bad text is
    // cached as unparsable and answered with nullopt, so it is never overwritten.
    bool parsed = true;
    try {
        const bool stored = storage_.update([&](const std::optional<std::string>& current) {
            auto file = parsedOrEmpty(current);
            if (!file) {
                parsed = false;
                file_.emplace();
                return std::optional<std::string>();
            }
            const bool changed = change(*file);
            std::optional<std::string> text;
            if (changed) {
                text = file->serialize();
            }
            file_.emplace(std::move(file));
            return text;
        });
        // The cache may hold changes that never reached storage, so it is dropped and the next
        // read loads the text again.
        if (!stored) {
            file_.reset();
        }
        return stored && parsed;
    } catch (const std::exception&) {
        // Errors thrown by the change, such as std::invalid_argument for a path the format cannot
        // carry, count as a failed change.
        return false;
    }
}

bool RegFileRegistry::ensureKey(const std::string& path) {
    return changeFile([&](RegFile& file) { return file.createKey(path); });
}

const RegFile* RegFileRegistry::currentFile() {
    if (!file_) {
        const auto text = storage_.load();
        file_.emplace(parsedOrEmpty(text));
    }
    return *file_ ? &**file_ : nullptr;
}

bool RegFileRegistry::keyExists(const std::string& path) {
    try {
        const RegFile* file = currentFile();
        return file && file->hasKey(path);
    } catch (const std::exception&) {
        return false;
    }
}

void RegFileRegistry::CreateKey(std::string_view path) {
    const auto resolved = resolvedPath(path);
    if (!resolved || !ensureKey(*resolved)) {
        throw Failure(formatMessage(messages::failedToCreateKey, path));
    }
}

bool RegFileRegistry::OpenKey(std::string_view path, bool canCreate) {
    const auto resolved = resolvedPath(path);
    if (!resolved) {
        return false;
    }
    // On failure the previous key stays open; since relative paths resolve against it, opening Sub
    // twice goes two levels down.
    const bool opened = canCreate ? ensureKey(*resolved) : keyExists(*resolved);
    if (opened) {
        openKey_ = *resolved;
    }
    return opened;
}

bool RegFileRegistry::writeValue(std::string_view name, RegistryValue value) {
    if (!openKey_ || !RegFile::isValidValueName(name)) {
        return false;
    }
    return changeFile([&](RegFile& file) { return file.setValue(*openKey_, name, value); });
}

void RegFileRegistry::WriteString(std::string_view name, std::string_view value) {
    if (!writeValue(name, RegistryValue::text(std::string(value)))) {
        throw Failure(formatMessage(messages::failedToSetData, name));
    }
}

void RegFileRegistry::WriteInteger(std::string_view name, std::int32_t value) {
    // A negative number keeps its bit pattern: -1 is stored as dword ffffffff and ReadInteger
    // gives back -1.
    if (!writeValue(name, RegistryValue::number(static_cast<std::uint32_t>(value)))) {
        throw Failure(formatMessage(messages::failedToSetData, name));
    }
}

std::optional<RegistryValue> RegFileRegistry::readValue(std::string_view name) {
    if (!openKey_) {
        return std::nullopt;
    }
    const RegFile* file = nullptr;
    try {
        // Only a storage error is caught here; any other exception reaches the caller.
        file = currentFile();
    } catch (const StorageError&) {
        return std::nullopt;
    }
    const RegistryValue* value = file ? file->value(*openKey_, name) : nullptr;
    if (!value) {
        return std::nullopt;
    }
    return *value;
}

std::string RegFileRegistry::ReadString(std::string_view name) {
    const auto value = readValue(name);
    if (!value) {
        return {};
    }
    if (value->type == regSz || value->type == regExpandSz) {
        return cutAtFirstZero(value->asText());
    }
    // A value of another type with no data reads as an empty string instead of failing.
    if (value->dataSize() == 0) {
        return {};
    }
    throw Failure(formatMessage(messages::invalidDataType, name));
}

std::int32_t RegFileRegistry::ReadInteger(std::string_view name) {
    const auto value = readValue(name);
    if (!value) {
        return 0;
    }
    // Size is checked before type, so a value of more than four bytes fails with failedToGetData
    // whatever its type.
    if (value->dataSize() > 4) {
        throw Failure(formatMessage(messages::failedToGetData, name));
    }
    if (value->type != regDword) {
        throw Failure(formatMessage(messages::invalidDataType, name));
    }
    return littleEndianInteger(*value);
}

} // namespace quillon
