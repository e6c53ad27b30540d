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

// Where the model's font word (\f) goes among a format's kept words when written: after the last
// \rtlch or \ltrch (and the \fcs after it) before any place where a reader keeps an \f with the
// words (after another \f, or after \hich or \dbch, whose font it is); at their start otherwise.
// `fontAgain`: the kept words end in \loch with no \f among them, so the \f read after that
// \loch was the model's, and goes there too.
struct ScriptSplit {
    std::size_t fontAt = 0;
    bool fontAgain = false;
};
ScriptSplit splitAtScript(std::string_view words);

} // namespace quillon
