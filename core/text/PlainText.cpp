#include "core/text/PlainText.h"

#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace quillon {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

constexpr ScanStops carriageReturnOrNonAscii{.nonAscii = true, .first = '\r'};
constexpr ScanStops anyLineBreak{.nonAscii = false, .first = '\r', .second = '\n'};

constexpr std::string_view bytesOf(LineBreak lineBreak) {
    return lineBreak == LineBreak::Lf ? "\n" : lineBreak == LineBreak::Cr ? "\r" : "\r\n";
}

// The bytes an encoder copies text up to: the line breaks it writes otherwise than the text holds
// them, and with `nonAscii` every byte it has to look at. Written as LF, the text's own '\n' are
// copied as they are.
constexpr ScanStops encoderStops(LineBreak lineBreak, bool nonAscii) {
    return lineBreak == LineBreak::Lf
               ? ScanStops{.nonAscii = nonAscii, .first = '\r'}
               : ScanStops{.nonAscii = nonAscii, .first = '\r', .second = '\n'};
}

// Writes into a buffer sized beforehand so that the room left is never less than the input left,
// then trims it. That lets copyRun store whole chunks and keep only their clean part.
class Output {
public:
    explicit Output(std::size_t capacity) : buffer_(capacity, '\0'), next_(buffer_.data()) {}

    void write(std::string_view bytes) {
        if (bytes.empty()) {
            return; // data() may be null then, which memcpy does not allow
        }
        std::memcpy(next_, bytes.data(), bytes.size());
        next_ += bytes.size();
    }
    void put(char byte) { *next_++ = byte; }

    // Copies the bytes from p up to the first one the scan stops at, and returns its position.
    template <ScanStops stops> const char* copyRun(const char* p, const char* end) {
        const char* stop = copyToStop<stops>(p, end, next_);
        next_ += stop - p;
        return stop;
    }

    std::string finish() && {
        buffer_.resize(static_cast<std::size_t>(next_ - buffer_.data()));
        return std::move(buffer_);
    }

private:
    std::string buffer_;
    char* next_;
};

// p points at a CR; returns the first byte after its line break.
const char* skipCarriageReturn(const char* p, const char* end) {
    ++p;
    return p != end && *p == '\n' ? p + 1 : p;
}

// Plain loops without branches, so that the compiler vectorises them.
std::size_t countLineBreakBytes(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        count += static_cast<std::size_t>((byte == '\r') | (byte == '\n'));
    }
    return count;
}

std::size_t countHighBytes(std::string_view bytes) {
    std::size_t count = 0;
    for (const char byte : bytes) {
        count += static_cast<unsigned char>(byte) >> 7;
    }
    return count;
}

// Copies the bytes with every line break made '\n'; `highByte` takes each byte above 0x7F at `p`,
// writes what it stands for and returns where to go on, or nullptr when the bytes are not valid.
template <typename HighByte>
std::optional<std::string> decode(std::string_view bytes, std::size_t capacity, HighByte highByte) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    Output out(capacity);
    while (true) {
        p = out.copyRun<carriageReturnOrNonAscii>(p, end);
        if (p == end) {
            break;
        }
        if (*p == '\r') {
            out.put('\n');
            p = skipCarriageReturn(p, end);
            continue;
        }
        p = highByte(p, end, out);
        if (p == nullptr) {
            return std::nullopt;
        }
    }
    return std::move(out).finish();
}

std::optional<std::string> decodeAsUtf8(std::string_view bytes) {
    return decode(bytes, bytes.size(), [](const char* p, const char* end, Output& out) {
        const std::size_t length = utf8SequenceLength(p, end);
        if (length == 0) {
            return static_cast<const char*>(nullptr);
        }
        out.write({p, length});
        return p + length;
    });
}

std::string decodeAsWindows1252(std::string_view bytes) {
    const CodePage& page = CodePage::windows1252();
    return *decode(bytes, bytes.size() + 2 * countHighBytes(bytes),
                   [&page](const char* p, const char*, Output& out) {
                       out.write(page.decodeUtf8(static_cast<unsigned char>(*p)));
                       return p + 1;
                   });
}

// Valid UTF-8, checked with a fast pass over the ASCII runs.
bool isValidUtf8Fast(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (true) {
        p = scanToStop<ScanStops{.nonAscii = true}>(p, end);
        if (p == end) {
            return true;
        }
        const std::size_t length = utf8SequenceLength(p, end);
        if (length == 0) {
            return false;
        }
        p += length;
    }
}

// p points at a CR or LF; returns the first byte after its line break.
const char* skipLineBreak(const char* p, const char* end) {
    return *p == '\r' ? skipCarriageReturn(p, end) : p + 1;
}

// Room for the encoded text: a line break grows only when written as CR LF.
std::size_t encodedCapacity(std::string_view text, LineBreak lineBreak) {
    return text.size() + (lineBreak == LineBreak::CrLf ? countLineBreakBytes(text) : 0);
}

template <LineBreak lineBreak>
std::string encodeAsUtf8(std::string_view text, bool withByteOrderMark) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const std::string_view prefix = withByteOrderMark ? byteOrderMark : std::string_view{};
    Output out(prefix.size() + encodedCapacity(text, lineBreak));
    out.write(prefix);
    while (true) {
        p = out.copyRun<encoderStops(lineBreak, false)>(p, end);
        if (p == end) {
            break;
        }
        out.write(bytesOf(lineBreak));
        p = skipLineBreak(p, end);
    }
    return std::move(out).finish();
}

