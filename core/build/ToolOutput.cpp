/*
 * Turns a tool's raw output, arriving in pieces of any size, into display lines. feed adds each
 * piece to line_ up to maxLineBytes_, counts the bytes past that in cutBytes_, and hands line_ to
 * completeLine at each '\n'. pending shows the unfinished line, and finish flushes it when the
 * output ends. displayText decodes UTF-8, expands tabs to stops every 8 columns and swaps control
 * characters for visible pictures.
 */
#include "core/build/ToolOutput.h"

#include "core/text/Utf8.h"

namespace quillon {

namespace {

constexpr std::size_t tabWidth = 8;

// The length of `bytes` without a UTF-8 sequence that the cut left unfinished at its end.
std::size_t withoutUnfinishedCharacter(std::string_view bytes) {
    // Steps back over at most four trailing continuation bytes to reach the last lead byte. start
    // == 0 means the bytes hold no lead, and they are left whole.
    std::size_t start = bytes.size();
    while (start > 0 && bytes.size() - start < 4 &&
           isUtf8Continuation(static_cast<unsigned char>(bytes[start - 1]))) {
        --start;
    }
    if (start == 0) {
        return bytes.size();
    }
    const std::size_t wanted = utf8LengthFromLead(static_cast<unsigned char>(bytes[start - 1]));
    const std::size_t have = bytes.size() - start + 1;
    // For "a" followed by a three-byte lead and one continuation byte, the lead wants 3 bytes but
    // only 2 are there, so the length 1 keeps only "a".
    return wanted > have ? start - 1 : bytes.size();
}

} // namespace

std::string displayText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t column = 0;
    std::size_t index = 0;
    while (index < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++index;
            ++column;
            continue;
        }
        char32_t character = decodeUtf8(bytes, index);
        if (character == U'\t') {
            // A tab moves to the next multiple of 8: at column 5 it adds 3 spaces, and at column 8
            // it adds 8.
            const std::size_t spaces = tabWidth - column % tabWidth;
            out.append(spaces, ' ');
            column += spaces;
            continue;
        }
        if (character < 0x20) {
            character += 0x2400; // CONTROL PICTURES: NUL shows as U+2400, ESC as U+241B
        } else if (character == 0x7F) {
            character = 0x2421;
        } else if (character >= 0x80 && character < 0xA0) {
            character = replacementCharacter;
        }
        appendUtf8(character, out);
        // Every other character counts as one column, whatever its width on screen.
        ++column;
    }
    return out;
}

ToolOutputLines::ToolOutputLines(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

std::vector<std::string> ToolOutputLines::feed(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        // started_ says bytes arrived since the last line end. It stays false after a piece ending
        // in '\n', so finish adds no empty last line.
        started_ = true;
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // Once line_ holds maxLineBytes_ bytes, room is 0 and the rest of the line is only
        // counted.
        const std::size_t room = maxLineBytes_ > line_.size() ? maxLineBytes_ - line_.size() : 0;
        line_.append(piece.substr(0, room));
        if (piece.size() > room) {
            cutBytes_ += piece.size() - room;
        }
        if (end == std::string_view::npos) {
            break;
        }
        lines.push_back(completeLine());
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

std::string ToolOutputLines::completeLine() {
    std::string_view bytes = line_;
    std::size_t cut = cutBytes_;
    // The '\r' of a CRLF is dropped only when nothing was cut; in a cut line the '\r' was among
    // the bytes not kept and is in the count.
    if (cut == 0 && bytes.ends_with('\r')) {
        bytes.remove_suffix(1);
    }
    if (cut > 0) {
        // The cut may split a character. Its leading bytes are dropped too and added to the count
        // of bytes not shown.
        const std::size_t kept = withoutUnfinishedCharacter(bytes);
        cut += bytes.size() - kept;
        bytes = bytes.substr(0, kept);
    }
    std::string text = displayText(bytes);
    if (cut > 0) {
        text += " \xE2\x80\xA6 [" + std::to_string(cut) + " more bytes not shown]";
    }
    line_.clear();
    cutBytes_ = 0;
    started_ = false;
    return text;
}

std::string ToolOutputLines::pending() const {
    std::string_view bytes = line_;
    // Hides a trailing partial character that a later piece may finish. It keeps a '\r' and adds
    // no note of cut bytes.
    return displayText(bytes.substr(0, withoutUnfinishedCharacter(bytes)));
}

std::optional<std::string> ToolOutputLines::finish() {
    // False before any input and right after a line end.
    if (!started_) {
        return std::nullopt;
    }
    return completeLine();
}

} // namespace quillon
