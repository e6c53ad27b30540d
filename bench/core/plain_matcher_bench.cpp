#include "core/search/PlainMatcher.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using quillon::search::PlainMatcher;
using quillon::search::PlainQuery;
using quillon::search::TextRange;

constexpr std::size_t textUnits = 8 * 1024 * 1024;

// Prose in lines of varied length, as a search goes through a document block by block.
const std::u16string& prose() {
    static const std::u16string text = [] {
        const std::u16string words =
            u"The quick brown fox jumps over the lazy dog, again and again, ";
        std::u16string made;
        made.reserve(textUnits + words.size());
        for (std::size_t line = 0; made.size() < textUnits; ++line) {
            made += words.substr(0, 8 + line * 7 % words.size());
            made += u'\u2028';
        }
        return made;
    }();
    return text;
}

// The one match is at the far end: the scan goes through the whole text.
void BM_FindAtTheFarEnd(benchmark::State& state) {
    const bool matchCase = state.range(0) != 0;
    const bool wholeWords = state.range(1) != 0;
    const std::u16string text = prose() + u"Needle";
    const PlainMatcher matcher(PlainQuery{u"needle", matchCase, wholeWords});
    for (auto _ : state) {
        benchmark::DoNotOptimize(matcher.find(text));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_FindAtTheFarEnd)
    ->ArgNames({"case", "words"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

// A frequent word: each match is found and counted.
void BM_CountAFrequentWord(benchmark::State& state) {
    const PlainMatcher matcher(PlainQuery{u"the", false, state.range(0) != 0});
    for (auto _ : state) {
        std::size_t count = 0;
        matcher.forEach(prose(), 0, [&](const TextRange&) { return ++count != 0; });
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * prose().size() * 2));
}
BENCHMARK(BM_CountAFrequentWord)->ArgName("words")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
