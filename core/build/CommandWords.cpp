/*
 * Converts between a stored line of compiler options and the argument words it stands for, using
 * POSIX shell quoting with nothing expanded. commandWords cuts a line into words. commandLine
 * quotes words back into a line that commandWords cuts into the same words. compilerArguments
 * appends the source name to the cut words. An unclosed quote throws Failure with the
 * unclosedQuote message, which holds the whole options line.
 */
#include "core/build/CommandWords.h"

#include "core/Failure.h"
#include "core/Messages.h"

namespace quillon {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Inside double quotes a backslash keeps only these from their shell meaning.
bool escapableInDoubleQuotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\';
}

// Gets the whole options line, not only the part after the quote, so the message shows all of it.
[[noreturn]] void failOnUnclosedQuote(std::string_view options) {
    throw Failure(formatMessage(messages::unclosedQuote, options));
}

// Errs toward quoting: one special character anywhere in the word is enough. An empty word must be
// quoted as '' or it would vanish when the line is cut again.
bool needsQuoting(std::string_view word) {
    if (word.empty()) {
        return true;
    }
    for (const char c : word) {
        if (isBlank(c) ||
            std::string_view("'\"\\$`;&|<>()*?[]{}~#!").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> commandWords(std::string_view options) {
    std::vector<std::string> words;
    std::string word;
    // inWord, not word.empty(), marks a started word, so quotes with nothing between them still
    // make a word: a '' gives two words, the second empty.
    bool inWord = false;
    for (std::size_t index = 0; index < options.size(); ++index) {
        const char c = options[index];
        if (isBlank(c)) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == '\\') {
            // A backslash that ends the line stands for itself.
            word += index + 1 < options.size() ? options[++index] : '\\';
        } else if (c == '\'') {
            // Inside single quotes nothing is escaped: backslashes and double quotes are kept, and
            // the next single quote closes.
            const std::size_t close = options.find('\'', index + 1);
            if (close == std::string_view::npos) {
                failOnUnclosedQuote(options);
            }
            word += options.substr(index + 1, close - index - 1);
            index = close;
        } else if (c == '"') {
            ++index;
            for (; index < options.size() && options[index] != '"'; ++index) {
                // A backslash before any other character stays in the word: "a\n" keeps both the
                // backslash and the n.
                if (options[index] == '\\' && index + 1 < options.size() &&
                    escapableInDoubleQuotes(options[index + 1])) {
                    ++index;
                }
                word += options[index];
            }
            // The inner loop reaches the end only when no closing quote exists. Otherwise index
            // rests on the closing quote, and the outer ++index steps past it.
            if (index == options.size()) {
                failOnUnclosedQuote(options);
            }
        } else {
            word += c;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string commandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) {
            line += ' ';
        }
        if (!needsQuoting(word)) {
            line += word;
            continue;
        }
        line += '\'';
        for (const char c : word) {
            // A single quote cannot stand inside single quotes: close, add it escaped, reopen.
            line += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
        }
        line += '\'';
    }
    return line;
}

std::vector<std::string> compilerArguments(std::string_view options, std::string_view source) {
    std::vector<std::string> arguments = commandWords(options);
    // An empty source adds no word, so the tool gets only the option words.
    if (!source.empty()) {
        arguments.emplace_back(source);
    }
    return arguments;
}

} // namespace quillon
