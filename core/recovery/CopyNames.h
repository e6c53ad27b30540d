#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace quillon {

// Why a recovery copy was written. The reason's word is part of the copy's name.
enum class CopyReason {
    exit,          // the program ended with changed text
    newDocument,   // New emptied changed text
    open,          // a file was opened over changed text
    handOver,      // the composer took a handed-over text in place of its changed text
    close,         // the composer was closed with changed text
    replaced,      // Save As replaced a file the program had not written last
    changedOnDisk, // Save replaced a file changed on disk since it was read or saved
    setAside,      // the old contents of a file written in place, until the write is done
};

std::string_view copyReasonWord(CopyReason reason);

// A copy's name: the local time to the millisecond (so that names sort by age), the reason and
// the document's name made harmless as a file name, followed by `extension` unless the name
// already ends in it: "20261211-183625-042-new-PROG.asm.txt".
std::string copyName(const std::tm& localTime, int milliseconds, CopyReason reason,
                     std::string_view documentName, std::string_view extension);

// Whether a file name starts with a copy's time stamp.
bool isCopyName(std::string_view name);

} // namespace quillon
