// Throughput of the RTF reader and writer on a ~20 MB formatted document.
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

#include "bench/core/FormattedRtf.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <string>

namespace {

const std::string& benchRtf() {
    static const std::string rtf = quillon::bench::makeFormattedRtf(20 * 1024 * 1024);
    return rtf;
}

void BM_ReadRtf(benchmark::State& state) {
    const std::string& rtf = benchRtf();
    for (auto _ : state) {
        std::optional<quillon::RichDocument> document = quillon::readRtf(rtf);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

void BM_WriteRtf(benchmark::State& state) {
    const quillon::RichDocument document = quillon::readRtf(benchRtf()).value();
    std::size_t written = 0;
    for (auto _ : state) {
        std::string rtf = quillon::writeRtf(document);
        written = rtf.size();
        benchmark::DoNotOptimize(rtf);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(written));
    state.counters["output_MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);

} // namespace
