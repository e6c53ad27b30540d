// Writes a formatted sample document with the program's RTF writer, and its text beside it:
//   write_rtf_sample OUT.rtf OUT.txt
// Other programs' readers must find the same text in OUT.rtf.
#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfWriter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

using namespace quillon;

namespace {

RichDocument sample() {
    CharFormat plain;
    plain.fontFamily = "Arial";
    CharFormat bold = plain;
    bold.bold = true;
    CharFormat redItalic = plain;
    redItalic.italic = true;
    redItalic.color = 0xc00000;
    CharFormat large = plain;
    large.fontFamily = "Times New Roman";
    // 36 half points, an 18-point font.
    large.fontSizeHalfPoints = 36;
    large.underline = true;
    CharFormat struck = plain;
    struck.strikeOut = true;

    RichDocument document;
    auto paragraph = [&](Alignment alignment,
                         std::initializer_list<std::pair<std::string_view, CharFormat>> runs) {
        Paragraph p;
        p.format.alignment = alignment;
        // Only left-aligned paragraphs get an indent: 360 twips, a quarter inch at 1440 twips per
        // inch.
        p.format.leftIndentTwips = alignment == Alignment::Left ? 360 : 0;
        for (const auto& [text, format] : runs) {
            p.append(text, format);
        }
        document.paragraphs.push_back(std::move(p));
    };
    paragraph(Alignment::Left, {{"Plain, ", plain},
                                {"bold", bold},
                                {" and ", plain},
                                {"red italic", redItalic},
                                {" words.", plain}});
    // Braces, a backslash and a tab are characters the RTF writer must escape or turn into control
    // words.
    paragraph(Alignment::Center, {{"Braces {} and a backslash \\ with\ta tab.", large}});
    paragraph(Alignment::Right, {{"Caf\xc3\xa9 \xe2\x82\xac 5 \xe2\x80\x94 na\xc3\xafve", struck}});
    paragraph(Alignment::Justified,
              {{"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xce\xb1\xce\xb2 "
                "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
                plain}});
    // Holds the same line-separator bytes that main later turns into a line break.
    paragraph(Alignment::Left, {{"First line\xe2\x80\xa8second line", plain}});
    return document;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_rtf_sample OUT.rtf OUT.txt\n");
        return 2;
    }
    const RichDocument document = sample();
    // The writer's output goes byte for byte into OUT.rtf.
    std::ofstream(argv[1], std::ios::binary) << writeRtf(document);
    // Line separators inside paragraphs become line breaks, as a reader's text dump shows them.
    const std::string text = plainText(document);
    constexpr std::string_view lineSeparator = "\xe2\x80\xa8";
    std::string lines;
    // Splits the text at each separator and joins the pieces with '\n': "a", separator, "b"
    // becomes "a\nb".
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(lineSeparator, from);
        // With no separator left, npos as the count appends everything from `from` to the end.
        lines.append(text, from, at == std::string::npos ? std::string::npos : at - from);
        if (at == std::string::npos) {
            break;
        }
        lines += '\n';
        // Resumes just past the separator's three bytes.
        from = at + lineSeparator.size();
    }
    std::ofstream(argv[2], std::ios::binary) << lines;
    return 0;
}
