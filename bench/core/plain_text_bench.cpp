/*
 * Times decodePlainText on a 100 MiB byte document, either ASCII only or with some multi-byte
 * UTF-8 lines. It also times encodePlainText back to UTF-8 or Windows-1252, with CR LF or LF line
 * breaks. Each benchmark builds its input before the timing loop, and the encode benchmarks decode
 * the multi-byte document first so they start from text. Throughput is counted in input bytes for
 * decoding and in decoded-text bytes for encoding.
 */
#include "core/text/PlainText.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr std::size_t documentSize = 100 * 1024 * 1024;

// Lines of source-like ASCII text ending in CR LF; every sixth line carries a few multi-byte
// characters when asked.
std::string makeDocument(bool withMultiByteCharacters) {
    const std::string asciiLine = "    mov ax, word ptr [bx+si+0x10]    ; copy the next entry\r\n";
    // The escapes are multi-byte UTF-8 sequences, so the decoder cannot take its all-ASCII path on
    // these lines.
    const std::string accentedLine =
        "    ; Gr\xC3\xBC\xC3\x9F\x65 \xE2\x80\x94 na\xC3\xAFve caf\xC3\xA9 \xE2\x82\xAC 12\r\n";
    std::string document;
    // The extra room covers the last line appended, which can take the document past documentSize.
    document.reserve(documentSize + accentedLine.size());
    for (std::size_t line = 0; document.size() < documentSize; ++line) {
        document += withMultiByteCharacters && line % 6 == 5 ? accentedLine : asciiLine;
    }
    return document;
}

void decodeDocument(benchmark::State& state, bool withMultiByteCharacters) {
    const std::string bytes = makeDocument(withMultiByteCharacters);
    for (auto _ : state) {
        auto decoded = quillon::decodePlainText(bytes);
        // Passing the data pointer keeps the decoded result from being optimised away.
        benchmark::DoNotOptimize(decoded.text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_DecodeAsciiCrLf(benchmark::State& state) {
    decodeDocument(state, false);
}

void BM_DecodeUtf8WithMultiByte(benchmark::State& state) {
    decodeDocument(state, true);
}

void encodeDocument(benchmark::State& state, quillon::TextEncoding encoding,
                    quillon::LineBreak lineBreak = quillon::LineBreak::CrLf) {
    // The source is the decoded multi-byte document, so the Windows-1252 encoder also meets
    // non-ASCII characters.
    const std::string text = quillon::decodePlainText(makeDocument(true)).text;
    for (auto _ : state) {
        auto encoded = quillon::encodePlainText(text, encoding, lineBreak);
        benchmark::DoNotOptimize(encoded.bytes.data());
    }
    // Bytes processed count the decoded text, not the encoded output, so all four encode figures
    // share one base.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_EncodeUtf8(benchmark::State& state) {
    encodeDocument(state, quillon::TextEncoding::Utf8);
}

void BM_EncodeWindows1252(benchmark::State& state) {
    encodeDocument(state, quillon::TextEncoding::Windows1252);
}

void BM_EncodeUtf8WithLineFeeds(benchmark::State& state) {
    encodeDocument(state, quillon::TextEncoding::Utf8, quillon::LineBreak::Lf);
}

void BM_EncodeWindows1252WithLineFeeds(benchmark::State& state) {
    encodeDocument(state, quillon::TextEncoding::Windows1252, quillon::LineBreak::Lf);
}

BENCHMARK(BM_DecodeAsciiCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUtf8WithMultiByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeWindows1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeUtf8WithLineFeeds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeWindows1252WithLineFeeds)->Unit(benchmark::kMillisecond);

} // namespace
