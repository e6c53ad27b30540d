// The RTF writer, by job:
//   RtfWords            control words, \uN, text with its escapes, raw RTF
//   RtfDocumentTables   the font and colour tables, and each format's entries in them
//   RtfWriter           the document: its header, paragraphs, runs, fields and islands
#include "core/rtf/RtfWriter.h"

#include "core/rtf/RtfDocumentTables.h"
#include "core/rtf/RtfWordScan.h"
#include "core/rtf/RtfWords.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace quillon {

namespace {

using rtf::RunTables;

bool isTable(const Run& run) {
    return run.island && !run.island->table.empty();
}

bool endsParagraph(const Run& run) {
    return run.island && run.island->endsParagraph;
}

// Whether the paragraph's \par is written in its mark's format: it shows nothing, and no island
// ended it.
bool writesMark(const Paragraph& paragraph) {
    return !showsSomething(paragraph) &&
           (paragraph.runs.empty() || !endsParagraph(paragraph.runs.back()));
}

bool isOldNumbering(const Run& run) {
    if (!run.island) {
        return false;
    }
    const std::string_view rtf = run.island->rtf;
    return rtf.starts_with("{\\*\\pn") && rtf.size() > 6 &&
           std::isalpha(static_cast<unsigned char>(rtf[6])) == 0;
}

bool isFootnote(const Run& run) {
    return run.island && run.island->label == islandlabels::footnote;
}

// The character format in effect where the output has got to.
struct CharState {
    int font = 0;
    int fontSize = 24;
    int color = -1; // -1: automatic, as with no \cf
    int highlight = 0;
    int background = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool superscript = false;
    bool subscript = false;
    // The words the model does not hold, written after the last \plain: they stay in effect
    // for the runs that have them too, and only \plain takes them back.
    RawRtf extra;
};

class Writer {
public:
    explicit Writer(const RichDocument& document)
        : document_(document), header_(document.header), tables_(document.header) {}

    std::string write();

private:
    // What the output is sized by.
    struct Extent {
        std::size_t textBytes = 0; // the runs' text and the islands' RTF
        std::size_t runs = 0;
    };

    // Each run's entries in the font and colour tables. The document is large, so the same walk
    // measures it.
    Extent collectTables();
    void writeHeader();
    // `starting`: the paragraph whose start this is, whose old-style numbering goes before the
    // words (leadingWritten_ of its runs).
    void writeParagraphFormat(const ParagraphFormat& format, const Paragraph* starting = nullptr);
    void endParagraphMark(const Paragraph& paragraph); // \par and a line end
    // Ends `before`, unless an island's RTF ended it, and starts a paragraph of `format`.
    void nextParagraph(const Paragraph& before, const ParagraphFormat& format, bool ended,
                       const Paragraph* starting = nullptr);
    void writeRuns(const Paragraph& paragraph, std::size_t first);
    void writeCharFormat(const CharFormat& format, RunTables tables);
    // The words of what the model holds that `s` does not say yet; whether there were any.
    bool writeModelWords(rtf::RtfWords& w, CharState& s, const CharFormat& format,
                         RunTables tables);
    bool writeRun(const Run& run, std::string_view text, const Island* footnoteAfter);
    void openField(const RawRtf& field);
    void closeField();

    const RichDocument& document_;
    const DocumentHeader& header_;
    rtf::DocumentTables tables_;
    rtf::RtfWords words_;
    bool cp1252Bytes_ = true;
    bool groupColoured_ = false;       // coloured runs are written in groups of their own
    std::vector<RunTables> runTables_; // each written run's font and colours, in order
    std::size_t runIndex_ = 0;
    std::vector<RunTables> markTables_; // those of the marks written, in order
    std::size_t markIndex_ = 0;

