/*
 * Tests how build options are cut into words and shown again. commandWords cuts like a shell's
 * quoting without expanding anything: blanks separate words, single quotes keep text as it is, and
 * backslashes escape some characters. An unclosed quote throws Failure naming the options.
 * commandLine joins words into one line that commandWords cuts back into the same words.
 * compilerArguments puts the option words first and then the source path as a single untouched
 * word, omitted when the path is empty.
 */
#include "core/Failure.h"
#include "core/build/CommandWords.h"

#include <gtest/gtest.h>

namespace {

using quillon::commandLine;
using quillon::commandWords;
using quillon::compilerArguments;
using Words = std::vector<std::string>;

struct Case {
    std::string_view options;
    Words words;
};

TEST(CommandWords, CutsTheOptionsAsAShellWouldWithoutExpandingAnything) {
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"-Wall", {"-Wall"}},
        {"  -Wall\t-O2 \r\n -g  ", {"-Wall", "-O2", "-g"}},
        {"-o 'my prog'", {"-o", "my prog"}},
        {"-I\"/home/me/my dir\"", {"-I/home/me/my dir"}},
        {"-DNAME='\"quoted\"'", {"-DNAME=\"quoted\""}},
        {R"(-DA="a \"b\" \\ \$HOME \x")", {R"(-DA=a "b" \ $HOME \x)"}},
        {R"(my\ file \'x)", {"my file", "'x"}},
        {"'' \"\"", {"", ""}},
        {"a''b", {"ab"}},
        {"trailing\\", {"trailing\\"}},
        // Nothing is expanded: there is no shell.
        {"$HOME ~/x *.c `id` $(id) ;rm -rf x",
         {"$HOME", "~/x", "*.c", "`id`", "$(id)", ";rm", "-rf", "x"}},
        {"-Fu/usr/lib/fpc/units -Mobjfpc", {"-Fu/usr/lib/fpc/units", "-Mobjfpc"}},
        {"caf\xC3\xA9 'na\xC3\xAFve'", {"caf\xC3\xA9", "na\xC3\xAFve"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commandWords(c.options), c.words) << c.options;
    }
}

TEST(CommandWords, AQuoteThatIsNotClosedFailsWithTheOptionsInTheMessage) {
    // The third string is -DX="a\": its quote is escaped, so the double quote is never closed.
    for (const std::string_view options : {"-o 'my prog", "-DX=\"abc", "-DX=\"a\\\"", "'"}) {
        try {
            commandWords(options);
            ADD_FAILURE() << options << " was cut into words";
        } catch (const quillon::Failure& failure) {
            // The message is a fixed prefix followed by the options exactly as given.
            EXPECT_EQ(std::string(failure.what()),
                      "A quote is not closed in the Aditional options: " + std::string(options));
        }
    }
}

TEST(CommandWords, TheShownCommandLineCutsBackIntoTheSameWords) {
    // The samples hold spaces, an empty word, quotes, a backslash, $, ; and a tab, and each must
    // survive the round trip.
    const Words samples[] = {
        {"/usr/bin/gcc", "-Wall", "/home/me/prog.c"},
        {"/opt/my tools/cc", "-o", "my prog", "/tmp/a b/p.c"},
        {"x", "", "it's", "\"q\"", "back\\slash", "$HOME", "a;b", "tab\there"},
    };
    for (const Words& words : samples) {
        EXPECT_EQ(commandWords(commandLine(words)), words) << commandLine(words);
    }
    EXPECT_EQ(commandLine({"/usr/bin/gcc", "-DX=1", "/home/me/prog.c"}),
              "/usr/bin/gcc -DX=1 /home/me/prog.c");
    EXPECT_EQ(commandLine({"cc", "my prog.c"}), "cc 'my prog.c'");
    // A single quote is written by closing the quotes, adding an escaped quote and opening them
    // again.
    EXPECT_EQ(commandLine({"cc", "it's"}), R"(cc 'it'\''s')");
}

TEST(CompilerArguments, TheOptionsComeFirstThenTheSourceAsOneArgument) {
    EXPECT_EQ(compilerArguments("", "/home/me/prog.c"), Words{"/home/me/prog.c"});
    EXPECT_EQ(compilerArguments("-Wall -o prog", "/home/me/prog.c"),
              (Words{"-Wall", "-o", "prog", "/home/me/prog.c"}));
    // The source's name is never cut or unquoted, whatever it holds.
    EXPECT_EQ(compilerArguments("-g", "/tmp/my dir/'q' $(x).pas"),
              (Words{"-g", "/tmp/my dir/'q' $(x).pas"}));
    // A document never saved has no source to give.
    EXPECT_EQ(compilerArguments("-Wall", ""), Words{"-Wall"});
    EXPECT_THROW(compilerArguments("-o 'x", "/p.c"), quillon::Failure);
}

} // namespace
