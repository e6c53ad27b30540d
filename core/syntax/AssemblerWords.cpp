/*
 * Holds the three word tables that the assembler colourer looks words up in: mnemonics, registers
 * and directives. Each table is a function-local static, built on the first call and shared by
 * every later call. colourAssembler's classify checks registers first, then mnemonics, then
 * directives, and takes the first table that holds the word. A word found in none of them is left
 * uncoloured. Numbered register families such as r8 or xmm3 are not listed and are recognised by
 * their form instead.
 */
#include "core/syntax/Languages.h"

// The words of x86 assembler sources as nasm-style and Turbo-style assemblers read them, in
// lower case: both take them in any case.
namespace quillon::syntax::detail {

// Words found here are coloured as Token::Keyword, unless the register table already holds them.
const WordTable& assemblerMnemonics() {
    // The entries are lower case and the table is built with Case::Any, so MOV or Mov in a source
    // matches as well. Entries may hold digits (int3, fld1, cvtsi2sd) because the assembler word
    // characters include digits after the first letter. Prefixes such as lock, rep and repne are
    // listed as mnemonics. The bitwise words and, or, not and xor are coloured as keywords even
    // where they act as operators in an expression.
    static const WordTable table(
        // clang-format off
        {
            // 8086 to 80486
            "aaa", "aad", "aam", "aas", "adc", "add", "and", "arpl", "bound", "bsf", "bsr",
            "bswap", "bt", "btc", "btr", "bts", "call", "cbw", "cdq", "clc", "cld", "cli", "clts",
            "cmc", "cmp", "cmpsb", "cmps", "cmpsd", "cmpsw", "cmpxchg", "cwd", "cwde", "daa",
            "das", "dec", "div", "enter", "hlt", "idiv", "imul", "in", "inc", "insb", "ins",
            "insd", "insw", "int", "int1", "int3", "into", "invd", "invlpg", "iret", "iretd",
            "iretw", "ja", "jae", "jb", "jbe", "jc", "jcxz", "je", "jecxz", "jg", "jge", "jl",
            "jle", "jmp", "jna", "jnae", "jnb", "jnbe", "jnc", "jne", "jng", "jnge", "jnl", "jnle",
            "jno", "jnp", "jns", "jnz", "jo", "jp", "jpe", "jpo", "js", "jz", "lahf", "lar", "lds",
            "lea", "leave", "les", "lfs", "lgdt", "lgs", "lidt", "lldt", "lmsw", "lock", "lodsb",
            "lods", "lodsd", "lodsw", "loop", "loope", "loopne", "loopnz", "loopz", "lsl", "lss",
            "ltr", "mov", "movsb", "movs", "movsd", "movsw", "movsx", "movzx", "mul", "neg", "nop",
            "not", "or", "out", "outsb", "outs", "outsd", "outsw", "pop", "popa", "popad", "popaw",
            "popf", "popfd", "popfw", "push", "pusha", "pushad", "pushaw", "pushf", "pushfd",
            "pushfw", "rcl", "rcr", "rep", "repe", "repne", "repnz", "repz", "ret", "retf", "retn",
            "rol", "ror", "sahf", "sal", "sar", "sbb", "scasb", "scas", "scasd", "scasw", "seta",
            "setae", "setb", "setbe", "setc", "sete", "setg", "setge", "setl", "setle", "setna",
            "setnae", "setnb", "setnbe", "setnc", "setne", "setng", "setnge", "setnl", "setnle",
            "setno", "setnp", "setns", "setnz", "seto", "setp", "setpe", "setpo", "sets", "setz",
            "sgdt", "shl", "shld", "shr", "shrd", "sidt", "sldt", "smsw", "stc", "std", "sti",
            "stosb", "stos", "stosd", "stosw", "str", "sub", "test", "verr", "verw", "wait",
            "wbinvd", "xadd", "xchg", "xlat", "xlatb", "xor",
            // Pentium and later, x86-64
            "cmova", "cmovae", "cmovb", "cmovbe", "cmovc", "cmove", "cmovg", "cmovge", "cmovl",
            "cmovle", "cmovna", "cmovnae", "cmovnb", "cmovnbe", "cmovnc", "cmovne", "cmovng",
            "cmovnge", "cmovnl", "cmovnle", "cmovno", "cmovnp", "cmovns", "cmovnz", "cmovo",
            "cmovp", "cmovpe", "cmovpo", "cmovs", "cmovz", "cmpxchg8b", "cmpxchg16b", "cpuid",
            "rdmsr", "rdpmc", "rdtsc", "rdtscp", "rsm", "sysenter", "sysexit", "syscall", "sysret",
            "ud2", "wrmsr", "cdqe", "cqo", "cmpsq", "lodsq", "movsq", "scasq", "stosq", "iretq",
            "popfq", "pushfq", "movsxd", "swapgs", "jrcxz", "lfence", "mfence", "sfence", "pause",
            "prefetchnta", "prefetcht0", "prefetcht1", "prefetcht2", "clflush", "popcnt", "lzcnt",
            "tzcnt", "andn", "bextr", "blsi", "blsmsk", "blsr", "bzhi", "pdep", "pext", "rorx",
            "sarx", "shlx", "shrx", "movbe", "crc32", "rdrand", "rdseed", "xgetbv", "xsetbv",
            "endbr32", "endbr64",
            // x87
            "f2xm1", "fabs", "fadd", "faddp", "fbld", "fbstp", "fchs", "fclex", "fcmovb",
            "fcmovbe", "fcmove", "fcmovnb", "fcmovnbe", "fcmovne", "fcmovnu", "fcmovu", "fcom",
            "fcomi", "fcomip", "fcomp", "fcompp", "fcos", "fdecstp", "fdiv", "fdivp", "fdivr",
            "fdivrp", "ffree", "fiadd", "ficom", "ficomp", "fidiv", "fidivr", "fild", "fimul",
            "fincstp", "finit", "fist", "fistp", "fisttp", "fisub", "fisubr", "fld", "fld1",
            "fldcw", "fldenv", "fldl2e", "fldl2t", "fldlg2", "fldln2", "fldpi", "fldz", "fmul",
            "fmulp", "fnclex", "fninit", "fnop", "fnsave", "fnstcw", "fnstenv", "fnstsw", "fpatan",
            "fprem", "fprem1", "fptan", "frndint", "frstor", "fsave", "fscale", "fsin", "fsincos",
            "fsqrt", "fst", "fstcw", "fstenv", "fstp", "fstsw", "fsub", "fsubp", "fsubr", "fsubrp",
            "ftst", "fucom", "fucomi", "fucomip", "fucomp", "fucompp", "fwait", "fxam", "fxch",
            "fxrstor", "fxsave", "fxtract", "fyl2x", "fyl2xp1",
            // MMX, SSE, SSE2 and later: the ones in common use
            "emms", "movd", "movq", "packssdw", "packsswb", "packuswb", "paddb", "paddd", "paddq",
            "paddsb", "paddsw", "paddusb", "paddusw", "paddw", "pand", "pandn", "pcmpeqb",
            "pcmpeqd", "pcmpeqw", "pcmpgtb", "pcmpgtd", "pcmpgtw", "pmaddwd", "pmulhw", "pmullw",
            "por", "pslld", "psllq", "psllw", "psrad", "psraw", "psrld", "psrlq", "psrlw", "psubb",
            "psubd", "psubq", "psubsb", "psubsw", "psubusb", "psubusw", "psubw", "punpckhbw",
            "punpckhdq", "punpckhwd", "punpcklbw", "punpckldq", "punpcklwd", "pxor", "addps",
            "addss", "addpd", "addsd", "andnps", "andps", "andnpd", "andpd", "cmpps", "cmpss",
            "cmppd", "comiss", "comisd", "cvtpi2ps", "cvtps2pi", "cvtsi2ss", "cvtss2si",
            "cvttps2pi", "cvttss2si", "cvtsi2sd", "cvtsd2si", "cvttsd2si", "cvtss2sd", "cvtsd2ss",
            "cvtps2pd", "cvtpd2ps", "cvtdq2ps", "cvtps2dq", "cvttps2dq", "divps", "divss", "divpd",
            "divsd", "ldmxcsr", "maxps", "maxss", "maxpd", "maxsd", "minps", "minss", "minpd",
            "minsd", "movaps", "movapd", "movhlps", "movhps", "movhpd", "movlhps", "movlps",
            "movlpd", "movmskps", "movmskpd", "movntps", "movntpd", "movntq", "movntdq", "movss",
            "movups", "movupd", "movdqa", "movdqu", "mulps", "mulss", "mulpd", "mulsd", "orps",
            "orpd", "rcpps", "rcpss", "rsqrtps", "rsqrtss", "shufps", "shufpd", "sqrtps", "sqrtss",
            "sqrtpd", "sqrtsd", "stmxcsr", "subps", "subss", "subpd", "subsd", "ucomiss",
            "ucomisd", "unpckhps", "unpcklps", "unpckhpd", "unpcklpd", "xorps", "xorpd", "pshufd",
            "pshufb", "pshufhw", "pshuflw", "pavgb", "pavgw", "pextrw", "pinsrw", "pmaxsw",
            "pmaxub", "pminsw", "pminub", "pmovmskb", "pmulhuw", "psadbw", "pmuludq", "pslldq",
            "psrldq", "punpckhqdq", "punpcklqdq", "maskmovq", "maskmovdqu", "haddps", "haddpd",
            "hsubps", "hsubpd", "lddqu", "movddup", "movshdup", "movsldup", "pabsb", "pabsw",
            "pabsd", "palignr", "pmulhrsw", "pblendw", "blendps", "blendpd", "pextrb", "pextrd",
            "pextrq", "pinsrb", "pinsrd", "pinsrq", "ptest", "pcmpeqq", "pmaxsd", "pminsd",
            "pmulld", "roundps", "roundss", "roundpd", "roundsd", "dpps", "dppd", "aesenc",
            "aesenclast", "aesdec", "aesdeclast", "pclmulqdq", "vmovaps", "vmovups", "vmovdqa",
            "vmovdqu", "vaddps", "vaddpd", "vsubps", "vmulps", "vdivps", "vxorps", "vpxor",
            "vpand", "vpor", "vzeroupper", "vzeroall", "vbroadcastss", "vpbroadcastd",
            "vfmadd132ps", "vfmadd213ps", "vfmadd231ps", "vfmadd231sd",
        },
        // clang-format on
        WordTable::Case::Any);
    // The same object is returned on every call, so a caller may keep the reference.
    return table;
}

// Words found here are coloured as Token::Register; this table is checked before the other two.
// Plain st has to be listed because the st family in isNumberedRegister needs at least one digit,
// so only st0 to st7 come from the form. The eight-bit lows sil, dil, bpl and spl are listed; the
// r8b to r15b forms come from the r family with its b, w, d and l suffixes. The segment registers
// and the flags words are listed here because none of them has a numbered form.
const WordTable& assemblerRegisters() {
    // The numbered families (r8 to r15, xmm0 …) are told by their form: see isNumberedRegister.
    static const WordTable table(
        // clang-format off
        {
            "al", "ah", "ax", "eax", "rax", "bl", "bh", "bx", "ebx", "rbx", "cl", "ch", "cx",
            "ecx", "rcx", "dl", "dh", "dx", "edx", "rdx", "si", "esi", "rsi", "sil", "di", "edi",
            "rdi", "dil", "bp", "ebp", "rbp", "bpl", "sp", "esp", "rsp", "spl", "ip", "eip", "rip",
            "cs", "ds", "es", "fs", "gs", "ss", "st", "flags", "eflags", "rflags",
        },
        // clang-format on
        WordTable::Case::Any);
    // Built once and returned as the same reference on every call.
    return table;
}

// Words found here are coloured as Token::Directive, but only when the register and mnemonic
// tables do not hold them. shr and shl are in this table and also in the mnemonic table, so they
// always come out as keywords.
const WordTable& assemblerDirectives() {
    // Entries that begin with a dot, such as .model or .data?, match because the assembler treats
    // a dot as a word start and a question mark as a word character. comment is listed here for
    // the case where COMMENT is not the first word of a statement. As the first word,
    // colourAssembler handles it itself and opens a block comment instead of looking it up. nasm's
    // %-directives are not listed, because the colourer marks any % followed by a letter as a
    // directive.
    static const WordTable table(
        // clang-format off
        {
            // nasm
            "absolute", "align", "alignb", "at", "bits", "common", "cpu", "db", "dd", "default",
            "do", "dq", "dt", "dw", "dy", "dz", "endstruc", "equ", "extern", "float", "global",
            "iend", "incbin", "istruc", "org", "resb", "resd", "reso", "resq", "rest", "resw",
            "resy", "resz", "section", "segment", "static", "struc", "times", "use16", "use32",
            "use64", "rel", "abs", "strict", "nosplit", "wrt", "seg",
            // sizes and operators of both kinds
            "byte", "word", "dword", "fword", "pword", "qword", "tbyte", "tword", "oword", "yword",
            "zword", "near", "far", "short", "ptr", "offset", "dup", "type", "size", "length",
            "shr", "shl", "mod", "eq", "ne", "lt", "le", "gt", "ge",
            // Turbo-style and MASM-style
            ".8086", ".186", ".286", ".286p", ".386", ".386p", ".486", ".486p", ".586", ".586p",
            ".686", ".686p", ".8087", ".287", ".387", ".mmx", ".xmm", ".model", ".code", ".data",
            ".data?", ".const", ".stack", ".fardata", ".fardata?", ".startup", ".exit", ".radix",
            ".list", ".nolist", ".if", ".elseif", ".else", ".endif", ".while", ".endw", ".repeat",
            ".until", ".break", ".continue", "assume", "codeseg", "comm", "comment", "dataseg",
            "df", "dp", "else", "elseif", "end", "endif", "endm", "endp", "ends", "enum", "even",
            "evendata", "exitm", "extrn", "group", "ideal", "if", "ifdef", "ifndef", "ife", "ifb",
            "ifnb", "include", "includelib", "irp", "irpc", "jumps", "label", "local", "locals",
            "macro", "masm", "model", "nojumps", "nolocals", "option", "p386", "p486", "p8086",
            "proc", "proto", "public", "purge", "record", "rept", "smart", "stack", "struct",
            "tiny", "small", "medium", "compact", "large", "huge", "flat", "union", "uses",
            "invoke", "title", "subttl", "page", "name", "radix", "udataseg",
        },
        // clang-format on
        WordTable::Case::Any);
    // The same static table is returned on every call.
    return table;
}

} // namespace quillon::syntax::detail
