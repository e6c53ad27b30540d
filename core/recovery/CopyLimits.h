#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// The recovery folder keeps the newest copies, up to this many files and bytes, whichever is
// reached first.
inline constexpr std::size_t copiesKept = 50;
inline constexpr std::uint64_t copyBytesKept = 1'000'000'000;

struct CopyEntry {
    std::string name; // a name isCopyName accepts
    std::uint64_t size = 0;
    bool inUse = false; // still being written or needed: never removed, but counted
};

// The copies to remove so that the newest stay within `files` and `bytes`, by the time stamp
// their names start with. The newest copy is kept whatever its size: it was written last, and
// nothing holds its text but it.
std::vector<std::string> copiesBeyondLimits(std::vector<CopyEntry> copies,
                                            std::size_t files = copiesKept,
                                            std::uint64_t bytes = copyBytesKept);

} // namespace quillon
