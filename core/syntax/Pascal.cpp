/*
 * Colours Pascal text as a state machine. The mode comes in through `state`, and each pass of the
 * loop does one of two things: it carries on an open comment, directive or string until that
 * construct ends, or, in Normal mode, it reads one token. The result is the bare mode, with no
 * extra bits. endPascalLine then ends line comments and strings at the line break, while brace and
 * paren comments and directives carry on to the next line.
 */
#include "core/syntax/Languages.h"

#include <algorithm>
#include <utility>

// Turbo-style and Free Pascal: { } and (* *) comments over lines, // comments, {$ } compiler
// directives, 'strings' with #13-style character codes, numbers in $hex, %binary and &octal.
namespace quillon::syntax::detail {

namespace {

// The mode is the whole state colourPascal returns, so each value must fit in the low byte that
// modeOf reads.
enum Mode : LineState {
    Normal = 0,
    BraceComment = 1,   // { … }
    ParenComment = 2,   // (* … *)
    LineComment = 3,    // // to the end of the line
    String = 4,         // '…'
    BraceDirective = 5, // {$ … }
    ParenDirective = 6, // (*$ … *)
};

// Built once, on first use. Case::Any lowers the looked-up word first, so "BEGIN" and "Begin" both
// count as keywords.
const WordTable& keywords() {
    static const WordTable table(
        // clang-format off
        {
            "absolute", "abstract", "and", "array", "as", "asm", "assembler", "begin", "case",
            "cdecl", "class", "const", "constructor", "destructor", "dispinterface", "div", "do",
            "downto", "dynamic", "else", "end", "except", "export", "exports", "external", "far",
            "file", "finalization", "finally", "for", "forward", "function", "goto", "if",
            "implementation", "in", "inherited", "initialization", "inline", "interface",
            "interrupt", "is", "label", "library", "mod", "near", "nil", "not", "object", "of",
            "on", "operator", "or", "out", "overload", "override", "packed", "pascal", "private",
            "procedure", "program", "property", "protected", "public", "published", "raise",
            "read", "record", "register", "reintroduce", "repeat", "resourcestring", "safecall",
            "self", "set", "shl", "shr", "stdcall", "string", "then", "threadvar", "to", "try",
            "type", "unit", "until", "uses", "var", "virtual", "while", "with", "write", "xor",
            // standard types and constants
            "boolean", "byte", "char", "integer", "longint", "real", "shortint", "single",
            "double", "extended", "word", "cardinal", "int64", "qword", "pointer", "text", "true",
            "false", "ansistring", "widestring", "comp", "currency",
        },
        // clang-format on
        WordTable::Case::Any);
    return table;
}

bool isIdentifierStart(char16_t c) {
    return isAsciiLetter(c) || c == u'_';
}

bool isIdentifierCharacter(char16_t c) {
    return isAsciiLetter(c) || isDigit(c) || c == u'_';
}

// The sign picks the digit set. For example, "%102" gives the number "%10", and any other sign
// accepts nothing.
bool isDigitOf(char16_t radixSign, char16_t c) {
    switch (radixSign) {
    case u'$':
        return isHexDigit(c);
    case u'%':
        return c == u'0' || c == u'1';
    case u'&':
        return c >= u'0' && c <= u'7';
    default:
        return false;
    }
}

// Moves past the comment or directive's end; true when it ended in this text.
bool finishComment(Scanner& scan, Mode mode) {
    // Brace kinds end only at "}", and paren kinds only at "*)". A "{" comment is therefore not
    // closed by "*)". Only comment and directive modes may be passed here.
    return mode == BraceComment || mode == BraceDirective ? scan.skipPast("}")
                                                          : scan.skipPast("*)");
}

} // namespace

LineState colourPascal(std::u16string_view text, LineState state, std::vector<Span>* spans) {
    Scanner scan(text, spans);
    auto mode = Mode(modeOf(state));
    // Where the comment or string just opened began, so that its opening is coloured with it.
    std::size_t openedAt = scan.size();
    while (!scan.atEnd()) {
        const std::size_t start = std::min(std::exchange(openedAt, scan.size()), scan.position());
        // The rest of the text is the comment. The mode stays LineComment, so a later part of the
        // same line keeps colouring as comment.
        if (mode == LineComment) {
            scan.toEnd();
            scan.mark(start, Token::Comment);
            break;
        }
        // After the checks above, any mode other than Normal or String is one of the four comment
        // or directive modes.
        if (mode != Normal && mode != String) {
            const bool ended = finishComment(scan, mode);
            scan.mark(start, mode == BraceDirective || mode == ParenDirective ? Token::Directive
                                                                              : Token::Comment);
            mode = ended ? Normal : mode;
            continue;
        }
        if (mode == String) {
            // A doubled quote closes the string and reopens one at once. For example, 'it''s'
            // becomes the adjacent spans 'it' and 's'.
            const bool closed = scan.skipPast("'");
            scan.mark(start, Token::String);
            mode = closed ? Normal : String;
            continue;
        }

        const char16_t c = scan.peek();
        if (c == u'{') {
            // The opener advances past "{" alone, and finishComment consumes the "$" as part of
            // the directive.
            mode = scan.peek(1) == u'$' ? BraceDirective : BraceComment;
            openedAt = start;
            scan.advance();
        } else if (c == u'(' && scan.peek(1) == u'*') {
            mode = scan.peek(2) == u'$' ? ParenDirective : ParenComment;
            openedAt = start;
            // Skipping both characters of "(*" keeps its "*" from also closing it. For example,
            // "(*)" stays open.
            scan.advance(2);
        } else if (c == u'/' && scan.peek(1) == u'/') {
            // Nothing is consumed here. The next pass marks from this position to the end.
            mode = LineComment;
        } else if (c == u'\'') {
            scan.advance();
            mode = String;
            openedAt = start;
        } else if (c == u'#' && (isDigit(scan.peek(1)) || scan.peek(1) == u'$')) {
            // A character by its code, #13 or #$0D, is a string of one.
            scan.advance(2);
            scan.skipWhile(isHexDigit);
            scan.mark(start, Token::String);
        } else if (isDigit(c)) {
            // For "1..9", the digit check after the first "." fails, so the number is "1". "1.5"
            // is taken whole.
            scan.skipWhile(isDigit);
            // 1..9 is a range, 1.5 a real number.
            if (scan.peek() == u'.' && isDigit(scan.peek(1))) {
                scan.advance();
                scan.skipWhile(isDigit);
            }
            if (scan.peek() == u'e' || scan.peek() == u'E') {
                // The sign is skipped with the "e". For example, "2e-3" moves past "e-", and then
                // the digits take "3".
                scan.advance(scan.peek(1) == u'+' || scan.peek(1) == u'-' ? 2 : 1);
                scan.skipWhile(isDigit);
            }
            scan.mark(start, Token::Number);
        } else if ((c == u'$' || c == u'%' || c == u'&') && isDigitOf(c, scan.peek(1))) {
            scan.advance();
            scan.skipWhile([c](char16_t d) { return isDigitOf(c, d); });
            scan.mark(start, Token::Number);
        } else if (isIdentifierStart(c)) {
            scan.skipWhile(isIdentifierCharacter);
            // Keywords never change the mode, so a scan that wants only the state skips the
            // lookup. Identifiers that are not keywords get no span.
            if (scan.colours() && keywords().contains(scan.from(start))) {
                scan.mark(start, Token::Keyword);
            }
        } else {
            scan.advance();
        }
    }
    return mode;
}

// Line comments and strings end with their line, and every other mode goes on to the next line.
LineState endPascalLine(LineState state) {
    const auto mode = Mode(modeOf(state));
    return mode == LineComment || mode == String ? Normal : mode;
}

} // namespace quillon::syntax::detail
