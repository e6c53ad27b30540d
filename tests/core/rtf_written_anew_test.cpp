// Text the writer writes anew — a whole document, and new or edited paragraphs written over the
// bytes a document was read from — says what the words it was read with said, so that readers
// lay it out as before: blank lines keep their height, words for other scripts keep their order,
// old-style numbering stays before the list's words, and run words are said once.

#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfResave.h"
#include "core/rtf/RtfWriter.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

using quillon::EditedDocument;
using quillon::Paragraph;
using quillon::RichDocument;
using quillon::RtfSource;

const std::string fonts = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Times;}{\f13 MS Mincho;}})";

RichDocument read(std::string_view rtf) {
    const std::optional<RichDocument> document = quillon::readRtf(rtf);
    EXPECT_TRUE(document.has_value()) << rtf;
    return document.value_or(RichDocument{});
}

std::string writtenAnew(std::string_view rtf) {
    return quillon::writeRtf(read(rtf));
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A blank line's height is its paragraph mark's font size: an empty paragraph keeps its mark's
// format, written anew and in paragraphs added to a document read from RTF, and the document
// reads back the same.
TEST(RtfWrittenAnew, EmptyParagraphsKeepTheirMarksFormat) {
    const std::string rtf = fonts + R"(\pard\fs40\par{\f1\fs56\b\par}\fs24 Text\par})";
    const RichDocument document = read(rtf);
    ASSERT_EQ(document.paragraphs.size(), 4u);
    EXPECT_EQ(document.paragraphs[0].mark->fontSizeHalfPoints, 40);
    EXPECT_EQ(document.paragraphs[1].mark->fontSizeHalfPoints, 56);
    EXPECT_EQ(document.paragraphs[1].mark->fontFamily, "Times");
    EXPECT_TRUE(document.paragraphs[1].mark->bold);
    const std::string written = quillon::writeRtf(document);
    const RichDocument back = read(written);
    EXPECT_EQ(back, document) << written;

    // Added as new paragraphs over the bytes they were read from.
    RtfSource source;
    const std::optional<RichDocument> kept = quillon::readRtf(rtf, source);
    ASSERT_TRUE(kept.has_value());
    EditedDocument edited;
    edited.keep(0, 2);
    Paragraph blank;
    quillon::CharFormat big;
    big.fontSizeHalfPoints = 72;
    blank.mark = big;
    edited.add(blank);
    edited.keep(2, 2);
    const std::string saved = quillon::writeRtf(edited, source, kept->header);
    const RichDocument again = read(saved);
    ASSERT_EQ(again.paragraphs.size(), 5u) << saved;
    EXPECT_EQ(again.paragraphs[2].mark->fontSizeHalfPoints, 72) << saved;
    EXPECT_EQ(again.paragraphs[3].text, "Text") << saved;
    EXPECT_EQ(again.paragraphs[3].runs.front().format->fontSizeHalfPoints, 24) << saved;
}

// Words for other scripts (\rtlch, \ltrch, \hich, \loch, \dbch) say which script the words after
// them are for: the model's font goes after \ltrch as it was read, and one read after \loch there
// too; its size and the others after the script words, but never after \hich, where LibreOffice
// takes them for complex scripts; and words the runs share are written once, not on every run.
TEST(RtfWrittenAnew, ScriptWordsKeepTheirPlaceAndAreSaidOnce) {
    const std::string words = R"(\rtlch\fcs1 \af0\afs20 \ltrch\fcs0 \f1\fs20\lang1033)";
    const std::string written = writtenAnew(
        fonts + R"(\pard{)" + words + R"( One}{)" + words + R"(\b  two}{)" + words +
        R"( three}{)" + words + R"(\hich\af0\dbch\af13\loch\f1 cjk}\par})");
    EXPECT_NE(written.find(R"(\ltrch\fcs0\f1\lang1033\fs20 One)"), std::string::npos) << written;
    EXPECT_NE(written.find(R"(\loch\f1\fs20 cjk)"), std::string::npos) << written;
    const std::string google = writtenAnew(
        fonts + R"(\pard{\rtlch\ab0\af2\afs22\ltrch\b0\fs22\loch\af2\dbch\af2\hich\f2 Text}\par})");
    EXPECT_NE(google.find(R"(\dbch\af2\fs22\hich\f2 Text)"), std::string::npos)
        << "LibreOffice takes a size after \\hich for complex scripts: " << google;
    const std::string eastAsian = writtenAnew(
        fonts + R"(\pard{\rtlch\af4\ltrch\hich\af4\dbch\f13\rtlch\ltrch\dbch\f13\fs32\b Text}\par})");
    EXPECT_NE(eastAsian.find(R"(\dbch\f13\fs32\b Text)"), std::string::npos) << eastAsian;
    EXPECT_EQ(occurrences(written, R"(\rtlch)"), 2u) << "said once for each set of words: "
                                                     << written;
    EXPECT_EQ(read(written).paragraphs, read(fonts + R"(\pard{)" + words + R"( One}{)" + words +
                                             R"(\b  two}{)" + words + R"( three}{)" + words +
                                             R"(\hich\af0\dbch\af13\loch\f1 cjk}\par})")
                                            .paragraphs);
}

// Written over the bytes a document was read from, a new run's words for other scripts keep
// their order too.
TEST(RtfWrittenAnew, ScriptWordsOfEditedTextKeepTheirPlace) {
    const std::string rtf = fonts + R"(\pard\f0 Before\par After\par})";
    RtfSource source;
    const std::optional<RichDocument> document = quillon::readRtf(rtf, source);
    ASSERT_TRUE(document.has_value());
    const RichDocument pasted =
        read(fonts + R"(\pard{\rtlch\fcs1 \af0\afs20 \ltrch\fcs0 \f1\fs20\lang1033 Pasted}\par})");
    Paragraph edited = document->paragraphs[0];
    edited.append(" Pasted", pasted.paragraphs[0].runs[0].format);
    EditedDocument edits;
    edits.add(edited);
    edits.keep(1);
    const std::string saved = quillon::writeRtf(edits, source, document->header);
    EXPECT_NE(saved.find(R"(\ltrch\fcs0\f1\lang1033\fs20  Pasted)"), std::string::npos) << saved;
    EXPECT_EQ(read(saved).paragraphs[0].runs.back().format, pasted.paragraphs[0].runs[0].format)
        << saved;
}

// Old-style numbering ({\*\pn ...}) stands before the list's words (\ls): after them, readers
// take it for a list of its own, with another numbering.
TEST(RtfWrittenAnew, OldStyleNumberingStaysBeforeTheListWords) {
    const std::string written = writtenAnew(
        fonts +
        R"({\*\listtable{\list{\listlevel\levelnfc0\leveltext\'02\'00.;\levelnumbers\'01;}\listid5}})"
        R"({\*\listoverridetable{\listoverride\listid5\ls1}})"
        R"(\pard\plain {\*\pn\pnlvlbody\pnucrm\pnstart1{\pntxta .}}\s2\ls1\fi-360\li720\lin720)"
        R"(\cbpat3\sb120\sa60 {\listtext I.\tab}Item\par})");
    const std::size_t numbering = written.find(R"({\*\pn\pnlvlbody)");
    ASSERT_NE(numbering, std::string::npos) << written;
    EXPECT_LT(numbering, written.find(R"(\ls1\fi-360\li720\lin720\cbpat3\sb120\sa60)")) << written;
    EXPECT_EQ(occurrences(written, R"({\*\pn\pnlvlbody)"), 1u) << written;
}

// A damaged document whose outer group closes before its end, after the paragraph words of a
// list: text typed at its end is a paragraph of its own, as readers show no list item there.
TEST(RtfWrittenAnew, TextAtTheEndOfADocumentClosedEarlyJoinsNoList) {
    const std::string rtf =
        fonts + R"({\*\listtable{\list\listid1{\listlevel\levelnfc0}}})"
                R"({\*\listoverridetable{\listoverride\listid1\ls1}})"
                R"(\pard\ls1\li720\fi-360 Item\par\pard\ls1\li720\fi-360 }{\*\themedata 0a}})";
    RtfSource source;
    const std::optional<RichDocument> document = quillon::readRtf(rtf, source);
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->paragraphs.size(), 2u);
    EXPECT_EQ(document->paragraphs[1].format, quillon::ParagraphFormat{});
    Paragraph last = document->paragraphs[1];
    last.append("Zq", document->paragraphs[0].runs.back().format);
    EditedDocument edited;
    edited.keep(0);
    edited.add(last);
    const std::string saved = quillon::writeRtf(edited, source, document->header);
    const RichDocument back = read(saved);
    ASSERT_EQ(back.paragraphs.size(), 2u) << saved;
    EXPECT_EQ(back.paragraphs[1].text, "Zq") << saved;
    EXPECT_EQ(back.paragraphs[1].format.extra.view(), "") << saved;
    // The same words with the outer group closing at the end are the last paragraph's own.
    const RichDocument whole = read(fonts + R"(\pard\ls1\li720\fi-360 Item\par\pard\qc})");
    EXPECT_EQ(whole.paragraphs.back().format.alignment, quillon::Alignment::Center);
}

