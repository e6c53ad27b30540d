#pragma once

#include <functional>
#include <string_view>

namespace quillon {

// Calls `visit` for each control word of `rtf` in order, with its name and its parameter (0 when
// it has none): the words of every group, but none of an ignorable destination ("{\*\…}"), of
// \bin data or of a \'hh escape. For reading what a format's kept words say.
using ControlWordVisitor = std::function<void(std::string_view name, bool hasParam, int param)>;
void forEachControlWord(std::string_view rtf, const ControlWordVisitor& visit);

} // namespace quillon
