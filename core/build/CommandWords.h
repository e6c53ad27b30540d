#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Cuts a line of options into the words a program gets as its arguments, the way a POSIX shell
// cuts a command line, but with nothing expanded, since no shell runs: blanks separate words;
// '…' keeps everything up to the next single quote; "…" keeps everything up to the next double
// quote, where a backslash takes the following $ ` " \ literally; outside quotes a backslash takes
// the next character literally. Quotes join with the text around them (-I"my dir" is one word).
// Fails with the "unclosedQuote" message when a quote is not closed.
std::vector<std::string> commandWords(std::string_view options);

// The words as one line that commandWords cuts back into the same words: a word that is empty or
// holds a blank, a quote, a backslash or another character a shell treats specially is quoted.
std::string commandLine(const std::vector<std::string>& words);

// The arguments a compiler gets: the words of its stored options, then the source's name (none
// when the document was never saved).
std::vector<std::string> compilerArguments(std::string_view options, std::string_view source);

} // namespace quillon
