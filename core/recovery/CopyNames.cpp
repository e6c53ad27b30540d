/*
 * Builds and recognises recovery copy names made of a time stamp, a reason word and the document's
 * name turned into a usable file name. copyName formats the stamp, passes the name through
 * harmlessName and joins the parts. isCopyName checks only the stamp's layout of digits and
 * dashes.
 */
#include "core/recovery/CopyNames.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace quillon {

namespace {

// Bytes of the document's name kept in a copy's name, well within a file name's 255.
constexpr std::size_t longestDocumentName = 120;
// Eight date digits, then six time digits, then three millisecond digits, each group followed by a
// dash. The dashes sit at 8, 15 and 19, which isCopyName checks.
constexpr std::size_t stampLength = 20; // "20261211-183625-042-"

struct ReasonWord {
    CopyReason reason;
    std::string_view word;
};

// A reason missing from this table would get the word "copy" from copyReasonWord.
constexpr std::array<ReasonWord, 8> reasonWords{{
    {CopyReason::exit, "exit"},
    {CopyReason::newDocument, "new"},
    {CopyReason::open, "open"},
    {CopyReason::handOver, "hand-over"},
    {CopyReason::close, "close"},
    {CopyReason::replaced, "replaced"},
    {CopyReason::changedOnDisk, "changed-on-disk"},
    {CopyReason::setAside, "set-aside"},
}};

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool continuesCodePoint(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The document's name as a harmless file name: no folder, no control character, not hidden, and
// cut only between code points.
std::string harmlessName(std::string_view documentName) {
    if (documentName.size() > longestDocumentName) {
        std::size_t end = longestDocumentName;
        // The code steps back from byte 120 while that byte continues a code point. The cut then
        // lands on a code point's first byte, so no character is split.
        while (end > 0 && continuesCodePoint(documentName[end])) {
            --end;
        }
        documentName = documentName.substr(0, end);
    }
    std::string name;
    for (const char c : documentName) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes, DEL and '/' become '_', so the length is kept. Bytes above 0x7F pass
        // through, so UTF-8 survives.
        name += (u < 0x20 || u == 0x7F || c == '/') ? '_' : c;
    }
    if (name.empty() || name.starts_with('.')) {
        // ".profile" becomes "Untitled.profile", and an empty name becomes "Untitled".
        name.insert(0, "Untitled");
    }
    return name;
}

} // namespace

std::string_view copyReasonWord(CopyReason reason) {
    for (const auto& [known, word] : reasonWords) {
        if (known == reason) {
            return word;
        }
    }
    return "copy";
}

std::string copyName(const std::tm& localTime, int milliseconds, CopyReason reason,
                     std::string_view documentName, std::string_view extension) {
    char stamp[32];
    // Each field is taken modulo its slot's power of ten so it cannot print more digits than the
    // slot. The 20 stamp characters and the terminator fit in 32 bytes.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d-",
                  (localTime.tm_year + 1900) % 10000, (localTime.tm_mon + 1) % 100,
                  localTime.tm_mday % 100, localTime.tm_hour % 100, localTime.tm_min % 100,
                  localTime.tm_sec % 100, milliseconds % 1000);
    std::string name = harmlessName(documentName);
    // With ".txt", "notes.txt" is left as it is, but "PROG.asm" becomes "PROG.asm.txt".
    if (!name.ends_with(extension)) {
        name += extension;
    }
    return std::string(stamp) + std::string(copyReasonWord(reason)) + "-" + name;
}

bool isCopyName(std::string_view name) {
    // At least one character must follow the stamp.
    if (name.size() <= stampLength) {
        return false;
    }
    for (std::size_t i = 0; i < stampLength; ++i) {
        const bool dash = i == 8 || i == 15 || i == 19;
        if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace quillon
