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

// Where the words a format's model holds go among its kept words when written, so that readers
// take them for the script they were read for (LibreOffice takes \fs, \b and the others after
// \hich or a lone \rtlch for complex scripts). `fontAt`: the model's \f, after the last \rtlch
// or \ltrch (and its \fcs) before any place where a reader keeps an \f with the words (after
// another \f, or after \hich or \dbch, whose font it is); at their start otherwise. `modelAt`:
// the others, at the last place in a script of the model's, their end when that is one
// (`modelAtEnd`: words said later, after the kept ones, are taken so too). `fontAgain`: the kept
// words end in \loch with no \f among them, so the \f read after that \loch was the model's,
// and goes there too.
struct ScriptSplit {
    std::size_t fontAt = 0;
    std::size_t modelAt = 0;
    bool modelAtEnd = true;
    bool fontAgain = false;
};
ScriptSplit splitAtScript(std::string_view words);

} // namespace quillon
