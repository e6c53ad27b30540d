// Reads arbitrary bytes as RTF and writes what it read: neither may crash, hang, overflow or take
// memory without bound, and what is written must read as RTF again.
//
// With QUILLON_FUZZ_ROUND_TRIP=1 it also asks that the written document reads back to the same
// document. That holds for every well-formed file we know of (the corpus and round-trip tests
// check it) but not yet for every damaged one, so the bounded run of the test command leaves it
// out; run it by hand to find the next such input.
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool roundTripAsked() {
    static const bool asked = [] {
        const char* value = std::getenv("QUILLON_FUZZ_ROUND_TRIP");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return asked;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<quillon::RichDocument> document = quillon::readRtf(input);
    if (!document) {
        return 0;
    }
    const std::string rtf = quillon::writeRtf(*document);
    const std::optional<quillon::RichDocument> again = quillon::readRtf(rtf);
    if (!again || (roundTripAsked() && *again != *document)) {
        __builtin_trap();
    }
    return 0;
}
