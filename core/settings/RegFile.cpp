/*
 * Reads and writes a .reg file for HKEY_CURRENT_USER and keeps its bytes wherever nothing changed.
 * parse() records each key and value together with where it stood in the source, and indexes paths
 * and value names in open-addressing hash tables that ignore ASCII case. createKey and setValue
 * update keys_ and mark changed values. serialize() copies the source, writes a changed value's
 * new lines over its old span, inserts new values after the last line of their section, and
 * appends new keys at the end. A UTF-16LE file is handled as WTF-8 text and encoded back when
 * written.
 */
#include "core/settings/RegFile.h"

#include "core/settings/RegValueLines.h"
#include "core/text/Utf16.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

namespace quillon {

namespace {

constexpr std::string_view header = "Windows Registry Editor Version 5.00";
constexpr std::string_view hive = "HKEY_CURRENT_USER";
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view utf16LeByteOrderMark = "\xFF\xFE";

// Only ASCII letters are folded. Names that differ in case outside ASCII count as different.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

// FNV-1a over the case-folded bytes.
std::uint64_t foldedHash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(asciiLower(c));
        hash *= 0x100000001b3u;
    }
    return hash;
}

// UINT32_MAX marks an empty slot, so a stored position is always below it.
constexpr std::uint32_t emptySlot = UINT32_MAX;

// Linear probing over a table whose size is a power of two (16, doubled as needed), so & mask
// wraps around. The search ends at the first empty slot, and one always exists because the table
// is kept at most half full. The hash is compared before the name.
template <typename Index, typename NameAt>
std::optional<std::size_t> findIn(const Index& index, std::string_view name, NameAt nameAt) {
    if (index.table.empty()) {
        return std::nullopt;
    }
    const std::uint64_t hash = foldedHash(name);
    const std::size_t mask = index.table.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const auto& slot = index.table[at];
        if (slot.position == emptySlot) {
            return std::nullopt;
        }
        if (slot.hash == hash && equalsIgnoringCase(nameAt(slot.position), name)) {
            return slot.position;
        }
    }
}

// Needs a free slot, which insertInto ensures by growing the table first.
template <typename Index> void placeIn(Index& index, std::uint64_t hash, std::uint32_t position) {
    const std::size_t mask = index.table.size() - 1;
    std::size_t at = hash & mask;
    while (index.table[at].position != emptySlot) {
        at = (at + 1) & mask;
    }
    index.table[at] = {hash, position};
}

// Adds a name known to be absent; the table stays at most half full.
template <typename Index> void insertInto(Index& index, std::string_view name, std::size_t position) {
    // Grows before the insert would fill more than half the table. With 8 names in 16 slots, (8 +
    // 1) * 2 = 18 > 16, so the table becomes 32 slots. Stored hashes are placed again without
    // being computed anew.
    if ((index.count + 1) * 2 > index.table.size()) {
        auto old = std::move(index.table);
        index.table.assign(std::max<std::size_t>(16, old.size() * 2), {0, emptySlot});
        for (const auto& slot : old) {
            if (slot.position != emptySlot) {
                placeIn(index, slot.hash, slot.position);
            }
        }
    }
    placeIn(index, foldedHash(name), static_cast<std::uint32_t>(position));
    ++index.count;
}

// "HKEY_CURRENT_USER" on its own, in any case, is the root key with an empty path. Otherwise a
// backslash and a valid path must follow the hive, so "hkey_current_user\Software\X" gives
// "Software\X". Every other hive is refused.
std::optional<std::string> parseSectionPath(std::string_view inner) {
    if (equalsIgnoringCase(inner, hive)) {
        return std::string();
    }
    if (inner.size() <= hive.size() + 1 ||
        !equalsIgnoringCase(inner.substr(0, hive.size()), hive) || inner[hive.size()] != '\\') {
        return std::nullopt;
    }
    const auto path = inner.substr(hive.size() + 1);
    if (!RegFile::isValidKeyPath(path)) {
        return std::nullopt;
    }
    return std::string(path);
}

