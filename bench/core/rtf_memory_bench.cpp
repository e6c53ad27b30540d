// Peak memory of the RTF reader: the most bytes it holds at once while reading formatted
// documents of 10 MB and of 45 MB (long runs, and short runs as in most letters), and one of
// dense format changes, as a multiple of its size. Every allocation of the process goes through
// the counting operator new below.
#include "core/rtf/RtfReader.h"

#include "bench/core/FormattedRtf.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <optional>
#include <string>

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* countedAllocation(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t live = liveBytes += malloc_usable_size(block);
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return block;
}

void countedRelease(void* block) noexcept {
    if (block != nullptr) {
        liveBytes -= malloc_usable_size(block);
        std::free(block);
    }
}

void measureReading(benchmark::State& state, const std::string& rtf) {
    double multiple = 0;
    for (auto _ : state) {
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        std::optional<quillon::RichDocument> document = quillon::readRtf(rtf);
        benchmark::DoNotOptimize(document);
        multiple = static_cast<double>(peakBytes.load() - before) / static_cast<double>(rtf.size());
    }
    state.counters["peak_per_input_byte"] = multiple;
    state.counters["input_MB"] = static_cast<double>(rtf.size()) / 1e6;
}
void BM_ReadRtfPeakMemory(benchmark::State& state) {
    measureReading(state,
                   quillon::bench::makeFormattedRtf(static_cast<std::size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_ReadRtfPeakMemory)->Arg(10)->Arg(45)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadShortRunsPeakMemory(benchmark::State& state) {
    measureReading(
        state, quillon::bench::makeShortRunsRtf(static_cast<std::size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_ReadShortRunsPeakMemory)
    ->Arg(10)
    ->Arg(45)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ReadDenseRunsPeakMemory(benchmark::State& state) {
    measureReading(state,
                   quillon::bench::makeDenseRunsRtf(static_cast<std::size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_ReadDenseRunsPeakMemory)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

void* operator new(std::size_t size) {
    return countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size);
}
void operator delete(void* block) noexcept {
    countedRelease(block);
}
void operator delete[](void* block) noexcept {
    countedRelease(block);
}
void operator delete(void* block, std::size_t) noexcept {
    countedRelease(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    countedRelease(block);
}
