/*
 * Builds the object file name by dropping the last three code points of the source name and
 * appending "obj". Continuation bytes are not counted, so a multibyte character counts once:
 * "x.asm" gives "x.obj".
 */
#include "core/build/ObjectName.h"

namespace quillon {
namespace {

constexpr std::size_t charactersReplaced = 3;
constexpr std::string_view objectEnding = "obj";

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string objectFileName(std::string_view sourceName) {
    std::size_t kept = sourceName.size();
    std::size_t removed = 0;
    while (removed < charactersReplaced && kept > 0) {
        --kept;
        if (!isContinuationByte(sourceName[kept])) {
            ++removed;
        }
    }
    // Fewer than three code points keeps the whole name: "ab" gives "abobj".
    if (removed < charactersReplaced) {
        kept = sourceName.size();
    }
    std::string name(sourceName.substr(0, kept));
    name += objectEnding;
    return name;
}

} // namespace quillon
