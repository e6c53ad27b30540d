// Throughput of the RTF reader and writer on a ~20 MB formatted document: read alone and with
// its bytes kept for a save, written anew, and saved over its bytes unchanged and after an edit.
// QUILLON_BENCH_RTF=FILE also times reading that file (the peers' 10 MiB document, a letter …).
#include "bench/core/FormattedRtf.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfResave.h"
#include "core/rtf/RtfWriter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// The document is built once, on first call, and shared by every benchmark here. Each benchmark
// calls this before its timing loop, so generating the 20 MiB stays out of the timed part.
const std::string& benchRtf() {
    static const std::string rtf = quillon::bench::makeFormattedRtf(20 * 1024 * 1024);
    return rtf;
}

void BM_ReadRtf(benchmark::State& state) {
    const std::string& rtf = benchRtf();
    for (auto _ : state) {
        // The result is discarded each iteration; only the read is timed.
        std::optional<quillon::RichDocument> document = quillon::readRtf(rtf);
        benchmark::DoNotOptimize(document);
    }
    // Each iteration reads the whole input, so bytes processed are the iteration count times the
    // input size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

void BM_ReadRtfFile(benchmark::State& state, const std::string& path) {
    // If the file cannot be opened, the string is empty. A file that readRtf does not accept is
    // skipped with an error before anything is timed.
    std::ifstream file(path, std::ios::binary);
    const std::string rtf{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!quillon::readRtf(rtf)) {
        state.SkipWithError("not RTF");
        return;
    }
    for (auto _ : state) {
        std::optional<quillon::RichDocument> document = quillon::readRtf(rtf);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(rtf.size()));
}
// The benchmark is registered during static initialisation, and only when the variable is set; the
// path is passed to BM_ReadRtfFile as a bound std::string.
[[maybe_unused]] const bool fileBenchmark = [] {
    if (const char* path = std::getenv("QUILLON_BENCH_RTF")) {
        benchmark::RegisterBenchmark("BM_ReadRtfFile", BM_ReadRtfFile, std::string(path))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

void BM_WriteRtf(benchmark::State& state) {
    // The document is read once, outside the loop, so only writing is timed. value() throws if the
    // generated document fails to read.
    const quillon::RichDocument document = quillon::readRtf(benchRtf()).value();
    std::size_t written = 0;
    for (auto _ : state) {
        std::string rtf = quillon::writeRtf(document);
        written = rtf.size();
        benchmark::DoNotOptimize(rtf);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(written));
    // output_MB reports the size of the last output in decimal megabytes.
    state.counters["output_MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);

void BM_ReadRtfKeepingItsBytes(benchmark::State& state) {
    const std::string& rtf = benchRtf();
    for (auto _ : state) {
        // A fresh source each iteration keeps the kept bytes from growing across iterations;
        // building it is part of the timed read.
        quillon::RtfSource source;
        std::optional<quillon::RichDocument> document = quillon::readRtf(rtf, source);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(BM_ReadRtfKeepingItsBytes)->Unit(benchmark::kMillisecond);

// Saved over its bytes: unchanged (range 0), or with a word added to the middle paragraph (1).
void BM_SaveOverItsBytes(benchmark::State& state) {
    quillon::RtfSource source;
    // The source is filled during this read; writeRtf below is given it, together with the header,
    // to write over those bytes.
    const quillon::RichDocument document = quillon::readRtf(benchRtf(), source).value();
    const std::size_t count = document.paragraphs.size();
    const std::size_t middle = count / 2;
    quillon::EditedDocument edited;
    if (state.range(0) == 0) {
        // Unchanged case: all count paragraphs are kept, starting at index 0.
        edited.keep(0, count);
    } else {
        quillon::Paragraph changed = document.paragraphs[middle];
        // The word takes the format of the paragraph's last run, or the default format if the
        // paragraph has no runs.
        changed.append(" typed", changed.runs.empty() ? quillon::SharedCharFormat()
                                                      : changed.runs.back().format);
        quillon::RichDocument one;
        one.paragraphs.push_back(std::move(changed));
        edited.keep(0, middle);
        // The changed paragraph is normalised through a one-paragraph document, and its only
        // paragraph takes the middle's place. With count 1000, middle is 500: paragraphs 0 to 499
        // are kept, one is added, and 501 to 999 are kept.
        edited.add(std::move(quillon::normalized(std::move(one)).paragraphs.front()));
        // This is the number of paragraphs after the middle one; for count 1000, it is 1000 - 500
        // - 1 = 499.
        edited.keep(middle + 1, count - middle - 1);
    }
    std::size_t written = 0;
    for (auto _ : state) {
        std::string rtf = quillon::writeRtf(edited, source, document.header);
        written = rtf.size();
        benchmark::DoNotOptimize(rtf);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(written));
}
BENCHMARK(BM_SaveOverItsBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
