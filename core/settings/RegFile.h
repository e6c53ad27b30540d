#pragma once

#include "core/settings/RegistryValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// One ".reg" export file restricted to HKEY_CURRENT_USER. Key paths are relative to
// HKEY_CURRENT_USER with no leading backslash ("" is HKEY_CURRENT_USER itself). Paths and value
// names compare case-insensitively (ASCII) and keep the case and order they were first given in.
//
// A file that was read is written back as it was read, in its encoding (UTF-8, or UTF-16LE as
// Windows' own export writes it) and with its line breaks, comments and layout: only the values
// set to something else since are written anew, in place of their old lines, and new values and
// keys are added after the lines of their key and at the end. So whatever another program or a
// person wrote there, and every value this program does not change, comes back byte for byte.
class RegFile {
public:
    enum class Encoding { utf8, utf16Le };

    // `bytes` is UTF-8, with or without a byte order mark, or UTF-16LE after its byte order mark.
    static std::optional<RegFile> parse(std::string_view bytes);
    std::string serialize() const;

    Encoding encoding() const { return encoding_; }

    // A path is valid when its parts are non-empty and hold no control characters; a value name
    // when it holds no control characters. Invalid ones cannot be written in the file format.
    static bool isValidKeyPath(std::string_view path);
    static bool isValidValueName(std::string_view name);

    bool hasKey(std::string_view path) const;
    // Both throw std::invalid_argument for a path or name the format cannot carry, and return
    // whether the file changed: a new key, a new value or a different one. A text that the file
    // must write as UTF-16 (every text of a UTF-16 file, and one with control characters) has its
    // bytes that are not UTF-8 replaced by U+FFFD.
    bool createKey(std::string_view path);
    bool setValue(std::string_view path, std::string_view name, RegistryValue value);
    const RegistryValue* value(std::string_view path, std::string_view name) const;

    struct NamedValue {
        std::string name;
        RegistryValue value;
        bool operator==(const NamedValue&) const = default;
    };
    struct Key {
        std::string path;
        std::vector<NamedValue> values;
        bool operator==(const Key&) const = default;
    };
    const std::vector<Key>& keys() const { return keys_; }

    // The keys and values; not how they are written.
    bool operator==(const RegFile& other) const { return keys_ == other.keys_; }

private:
    // Positions by the hash of the case-folded name (open addressing), so that a lookup does
    // not walk the file; names are compared where they are kept.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t position = 0;
    };
    struct Index {
        std::vector<Slot> table;
        std::size_t count = 0;
    };
    // Where a value's lines stand in the text read; none for a value added since.
    struct ValuePlace {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool read = false;
        bool changed = false;
    };
    // Where a key's new values go in the text read (after its last line there), its values'
    // places, and the index of its values' names.
    struct KeyPlace {
        std::optional<std::size_t> insertAt;
        // The line before insertAt ends the file and asks for a continuation line, which a blank
        // line gives it.
        bool openEnded = false;
        std::vector<ValuePlace> values;
        Index names;
    };
    struct Splice;
    struct Put {
        std::size_t position;
        bool changed;
    };

    std::optional<std::size_t> keyPosition(std::string_view path) const;
    std::size_t keyCreatedIfMissing(std::string_view path);
    // Adds the value or replaces the one of that name in the key at `key`.
    Put put(std::size_t key, std::string_view name, RegistryValue value);
    RegistryValue writable(RegistryValue value) const;
    // What a text needs at its end to end its last line: nothing, or a line break.
    std::string lineBreakToEnd(std::string_view text) const;
    std::string newKeysText() const;
    void addSplices(std::vector<Splice>& splices) const;

    std::vector<Key> keys_;
    Index keyIndex_;
    // One per key, in the order of keys_.
    std::vector<KeyPlace> places_;

    Encoding encoding_ = Encoding::utf8;
    // The text read, UTF-16 turned into WTF-8 (core/text/Utf16.h); empty for a new file.
    std::string source_;
    std::string lineBreak_ = "\n";
};

} // namespace quillon
