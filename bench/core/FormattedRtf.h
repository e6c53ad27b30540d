/*
 * Three generators build RTF text of at least targetBytes bytes for the reader benchmarks. Each
 * seeds its own std::mt19937 with a fixed number, so the same size always yields the same bytes.
 * Each writes a header, then appends whole pieces until the size reaches targetBytes, so the
 * result overshoots by the last piece appended plus the closing brace. They differ in how many
 * format changes each byte of text carries.
 */
#pragma once
// A formatted RTF document made for the benchmarks, written as word processors write.
#include <cstddef>
#include <random>
#include <string>

namespace quillon::bench {

// Paragraphs of runs in varied fonts, sizes, colours, bold and italic, with cp1252 bytes, \u
// characters, tabs, line breaks and the odd skipped destination, written as word processors do.
inline std::string makeFormattedRtf(std::size_t targetBytes) {
    static const char* const words[] = {"the",
                                        "quick",
                                        "brown",
                                        "fox",
                                        "jumps",
                                        "over",
                                        "lazy",
                                        "dog",
                                        "caf\\'e9",
                                        "na\\'efve",
                                        "r\\'e9sum\\'e9",
                                        "\\u8364?",
                                        "\\u1046?\\u1091?\\u1082?",
                                        "\\u12354?\\u26085?",
                                        "editor",
                                        "paragraph",
                                        "formatting",
                                        "document",
                                        "text",
                                        "run",
                                        "\\ldblquote quoted\\rdblquote",
                                        "\\emdash",
                                        "1234",
                                        "5678"};
    // The fixed seed makes every run produce the same document, so timings can be compared between
    // runs.
    std::mt19937 random(42);
    // pick(high) returns a uniform value from 0 to high inclusive; for example, pick(3) gives one
    // of four values.
    auto pick = [&random](int high) { return std::uniform_int_distribution<int>(0, high)(random); };

    // The colour table's first entry is empty, so \cf0 means the default colour and \cf1 to \cf4
    // are the four listed ones. The picks below stay within the four fonts \f0 to \f3 and these
    // five colour indices.
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
        "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fmodern\\fcharset0 Courier New;}"
        "{\\f3\\fswiss\\fcharset204 Arial Cyr;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green128\\blue0;"
        "\\red0\\green0\\blue255;}{\\stylesheet{\\s0 Normal;}}{\\*\\generator bench;}\n";
    // The extra room covers the last paragraph, which may run past targetBytes.
    rtf.reserve(targetBytes + 4096);
    while (rtf.size() < targetBytes) {
        rtf += "\\pard\\plain";
        // pick(3) has four outcomes: 0 centres the paragraph, 1 justifies and indents it, and 2
        // and 3 keep the defaults, so half of the paragraphs stay left-aligned.
        switch (pick(3)) {
        case 0:
            rtf += "\\qc";
            break;
        case 1:
            rtf += "\\qj\\li720\\fi-360";
            break;
        default:
            break;
        }
        rtf += ' ';
        // Each paragraph has 4 to 12 runs.
        const int runs = 4 + pick(8);
        for (int r = 0; r < runs; ++r) {
            rtf += "{";
            // Bold is set in one run of three, italic in one of four, and underline in one of six.
            if (pick(2) == 0) {
                rtf += "\\b";
            }
            if (pick(3) == 0) {
                rtf += "\\i";
            }
            if (pick(5) == 0) {
                rtf += "\\ul";
            }
            rtf += "\\f" + std::to_string(pick(3));
            // \fs counts half-points: 18 + 2 * (0..8) gives 18 to 34, that is 9 to 17 points.
            rtf += "\\fs" + std::to_string(18 + 2 * pick(8));
            rtf += "\\cf" + std::to_string(pick(4));
            rtf += ' ';
            // Each run has 3 to 15 words.
            const int count = 3 + pick(12);
            for (int w = 0; w < count; ++w) {
                // The index runs from 0 to size - 1, so every word can be chosen.
                rtf += words[pick(static_cast<int>(std::size(words)) - 1)];
                rtf += ' ';
            }
            // Of pick(15)'s sixteen outcomes, three add a tab, a line break or a skipped
            // destination.
            switch (pick(15)) {
            case 0:
                rtf += "\\tab ";
                break;
            case 1:
                rtf += "\\line ";
                break;
            case 2:
                // The \* prefix marks a destination that a reader which does not know it skips
                // whole.
                rtf += "{\\*\\bkmkstart mark}";
                break;
            default:
                break;
            }
            rtf += "}";
        }
        // RTF ignores a bare newline; only \par ends the paragraph.
        rtf += "\\par\n";
    }
    rtf += "}";
    return rtf;
}

// Paragraphs of short runs, two to nine words each, most of them plain and the rest bold,
// italic, underlined, in another font, colour or size, each formatted run in a group of its own:
// many more runs for its size than makeFormattedRtf's.
inline std::string makeShortRunsRtf(std::size_t targetBytes) {
    static const char* const words[] = {"lorem",   "ipsum",  "dolor",     "sit",     "amet",
                                        "elit",    "sed",    "tempor",    "labore",  "magna",
                                        "aliqua",  "enim",   "veniam",    "quis",    "nostrud",
                                        "ullamco", "nisi",   "commodo",   "segment", "offset",
                                        "stack",   "vector", "interrupt", "pointer", "register"};
    // A different fixed seed from makeFormattedRtf, again so the document is the same on every
    // run.
    std::mt19937 random(12345);
    auto pick = [&random](int high) { return std::uniform_int_distribution<int>(0, high)(random); };
    // Lines end in CR LF. The defaults set at the end, font 0 at 24 half-points, are what
    // unformatted runs inherit, and \cf1 and \cf2 name the two colours after the empty first
    // entry.
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n{\\fonttbl{\\f0\\froman\\fcharset0 "
                      "Times New Roman;}{\\f1\\fmodern\\fcharset0 Courier New;}}\r\n{\\colortbl "
                      ";\\red0\\green0\\blue0;\\red200\\green0\\blue0;\\red0\\green0\\blue200;}"
                      "\r\n\\pard\\plain\\f0\\fs24\r\n";
    rtf.reserve(targetBytes + 1024);
    // The paragraph number is written at the end of each paragraph, so no two paragraphs have the
    // same text.
    for (int paragraph = 1; rtf.size() < targetBytes; ++paragraph) {
        rtf += "\\pard\\f0\\fs24 ";
        for (int run = 4 + pick(7); run > 0; --run) {
            std::string format;
            // Each attribute is chosen on its own: bold and italic each 1 in 3, underline 1 in 12,
            // font 1 in 4, colour 1 in 3 (\cf1 or \cf2), and size 1 in 5 (18 to 32 half-points).
            // About 0.67 × 0.67 × 0.92 × 0.75 × 0.67 × 0.8 ≈ 0.17 of runs get no format.
            if (pick(2) == 0) {
                format += "\\b";
            }
            if (pick(2) == 0) {
                format += "\\i";
            }
            if (pick(11) == 0) {
                format += "\\ul";
            }
            if (pick(3) == 0) {
                format += "\\f1";
            }
            if (pick(2) == 0) {
                format += "\\cf" + std::to_string(1 + pick(2));
            }
            if (pick(4) == 0) {
                format += "\\fs" + std::to_string(18 + 2 * pick(7));
            }
            std::string text;
            // Each run has 2 to 9 words; the space goes only between words, so the text has none
            // at its end.
            for (int word = 2 + pick(7); word > 0; --word) {
                text += words[pick(static_cast<int>(std::size(words)) - 1)];
                text += word > 1 ? " " : "";
            }
            // Unformatted text is written without braces and so takes the paragraph defaults. A
            // formatted run gets its own group, so its format ends at the closing brace and does
            // not leak into the next run.
            rtf += format.empty() ? text + " " : "{" + format + " " + text + "} ";
        }
        rtf += "(paragraph " + std::to_string(paragraph) + ")\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

// One format change every few characters: the most runs a document of this size can hold.
inline std::string makeDenseRunsRtf(std::size_t targetBytes) {
    // The header is minimal, with no colour table, since the body uses only bold and italic.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    rtf.reserve(targetBytes + 64);
    for (std::size_t pairs = 1; rtf.size() < targetBytes; ++pairs) {
        // Each 17-byte chunk holds four control words (\b, \b0, \i, \i0) around single letters, so
        // the format changes every few characters.
        rtf += "\\b x\\b0 y\\i z\\i0 ";
        // A paragraph ends every 2000 chunks, about 34,000 bytes, so paragraphs are few and very
        // long.
        if (pairs % 2000 == 0) {
            rtf += "\\par\n";
        }
    }
    rtf += "}";
    return rtf;
}

} // namespace quillon::bench
