/*
 * Picks the recovery copies to delete so that in-use copies and the newest others fit a file count
 * and a byte total.
 */
#include "core/recovery/CopyLimits.h"

#include <algorithm>

namespace quillon {

std::vector<std::string> copiesBeyondLimits(std::vector<CopyEntry> copies, std::size_t files,
                                            std::uint64_t bytes) {
    // Names start with the time stamp, so the greatest name is the newest copy.
    std::sort(copies.begin(), copies.end(),
              [](const CopyEntry& a, const CopyEntry& b) { return a.name > b.name; });
    // In-use copies are counted first, so they use up the limits before any other copy is weighed.
    std::size_t keptFiles = 0;
    std::uint64_t keptBytes = 0;
    for (const CopyEntry& copy : copies) {
        if (copy.inUse) {
            ++keptFiles;
            keptBytes += copy.size;
        }
    }
    std::vector<std::string> beyond;
    bool newest = true;
    for (const CopyEntry& copy : copies) {
        if (copy.inUse) {
            continue;
        }
        const bool fits = keptFiles < files && keptBytes + copy.size <= bytes;
        // The newest unused copy is always kept. After the first drop every older copy is dropped,
        // even one that would fit, so the kept copies are an unbroken newest run. With files 2 and
        // one copy in use, the newest is kept and the next is dropped, since keptFiles is no
        // longer below 2.
        if (newest || (fits && beyond.empty())) {
            ++keptFiles;
            keptBytes += copy.size;
            newest = false;
        } else {
            beyond.push_back(copy.name);
        }
    }
    return beyond;
}

} // namespace quillon