// An embedded object, or a picture, deleted in the editor takes with it everything that is its:
// the object's data and result pictures, a picture's fallback for readers without shapes, and
// the field an object is the result of.
TEST(RtfWrittenAnew, ADeletedObjectLeavesNothingOfItsOwn) {
    const char* const objects[] = {
        R"({\object\objemb\objw3600{\*\objclass PBrush}{\*\objdata 0102}{\result {\fs20 {\pict)"
        R"(\wmetafile8\picw10\pich10 0102}}}})",
        R"({\object\objemb{\*\objdata 0102}{\result{\*\shppict{\pict\pngblip 0102}})"
        R"({\nonshppict{\pict\wmetafile8 0102}}}})",
        R"({\field{\*\fldinst {EMBED Equation.3}}{\fldrslt {\object{\*\objdata 0102})"
        R"({\result {\pict\wmetafile8 0102}}}}})",
        R"({\*\shppict{\pict\pngblip 0102}}{\nonshppict{\pict\wmetafile8 0102}})",
    };
    for (const char* object : objects) {
        SCOPED_TRACE(object);
        const std::string rtf = fonts + R"(\pard\f1 Before )" + object + R"( after\par Next\par})";
        RtfSource source;
        const std::optional<RichDocument> document = quillon::readRtf(rtf, source);
        ASSERT_TRUE(document.has_value());
        Paragraph without;
        without.format = document->paragraphs[0].format;
        for (const quillon::Run& run : document->paragraphs[0].runs) {
            if (!run.island) {
                without.append(document->paragraphs[0].textOf(run), run.format);
            }
        }
        ASSERT_LT(without.runs.size(), document->paragraphs[0].runs.size());
        EditedDocument edited;
        edited.add(without);
        edited.keep(1, document->paragraphs.size() - 1);
        const std::string saved = quillon::writeRtf(edited, source, document->header);
        for (const char* part : {"objdata", "pict", "result", "EMBED", "0102"}) {
            EXPECT_EQ(saved.find(part), std::string::npos) << part << " is left: " << saved;
        }
        EXPECT_EQ(read(saved).paragraphs[0].text, "Before  after") << saved;
    }
}