// The lines of the text from `start` on, each without its line break ('\n' or CR LF).
std::vector<RegLine> linesOf(std::string_view text, std::size_t start) {
    std::vector<RegLine> lines;
    while (start < text.size()) {
        const auto lineFeed = text.find('\n', start);
        const std::size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
        auto line =
            text.substr(start, (lineFeed == std::string_view::npos ? end : lineFeed) - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(RegLine{line, start, end});
        start = end;
    }
    return lines;
}

// True for "a\n\n" and for "a\r\n\r\n". For the second, removing "\n" and then "\r" leaves
// "a\r\n", which ends with '\n'. "\n" on its own also counts.
bool endsWithBlankLine(std::string_view text) {
    if (!text.ends_with('\n')) {
        return false;
    }
    text.remove_suffix(1);
    if (text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    return text.empty() || text.ends_with('\n');
}

} // namespace

struct RegFile::Splice {
    std::size_t at;
    std::size_t removeTo;
    std::string text;
};

// The empty path is the root key. Otherwise control characters, a leading or trailing backslash
// and two backslashes in a row are refused. "A\B" passes. "A\" fails once start reaches the size,
// and "A\\B" fails when separator == start.
bool RegFile::isValidKeyPath(std::string_view path) {
    if (path.empty()) {
        return true;
    }
    if (hasControlCharacter(path)) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const auto separator = path.find('\\', start);
        if (separator == start || start == path.size()) {
            return false;
        }
        if (separator == std::string_view::npos) {
            return true;
        }
        start = separator + 1;
    }
}

bool RegFile::isValidValueName(std::string_view name) {
    return !hasControlCharacter(name);
}

std::optional<RegFile> RegFile::parse(std::string_view bytes) {
    RegFile file;
    if (bytes.starts_with(utf16LeByteOrderMark)) {
        // An odd byte count cannot be UTF-16LE.
        if (bytes.size() % 2 != 0) {
            return std::nullopt;
        }
        file.encoding_ = Encoding::utf16Le;
        file.source_ = wtf8FromUtf16Le(bytes);
    } else {
        file.source_ = bytes;
    }
    const std::string_view text = file.source_;
    const std::size_t start = text.starts_with(utf8ByteOrderMark) ? utf8ByteOrderMark.size() : 0;
    const std::vector<RegLine> lines = linesOf(text, start);
    if (lines.empty() || trimmedRegLine(lines[0].text) != header) {
        return std::nullopt;
    }
    const RegLine& first = lines[0];
    // The line break is CR LF when the header line ends with CR LF. It is also CR LF when a UTF-16
    // file's header has no break at all. In all other cases lineBreak_ keeps its initial value.
    // For example, the 36-byte header followed by CR LF spans 38 bytes.
    if (first.end - first.begin == first.text.size() + 2) {
        file.lineBreak_ = "\r\n";
    } else if (first.end - first.begin == first.text.size() &&
               file.encoding_ == Encoding::utf16Le) {
        file.lineBreak_ = "\r\n";
    }

    std::optional<std::size_t> section;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto line = trimmedRegLine(lines[i].text);
        // Blank lines and lines starting with ';' are skipped. A value before any section header
        // fails the whole parse.
        if (line.empty() || line.starts_with(';')) {
            continue;
        }
        if (line.starts_with('[')) {
            if (!line.ends_with(']')) {
                return std::nullopt;
            }
            const auto path = parseSectionPath(line.substr(1, line.size() - 2));
            if (!path) {
                return std::nullopt;
            }
            // A key whose header appears again is merged into the same key. New values for it go
            // after the latest header or value line read for it.
            section = file.keyCreatedIfMissing(*path);
            file.places_[*section].insertAt = lines[i].end;
            file.places_[*section].openEnded = false;
            continue;
        }
        if (!section) {
            return std::nullopt;
        }
        std::size_t at = 0;
        std::string name;
        if (line.starts_with('@')) {
            // '@' is the default value, which has an empty name.
            at = 1;
        } else if (line.starts_with('"')) {
            auto quotedName = parseQuoted(line, at);
            if (!quotedName || !isValidValueName(*quotedName)) {
                return std::nullopt;
            }
            name = std::move(*quotedName);
        } else {
            return std::nullopt;
        }
        if (at >= line.size() || line[at] != '=') {
            return std::nullopt;
        }
        const std::size_t begin = lines[i].begin;
        auto value = parseValueData(line.substr(at + 1), lines, i);
        if (!value) {
            return std::nullopt;
        }
        const std::size_t position =
            file.put(*section, name, withTypeFieldsOnly(std::move(*value))).position;
        KeyPlace& place = file.places_[*section];
        place.values[position] = ValuePlace{begin, lines[i].end, true, false};
        place.insertAt = lines[i].end;
        // A value line ending in a backslash continues onto the next line. A value inserted after
        // it is therefore first given a line break of its own.
        place.openEnded = trimmedRegLine(lines[i].text).ends_with('\\');
    }
    return file;
}

