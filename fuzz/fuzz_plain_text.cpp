#include "core/text/PlainText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string withCrLfLineBreaks(std::string_view bytes) {
    std::string result;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            result += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            result += bytes[i];
        }
    }
    return result;
}

// The number of line breaks of the bytes when none of them is a CR LF, else 0.
std::size_t lineBreaks(std::string_view bytes) {
    if (bytes.find("\r\n") != std::string_view::npos) {
        return 0;
    }
    const auto count = [&](char c) {
        return std::size_t(std::count(bytes.begin(), bytes.end(), c));
    };
    const std::size_t carriageReturns = count('\r');
    const std::size_t lineFeeds = count('\n');
    return carriageReturns == 0 || lineFeeds == 0 ? carriageReturns + lineFeeds : 0;
}

} // namespace

// Reading any file and writing it back in the encoding and with the line break it was read with
// gives the same bytes when its line breaks are all alike; mixed ones come back as CR LF.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto decoded = quillon::decodePlainText(bytes);
    if (decoded.text.find('\r') != std::string::npos) {
        __builtin_trap();
    }
    const std::string crLf = withCrLfLineBreaks(bytes);
    const auto encoded = quillon::encodePlainText(decoded.text, decoded.encoding);
    if (encoded.encoding != decoded.encoding || encoded.bytes != crLf) {
        __builtin_trap();
    }
    const bool lineBreaksAlike = crLf == bytes || crLf.size() == bytes.size() + lineBreaks(bytes);
    const auto kept = quillon::encodePlainText(decoded.text, decoded.encoding, decoded.lineBreak);
    if (kept.bytes != (lineBreaksAlike ? std::string(bytes) : crLf)) {
        __builtin_trap();
    }
    return 0;
}
