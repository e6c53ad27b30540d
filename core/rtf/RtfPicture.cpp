// What the editor needs of kept groups that it shows: pictures and hyperlink targets.
#include "core/rtf/RtfPicture.h"

#include "core/rtf/RtfTokens.h"
#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace quillon::rtf {

namespace {

// Upper bound for the picture's width and height in twips; clampTwips keeps every size within 0 to
// maxTwips, so the cast to int cannot overflow.
constexpr int maxTwips = 31680 * 20; // well past any page

// A control word as read. name points into the input and is valid only while that buffer lives;
// hasParam tells a missing parameter apart from a written 0.
struct Word {
    std::string_view name;
    bool hasParam = false;
    std::int64_t param = 0;
};

// Reads the control word at p (just past its backslash).
Word readWord(const unsigned char*& p, const unsigned char* end) {
    const unsigned char* name = p;
    while (p < end && isLetter(*p)) {
        ++p;
    }
    Word word;
    word.name = std::string_view(reinterpret_cast<const char*>(name),
                                 static_cast<std::size_t>(p - name));
    // parseNumber moves p past an optional number. A single space after it is the word's
    // delimiter, so it is consumed here and never reaches the caller as text.
    word.param = parseNumber(p, end, word.hasParam);
    if (p < end && *p == ' ') {
        ++p;
    }
    return word;
}

// Negative sizes become 0, and sizes past maxTwips are cut to maxTwips.
int clampTwips(std::int64_t twips) {
    return static_cast<int>(std::clamp<std::int64_t>(twips, 0, maxTwips));
}

// The \pict group whose content starts at p.
Picture readPicture(const unsigned char* p, const unsigned char* end) {
    Picture picture;
    // Goal sizes are already in twips. picw and pich are in the picture's own units and are
    // converted below only when no goal is given.
    std::int64_t goalWidth = 0, goalHeight = 0, width = 0, height = 0;
    // Scales are percentages: 100 leaves the size unchanged, and a \picscalex or \picscaley
    // without a number keeps this default.
    std::int64_t scaleX = 100, scaleY = 100;
    std::string hex;
    std::string binary;
    // p starts inside the \pict group, so depth 1 is its own level. The loop ends at the brace
    // that closes it, or at the end of the input, which leaves a truncated picture with whatever
    // was read.
    std::size_t depth = 1;
    while (p < end && depth > 0) {
        const unsigned char c = *p++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (c == '\\') {
            if (p >= end) {
                break;
            }
            // A control symbol is skipped together with its one character, so an escaped brace
            // does not change depth.
            if (!isLetter(*p)) {
                ++p;
                continue;
            }
            const Word word = readWord(p, end);
            if (word.name == "bin") {
                const unsigned char* data = p;
                // The bytes between data and the returned p are the raw data. Jumping over them
                // keeps braces and backslashes inside the data from being read as syntax.
                p = skipBinary(p, end, word.hasParam ? word.param : 0);
                // Some writers put the data in a group of its own: "{\pict\pngblip {\bin12 ...}}".
                if (depth <= 2) {
                    binary.append(reinterpret_cast<const char*>(data),
                                  static_cast<std::size_t>(p - data));
                }
                continue;
            }
            // Kind and size words count only at the \pict group's own level. Words inside nested
            // groups leave them alone.
            if (depth != 1) {
                continue;
            }
            if (word.name == "pngblip") {
                picture.kind = PictureKind::Png;
            } else if (word.name == "jpegblip") {
                picture.kind = PictureKind::Jpeg;
            } else if (word.name == "emfblip") {
                picture.kind = PictureKind::Emf;
            } else if (word.name == "wmetafile") {
                picture.kind = PictureKind::Wmf;
            } else if (word.name == "dibitmap") {
                picture.kind = PictureKind::Dib;
            } else if (word.name == "wbitmap") {
                picture.kind = PictureKind::Bitmap;
            } else if (word.name == "picwgoal") {
                goalWidth = word.param;
            } else if (word.name == "pichgoal") {
                goalHeight = word.param;
            } else if (word.name == "picw") {
                width = word.param;
            } else if (word.name == "pich") {
                height = word.param;
            } else if (word.name == "picscalex" && word.hasParam) {
                scaleX = word.param;
            } else if (word.name == "picscaley" && word.hasParam) {
                scaleY = word.param;
            }
        } else if (depth == 1 && hexValue(c) >= 0 &&
                   (picture.kind == PictureKind::Png || picture.kind == PictureKind::Jpeg)) {
            hex += static_cast<char>(c);
        }
    }
    if (picture.kind == PictureKind::Png || picture.kind == PictureKind::Jpeg) {
        // Binary data is used in preference to hex when both were seen.
        if (!binary.empty()) {
            picture.bytes = std::move(binary);
        } else {
            picture.bytes.reserve(hex.size() / 2);
            // Digits are decoded in pairs, and an odd last digit, as from truncated input, is
            // dropped. Example: "1f2e" gives the bytes 0x1F and 0x2E.
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
                picture.bytes += static_cast<char>(hexValue(static_cast<unsigned char>(hex[i])) * 16 +
                                                   hexValue(static_cast<unsigned char>(hex[i + 1])));
            }
        }
    }
    // Without a goal size: metafiles give theirs in 0.01 mm, bitmaps in pixels (at 96 dpi).
    const bool metafile = picture.kind == PictureKind::Wmf || picture.kind == PictureKind::Emf;
    // A positive goal is used as it is. Otherwise metafile units of 0.01 mm become twips by
    // ×1440/2540, so 2540 gives 1440. Pixels at 96 dpi are ×15, so 100 px gives 1500.
    auto twips = [metafile](std::int64_t goal, std::int64_t own) {
        if (goal > 0) {
            return goal;
        }
        return metafile ? own * 1440 / 2540 : own * 15;
    };
    // The scale is clamped to 1–10000 % before multiplying. Example: a bitmap with no goal,
    // \picw200 and \picscalex50 gives 200×15 = 3000, then 3000×50/100 = 1500 twips.
    picture.widthTwips = clampTwips(twips(goalWidth, width) * std::clamp<std::int64_t>(scaleX, 1, 10000) / 100);
    picture.heightTwips = clampTwips(twips(goalHeight, height) * std::clamp<std::int64_t>(scaleY, 1, 10000) / 100);
    return picture;
}

} // namespace