    CharState state_;
    RawRtf openField_;     // the field whose result group is open
    CharState fieldOuter_; // the state outside it
    const ParagraphFormat* paragraphFormat_ = nullptr; // the paragraph being written
    bool paragraphInField_ = false; // its \pard and words are inside the open field's result
    std::size_t leadingWritten_ = 0; // runs of the paragraph written before its words
};

Writer::Extent Writer::collectTables() {
    state_.font = tables_.defaultFont();
    bool coloured = false;
    bool automaticAfterColor = false;
    Extent extent;
    for (const Paragraph& paragraph : document_.paragraphs) {
        extent.runs += paragraph.runs.size();
    }
    runTables_.reserve(extent.runs);
    const std::vector<Paragraph>& paragraphs = document_.paragraphs;
    for (const Paragraph& paragraph : paragraphs) {
        if (&paragraph != &paragraphs.back() && writesMark(paragraph)) {
            markTables_.push_back(tables_.tablesOf(paragraph.mark));
        }
        for (const Run& run : paragraph.runs) {
            extent.textBytes += run.island ? run.island->rtf.size() : run.length;
            if (run.length != 0 && !run.island) {
                const RunTables tables = tables_.tablesOf(run.format);
                coloured = coloured || tables.color >= 0;
                automaticAfterColor = automaticAfterColor || (coloured && tables.color < 0);
                runTables_.push_back(tables);
            }
        }
    }
    if (automaticAfterColor) {
        groupColoured_ = !tables_.provideAutomaticColor();
    }
    return extent;
}

void Writer::endParagraphMark(const Paragraph& paragraph) {
    if (writesMark(paragraph)) {
        // An empty line is as high as its mark's font.
        writeCharFormat(paragraph.mark, markTables_[markIndex_++]);
    }
    if (state_.superscript || state_.subscript) {
        // Some readers take a paragraph mark in superscript for no paragraph end, and lose the
        // text before it.
        words_.control("nosupersub");
        state_.superscript = state_.subscript = false;
    }
    words_.control("par");
    words_.lineEnd();
}

void Writer::writeParagraphFormat(const ParagraphFormat& format, const Paragraph* starting) {
    words_.control("pard");
    leadingWritten_ = 0;
    if (starting != nullptr && openField_.empty()) {
        // Old-style numbering ({\*\pn ...}) that starts the paragraph goes before its words, as
        // it was read: after \ls, readers take it for a list of its own.
        for (const Run& run : starting->runs) {
            if (!isOldNumbering(run) || !run.format->field.empty()) {
                break;
            }
            words_.raw(run.island->rtf);
            ++leadingWritten_;
        }
    }
    words_.raw(paragraphWords(format));
    paragraphFormat_ = &format;
    paragraphInField_ = !openField_.empty();
}

void Writer::writeCharFormat(const CharFormat& format, RunTables tables) {
    CharState& s = state_;
    rtf::RtfWords& w = words_;
    bool restate = !(format.extra == s.extra);
    if (!restate && !s.extra.empty() && !splitAtScript(s.extra.view()).modelAtEnd) {
        // The kept words end in a script the model's words after them would not be for.
        CharState probe = s;
        rtf::RtfWords unused;
        restate = writeModelWords(unused, probe, format, tables);
    }
    if (!restate) {
        writeModelWords(w, s, format, tables);
        return;
    }
    if (!s.extra.empty()) {
        const bool raised = s.superscript || s.subscript;
        w.control("plain");
        if (raised) {
            // LibreOffice keeps superscript over \plain, and takes the next paragraph mark in it
            // for no paragraph end.
            w.control("nosupersub");
        }
        s = CharState{};
        s.font = tables_.defaultFont();
    }
    const std::string_view extra = format.extra.view();
    const ScriptSplit split = splitAtScript(extra);
    w.raw(extra.substr(0, split.fontAt));
    if (tables.font != s.font) {
        w.control("f", tables.font);
        s.font = tables.font;
    }
    w.raw(extra.substr(split.fontAt, split.modelAt - split.fontAt));
    if (split.fontAgain && s.font != tables_.defaultFont()) {
        w.control("f", s.font); // the kept words end in \loch: at their end
    }
    writeModelWords(w, s, format, tables);
    w.raw(extra.substr(split.modelAt));
    s.extra = format.extra;
}

bool Writer::writeModelWords(rtf::RtfWords& w, CharState& s, const CharFormat& format,
                             RunTables tables) {
    const std::size_t before = w.output().size();
    if (tables.font != s.font) {
        w.control("f", tables.font);
        s.font = tables.font;
    }
    if (format.fontSizeHalfPoints != s.fontSize) {
        w.control("fs", format.fontSizeHalfPoints);
        s.fontSize = format.fontSizeHalfPoints;
    }
    if (format.bold != s.bold) {
        format.bold ? w.control("b") : w.control("b", 0);
        s.bold = format.bold;
    }
    if (format.italic != s.italic) {
        format.italic ? w.control("i") : w.control("i", 0);
        s.italic = format.italic;
    }
    if (format.underline != s.underline) {
        format.underline ? w.control("ul") : w.control("ulnone");
        s.underline = format.underline;
    }
    if (format.strikeOut != s.strike) {
        format.strikeOut ? w.control("strike") : w.control("strike", 0);
        s.strike = format.strikeOut;
    }
    if (format.superscript != s.superscript || format.subscript != s.subscript) {
        format.superscript ? w.control("super")
        : format.subscript ? w.control("sub")
                           : w.control("nosupersub");
        s.superscript = format.superscript;
        s.subscript = format.subscript && !format.superscript;
    }
    if (tables.color != s.color) {
        w.control("cf", tables.color >= 0 ? tables.color : tables_.automaticColor());
        s.color = tables.color;
    }
    if (tables.highlight != s.highlight) {
        w.control("highlight", tables.highlight);
        s.highlight = tables.highlight;
    }
    if (tables.background != s.background) {
        w.control("chcbpat", tables.background);
        s.background = tables.background;
    }
    return w.output().size() != before;
}

void Writer::openField(const RawRtf& field) {
    words_.verbatimWord("{\\field");
    words_.raw(field.view());
    words_.verbatimWord("{\\fldrslt");
    openField_ = field;
    fieldOuter_ = state_;
}

void Writer::closeField() {
    if (openField_.empty()) {
        return;
    }
    words_.verbatim("}}");
    openField_ = RawRtf();
    state_ = fieldOuter_;
    if (paragraphInField_) {
        // The paragraph's format was given inside the field's result, and ended with it: a field
        // that goes on from one paragraph to the next (a table of contents) ends in this one.
        writeParagraphFormat(*paragraphFormat_);
    }
}

// Writes a run. `footnoteAfter` is the footnote that follows a run of text directly: when the
// run is written as a group of its own, the footnote goes inside it, as word processors write a
// footnote's own mark and as some readers need to keep that mark (true when it was written).
bool Writer::writeRun(const Run& run, std::string_view text, const Island* footnoteAfter) {
    if (text.empty()) {
        return false;
    }
    if (!(run.format->field == openField_)) {
        closeField();
        if (!run.format->field.empty()) {
            openField(run.format->field);
        }
    }
    if (run.island) {
        const std::string_view rtf = run.island->rtf;
        words_.raw(rtf);
        if (!rtf.empty() && rtf.front() != '{') {
            // Not a group: what it set stays set. Back to the plain format.
            words_.control("plain");
            state_ = CharState{};
            state_.font = tables_.defaultFont();
        }
        return false;
    }
    const RunTables tables = runTables_[runIndex_++];
    const bool cp1252Bytes = cp1252Bytes_ && run.format->charset == 0;
    // A coloured run whose colour cannot be taken back, and a run of words the model does not
    // hold followed by its footnote (its custom mark), are groups of their own.
    const bool grouped = (groupColoured_ && tables.color >= 0) ||
                         (footnoteAfter != nullptr && !run.format->extra.empty());
    if (!grouped) {
        writeCharFormat(run.format, tables);
        words_.text(text, cp1252Bytes);
        return false;
    }
    const CharState outside = state_;
    words_.verbatim('{');
    writeCharFormat(run.format, tables);
    words_.text(text, cp1252Bytes);
    if (footnoteAfter != nullptr) {
        words_.raw(footnoteAfter->rtf);
    }
    words_.verbatim('}');
    state_ = outside;
    return footnoteAfter != nullptr;
}

void Writer::writeHeader() {
    words_.verbatimWord("{\\rtf1\\ansi");
    words_.control("ansicpg", header_.codePage);
    words_.control("deff", tables_.defaultFont());
    words_.control("uc", words_.unicodeSkip());
    tables_.writeFontTable(words_);
    tables_.writeColorTable(words_);
    words_.raw(header_.prologue);
    words_.lineEnd();
}

void Writer::nextParagraph(const Paragraph& before, const ParagraphFormat& format, bool ended,
                           const Paragraph* starting) {
    if (ended) {
        words_.lineEnd();
    } else {
        endParagraphMark(before);
    }
    writeParagraphFormat(format, starting);
}

void Writer::writeRuns(const Paragraph& paragraph, std::size_t first) {
    const std::vector<Run>& runs = paragraph.runs;
    for (std::size_t r = first; r < runs.size(); ++r) {
        if (isTable(runs[r]) && std::any_of(runs.begin(), runs.begin() + std::ptrdiff_t(r),
                                            [](const Run& before) { return !before.island; })) {
            // Text joined to a table by an edit: a table starts a paragraph of its own.
            closeField();
            nextParagraph(paragraph, paragraph.format, false);
        } else if (r > 0 && endsParagraph(runs[r - 1])) {
            // What follows an island that ended the paragraph starts the next one.
            closeField();
            nextParagraph(paragraph, paragraph.format, true);
        }
        const Run* next = r + 1 < runs.size() ? &runs[r + 1] : nullptr;
        const bool footnoteNext = !runs[r].island && next != nullptr && isFootnote(*next) &&
                                  next->format->field == runs[r].format->field;
        if (writeRun(runs[r], paragraph.textOf(runs[r]),
                     footnoteNext ? next->island.get() : nullptr)) {
            ++r;
        }
    }
}

std::string Writer::write() {
    cp1252Bytes_ = header_.codePage == 1252;
    words_.setUnicodeSkip(std::clamp(header_.unicodeSkip, 0, 16));
    const Extent extent = collectTables();
    const std::size_t textSize = extent.textBytes + header_.fontTable.size() +
                                 header_.colorTable.size() + header_.prologue.size();
    const std::size_t runCount = extent.runs;
    words_.output().reserve(textSize + textSize / 4 + runCount * 48 +
                            document_.paragraphs.size() * 24 + tables_.fontCount() * 64 +
                            tables_.colorCount() * 32 + 256);
    writeHeader();

    const std::vector<Paragraph>& paragraphs = document_.paragraphs;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const Paragraph& paragraph = paragraphs[i];
        if (i == 0) {
            writeParagraphFormat(paragraph.format, &paragraph);
        } else {
            // A field goes on over the paragraph end when the next paragraph starts in it.
            if (!openField_.empty() &&
                (paragraph.runs.empty() || !(paragraph.runs.front().format->field == openField_))) {
                closeField();
            }
            const std::vector<Run>& before = paragraphs[i - 1].runs;
            nextParagraph(paragraphs[i - 1], paragraph.format,
                          !before.empty() && endsParagraph(before.back()), &paragraph);
        }
        writeRuns(paragraph, leadingWritten_);
    }
    closeField();
    words_.verbatim("}\n");
    return words_.output().take();
}

} // namespace

std::string writeRtf(const RichDocument& document) {
    Writer writer(document);
    return writer.write();
}

} // namespace quillon
