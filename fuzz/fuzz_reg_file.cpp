#include "core/settings/RegFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A store that parses is written back byte for byte; one with a value changed, a value added and
// a key added reads back as what was set, every other value as it was.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto file = quillon::RegFile::parse(text);
    if (!file) {
        return 0;
    }
    if (file->serialize() != text) {
        __builtin_trap();
    }
    auto changed = *file;
    if (!changed.keys().empty()) {
        const std::string path = changed.keys().back().path;
        if (!changed.keys().back().values.empty()) {
            const std::string name = changed.keys().back().values.front().name;
            changed.setValue(path, name, quillon::RegistryValue::number(7));
        }
        changed.setValue(path, "added", quillon::RegistryValue::text("a\\\"b"));
    }
    changed.setValue("Fuzz\\Added", "", quillon::RegistryValue::raw(3, {1, 2}));
    const auto again = quillon::RegFile::parse(changed.serialize());
    if (!again || *again != changed) {
        __builtin_trap();
    }
    return 0;
}
