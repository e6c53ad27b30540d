#include "core/syntax/Languages.h"

#include <algorithm>
#include <utility>

// C: /* */ comments over lines, // comments, strings and characters with escapes, a backslash
// at a line's end continuing a comment or a string, the preprocessor's #-lines with <headers>.
namespace quillon::syntax::detail {

namespace {

enum Mode : LineState {
    Normal = 0,
    BlockComment = 1, // /* … */
    LineComment = 2,  // // to the end of the line, or past it after a backslash
    String = 3,       // "…" or '…'; the quote is in the extra bits
    Header = 4,       // <…> after #include
};
// Extra bits of every mode.
constexpr LineState tokenSeen = 1u << 16;   // the line holds more than blanks: # is no directive
constexpr LineState includeLine = 1u << 17; // after #include, <…> is a string
constexpr LineState endsWithBackslash = 1u << 18; // the text ended in a backslash
constexpr LineState quoteMask = 0xffff;

const WordTable& keywords() {
    static const WordTable table(
        // clang-format off
        {
            "auto", "break", "case", "char", "const", "continue", "default", "do", "double",
            "else", "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long",
            "register", "restrict", "return", "short", "signed", "sizeof", "static", "struct",
            "switch", "typedef", "union", "unsigned", "void", "volatile", "while", "_Alignas",
            "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn",
            "_Static_assert", "_Thread_local", "alignas", "alignof", "bool", "constexpr", "false",
            "nullptr", "static_assert", "thread_local", "true", "typeof", "typeof_unqual",
            "_BitInt", "asm",
        },
        // clang-format on
        WordTable::Case::Exact);
    return table;
}

bool isIdentifierStart(char16_t c) {
    return isAsciiLetter(c) || c == u'_';
}

bool isIdentifierCharacter(char16_t c) {
    return isAsciiLetter(c) || isDigit(c) || c == u'_';
}

bool isIncludeWord(std::u16string_view word) {
    return word == u"include" || word == u"include_next" || word == u"import" || word == u"embed";
}

void skipNumber(Scanner& scan) {
    const bool hex = scan.peek() == u'0' && (scan.peek(1) == u'x' || scan.peek(1) == u'X');
    while (!scan.atEnd()) {
        const char16_t c = scan.peek();
        const char16_t lower = toAsciiLower(c);
        const bool exponent = hex ? lower == u'p' : lower == u'e';
        if (exponent && (scan.peek(1) == u'+' || scan.peek(1) == u'-')) {
            scan.advance(2);
        } else if (isIdentifierCharacter(c) || c == u'.' ||
                   (c == u'\'' && isHexDigit(scan.peek(1)))) {
            scan.advance();
        } else {
            break;
        }
    }
}

// Moves past the closing quote or to the end of the text; true when it closed.
bool finishString(Scanner& scan, char16_t quote) {
    while (!scan.atEnd()) {
        const char16_t c = scan.peek();
        scan.advance(c == u'\\' ? 2 : 1);
        if (c == quote) {
            return true;
        }
    }
    return false;
}

} // namespace

LineState colourC(std::u16string_view text, LineState state, std::vector<Span>* spans) {
    Scanner scan(text, spans);
    auto mode = Mode(modeOf(state));
    LineState extra = extraOf(state);
    if (!text.empty()) {
        extra &= ~endsWithBackslash;
    }
    // Where the comment or string just opened began, so that its opening is coloured with it.
    std::size_t openedAt = scan.size();
    while (!scan.atEnd()) {
        const std::size_t start = std::min(std::exchange(openedAt, scan.size()), scan.position());
        if (mode == LineComment) {
            scan.toEnd();
            scan.mark(start, Token::Comment);
            break;
        }
        if (mode == BlockComment) {
            const bool ended = scan.skipPast("*/");
            scan.mark(start, Token::Comment);
            mode = ended ? Normal : mode;
            continue;
        }
        if (mode == Header) {
            const bool closed = scan.skipPast(">");
            scan.mark(start, Token::String);
            mode = closed ? Normal : mode;
            continue;
        }
        if (mode == String) {
            const bool closed = finishString(scan, char16_t(extra & quoteMask));
            scan.mark(start, Token::String);
            if (closed) {
                mode = Normal;
                extra &= ~quoteMask;
            }
            continue;
        }

        const char16_t c = scan.peek();
        if (isBlank(c)) {
            scan.advance();
            continue;
        }
        const bool first = (extra & tokenSeen) == 0;
        extra |= tokenSeen;
        if (c == u'/' && scan.peek(1) == u'*') {
            scan.advance(2);
            mode = BlockComment;
            openedAt = start;
        } else if (c == u'/' && scan.peek(1) == u'/') {
            mode = LineComment;
        } else if (c == u'"' || c == u'\'') {
            scan.advance();
            mode = String;
            openedAt = start;
            extra = (extra & ~quoteMask) | c;
        } else if (c == u'<' && (extra & includeLine) != 0) {
            scan.advance();
            mode = Header;
            openedAt = start;
        } else if (c == u'#' && first) {
            scan.advance();
            scan.skipWhile(isBlank);
            const std::size_t wordStart = scan.position();
            scan.skipWhile(isIdentifierCharacter);
            if (isIncludeWord(scan.from(wordStart))) {
                extra |= includeLine;
            }
            scan.mark(start, Token::Directive);
        } else if (isDigit(c) || (c == u'.' && isDigit(scan.peek(1)))) {
            skipNumber(scan);
            scan.mark(start, Token::Number);
        } else if (isIdentifierStart(c)) {
            scan.skipWhile(isIdentifierCharacter);
            if (scan.colours() && keywords().contains(scan.from(start))) {
                scan.mark(start, Token::Keyword);
            }
        } else {
            scan.advance();
        }
    }
    if (!text.empty() && text.back() == u'\\') {
        extra |= endsWithBackslash;
    }
    return withExtra(mode, extra);
}

LineState endCLine(LineState state) {
    const auto mode = Mode(modeOf(state));
    const LineState extra = extraOf(state);
    if (mode == BlockComment) {
        return BlockComment;
    }
    // A backslash at the end joins the next line to this one.
    if ((extra & endsWithBackslash) != 0 && (mode == LineComment || mode == String)) {
        return withExtra(mode, extra & ~endsWithBackslash);
    }
    return Normal;
}

} // namespace quillon::syntax::detail
