#include "core/syntax/Languages.h"

// HTML: tags and their attributes, values quoted over lines, <!-- --> comments, <!DOCTYPE> and
// <?…?> declarations, and the raw text of <script> and <style>, which holds no tags.
namespace quillon::syntax::detail {

namespace {

enum Mode : LineState {
    Text = 0,
    Comment = 1,     // <!-- … -->
    Tag = 2,         // within a tag, after its name: attributes
    Value = 3,       // a quoted attribute value; the quote is in the extra bits
    Declaration = 4, // <!DOCTYPE …> or <?xml …?>
    RawText = 5,     // the content of a script or style element
    AfterEquals = 6, // after an attribute's =, its value still to come
};
// The raw-text element a tag opens, or the one RawText is in: in the extra bits above the quote.
enum RawElement : LineState { NoRaw = 0, Script = 1, Style = 2 };
constexpr LineState quoteMask = 0xffff;
constexpr int rawShift = 16;

RawElement rawOf(LineState extra) {
    return RawElement(extra >> rawShift);
}

bool isNameCharacter(char16_t c) {
    return isAsciiLetter(c) || isDigit(c) || c == u'-' || c == u':' || c == u'_' || c == u'.';
}

bool isAttributeCharacter(char16_t c) {
    return !isBlank(c) && c != u'>' && c != u'/' && c != u'=' && c != u'"' && c != u'\'' &&
           c != u'<';
}

bool isQuote(char16_t c) {
    return c == u'"' || c == u'\'';
}

bool equalsNoCase(std::u16string_view word, std::u16string_view lower) {
    if (word.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (toAsciiLower(word[i]) != lower[i]) {
            return false;
        }
    }
    return true;
}

RawElement rawElementNamed(std::u16string_view name) {
    if (equalsNoCase(name, u"script")) {
        return Script;
    }
    return equalsNoCase(name, u"style") ? Style : NoRaw;
}

// Moves past the value's closing quote or to the end of the text; true when it closed.
bool finishValue(Scanner& scan, char16_t quote) {
    scan.skipWhile([quote](char16_t c) { return c != quote; });
    if (scan.atEnd()) {
        return false;
    }
    scan.advance();
    return true;
}

} // namespace

LineState colourHtml(std::u16string_view text, LineState state, std::vector<Span>* spans) {
    Scanner scan(text, spans);
    auto mode = Mode(modeOf(state));
    LineState extra = extraOf(state);
    while (!scan.atEnd()) {
        const std::size_t start = scan.position();
        const char16_t c = scan.peek();
        switch (mode) {
        case Text:
            if (c != u'<') {
                scan.skipWhile([](char16_t d) { return d != u'<'; });
            } else if (scan.lookingAt("<!--")) {
                scan.advance(4);
                mode = scan.skipPast("-->") ? Text : Comment;
                scan.mark(start, Token::Comment);
            } else if (scan.peek(1) == u'!' || scan.peek(1) == u'?') {
                scan.advance(2);
                mode = scan.skipPast(">") ? Text : Declaration;
                scan.mark(start, Token::Directive);
            } else if (isAsciiLetter(scan.peek(1)) ||
                       (scan.peek(1) == u'/' && isAsciiLetter(scan.peek(2)))) {
                const bool closing = scan.peek(1) == u'/';
                scan.advance(closing ? 2 : 1);
                const std::size_t nameStart = scan.position();
                scan.skipWhile(isNameCharacter);
                scan.mark(start, Token::Tag);
                mode = Tag;
                const RawElement raw = closing ? NoRaw : rawElementNamed(scan.from(nameStart));
                extra = LineState(raw) << rawShift;
            } else {
                scan.advance();
            }
            break;
        case Comment: {
            const bool ended = scan.skipPast("-->");
            scan.mark(start, Token::Comment);
            mode = ended ? Text : mode;
            break;
        }
        case Declaration: {
            const bool ended = scan.skipPast(">");
            scan.mark(start, Token::Directive);
            mode = ended ? Text : mode;
            break;
        }
        case RawText:
            // Up to the element's end tag, which is then coloured as any tag.
            while (!scan.atEnd() &&
                   !scan.lookingAt(rawOf(extra) == Script ? "</script" : "</style", true)) {
                scan.advance();
            }
            if (!scan.atEnd()) {
                mode = Text;
                extra = 0;
            }
            break;
        case Tag:
            if (isBlank(c)) {
                scan.advance();
            } else if (c == u'>' || (c == u'/' && scan.peek(1) == u'>')) {
                scan.advance(c == u'>' ? 1 : 2);
                scan.mark(start, Token::Tag);
                mode = c == u'>' && rawOf(extra) != NoRaw ? RawText : Text;
                extra = mode == RawText ? extra : 0;
            } else if (c == u'=') {
                scan.advance();
                mode = AfterEquals;
            } else if (c == u'<') {
                mode = Text; // a tag left open; this one begins anew
            } else if (isQuote(c)) {
                scan.advance();
                mode = finishValue(scan, c) ? Tag : Value;
                extra = mode == Value ? (extra & ~quoteMask) | c : extra;
                scan.mark(start, Token::String);
            } else if (isAttributeCharacter(c)) {
                scan.skipWhile(isAttributeCharacter);
                scan.mark(start, Token::Attribute);
            } else {
                scan.advance();
            }
            break;
        case AfterEquals:
            if (isBlank(c)) {
                scan.advance();
            } else if (isQuote(c)) {
                scan.advance();
                mode = finishValue(scan, c) ? Tag : Value;
                extra = mode == Value ? (extra & ~quoteMask) | c : extra;
                scan.mark(start, Token::String);
            } else if (c == u'>' || c == u'<') {
                mode = Tag;
            } else {
                scan.skipWhile([](char16_t d) { return !isBlank(d) && d != u'>' && d != u'='; });
                // In `bgcolor= link=`, a template still to be filled in, link is the next
                // attribute rather than bgcolor's value.
                const bool attribute = scan.peek() == u'=';
                scan.mark(start, attribute ? Token::Attribute : Token::String);
                mode = attribute ? AfterEquals : Tag;
                if (attribute) {
                    scan.advance();
                }
            }
            break;
        case Value: {
            const bool closed = finishValue(scan, char16_t(extra & quoteMask));
            scan.mark(start, Token::String);
            if (closed) {
                mode = Tag;
                extra &= ~quoteMask;
            }
            break;
        }
        }
    }
    return withExtra(mode, extra);
}

LineState endHtmlLine(LineState state) {
    // Everything HTML has goes on over line breaks.
    return state;
}

} // namespace quillon::syntax::detail
