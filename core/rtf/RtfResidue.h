#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon::rtf {

// What of the bytes [from, to) of `rtf` is state rather than content: the control words that set
// character and paragraph formats, and the braces of groups that begin or end outside the stretch,
// in their order. Text, the words that stand for characters or end paragraphs, cells and rows, the
// words of table rows, and groups that begin and end inside the stretch are left out, except a
// group `keepGroup` is true for (given where its brace is and the name of its first word).
//
// Where an edit removed the content of a stretch, its residue keeps what the bytes after the
// stretch were read in: the group depth, and the formats of the groups still open. Words that
// nothing after them would read are left out too: those of a group that ends within the stretch,
// and those the bytes after it set anew (with \plain, \pard) or end (with the group's brace)
// before any text.
// What follows the residue: the bytes after the stretch (whose words may set anew what it set),
// text written anew that reads its state, or bytes that read none of its words.
enum class Follow { bytes, text, nothingRead };

// How to read the stretch: which groups to keep whole (given where the brace is and the name of
// the group's first word), and where tables are, whose paragraph words the reader does not keep,
// nor the character words it does not know.
struct ResidueRules {
    std::function<bool(std::size_t brace, std::string_view word)> keepGroup;
    std::vector<std::pair<std::size_t, std::size_t>> tables; // sorted [begin, end)
};

std::string residueOf(std::string_view rtf, std::size_t from, std::size_t to, Follow follow,
                      const ResidueRules& rules);

} // namespace quillon::rtf