// Superscript ended by \plain is ended by \nosupersub too: LibreOffice keeps it over \plain, and
// takes the paragraph mark after it for no paragraph end, losing the text before it.
TEST(RtfWrittenAnew, PlainAfterSuperscriptEndsIt) {
    const std::string written =
        writtenAnew(fonts + R"(\pard{\loch E=mc}{\loch\super\loch 2}{\loch  and H}\par Next\par})");
    EXPECT_NE(written.find(R"(\plain\nosupersub)"), std::string::npos) << written;
}

// Paragraph words said before the first paragraph with no \pard after them (after a footer, as
// one writer does) are that paragraph's: written anew after its \pard, they still hold.
TEST(RtfWrittenAnew, ParagraphWordsBeforeTheFirstParagraphAreItsOwn) {
    const RichDocument document =
        read(fonts + R"({\footer \pard Foot\par}\sl-185\tx6795\qc\tab Your ref.\par Next\par})");
    EXPECT_EQ(document.paragraphs[0].format.extra.view(), R"(\sl-185\tx6795\qc)");
    const std::string written = quillon::writeRtf(document);
    EXPECT_NE(written.find(R"(\pard\sl-185\tx6795\qc\tab Your ref.)"), std::string::npos)
        << written;
    EXPECT_EQ(read(written).paragraphs, document.paragraphs) << written;
    // After a \pard, they are not.
    EXPECT_EQ(read(fonts + R"(\sl-185\pard Text\par})").paragraphs[0].format.extra.view(), "");
}

} // namespace
