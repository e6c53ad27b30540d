/*
 * Tests the line-by-line syntax colourer for assembler, Pascal, BASIC, C and HTML. colourText
 * colours one stretch of text from an incoming LineState, appends Spans when given a vector, and
 * returns the state after the text; endLine turns that into the state the next line starts from.
 * The helpers turn spans into one optional token per character and merge neighbours of one kind
 * into runs, so each expectation reads as the coloured text. Beyond the per-language cases, tests
 * check that a line coloured in parts matches the whole line, that a scan without spans ends in
 * the same state, and that Language::None colours nothing.
 */
#include "core/syntax/Colouring.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using quillon::syntax::colourText;
using quillon::syntax::endLine;
using quillon::syntax::Language;
using quillon::syntax::LineState;
using quillon::syntax::Span;
using quillon::syntax::textStart;
using quillon::syntax::Token;

// A run of characters of one token kind, the text as ASCII for readable failures.
struct Run {
    std::string text;
    Token token;
    // Defaulted equality lets EXPECT_EQ compare whole vectors of runs and print them through the
    // operator below.
    bool operator==(const Run&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Run& run) {
    // Indexed by the token's integer value, so these names must follow Token's enumerator order.
    static const char* const names[] = {"Keyword", "Register", "Directive", "Comment",
                                        "String",  "Number",   "Tag",       "Attribute"};
    return out << '{' << run.text << ", " << names[int(run.token)] << '}';
}

std::string narrow(std::u16string_view text) {
    std::string ascii;
    for (const char16_t c : text) {
        // Anything outside ASCII prints as '?'; it affects only failure messages.
        ascii += c < 0x80 ? char(c) : '?';
    }
    return ascii;
}

// The token kind of each character of a line, from its spans.
std::vector<std::optional<Token>> tokensOf(std::size_t length, const std::vector<Span>& spans) {
    // Characters no span covers stay empty; a later span overwrites an earlier one where they
    // overlap, and any part of a span past the line's length is dropped, so a span at 2 of length
    // 3 on a 4-character line marks only 2 and 3.
    std::vector<std::optional<Token>> tokens(length);
    for (const Span& span : spans) {
        for (std::uint32_t i = span.start; i < span.start + span.length && i < length; ++i) {
            tokens[i] = span.token;
        }
    }
    return tokens;
}

// The coloured runs of each line in turn, lines coloured one after the other as in an editor;
// neighbouring characters of one kind make one run.
std::vector<Run> colourLines(Language language, const std::vector<std::u16string>& lines) {
    std::vector<Run> runs;
    // The first line starts from textStart and each later line from endLine applied to the state
    // its predecessor returned, as an editor colours successive lines.
    LineState state = textStart;
    for (const std::u16string& line : lines) {
        std::vector<Span> spans;
        state = endLine(language, colourText(language, line, state, &spans));
        const auto tokens = tokensOf(line.size(), spans);
        for (std::size_t i = 0; i < line.size();) {
            std::size_t end = i + 1;
            // A run ends where the token changes, including between coloured and uncoloured
            // characters; two spans of one kind that touch merge, which is why the HTML case
            // expects "</script><b>" as a single Tag run.
            while (end < line.size() && tokens[end] == tokens[i]) {
                ++end;
            }
            // Uncoloured stretches are dropped, so expectations list only the coloured runs, in
            // order.
            if (tokens[i]) {
                runs.push_back({narrow(std::u16string_view(line).substr(i, end - i)), *tokens[i]});
            }
            i = end;
        }
    }
    return runs;
}

struct Case {
    const char* what;
    std::vector<std::u16string> lines;
    std::vector<Run> runs;
};

// Each case starts afresh from textStart, so no state leaks from one case into the next.
void expectColours(Language language, const std::vector<Case>& cases) {
    for (const Case& example : cases) {
        EXPECT_EQ(colourLines(language, example.lines), example.runs) << example.what;
    }
}

// Short names so the expected runs below stay readable.
constexpr auto Keyword = Token::Keyword;
constexpr auto Register = Token::Register;
constexpr auto Directive = Token::Directive;
constexpr auto Comment = Token::Comment;
constexpr auto String = Token::String;
constexpr auto Number = Token::Number;
constexpr auto Tag = Token::Tag;
constexpr auto Attribute = Token::Attribute;

// In the COMMENT block the first non-blank character after COMMENT, here '*', is the delimiter:
// Comment runs over lines to the end of the line holding the next '*', so "ends * here" is all
// Comment and "inc cx" after it is code again. Register names are matched by number, so r8d and
// xmm15 count while r7 and xmm32 do not.
TEST(SyntaxColouring, Assembler) {
    expectColours(
        Language::Assembler,
        {
            {"an instruction with a comment",
             {u"        mov     ax, 0FFh      ; line 1"},
             {{"mov", Keyword}, {"ax", Register}, {"0FFh", Number}, {"; line 1", Comment}}},
            {"a label, any case", {u"label_1: PUSH Bx"}, {{"PUSH", Keyword}, {"Bx", Register}}},
            {"data in strings and numbers",
             {u"msg db 'Hello, world', 13, 10, \"$\", `a\\`b`"},
             {{"db", Directive},
              {"'Hello, world'", String},
              {"13", Number},
              {"10", Number},
              {"\"$\"", String},
              {"`a\\`b`", String}}},
            {"nasm directives",
             {u"section .text", u"global _start", u"%define LIMIT 0x10"},
             {{"section", Directive},
              {"global", Directive},
              {"%define", Directive},
              {"0x10", Number}}},
            {"Turbo-style directives and memory operands",
             {u".MODEL small", u".386", u"mov eax, dword ptr [ebx+4]"},
             {{".MODEL", Directive},
              {"small", Directive},
              {".386", Directive},
              {"mov", Keyword},
              {"eax", Register},
              {"dword", Directive},
              {"ptr", Directive},
              {"ebx", Register},
              {"4", Number}}},
            {"numbered registers, and names that only look like them",
             {u"vaddps ymm1, ymm2, xmm15", u"mov r8d, r15", u"mov r7, xmm32"},
             {{"vaddps", Keyword},
              {"ymm1", Register},
              {"ymm2", Register},
              {"xmm15", Register},
              {"mov", Keyword},
              {"r8d", Register},
              {"r15", Register},
              {"mov", Keyword}}},
            {"a COMMENT block over lines, to the line of its delimiter",
             {u"COMMENT * starts here", u"  mov ax, bx", u"ends * here", u"inc cx"},
             {{"COMMENT", Directive},
              {"* starts here", Comment},
              {"  mov ax, bx", Comment},
              {"ends * here", Comment},
              {"inc", Keyword},
              {"cx", Register}}},
            {"COMMENT closed on its own line, and comment as a later word",
             {u"comment ~ one line ~ only", u"mov ax, comment"},
             {{"comment", Directive},
              {"~ one line ~ only", Comment},
              {"mov", Keyword},
              {"ax", Register},
              {"comment", Directive}}},
            {"a string and a comment end with their line",
             {u"db 'open", u"mov ax, 1 ; note", u"int 21h"},
             {{"db", Directive},
              {"'open", String},
              {"mov", Keyword},
              {"ax", Register},
              {"1", Number},
              {"; note", Comment},
              {"int", Keyword},
              {"21h", Number}}},
        });
}

// Pascal words match in any case, a doubled quote stays inside its string, "{$I-}" is a directive
// rather than a brace comment, and "1..9" yields two numbers rather than a real "1.". Both comment
// forms carry over lines until closed, while a string or "//" comment ends with its line.
TEST(SyntaxColouring, Pascal) {
    expectColours(
        Language::Pascal,
        {
            {"keywords in any case, strings with doubled quotes",
             {u"PROGRAM Hello;", u"begin WriteLn('It''s'); End."},
             {{"PROGRAM", Keyword}, {"begin", Keyword}, {"'It''s'", String}, {"End", Keyword}}},
            {"a brace comment over lines, numbers in four radixes",
             {u"{ a comment", u"  still } x := $FF + %101 + &17 + 1.5e3;"},
             {{"{ a comment", Comment},
              {"  still }", Comment},
              {"$FF", Number},
              {"%101", Number},
              {"&17", Number},
              {"1.5e3", Number}}},
            {"(* *) over lines, a directive, a line comment",
             {u"(* one", u"two *) {$I-} // done", u"x := 1;"},
             {{"(* one", Comment},
              {"two *)", Comment},
              {"{$I-}", Directive},
              {"// done", Comment},
              {"1", Number}}},
            {"character codes, a range",
             {u"s := #13#10; a: array[1..9] of integer;"},
             {{"#13#10", String},
              {"array", Keyword},
              {"1", Number},
              {"9", Number},
              {"of", Keyword},
              {"integer", Keyword}}},
            {"a string and a // comment end with their line",
             {u"s := 'open", u"// c", u"end"},
             {{"'open", String}, {"// c", Comment}, {"end", Keyword}}},
        });
}

// REM starts a comment in any case, even after a colon; the "$" suffix belongs to the keyword in
// "LEFT$"; a number keeps its sign-carrying exponent and "#" suffix; and in "PRINT#1" the "#" is
// left uncoloured between a keyword and a number.
TEST(SyntaxColouring, Basic) {
    expectColours(Language::Basic,
                  {
                      {"line numbers, statements after colons",
                       {u"10 PRINT \"Hello\": GOTO 10"},
                       {{"10", Number},
                        {"PRINT", Keyword},
                        {"\"Hello\"", String},
                        {"GOTO", Keyword},
                        {"10", Number}}},
                      {"REM and ' comments",
                       {u"REM says \"hi\"", u"x = 1 ' note", u"INPUT n: rem tail"},
                       {{"REM says \"hi\"", Comment},
                        {"1", Number},
                        {"' note", Comment},
                        {"INPUT", Keyword},
                        {"rem tail", Comment}}},
                      {"type suffixes and radix numbers",
                       {u"a$ = LEFT$(b$, 3): n% = &HFF + &O17 + &B101 + 2.5E+3#", u"PRINT#1, a$"},
                       {{"LEFT$", Keyword},
                        {"3", Number},
                        {"&HFF", Number},
                        {"&O17", Number},
                        {"&B101", Number},
                        {"2.5E+3#", Number},
                        {"PRINT", Keyword},
                        {"1", Number}}},
                      {"a /' '/ comment over lines, a directive",
                       {u"/' one", u"two '/ CLS", u"#include \"x.bi\""},
                       {{"/' one", Comment},
                        {"two '/", Comment},
                        {"CLS", Keyword},
                        {"#include", Directive},
                        {"\"x.bi\"", String}}},
                  });
}

// A trailing backslash carries a "//" comment and a string into the next line, but the
// continuation of "#define" is plain code, so only its "1" is coloured. "1'000" is one number
// rather than a character literal, "<stdio.h>" is a String only after #include, and words match
// case-sensitively, so only lowercase "int" is a keyword.
TEST(SyntaxColouring, C) {
    expectColours(
        Language::C,
        {
            {"an include and a function",
             {u"#include <stdio.h>", u"int main(void) { return 0; }"},
             {{"#include", Directive},
              {"<stdio.h>", String},
              {"int", Keyword},
              {"void", Keyword},
              {"return", Keyword},
              {"0", Number}}},
            {"a block comment over lines, numbers, a line comment",
             {u"/* one", u"two */ x = 0x1F + 1.5e-3f + 1'000; // c"},
             {{"/* one", Comment},
              {"two */", Comment},
              {"0x1F", Number},
              {"1.5e-3f", Number},
              {"1'000", Number},
              {"// c", Comment}}},
            {"escapes in strings and characters",
             {u"char *s = \"a\\\"b\", c = '\\'';"},
             {{"char", Keyword}, {"\"a\\\"b\"", String}, {"'\\''", String}}},
            {"a backslash continues a comment and a string, nothing else",
             {u"// one \\", u"two", u"\"s \\", u"t\" int", u"#define X(a) \\", u"  ((a) + 1)"},
             {{"// one \\", Comment},
              {"two", Comment},
              {"\"s \\", String},
              {"t\"", String},
              {"int", Keyword},
              {"#define", Directive},
              {"1", Number}}},
            {"a string ends with its line; < is no header outside #include",
             {u"\"open", u"  #  if a < b && c > d"},
             {{"\"open", String}, {"#  if", Directive}}},
            {"# is a directive only first on its line; names are case-sensitive",
             {u"x # y; Int INT int"},
             {{"int", Keyword}}},
        });
}

// Unquoted attribute values colour as String, a tag's closing ">" is its own Tag run while an end
// tag is one run, text and entities stay uncoloured, and script text stays uncoloured up to
// "</script>". Empty values leave nothing coloured between "=" and the next attribute, "<!" and
// "<?" declarations are Directives, and a "<" followed by a blank starts no tag.
TEST(SyntaxColouring, Html) {
    expectColours(Language::Html,
                  {
                      {"a declaration, tags, attributes and values",
                       {u"<!DOCTYPE html>", u"<p class=\"x\" id=main>Hi &amp; bye</p>"},
                       {{"<!DOCTYPE html>", Directive},
                        {"<p", Tag},
                        {"class", Attribute},
                        {"\"x\"", String},
                        {"id", Attribute},
                        {"main", String},
                        {">", Tag},
                        {"</p>", Tag}}},
                      {"a tag over lines, a value over lines",
                       {u"<a", u"  HREF='y' title=\"one", u"two\">link</a>"},
                       {{"<a", Tag},
                        {"HREF", Attribute},
                        {"'y'", String},
                        {"title", Attribute},
                        {"\"one", String},
                        {"two\"", String},
                        {">", Tag},
                        {"</a>", Tag}}},
                      {"a comment over lines",
                       {u"<!-- one <p>", u"two --> <br/>"},
                       {{"<!-- one <p>", Comment}, {"two -->", Comment}, {"<br/>", Tag}}},
                      {"script text holds no tags",
                       {u"<SCRIPT>if (a<b) x=\"<p>\";", u"</script><b>"},
                       {{"<SCRIPT>", Tag}, {"</script><b>", Tag}}},
                      {"attributes left empty, as the composer's snippets leave them",
                       {u"<body bgcolor= link=\"\" alink= >", u"<p align=>"},
                       {{"<body", Tag},
                        {"bgcolor", Attribute},
                        {"link", Attribute},
                        {"\"\"", String},
                        {"alink", Attribute},
                        {">", Tag},
                        {"<p", Tag},
                        {"align", Attribute},
                        {">", Tag}}},
                      {"an XML declaration; a lone < is text",
                       {u"<?xml version=\"1.0\"?>", u"a < b"},
                       {{"<?xml version=\"1.0\"?>", Directive}}},
                  });
}

// Every state goes on from one part of a line to the next as if the line were whole: the
// editor holds a long line in parts, cut after a blank where it can.
TEST(SyntaxColouring, ALineInPartsIsColouredAsAWhole) {
    // Each line is chosen so that some blank falls inside a string, comment or tag: cutting the
    // first assembler line after "'a " leaves the middle state inside the string, so "b c'" must
    // still colour as String.
    const std::vector<std::pair<Language, std::u16string>> lines = {
        {Language::Assembler, u"  mov ax, 'a b c' ; a comment with words COMMENT * x"},
        {Language::Assembler, u"COMMENT * a block comment starts"},
        {Language::Pascal, u"x := 'a b' { a comment } + $FF; (* another one *) // the rest"},
        {Language::Basic, u"10 PRINT \"a b\": REM a comment \"with\" words"},
        {Language::C, u"int x = 1; /* a comment */ char *s = \"a b c\"; // rest of it"},
        {Language::C, u"#include <a b.h> /* open comment"},
        {Language::Html, u"<p class = \"a b\" id=x> text <!-- a comment --> <b> x </b>"},
        {Language::Html, u"<script type=x> a < b </script> <i title='a b'>"},
    };
    for (const auto& [language, line] : lines) {
        std::vector<Span> whole;
        const LineState wholeEnd = colourText(language, line, textStart, &whole);
        // Both parts are always non-empty, since cut runs from 1 to one before the end.
        for (std::size_t cut = 1; cut < line.size(); ++cut) {
            // Only cuts just after a blank are tried, the places where the editor splits a line.
            if (line[cut - 1] != u' ') {
                continue;
            }
            std::vector<Span> first;
            std::vector<Span> second;
            const std::u16string_view view(line);
            // The second part starts from the state the first part ends in, and its spans are
            // shifted by cut so they index the whole line.
            const LineState middle = colourText(language, view.substr(0, cut), textStart, &first);
            const LineState end = colourText(language, view.substr(cut), middle, &second);
            for (Span& span : second) {
                span.start += std::uint32_t(cut);
            }
            first.insert(first.end(), second.begin(), second.end());
            // Tokens per character are compared rather than span lists, since a span crossing the
            // cut arrives as two pieces.
            EXPECT_EQ(tokensOf(line.size(), first), tokensOf(line.size(), whole))
                << narrow(line) << " cut at " << cut;
            // Only what carries into the next line must match, so the states are compared after
            // endLine.
            EXPECT_EQ(endLine(language, end), endLine(language, wholeEnd))
                << narrow(line) << " cut at " << cut;
        }
    }
}

// A scan for the state alone, as the editor makes over text it does not show, ends where a
// colouring scan does.
TEST(SyntaxColouring, AScanForTheStateEndsAsAColouringOne) {
    // Each text leaves lines inside open constructs, such as the assembler COMMENT block delimited
    // by "%", the C string and comment continued by backslashes, and the HTML attribute value,
    // script and comment, so the state scan is checked where it carries the most.
    const std::vector<std::pair<Language, std::vector<std::u16string>>> texts = {
        {Language::Assembler, {u"comment % x", u"mov", u"% y", u"db 'a"}},
        {Language::Pascal, {u"{ a", u"b } (* c", u"*) 'x"}},
        {Language::Basic, {u"/' a", u"'/ REM x"}},
        {Language::C, {u"/* a", u"*/ \"b \\", u"c\" // d \\"}},
        {Language::Html, {u"<a href=\"x", u"y\"><script>", u"a<b</script><!-- c"}},
    };
    for (const auto& [language, lines] : texts) {
        LineState coloured = textStart;
        LineState scanned = textStart;
        for (const std::u16string& line : lines) {
            std::vector<Span> spans;
            coloured = colourText(language, line, coloured, &spans);
            scanned = colourText(language, line, scanned, nullptr);
            // Raw states are compared before endLine, then both are passed through it before the
            // next line.
            EXPECT_EQ(scanned, coloured) << narrow(line);
            coloured = endLine(language, coloured);
            scanned = endLine(language, scanned);
        }
    }
}

TEST(SyntaxColouring, NoLanguageColoursNothing) {
    std::vector<Span> spans;
    // With no language the incoming state comes back unchanged and no span is added.
    EXPECT_EQ(colourText(Language::None, u"mov ax, 1 ; int x = 0; <p>", textStart, &spans),
              textStart);
    EXPECT_TRUE(spans.empty());
}

} // namespace
