#pragma once

#include <string>
#include <string_view>

// UTF-16LE to and from the program's byte strings.
//
// Text read from UTF-16 may hold lone surrogates, which no UTF-8 can carry. WTF-8 does: it is
// UTF-8 that also writes a lone surrogate as the three bytes UTF-8 would give it (ED A0..BF xx).
// Any sequence of UTF-16 units goes to WTF-8 and back unchanged, so a file read from UTF-16 and
// written back comes back byte for byte.
namespace quillon {

// Each pair of bytes is one unit; an odd last byte is left out.
std::string wtf8FromUtf16Le(std::string_view bytes);

// The reverse of wtf8FromUtf16Le. Well-formed UTF-8 is WTF-8 too; any other byte sequence that
// WTF-8 does not allow becomes U+FFFD, one for each byte.
std::string utf16LeFromWtf8(std::string_view text);

// UTF-8 from UTF-16LE with every lone surrogate as U+FFFD.
std::string utf8FromUtf16Le(std::string_view bytes);

} // namespace quillon
