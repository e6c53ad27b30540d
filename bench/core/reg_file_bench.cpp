// The settings store's .reg text with 100,000 values: parsing it, writing it with one value
// changed, and the reads of a start-up over it (one parse for the whole handler).
#include "core/settings/RegFile.h"
#include "core/settings/RegFileRegistry.h"
#include "core/settings/Settings.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int valueCount = 100000;
constexpr const char* settingsPath = "Software\\marrowkit\\quillon\\Settings";

// The program's key holding its real values among many others of every form, as a store that
// another tool wrote into would.
std::string largeStore() {
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\";
    text += settingsPath;
    text += "]\n\"tasm\"=\"/usr/bin/tasm\"\n\"Font\"=\"Arial\"\n";
    for (int i = 0; i < valueCount; ++i) {
        const std::string name = "\"value number " + std::to_string(i) + "\"=";
        if (i % 3 == 0) {
            text += name + "\"a string of some length for value " + std::to_string(i) + "\"\n";
        } else if (i % 3 == 1) {
            text += name + "dword:0000" + std::to_string(1000 + i % 9000) + "\n";
        } else {
            text += name + "hex(7):41,00,42,00,43,00,00,00,\\\n  00,00\n";
        }
    }
    return text;
}

class MemoryStorage final : public quillon::RegStorage {
public:
    explicit MemoryStorage(std::string text) : text_(std::move(text)) {}
    std::optional<std::string> load() override { return text_; }
    bool update(const Change& change) override {
        if (auto next = change(text_)) {
            text_ = std::move(*next);
        }
        return true;
    }

private:
    std::string text_;
};

void BM_ParseStoreOf100000Values(benchmark::State& state) {
    const std::string text = largeStore();
    for (auto _ : state) {
        auto file = quillon::RegFile::parse(text);
        if (!file) {
            state.SkipWithError("the store does not parse");
        }
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// What a handler's write does: one value changed, the whole text written.
void BM_WriteStoreOf100000Values(benchmark::State& state) {
    auto file = quillon::RegFile::parse(largeStore());
    bool arial = false;
    for (auto _ : state) {
        arial = !arial;
        file->setValue(settingsPath, "Font",
                       quillon::RegistryValue::text(arial ? "Arial" : "Sans"));
        auto text = file->serialize();
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_ReadAtStartFromStoreOf100000Values(benchmark::State& state) {
    MemoryStorage storage(largeStore());
    for (auto _ : state) {
        quillon::RegFileRegistry registry(storage);
        quillon::Settings settings;
        quillon::readSettingsAtStart(registry, settings);
        if (settings.Font != "Arial") {
            state.SkipWithError("the font was not read");
        }
        benchmark::DoNotOptimize(settings);
    }
}

} // namespace

BENCHMARK(BM_ParseStoreOf100000Values)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteStoreOf100000Values)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAtStartFromStoreOf100000Values)->Unit(benchmark::kMillisecond);
