#pragma once

#include <string>
#include <string_view>

namespace quillon {

enum class TextEncoding { Utf8, Utf8WithBom, Windows1252 };

// The line break a plain file is written with.
enum class LineBreak { CrLf, Lf, Cr };

// The line break to write a file back with: LF or CR when every line break of `bytes` is one,
// else CR LF (a file of mixed line breaks, or one without any).
LineBreak lineBreakOf(std::string_view bytes);

// text is UTF-8 with lines separated by '\n'.
struct DecodedText {
    std::string text;
    TextEncoding encoding;
    LineBreak lineBreak = LineBreak::CrLf;
};

// Valid UTF-8 (after an optional byte order mark) is read as UTF-8, anything else as
// Windows-1252. CR LF, lone CR and lone LF all become '\n'; zero bytes are kept as U+0000.
DecodedText decodePlainText(std::string_view bytes);

// The encoding decodePlainText reads a whole file in.
TextEncoding plainTextEncodingOf(std::string_view bytes);

// For reading a file a part at a time: decodes a part in the encoding found for the whole file
// (without its byte order mark). A part that ends after a line feed, or at the end of the file,
// reads as it does within the whole.
std::string decodePlainTextAs(std::string_view bytes, TextEncoding encoding);

// Where a part of `bytes` read a part at a time may end at or after `from`: after the first line
// break that ends there or later (a CR LF whole), or at the end.
std::size_t plainTextPartEnd(std::string_view bytes, std::size_t from);

// The length of the byte order mark `bytes` starts with in this encoding: 3 or 0.
std::size_t byteOrderMarkLength(TextEncoding encoding);

// encoding is the one actually used: it falls back to Utf8 when Windows-1252 cannot hold a
// character of the text.
struct EncodedText {
    std::string bytes;
    TextEncoding encoding;
};

// Every line break of the text ('\n', and also CR LF or a lone CR should the text hold them) is
// written as `lineBreak`.
EncodedText encodePlainText(std::string_view text, TextEncoding encoding,
                            LineBreak lineBreak = LineBreak::CrLf);

// For writing a file a part at a time: the encoding encodePlainText would use for the whole text
// when `holdsAll` says whether Windows-1252 holds every character of it.
TextEncoding plainTextSaveEncoding(TextEncoding wanted, bool holdsAll);

// Whether Windows-1252 holds every character of the UTF-8 text.
bool windows1252Holds(std::string_view text);

// Encodes one part of a text in an encoding chosen for the whole (plainTextSaveEncoding): the
// byte order mark only for the first part. A part that ends after a line break, or at the end of
// the text, is encoded as it is within the whole.
std::string encodePlainTextPart(std::string_view text, TextEncoding encoding, bool first,
                                LineBreak lineBreak = LineBreak::CrLf);

} // namespace quillon