// Finds the first \pict word at any depth of the group. \bin data met before it is jumped over, so
// bytes inside it cannot pass for a \pict.
std::optional<Picture> pictureIn(std::string_view rtf) {
    const auto* p = reinterpret_cast<const unsigned char*>(rtf.data());
    const unsigned char* const end = p + rtf.size();
    while (p < end) {
        const unsigned char c = *p++;
        // A backslash that is the last byte ends the scan without a picture.
        if (c != '\\' || p >= end) {
            continue;
        }
        if (!isLetter(*p)) {
            ++p;
            continue;
        }
        const Word word = readWord(p, end);
        if (word.name == "bin") {
            p = skipBinary(p, end, word.hasParam ? word.param : 0);
        } else if (word.name == "pict") {
            return readPicture(p, end);
        }
    }
    return std::nullopt;
}

// Works in two passes: the RTF is flattened to plain text, which is then split into
// space-separated or quoted arguments and interpreted as HYPERLINK syntax.
std::string hyperlinkTarget(std::string_view instructionRtf) {
    // The instruction's text: control words and braces dropped, escapes decoded.
    std::string text;
    const auto* p = reinterpret_cast<const unsigned char*>(instructionRtf.data());
    const unsigned char* const end = p + instructionRtf.size();
    const CodePage* cp1252 = CodePage::get(1252);
    while (p < end) {
        const unsigned char c = *p++;
        // Braces and raw line breaks are dropped, so text from nested groups joins up. \fldinst
        // and \field add a space instead, so that words on either side stay apart.
        if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            continue;
        }
        if (c != '\\') {
            text += static_cast<char>(c);
            continue;
        }
        if (p >= end) {
            break;
        }
        // \'hh is always decoded as code page 1252, whatever fonts the document declares.
        if (*p == '\'' && end - p >= 3 && hexValue(p[1]) >= 0 && hexValue(p[2]) >= 0) {
            text += cp1252->decodeUtf8(static_cast<unsigned char>(hexValue(p[1]) * 16 + hexValue(p[2])));
            p += 3;
            continue;
        }
        if (*p == '*') {
            ++p; // the mark of a destination to skip when unknown: "{\*\fldinst ...}"
            continue;
        }
        // Other control symbols give their own character. So an RTF-escaped "\\l" becomes the text
        // "\l", which the switch test below recognises.
        if (!isLetter(*p)) {
            text += static_cast<char>(*p++);
            continue;
        }
        const Word word = readWord(p, end);
        if (word.name == "u" && word.hasParam) {
            const auto unit = static_cast<char32_t>(word.param < 0 ? word.param + 65536 : word.param);
            appendUtf8(unit, text);
            if (p < end && *p != '\\' && *p != '{' && *p != '}') {
                ++p; // its fallback character
            }
        } else if (word.name == "fldinst" || word.name == "field") {
            text += ' ';
        }
    }
    // HYPERLINK "url" \l "name" \o "tip" ...
    std::vector<std::string> arguments;
    std::size_t at = 0;
    // Arguments are split on spaces. A quoted one runs to the next quote and may hold spaces, and
    // an unclosed quote takes the rest of the text.
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        if (at >= text.size()) {
            break;
        }
        std::string argument;
        if (text[at] == '"') {
            const std::size_t close = text.find('"', at + 1);
            argument = text.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
            at = close == std::string::npos ? text.size() : close + 1;
        } else {
            const std::size_t space = text.find(' ', at);
            argument = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
            at = space == std::string::npos ? text.size() : space;
        }
        arguments.push_back(std::move(argument));
    }
    // The first argument must be exactly HYPERLINK; any other field gives an empty target.
    if (arguments.empty() || arguments[0] != "HYPERLINK") {
        return {};
    }
    std::string url;
    // Example: HYPERLINK "a" \o "b" \l "c" splits into HYPERLINK, a, \o, b, \l, c. Here a becomes
    // url, \o skips b, and \l returns "a#c". Only the first plain argument becomes url.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "\\l" && i + 1 < arguments.size()) {
            return url + "#" + arguments[i + 1];
        }
        // A two-character switch other than \o and \t is skipped alone, without a value. A \l with
        // nothing after it also lands here.
        if (argument.size() == 2 && argument[0] == '\\') {
            if (argument == "\\o" || argument == "\\t") {
                ++i; // its value
            }
            continue;
        }
        if (url.empty()) {
            url = argument;
        }
    }
    return url;
}

