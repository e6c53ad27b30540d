/*
 * Colours BASIC source one line at a time. The line's LineState carries a mode (normal, line
 * comment, string or block comment) and, in normal mode, whether a statement has already begun on
 * the line. colourBasic walks the line with a Scanner and marks comments, strings, #-directives,
 * numbers and keywords. It returns the state the next line starts from, and endBasicLine carries
 * only an open block comment across the line end.
 */
#include "core/syntax/Languages.h"

#include <algorithm>
#include <utility>

// BASIC as QBasic, GW-BASIC and FreeBASIC write it: REM and ' comments, FreeBASIC's /' '/
// comments over lines, "strings", line numbers, &H, &O and &B numbers, type suffixes on names
// (LEFT$, COUNT%) and #-directives.
namespace quillon::syntax::detail {

namespace {

// Only BlockComment survives endBasicLine, so a string or line comment left open ends with its
// line.
enum Mode : LineState {
    Normal = 0,       // extra: whether a statement has begun on the line
    LineComment = 1,  // REM or ' to the end of the line
    String = 2,       // "…"
    BlockComment = 3, // /' … '/
};
// The one value extra takes in Normal mode; 0 means the next non-blank character starts a
// statement.
constexpr LineState statementBegun = 1;

// The entries are lower case and looked up with Case::Any. Some entries carry their $ suffix
// (left$, chr$), because the scanner keeps a type suffix as part of the name.
const WordTable& keywords() {
    static const WordTable table(
        // clang-format off
        {
            "abs", "access", "alias", "and", "any", "append", "as", "asc", "atn", "beep", "binary",
            "bload", "bsave", "byref", "byval", "call", "case", "cdbl", "chain", "chdir", "chr$",
            "cint", "circle", "clear", "clng", "close", "cls", "color", "com", "common", "const",
            "cos", "csng", "csrlin", "cvd", "cvi", "cvl", "cvs", "data", "date$", "declare", "def",
            "defdbl", "defint", "deflng", "defsng", "defstr", "dim", "do", "double", "draw",
            "else", "elseif", "end", "environ$", "eof", "eqv", "erase", "erl", "err", "error",
            "exit", "exp", "field", "files", "fix", "for", "fre", "freefile", "function", "get",
            "gosub", "goto", "hex$", "if", "imp", "inkey$", "inp", "input", "input$", "instr",
            "int", "integer", "is", "key", "kill", "lbound", "lcase$", "left$", "len", "let",
            "line", "list", "loc", "locate", "lock", "lof", "log", "long", "loop", "lset",
            "ltrim$", "mid$", "mkdir", "mod", "name", "next", "not", "oct$", "on", "open",
            "option", "or", "out", "output", "paint", "palette", "peek", "play", "pmap", "point",
            "poke", "pos", "preset", "print", "pset", "put", "random", "randomize", "read",
            "redim", "rem", "reset", "restore", "resume", "return", "right$", "rmdir", "rnd",
            "rset", "rtrim$", "run", "screen", "seek", "select", "sgn", "shared", "shell", "sin",
            "single", "sleep", "sound", "space$", "spc", "sqr", "static", "step", "stop", "str$",
            "string", "string$", "sub", "swap", "system", "tab", "tan", "then", "time$", "timer",
            "to", "type", "ubound", "ucase$", "unlock", "until", "using", "val", "varptr", "view",
            "wait", "wend", "while", "width", "window", "write", "xor",
            // FreeBASIC
            "byte", "ubyte", "short", "ushort", "uinteger", "ulong", "longint", "ulongint",
            "boolean", "true", "false", "ptr", "pointer", "namespace", "scope", "continue", "enum",
            "extern", "private", "public", "constructor", "destructor", "operator", "property",
            "this", "new", "delete", "sizeof", "cast", "cptr", "andalso", "orelse", "shl", "shr",
            "zstring", "wstring",
        },
        // clang-format on
        WordTable::Case::Any);
    return table;
}

// The dot lets a dotted name scan as a single word.
bool isNameCharacter(char16_t c) {
    return isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'.';
}

bool isTypeSuffix(char16_t c) {
    return c == u'$' || c == u'%' || c == u'!' || c == u'#' || c == u'&';
}

// Only the exact three letters count, so REMARK stays an ordinary name.
bool isRem(std::u16string_view word) {
    return word.size() == 3 && toAsciiLower(word[0]) == u'r' && toAsciiLower(word[1]) == u'e' &&
           toAsciiLower(word[2]) == u'm';
}

// Any letter other than h, o or b gives false, so a lone & or &X is not read as a number.
bool isRadixDigit(char16_t radix, char16_t c) {
    switch (toAsciiLower(radix)) {
    case u'h':
        return isHexDigit(c);
    case u'o':
        return c >= u'0' && c <= u'7';
    case u'b':
        return c == u'0' || c == u'1';
    default:
        return false;
    }
}

// The letter e or d opens an exponent only when a digit follows, with or without a sign. For
// 1.5E+3#, the digits 1.5 are read, advance(2) passes E and +, the 3 is skipped, and the # suffix
// is taken.
void skipNumber(Scanner& scan) {
    scan.skipWhile([](char16_t c) { return isDigit(c) || c == u'.'; });
    const char16_t exponent = toAsciiLower(scan.peek());
    if ((exponent == u'e' || exponent == u'd') &&
        (isDigit(scan.peek(1)) ||
         ((scan.peek(1) == u'+' || scan.peek(1) == u'-') && isDigit(scan.peek(2))))) {
        scan.advance(2);
        scan.skipWhile(isDigit);
    }
    if (isTypeSuffix(scan.peek())) {
        scan.advance();
    }
}

// A keyword, with its type suffix (LEFT$) or, as in PRINT#1, without it.
void colourName(Scanner& scan, std::size_t start, std::u16string_view name) {
    // For PRINT#1 the word is PRINT#, which is not in the table; print is, so the code moves back
    // one so that the keyword mark ends before the #.
    if (keywords().contains(name)) {
        scan.mark(start, Token::Keyword);
    } else if (isTypeSuffix(name.back()) && keywords().contains(name.substr(0, name.size() - 1))) {
        const std::size_t end = scan.position();
        scan.moveTo(end - 1);
        scan.mark(start, Token::Keyword);
        scan.moveTo(end);
    }
}

} // namespace

// A comment or string is coloured as soon as its text is scanned, so marking moves forward from
// each token's own start.
LineState colourBasic(std::u16string_view text, LineState state, std::vector<Span>* spans) {
    Scanner scan(text, spans);
    auto mode = Mode(modeOf(state));
    LineState extra = extraOf(state);
    // Where the comment or string just opened began, so that its opening is coloured with it.
    std::size_t openedAt = scan.size();
    while (!scan.atEnd()) {
        // openedAt holds scan.size() when nothing was just opened, so min gives the current
        // position. After a string opens, the next pass starts its mark at the quote: for "ab" at
        // 0 the mark covers 0 to 4. std::exchange also resets openedAt, so it is used only once.
        const std::size_t start = std::min(std::exchange(openedAt, scan.size()), scan.position());
        // A ' or REM sets this mode without advancing, so the comment mark includes the ' or REM
        // itself.
        if (mode == LineComment) {
            scan.toEnd();
            scan.mark(start, Token::Comment);
            break;
        }
        // When the closing '/ is not on this line the mode stays BlockComment, and endBasicLine
        // carries it into the next line.
        if (mode == BlockComment) {
            const bool ended = scan.skipPast("'/");
            scan.mark(start, Token::Comment);
            mode = ended ? Normal : mode;
            continue;
        }
        if (mode == String) {
            const bool closed = scan.skipPast("\"");
            scan.mark(start, Token::String);
            mode = closed ? Normal : String;
            continue;
        }

        const char16_t c = scan.peek();
        // Blanks are skipped before the statement flag is checked, so indentation does not begin a
        // statement.
        if (isBlank(c)) {
            scan.advance();
            continue;
        }
        // first is true only for the first non-blank token of a statement. In PRINT #f the #
        // therefore falls to the last branch and is not a directive, while after a colon #lang
        // would be.
        const bool first = extra != statementBegun;
        extra = statementBegun;
        if (c == u'\'') {
            mode = LineComment;
        } else if (c == u'/' && scan.peek(1) == u'\'') {
            scan.advance(2);
            mode = BlockComment;
            openedAt = start;
        } else if (c == u'"') {
            scan.advance();
            mode = String;
            openedAt = start;
        } else if (c == u'#' && first && isAsciiLetter(scan.peek(1))) {
            scan.advance();
            scan.skipWhile(isNameCharacter);
            scan.mark(start, Token::Directive);
        } else if (isDigit(c) || (c == u'.' && isDigit(scan.peek(1)))) {
            skipNumber(scan);
            scan.mark(start, Token::Number);
        } else if (c == u'&' && isRadixDigit(scan.peek(1), scan.peek(2))) {
            const char16_t radix = scan.peek(1);
            scan.advance(2);
            scan.skipWhile([radix](char16_t d) { return isRadixDigit(radix, d); });
            if (isTypeSuffix(scan.peek())) {
                scan.advance();
            }
            scan.mark(start, Token::Number);
        } else if (isAsciiLetter(c) || c == u'_') {
            scan.skipWhile(isNameCharacter);
            if (isTypeSuffix(scan.peek())) {
                scan.advance();
            }
            const std::u16string_view word = scan.from(start);
            // Moving back to the start lets the LineComment pass colour REM along with its text.
            if (isRem(word)) {
                mode = LineComment;
                scan.moveTo(start);
            } else if (scan.colours()) {
                colourName(scan, start, word);
            }
        } else {
            // A new statement begins after a colon.
            extra = c == u':' ? 0 : statementBegun;
            scan.advance();
        }
    }
    // The statement flag is kept only in Normal mode; the other modes return 0 as their extra.
    return withExtra(mode, mode == Normal ? extra : 0);
}

// An unclosed string or line comment does not reach the next line; that line starts from textStart
// instead.
LineState endBasicLine(LineState state) {
    return modeOf(state) == BlockComment ? state : textStart;
}

} // namespace quillon::syntax::detail
