/*
 * Checks the parser that reads compiler, assembler and linker output. parseToolMessage must take
 * the file, line, column and severity out of each message form, and must give nothing for a line
 * that names no place. severityOf must take the severity from the first error or warning word in a
 * line. Each table is run in a loop under a trace of its input, so a failing row names itself and
 * the remaining rows still run.
 */
#include "core/build/ToolMessage.h"

#include <gtest/gtest.h>

namespace {

using quillon::MessageSeverity;
using quillon::ToolMessage;

// One row of the table: a line of tool output and the message expected from it, where std::nullopt
// means the line must not be read as a message.
struct Case {
    std::string_view line;
    std::optional<ToolMessage> message;
};

TEST(ParseToolMessage, ReadsThePlaceOutOfEachMessageForm) {
    // The rows show how severity is chosen: a note, an include line or an ld reference gives None,
    // and both "Fatal:" and "**Fatal**" count as Error.
    constexpr auto Error = MessageSeverity::Error;
    constexpr auto Warning = MessageSeverity::Warning;
    constexpr auto None = MessageSeverity::None;
    const Case cases[] = {
        // nasm, yasm, GNU as
        {"/home/ana/PROG.asm:5: error: parser: instruction expected",
         ToolMessage{"/home/ana/PROG.asm", 5, 0, Error}},
        {"PROG.asm:12: warning: label alone on a line without a colon",
         ToolMessage{"PROG.asm", 12, 0, Warning}},
        {"/tmp/my dir ;$(x) 'q'/PROG 1.asm:3: error: symbol `foo' not defined",
         ToolMessage{"/tmp/my dir ;$(x) 'q'/PROG 1.asm", 3, 0, Error}},
        {"x.s: Assembler messages:", std::nullopt},
        // gcc, with a column, and a note
        {"main.c:7:13: error: expected ';' before '}' token", ToolMessage{"main.c", 7, 13, Error}},
        {"main.c:2:1: note: declared here", ToolMessage{"main.c", 2, 1, None}},
        {"In file included from x.c:3:", ToolMessage{"x.c", 3, 0, None}},
        {"                 from y.c:2:", ToolMessage{"y.c", 2, 0, None}},
        // ld
        {"ld: PROG.obj:4: undefined reference to `exit'", ToolMessage{"PROG.obj", 4, 0, None}},
        {"/usr/bin/ld: src/p.o:7: undefined reference", ToolMessage{"src/p.o", 7, 0, None}},
        {"ld: warning: cannot find entry symbol _start", std::nullopt},
        // Free Pascal, Turbo-style assemblers
        {"prog.pas(5,3) Error: Illegal expression", ToolMessage{"prog.pas", 5, 3, Error}},
        {"prog.pas(17) Warning: unreachable code", ToolMessage{"prog.pas", 17, 0, Warning}},
        // What fpc 3.2 and gcc 12 print for a source with one error, line by line.
        {"Compiling /home/me/prog.pas", std::nullopt},
        {"prog.pas(3,11) Error: Identifier not found \"x\"", ToolMessage{"prog.pas", 3, 11, Error}},
        {"prog.pas(5) Fatal: There were 1 errors compiling module, stopping",
         ToolMessage{"prog.pas", 5, 0, Error}},
        {"Fatal: Compilation aborted", std::nullopt},
        {"Error: /usr/bin/ppcx64 returned an error exitcode", std::nullopt},
        {"prog.pas(4,3) Note: Local variable \"i\" not used", ToolMessage{"prog.pas", 4, 3, None}},
        {"/home/me/p.c: In function \xE2\x80\x98main\xE2\x80\x99:", std::nullopt},
        {"/home/me/p.c:3:10: error: \xE2\x80\x98y\xE2\x80\x99 undeclared",
         ToolMessage{"/home/me/p.c", 3, 10, Error}},
        {"    3 |   return y;", std::nullopt},
        {"      |          ^", std::nullopt},
        {"**Error** PROG.ASM(8) Illegal instruction", ToolMessage{"PROG.ASM", 8, 0, Error}},
        {"**Fatal** PROG.ASM(1) Out of memory", ToolMessage{"PROG.ASM", 1, 0, Error}},
        {"*Warning* PROG.ASM(9) Argument needs type override",
         ToolMessage{"PROG.ASM", 9, 0, Warning}},
        {"c:\\work\\prog.c(10): error C2065: 'x': undeclared identifier",
         ToolMessage{"c:\\work\\prog.c", 10, 0, Error}},
        // A Windows drive letter is part of the name.
        {"C:\\WORK\\PROG.ASM:5: error: bad", ToolMessage{"C:\\WORK\\PROG.ASM", 5, 0, Error}},
        // Not messages
        {"", std::nullopt},
        {":5: error: no file", std::nullopt},
        {"(5) no file", std::nullopt},
        {"started at 12:30:45 today", std::nullopt},
        {"x.asm:0: line zero", std::nullopt},
        {"x.asm:5", std::nullopt},
        {"x.asm:5:abc", std::nullopt},
        {"x.asm(5,) half a column", std::nullopt},
        {"x.asm(5)y glued", std::nullopt},
        {"x.asm:12345678901: too long a number", std::nullopt},
        {"nasm: fatal: unable to open input file `x.asm'", std::nullopt},
    };
    // EXPECT_EQ lets the loop go past a failing row, and the trace puts the input line in the
    // report.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        EXPECT_EQ(quillon::parseToolMessage(c.line), c.message);
    }
}

// The first word decides, so "WARNING: then an error" gives Warning. Case is ignored, and a word
// must stand alone and be singular, so "terror", "errors" and "warnings" give None.
TEST(SeverityOf, TheFirstWordOfErrorOrWarningDecides) {
    const std::pair<std::string_view, MessageSeverity> cases[] = {
        {"nasm: fatal: unable to open input file", MessageSeverity::Error},
        {"make: *** [all] Error 1", MessageSeverity::Error},
        {"ld: warning: cannot find entry symbol _start", MessageSeverity::Warning},
        {"WARNING: then an error", MessageSeverity::Warning},
        {"0 errors, 2 warnings", MessageSeverity::None},
        {"terror and warnings", MessageSeverity::None},
        {"", MessageSeverity::None},
    };
    for (const auto& [text, severity] : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(quillon::severityOf(text), severity);
    }
}

} // namespace
