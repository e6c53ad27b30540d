// How fast the scanners colour text and, for the text the editor does not show, find the state
// at its end; assembler lines as a program has them, and C.
#include "core/syntax/Colouring.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using quillon::syntax::Language;
using quillon::syntax::LineState;
using quillon::syntax::Span;

// The eight sample lines are repeated whole until about 1 MiB of text is reached.
std::vector<std::u16string> assemblerLines() {
    const char16_t* const lines[] = {
        u"label_17:",
        u"        mov     ax, bx      ; line 18",
        u"        add     si, 0FFh        ; line 19",
        u"        call    label_3       ; line 20",
        u"        jnz     label_17     ; line 21",
        u"; ---- comment block, line 22 ----",
        u"msg     db      'Hello, world', 13, 10, '$'",
        u"        push    dx         ; line 24",
    };
    std::vector<std::u16string> text;
    // The size counts UTF-16 units plus two per line, as if each line ended in CR LF. The check
    // runs only after a whole pass of the sample, so the text can pass 1 << 20 by up to one pass.
    for (std::size_t size = 0; size < (1u << 20);) {
        for (const char16_t* line : lines) {
            text.emplace_back(line);
            size += text.back().size() + 2;
        }
    }
    return text;
}

std::vector<std::u16string> cLines() {
    // The block comment opens on one line and closes on the next, so the state at a line's end has
    // to carry over to the following line.
    const char16_t* const lines[] = {
        u"/* A comment over",
        u"   two lines. */",
        u"static int count(const char *s, int c) {",
        u"    int n = 0; // how many",
        u"    for (; *s != '\\0'; ++s) {",
        u"        n += *s == c ? 1 : 0x0;",
        u"    }",
        u"    return printf(\"%d\\n\", n);",
        u"}",
    };
    std::vector<std::u16string> text;
    for (std::size_t size = 0; size < (1u << 20);) {
        for (const char16_t* line : lines) {
            text.emplace_back(line);
            size += text.back().size() + 2;
        }
    }
    return text;
}

void colour(benchmark::State& state, Language language, const std::vector<std::u16string>& text,
            bool spans) {
    std::vector<Span> found;
    std::size_t characters = 0;
    // Throughput counts one break character per line, not the two used when building the text.
    for (const std::u16string& line : text) {
        characters += line.size() + 1;
    }
    for (auto _ : state) {
        // Each pass starts from textStart, and the state threads through the lines. colourText's
        // result goes through endLine to become the next line's starting state, which carries the
        // open comment across lines.
        LineState lineState = quillon::syntax::textStart;
        for (const std::u16string& line : text) {
            // Clearing per line keeps only the current line's spans. When spans is false, nullptr
            // is passed, so only the end state is computed, as for text the editor does not show.
            found.clear();
            lineState = quillon::syntax::endLine(
                language,
                quillon::syntax::colourText(language, line, lineState, spans ? &found : nullptr));
        }
        benchmark::DoNotOptimize(lineState);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * characters));
}

void BM_ColourAssembler(benchmark::State& state) {
    // The static local builds the lines once, however many times the benchmark runs.
    static const auto text = assemblerLines();
    colour(state, Language::Assembler, text, true);
}
BENCHMARK(BM_ColourAssembler);

void BM_StateOfAssembler(benchmark::State& state) {
    static const auto text = assemblerLines();
    colour(state, Language::Assembler, text, false);
}
BENCHMARK(BM_StateOfAssembler);

void BM_ColourC(benchmark::State& state) {
    static const auto text = cLines();
    colour(state, Language::C, text, true);
}
BENCHMARK(BM_ColourC);

void BM_StateOfC(benchmark::State& state) {
    static const auto text = cLines();
    colour(state, Language::C, text, false);
}
BENCHMARK(BM_StateOfC);

} // namespace
