#pragma once

#include "core/rtf/RichDocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillon::rtf {

// The picture of a kept group: its first \pict group (a \shppict's, an \object's \result's);
// nullopt when there is none. PNG and JPEG data is decoded from hex or \bin; a truncated picture
// gives the bytes there are.
std::optional<Picture> pictureIn(std::string_view rtf);

// The target of a HYPERLINK field from the RTF of its instruction: the URL, or "#name" for a link
// to a bookmark (\l); empty for other fields.
std::string hyperlinkTarget(std::string_view instructionRtf);

// Closes the groups a piece of RTF cut off by the end of the input left open.
void closeOpenGroups(std::string& rtf);

} // namespace quillon::rtf
