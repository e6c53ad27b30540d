#include "core/syntax/Languages.h"

#include <array>
#include <optional>

// nasm-style and Turbo-style x86 assembler: ";" comments, Turbo's COMMENT blocks, strings in
// three quotes, numbers in their radix forms (0FFh, 0x1F, 1010b, $0FF), mnemonics, registers,
// directives and nasm's %-directives.
namespace quillon::syntax::detail {

namespace {

enum Mode : LineState {
    Normal = 0,       // extra: whether a word of the statement has been seen
    LineComment = 1,  // to the end of the line
    String = 2,       // extra: the quote
    BlockComment = 3, // after COMMENT, up to its delimiter (extra) on a later line
    ClosingLine = 4,  // the rest of the line that closes a block comment
    Delimiter = 5,    // after COMMENT, its delimiter still to come on the line
};
constexpr LineState wordSeen = 1;

bool isAssemblerWordCharacter(char16_t c) {
    return isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'.' || c == u'?' || c == u'@' ||
           c == u'$' || c == u'#' || c == u'~';
}

bool isWordStart(char16_t c) {
    return isAsciiLetter(c) || c == u'_' || c == u'.' || c == u'?' || c == u'@';
}

// The digits after a family's letters, and what may follow them, as in r8d or xmm15.
bool isFamilyMember(std::u16string_view word, std::u16string_view family, int last,
                    std::u16string_view suffixes = u"") {
    if (word.size() <= family.size() || word.size() > family.size() + 3) {
        return false;
    }
    for (std::size_t i = 0; i < family.size(); ++i) {
        if (toAsciiLower(word[i]) != family[i]) {
            return false;
        }
    }
    std::size_t at = family.size();
    int number = 0;
    const std::size_t digitsStart = at;
    while (at < word.size() && isDigit(word[at]) && at - digitsStart < 2) {
        number = number * 10 + (word[at] - u'0');
        ++at;
    }
    if (at == digitsStart || number > last || (word[digitsStart] == u'0' && at - digitsStart > 1)) {
        return false;
    }
    return at == word.size() || (at + 1 == word.size() && suffixes.find(toAsciiLower(word[at])) !=
                                                              std::u16string_view::npos);
}

bool isNumberedRegister(std::u16string_view word) {
    if (isFamilyMember(word, u"r", 15, u"bwdl")) {
        // r0 to r7 are no names of their own.
        return !(word.size() >= 2 && isDigit(word[1]) && (word.size() == 2 || !isDigit(word[2])) &&
                 word[1] < u'8');
    }
    return isFamilyMember(word, u"xmm", 31) || isFamilyMember(word, u"ymm", 31) ||
           isFamilyMember(word, u"zmm", 31) || isFamilyMember(word, u"mm", 7) ||
           isFamilyMember(word, u"st", 7) || isFamilyMember(word, u"cr", 15) ||
           isFamilyMember(word, u"dr", 15) || isFamilyMember(word, u"tr", 7) ||
           isFamilyMember(word, u"k", 7);
}

std::optional<Token> classify(std::u16string_view word) {
    if (assemblerRegisters().contains(word) || isNumberedRegister(word)) {
        return Token::Register;
    }
    if (assemblerMnemonics().contains(word)) {
        return Token::Keyword;
    }
    if (assemblerDirectives().contains(word)) {
        return Token::Directive;
    }
    return std::nullopt;
}

bool isCommentDirective(std::u16string_view word) {
    constexpr std::u16string_view comment = u"comment";
    if (word.size() != comment.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (toAsciiLower(word[i]) != comment[i]) {
            return false;
        }
    }
    return true;
}

// Moves past the string's closing quote, or to the end of the text; true when it closed.
// Only nasm's backquoted strings know escapes.
bool finishString(Scanner& scan, char16_t quote) {
    while (!scan.atEnd()) {
        const char16_t c = scan.peek();
        if (quote == u'`' && c == u'\\') {
            scan.advance(2);
        } else {
            scan.advance();
            if (c == quote) {
                return true;
            }
        }
    }
    return false;
}

// At COMMENT's delimiter: everything up to the line holding the next one is a comment.
void startBlockComment(Scanner& scan, LineState& mode, LineState& extra) {
    const std::size_t start = scan.position();
    const char16_t delimiter = scan.peek();
    scan.advance();
    scan.skipWhile([delimiter](char16_t d) { return d != delimiter; });
    mode = scan.atEnd() ? BlockComment : ClosingLine;
    extra = mode == BlockComment ? delimiter : 0;
    scan.toEnd();
    scan.mark(start, Token::Comment);
}

} // namespace

LineState colourAssembler(std::u16string_view text, LineState state, std::vector<Span>* spans) {
    Scanner scan(text, spans);
    LineState mode = modeOf(state);
    LineState extra = extraOf(state);
    while (!scan.atEnd()) {
        const std::size_t start = scan.position();
        if (mode == LineComment || mode == ClosingLine) {
            scan.toEnd();
            scan.mark(start, Token::Comment);
            break;
        }
        if (mode == Delimiter) {
            scan.skipWhile(isBlank);
            if (!scan.atEnd()) {
                startBlockComment(scan, mode, extra);
            }
            break;
        }
        if (mode == BlockComment) {
            const auto delimiter = char16_t(extra);
            scan.skipWhile([delimiter](char16_t c) { return c != delimiter; });
            if (!scan.atEnd()) {
                mode = ClosingLine;
                extra = 0;
                scan.toEnd();
            }
            scan.mark(start, Token::Comment);
            break;
        }
        if (mode == String) {
            const bool closed = finishString(scan, char16_t(extra));
            scan.mark(start, Token::String);
            if (!closed) {
                break;
            }
            mode = Normal;
            extra = wordSeen;
            continue;
        }

        const char16_t c = scan.peek();
        if (c == u';') {
            scan.toEnd();
            scan.mark(start, Token::Comment);
            mode = LineComment;
            extra = 0;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            scan.advance();
            mode = String;
            extra = c;
            if (finishString(scan, c)) {
                mode = Normal;
                extra = wordSeen;
            }
            scan.mark(start, Token::String);
        } else if (isDigit(c) || (c == u'$' && isDigit(scan.peek(1)))) {
            scan.advance();
            scan.skipWhile(isAssemblerWordCharacter);
            scan.mark(start, Token::Number);
            extra = wordSeen;
        } else if (c == u'%' && isAsciiLetter(scan.peek(1))) {
            scan.advance();
            scan.skipWhile(isAssemblerWordCharacter);
            scan.mark(start, Token::Directive);
            extra = wordSeen;
        } else if (isWordStart(c)) {
            scan.skipWhile(isAssemblerWordCharacter);
            const std::u16string_view word = scan.from(start);
            const bool first = extra != wordSeen;
            extra = wordSeen;
            if (first && isCommentDirective(word)) {
                // COMMENT d … d: everything up to the line holding the next d is a comment.
                scan.mark(start, Token::Directive);
                scan.skipWhile(isBlank);
                mode = Delimiter;
                extra = 0;
                if (!scan.atEnd()) {
                    startBlockComment(scan, mode, extra);
                }
            } else if (scan.colours()) {
                if (const std::optional<Token> token = classify(word)) {
                    scan.mark(start, *token);
                }
            }
        } else {
            scan.advance();
        }
    }
    return withExtra(mode, extra);
}

LineState endAssemblerLine(LineState state) {
    return modeOf(state) == BlockComment ? state : textStart;
}

} // namespace quillon::syntax::detail