template <LineBreak lineBreak>
std::optional<std::string> encodeAsWindows1252(std::string_view text) {
    const CodePage& page = CodePage::windows1252();
    const char* p = text.data();
    const char* const end = p + text.size();
    Output out(encodedCapacity(text, lineBreak));
    while (true) {
        p = out.copyRun<encoderStops(lineBreak, true)>(p, end);
        if (p == end) {
            break;
        }
        if (*p == '\r' || *p == '\n') {
            out.write(bytesOf(lineBreak));
            p = skipLineBreak(p, end);
            continue;
        }
        const std::size_t length = utf8SequenceLength(p, end);
        if (length == 0) {
            return std::nullopt;
        }
        const auto byte = page.encodeByte(utf8CodePoint(p, length));
        if (!byte) {
            return std::nullopt;
        }
        out.put(static_cast<char>(*byte));
        p += length;
    }
    return std::move(out).finish();
}

std::string encodeAsUtf8(std::string_view text, bool withByteOrderMark, LineBreak lineBreak) {
    switch (lineBreak) {
    case LineBreak::Lf:
        return encodeAsUtf8<LineBreak::Lf>(text, withByteOrderMark);
    case LineBreak::Cr:
        return encodeAsUtf8<LineBreak::Cr>(text, withByteOrderMark);
    case LineBreak::CrLf:
        break;
    }
    return encodeAsUtf8<LineBreak::CrLf>(text, withByteOrderMark);
}

std::optional<std::string> encodeAsWindows1252(std::string_view text, LineBreak lineBreak) {
    switch (lineBreak) {
    case LineBreak::Lf:
        return encodeAsWindows1252<LineBreak::Lf>(text);
    case LineBreak::Cr:
        return encodeAsWindows1252<LineBreak::Cr>(text);
    case LineBreak::CrLf:
        break;
    }
    return encodeAsWindows1252<LineBreak::CrLf>(text);
}

} // namespace

LineBreak lineBreakOf(std::string_view bytes) {
    // With both CR and LF in it, a file holds CR LF or mixed line breaks, which are both
    // written back as CR LF.
    const bool carriageReturn = bytes.find('\r') != std::string_view::npos;
    const bool lineFeed = bytes.find('\n') != std::string_view::npos;
    if (carriageReturn != lineFeed) {
        return carriageReturn ? LineBreak::Cr : LineBreak::Lf;
    }
    return LineBreak::CrLf;
}

DecodedText decodePlainText(std::string_view bytes) {
    const LineBreak lineBreak = lineBreakOf(bytes);
    // The same choice as plainTextEncodingOf's, made while decoding: one pass over valid UTF-8.
    if (bytes.starts_with(byteOrderMark)) {
        if (auto text = decodeAsUtf8(bytes.substr(byteOrderMark.size()))) {
            return {std::move(*text), TextEncoding::Utf8WithBom, lineBreak};
        }
    } else if (auto text = decodeAsUtf8(bytes)) {
        return {std::move(*text), TextEncoding::Utf8, lineBreak};
    }
    return {decodeAsWindows1252(bytes), TextEncoding::Windows1252, lineBreak};
}

std::size_t plainTextPartEnd(std::string_view bytes, std::size_t from) {
    const char* const end = bytes.data() + bytes.size();
    const char* p = scanToStop<anyLineBreak>(bytes.data() + std::min(from, bytes.size()), end);
    return p == end ? bytes.size() : static_cast<std::size_t>(skipLineBreak(p, end) - bytes.data());
}

TextEncoding plainTextEncodingOf(std::string_view bytes) {
    if (bytes.starts_with(byteOrderMark) && isValidUtf8Fast(bytes.substr(byteOrderMark.size()))) {
        return TextEncoding::Utf8WithBom;
    }
    return isValidUtf8Fast(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::string decodePlainTextAs(std::string_view bytes, TextEncoding encoding) {
    if (encoding != TextEncoding::Windows1252) {
        if (auto text = decodeAsUtf8(bytes)) {
            return std::move(*text);
        }
    }
    return decodeAsWindows1252(bytes);
}

std::size_t byteOrderMarkLength(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8WithBom ? byteOrderMark.size() : 0;
}

EncodedText encodePlainText(std::string_view text, TextEncoding encoding, LineBreak lineBreak) {
    switch (encoding) {
    case TextEncoding::Utf8WithBom:
        return {encodeAsUtf8(text, true, lineBreak), TextEncoding::Utf8WithBom};
    case TextEncoding::Windows1252:
        if (auto bytes = encodeAsWindows1252(text, lineBreak)) {
            return {std::move(*bytes), TextEncoding::Windows1252};
        }
        break;
    case TextEncoding::Utf8:
        break;
    }
    return {encodeAsUtf8(text, false, lineBreak), TextEncoding::Utf8};
}

TextEncoding plainTextSaveEncoding(TextEncoding wanted, bool holdsAll) {
    return wanted == TextEncoding::Windows1252 && !holdsAll ? TextEncoding::Utf8 : wanted;
}

bool windows1252Holds(std::string_view text) {
    const CodePage& page = CodePage::windows1252();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (true) {
        p = scanToStop<ScanStops{.nonAscii = true}>(p, end);
        if (p == end) {
            return true;
        }
        const std::size_t length = utf8SequenceLength(p, end);
        if (length == 0 || !page.encodeByte(utf8CodePoint(p, length))) {
            return false;
        }
        p += length;
    }
}

std::string encodePlainTextPart(std::string_view text, TextEncoding encoding, bool first,
                                LineBreak lineBreak) {
    switch (encoding) {
    case TextEncoding::Utf8WithBom:
        return encodeAsUtf8(text, first, lineBreak);
    case TextEncoding::Windows1252:
        if (auto bytes = encodeAsWindows1252(text, lineBreak)) {
            return std::move(*bytes);
        }
        break;
    case TextEncoding::Utf8:
        break;
    }
    return encodeAsUtf8(text, false, lineBreak);
}

} // namespace quillon