// Keys with no insertAt were never read. newKeysText writes those. For read keys, an unchanged
// value keeps its bytes, a changed one replaces its own span, and a new one is inserted at the
// key's insertAt.
void RegFile::addSplices(std::vector<Splice>& splices) const {
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const KeyPlace& place = places_[k];
        if (!place.insertAt) {
            continue;
        }
        for (std::size_t v = 0; v < keys_[k].values.size(); ++v) {
            const ValuePlace& value = place.values[v];
            if (value.read && !value.changed) {
                continue;
            }
            const NamedValue& entry = keys_[k].values[v];
            std::string lines = valueLines(entry.name, entry.value, lineBreak_);
            if (value.read) {
                splices.push_back(Splice{value.begin, value.end, std::move(lines)});
                continue;
            }
            const std::size_t at = *place.insertAt;
            if (place.openEnded) {
                lines.insert(0, lineBreak_);
            }
            // If the source before the insertion point does not end its line, a line break is
            // added before the new lines.
            lines.insert(0, lineBreakToEnd(std::string_view(source_).substr(0, at)));
            splices.push_back(Splice{at, at, std::move(lines)});
        }
    }
}

std::string RegFile::lineBreakToEnd(std::string_view text) const {
    if (text.empty() || text.ends_with('\n')) {
        return {};
    }
    // A CR at the end already ended the line when it was read.
    return text.ends_with('\r') ? "\n" : lineBreak_;
}

// Each key that was not read is written as its header, then its values, then a blank line, in the
// order the keys were created.
std::string RegFile::newKeysText() const {
    std::string text;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        if (places_[k].insertAt) {
            continue;
        }
        text += '[';
        text += hive;
        if (!keys_[k].path.empty()) {
            text += "\\" + keys_[k].path;
        }
        text += ']';
        text += lineBreak_;
        for (const NamedValue& entry : keys_[k].values) {
            text += valueLines(entry.name, entry.value, lineBreak_);
        }
        text += lineBreak_;
    }
    return text;
}

std::string RegFile::serialize() const {
    std::vector<Splice> splices;
    addSplices(splices);
    const std::string added = newKeysText();
    std::string text;
    // A file that was not parsed starts with the header and a blank line.
    if (source_.empty()) {
        text = std::string(header) + lineBreak_ + lineBreak_;
    } else if (splices.empty()) {
        text = source_;
    } else {
        // A stable sort keeps splices at the same point in the order they were added, so new
        // values are written in the order they were set. At the same point, an insertion (removeTo
        // == at) sorts before a replacement.
        std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) {
            return a.at != b.at ? a.at < b.at : a.removeTo < b.removeTo;
        });
        text.reserve(source_.size());
        std::size_t copied = 0;
        for (const Splice& splice : splices) {
            text.append(source_, copied, splice.at - copied);
            text += splice.text;
            copied = splice.removeTo;
        }
        text.append(source_, copied);
    }
    // New keys go after a blank line, and that line is added only when the text does not already
    // end with one.
    if (!added.empty()) {
        text += lineBreakToEnd(text);
        if (!endsWithBlankLine(text)) {
            text += lineBreak_;
        }
        text += added;
    }
    return encoding_ == Encoding::utf16Le ? utf16LeFromWtf8(text) : text;
}

