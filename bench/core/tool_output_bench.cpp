#include "core/build/ToolMessage.h"
#include "core/build/ToolOutput.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr std::size_t outputSize = 16 * 1024 * 1024;
// What the editor reads from a tool's pipe at once.
constexpr std::size_t pieceSize = 64 * 1024;

// A flood of compiler messages, every third one a note without a place.
std::string makeOutput() {
    const std::string message =
        "/home/ana/work/project/src/PROG.asm:1234: error: parser: instruction expected\n";
    const std::string note = "      mov eax, [ebx+ecx*4+0x10]  ; in macro `copy' expanded here\n";
    std::string output;
    output.reserve(outputSize + message.size());
    for (std::size_t line = 0; output.size() < outputSize; ++line) {
        output += line % 3 == 2 ? note : message;
    }
    return output;
}

// Splitting into lines, decoding, and reading each line's place, as the output window does.
void BM_ToolOutputLinesAndMessages(benchmark::State& state) {
    const std::string output = makeOutput();
    for (auto _ : state) {
        quillon::ToolOutputLines lines;
        std::size_t messages = 0;
        for (std::size_t at = 0; at < output.size(); at += pieceSize) {
            for (const std::string& line :
                 lines.feed(std::string_view(output).substr(at, pieceSize))) {
                messages += quillon::parseToolMessage(line).has_value() ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}

// One line of 16 MB without a line break: everything past the cut is only counted.
void BM_ToolOutputOneHugeLine(benchmark::State& state) {
    const std::string output(outputSize, 'x');
    for (auto _ : state) {
        quillon::ToolOutputLines lines;
        for (std::size_t at = 0; at < output.size(); at += pieceSize) {
            benchmark::DoNotOptimize(lines.feed(std::string_view(output).substr(at, pieceSize)));
        }
        benchmark::DoNotOptimize(lines.finish());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}

BENCHMARK(BM_ToolOutputLinesAndMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolOutputOneHugeLine)->Unit(benchmark::kMillisecond);

} // namespace