// Counts the depth left open across the whole string and appends that many closing braces. Stray
// closing braces never drive the count below zero.
void closeOpenGroups(std::string& rtf) {
    const auto* p = reinterpret_cast<const unsigned char*>(rtf.data());
    const unsigned char* const end = p + rtf.size();
    std::size_t depth = 0;
    while (p < end) {
        const unsigned char c = *p++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            depth -= depth > 0 ? 1 : 0;
        } else if (c == '\\') {
            if (p >= end) {
                // A lone trailing backslash is removed, so that the first appended brace is not
                // read as an escaped brace.
                rtf.pop_back(); // half a control symbol
                break;
            }
            if (!isLetter(*p)) {
                ++p;
                continue;
            }
            const unsigned char* const wordStart = p - 1;
            const Word word = readWord(p, end);
            if (word.name == "bin" && word.hasParam && word.param > end - p) {
                // Binary data cut short: dropped, or it would take the braces that close.
                rtf.resize(static_cast<std::size_t>(wordStart - reinterpret_cast<const unsigned char*>(rtf.data())));
                break;
            }
            // A complete \bin is jumped over, so braces inside its data do not change depth.
            if (word.name == "bin" && word.hasParam) {
                p = skipBinary(p, end, word.param);
            }
        }
    }
    rtf.append(depth, '}');
}

} // namespace quillon::rtf