std::optional<std::size_t> RegFile::keyPosition(std::string_view path) const {
    return findIn(keyIndex_, path,
                  [&](std::size_t position) -> std::string_view { return keys_[position].path; });
}

// Throws std::invalid_argument for a path the format cannot hold. parse only passes paths it has
// already checked.
std::size_t RegFile::keyCreatedIfMissing(std::string_view path) {
    if (const auto position = keyPosition(path)) {
        return *position;
    }
    if (!isValidKeyPath(path)) {
        throw std::invalid_argument("key path the file format cannot hold");
    }
    insertInto(keyIndex_, path, keys_.size());
    keys_.push_back(Key{std::string(path), {}});
    places_.emplace_back();
    return keys_.size() - 1;
}

// Returns the value's position and whether anything changed. Setting a value equal to the stored
// one changes nothing, so its bytes are kept.
RegFile::Put RegFile::put(std::size_t key, std::string_view name, RegistryValue value) {
    Key& stored = keys_[key];
    KeyPlace& place = places_[key];
    const auto found = findIn(place.names, name, [&](std::size_t position) -> std::string_view {
        return stored.values[position].name;
    });
    if (!found) {
        insertInto(place.names, name, stored.values.size());
        stored.values.push_back(NamedValue{std::string(name), std::move(value)});
        place.values.emplace_back();
        return {stored.values.size() - 1, true};
    }
    RegistryValue& old = stored.values[*found].value;
    if (old == value) {
        return {*found, false};
    }
    old = std::move(value);
    return {*found, true};
}

// A REG_SZ string that will pass through UTF-16 is repaired when it is not valid UTF-8. That is
// the case when the file is UTF-16LE or the string holds a control character.
RegistryValue RegFile::writable(RegistryValue value) const {
    value = withTypeFieldsOnly(std::move(value));
    const bool asUtf16 = encoding_ == Encoding::utf16Le || hasControlCharacter(value.string);
    if (value.type == regSz && asUtf16 && !isValidUtf8(value.string)) {
        value.string = repairedUtf8(value.string);
    }
    return value;
}

bool RegFile::hasKey(std::string_view path) const {
    return keyPosition(path).has_value();
}

bool RegFile::createKey(std::string_view path) {
    const std::size_t before = keys_.size();
    keyCreatedIfMissing(path);
    // True only when the key did not exist before.
    return keys_.size() != before;
}

bool RegFile::setValue(std::string_view path, std::string_view name, RegistryValue value) {
    if (!isValidValueName(name)) {
        throw std::invalid_argument("value name the file format cannot hold");
    }
    const std::size_t keysBefore = keys_.size();
    const std::size_t key = keyCreatedIfMissing(path);
    const bool newKey = keys_.size() != keysBefore;
    const Put put = this->put(key, name, writable(std::move(value)));
    if (put.changed) {
        places_[key].values[put.position].changed = true;
    }
    // True when either the key was created or the value changed. Only a changed value is marked,
    // so that serialize rewrites its lines.
    return newKey || put.changed;
}

const RegistryValue* RegFile::value(std::string_view path, std::string_view name) const {
    // Gives nullptr when either the key or the name is absent. Names are matched ignoring ASCII
    // case.
    const auto position = keyPosition(path);
    if (!position) {
        return nullptr;
    }
    const auto& values = keys_[*position].values;
    const auto found = findIn(places_[*position].names, name,
                              [&](std::size_t at) -> std::string_view { return values[at].name; });
    return found ? &values[*found].value : nullptr;
}

} // namespace quillon
