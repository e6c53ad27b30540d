#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace quillon {

// Calls `visit` for each control word of `rtf` in order, with its name and its parameter (0 when
// it has none): the words of every group, but none of an ignorable destination ("{\*\…}"), of
// \bin data or of a \'hh escape. For reading what a format's kept words say.
using ControlWordVisitor = std::function<void(std::string_view name, bool hasParam, int param)>;
void forEachControlWord(std::string_view rtf, const ControlWordVisitor& visit);

// Where the words a format's model holds (\f, \fs, \b …) go among its kept words when written:
// after the last \rtlch or \ltrch (and the \fcs after it), which say the script that they are
// for, as word processors write them; before the kept words otherwise. `fontAgain`: the kept
// words end in \loch with no \f after it, so the \f read there was the model's, and goes after
// them too.
struct ScriptSplit {
    std::size_t modelAt = 0;
    bool fontAgain = false;
};
ScriptSplit splitAtScript(std::string_view words);

} // namespace quillon
