#include "core/rtf/RtfFreshText.h"

#include "core/rtf/RtfWordScan.h"

#include <algorithm>

namespace quillon::rtf {

namespace {

// Formats alike but for the field and link they belong to, which are groups around the text.
CharFormat withoutField(CharFormat format) {
    format.field = RawRtf();
    format.linkTarget.clear();
    return format;
}

} // namespace

FreshText::FreshText(RtfWords& words, DocumentTables& tables, bool cp1252Bytes)
    : words_(words), tables_(tables), cp1252Bytes_(cp1252Bytes) {}

bool FreshText::fits(const ReadState& state, const CharFormat& format) {
    return state.format->field.empty() || format.field == state.format->field;
}

void FreshText::begin(const ReadState& state) {
    state_ = &state;
    paragraph_ = state.paragraph;
    paragraphKnown_ = true;
    endedByIsland_ = false;
    documentEnded_ = false;
    paragraphGroup_ = false;
    openField_ = RawRtf();
    words_.setUnicodeSkip(std::clamp(state.uc, 0, 16));
}

void FreshText::enterField(const CharFormat& format) {
    const RawRtf& own = state_->format->field;
    const RawRtf wanted = format.field == own ? RawRtf() : format.field;
    if (wanted == openField_) {
        return;
    }
    if (!openField_.empty()) {
        words_.verbatim("}}");
        openField_ = RawRtf();
    }
    if (!wanted.empty()) {
        words_.verbatimWord("{\\field");
        words_.raw(wanted.view());
        words_.verbatimWord("{\\fldrslt");
        openField_ = wanted;
    }
}

void FreshText::writeFormatWords(const CharFormat& fromFormat, const CharFormat& toFormat) {
    CharFormat from = fromFormat;
    CharFormat to = toFormat;
    if (to.fontFamily.empty() && to.charset == 0 && tables_.fromSource()) {
        // Text in no font of its own takes the document's default one, which the table has.
        const CharFormat plain = tables_.plainFormat();
        to.fontFamily = plain.fontFamily;
        to.charset = plain.charset;
    }
    const bool automaticColorLost = !to.color && from.color && !tables_.provideAutomaticColor();
    // Kept words that end in a script the model's words after them would not be for are said
    // again, with the model's words where they are for it.
    CharFormat modelOnly = from;
    modelOnly.extra = to.extra;
    const bool restate = !(from.extra == to.extra) || automaticColorLost ||
                         (!from.extra.empty() && !(modelOnly == to) &&
                          !splitAtScript(from.extra.view()).modelAtEnd);
    std::string_view after;
    if (restate) {
        // Words the model does not hold cannot be taken back one by one.
        words_.control("plain");
        if (from.superscript || from.subscript) {
            // LibreOffice keeps superscript over \plain, and takes the next paragraph mark in
            // it for no paragraph end.
            words_.control("nosupersub");
        }
        from = tables_.plainFormat();
        // The font where a reader takes it for the model's, then the kept words, the model's
        // others among them where they are for the script they were read for.
        const std::string_view extra = to.extra.view();
        const ScriptSplit split = splitAtScript(extra);
        words_.raw(extra.substr(0, split.fontAt));
        const int font = tables_.fontNumber(to);
        if (from.fontFamily != to.fontFamily || from.charset != to.charset) {
            words_.control("f", font);
        }
        words_.raw(extra.substr(split.fontAt, split.modelAt - split.fontAt));
        if (split.fontAgain && font != tables_.defaultFont()) {
            words_.control("f", font); // the kept words end in \loch: at their end
        }
        after = extra.substr(split.modelAt);
        from.fontFamily = to.fontFamily;
        from.charset = to.charset;
    }
    if (from.fontFamily != to.fontFamily || from.charset != to.charset) {
        words_.control("f", tables_.fontNumber(to));
    }
    if (from.fontSizeHalfPoints != to.fontSizeHalfPoints) {
        words_.control("fs", to.fontSizeHalfPoints);
    }
    if (from.bold != to.bold) {
        to.bold ? words_.control("b") : words_.control("b", 0);
    }
    if (from.italic != to.italic) {
        to.italic ? words_.control("i") : words_.control("i", 0);
    }
    if (from.underline != to.underline) {
        to.underline ? words_.control("ul") : words_.control("ulnone");
    }
    if (from.strikeOut != to.strikeOut) {
        to.strikeOut ? words_.control("strike") : words_.control("strike", 0);
    }
    if (from.superscript != to.superscript || from.subscript != to.subscript) {
        to.superscript ? words_.control("super")
        : to.subscript ? words_.control("sub")
                       : words_.control("nosupersub");
    }
    if (from.color != to.color) {
        words_.control("cf", to.color ? tables_.colorIndex(to.color) : tables_.automaticColor());
    }
    if (from.highlight != to.highlight) {
        words_.control("highlight", to.highlight ? tables_.colorIndex(to.highlight, 1) : 0);
    }
    if (from.background != to.background) {
        words_.control("chcbpat", to.background ? tables_.colorIndex(to.background, 1) : 0);
    }
    words_.raw(after);
}

void FreshText::text(std::string_view text, const CharFormat& format) {
    if (text.empty()) {
        return;
    }
    endedByIsland_ = false;
    enterField(format);
    const CharFormat& here = *state_->format;
    const bool cp1252Bytes = cp1252Bytes_ && format.charset == 0;
    if (withoutField(here) == withoutField(format)) {
        words_.text(text, cp1252Bytes);
        return;
    }
    words_.verbatim('{');
    writeFormatWords(withoutField(here), withoutField(format));
    words_.text(text, cp1252Bytes);
    words_.verbatim('}');
}

void FreshText::island(const Island& island, const CharFormat& anchor) {
    enterField(anchor);
    const std::string_view rtf = island.rtf;
    if (island.endsParagraph) {
        words_.raw(rtf);
        paragraphKnown_ = false;
        endedByIsland_ = true;
        return;
    }
    endedByIsland_ = false;
    if (rtf.empty() || rtf.front() == '{') {
        words_.raw(rtf);
        return;
    }
    // Not a group: what it sets would stay set.
    words_.verbatim('{');
    words_.raw(rtf);
    words_.verbatim('}');
}

void FreshText::paragraphStart(const ParagraphFormat& format) {
    if (paragraphKnown_ && paragraph_ == format) {
        return;
    }
    if (!openField_.empty()) {
        words_.verbatim("}}");
        openField_ = RawRtf();
    }
    words_.verbatim('{');
    words_.control("pard");
    words_.raw(paragraphWords(format));
    paragraphGroup_ = true;
    outside_ = paragraph_;
    outsideKnown_ = paragraphKnown_;
    paragraph_ = format;
    paragraphKnown_ = true;
}

void FreshText::paragraphEnd(const ParagraphFormat& format, const CharFormat* mark) {
    const CharFormat& here = *state_->format;
    const bool markDiffers = mark != nullptr && !(withoutField(here) == withoutField(*mark));
    if (paragraphGroup_) {
        // The group closes after the paragraph mark, and the format before it is back.
        if (!openField_.empty()) {
            words_.verbatim("}}");
            openField_ = RawRtf();
        }
        if (!endedByIsland_) {
            if (markDiffers) {
                writeFormatWords(withoutField(here), withoutField(*mark));
            }
            words_.control("par");
        }
        words_.verbatim('}');
        paragraphGroup_ = false;
        endedByIsland_ = false;
        paragraph_ = outside_;
        paragraphKnown_ = outsideKnown_;
        return;
    }
    if (endedByIsland_) {
        endedByIsland_ = false;
        return;
    }
    if (!paragraphKnown_ || !(paragraph_ == format)) {
        words_.control("pard");
        words_.raw(paragraphWords(format));
        paragraph_ = format;
        paragraphKnown_ = true;
    }
    if (markDiffers) {
        // An empty line is as high as its mark's font.
        words_.verbatim('{');
        writeFormatWords(withoutField(here), withoutField(*mark));
        if (mark->superscript || mark->subscript) {
            words_.control("nosupersub");
        }
        words_.control("par");
        words_.verbatim('}');
        return;
    }
    if (here.superscript || here.subscript) {
        // Some readers take a paragraph mark in superscript for no paragraph end.
        words_.verbatim('{');
        words_.control("nosupersub");
        words_.control("par");
        words_.verbatim('}');
        return;
    }
    words_.control("par");
}

void FreshText::lastParagraphStart(const ParagraphFormat& format) {
    if (state_->depth != 0 || endedByIsland_ || (paragraphKnown_ && paragraph_ == format)) {
        return;
    }
    words_.control("pard");
    words_.raw(paragraphWords(format));
    paragraph_ = format;
    paragraphKnown_ = true;
}

bool FreshText::documentEnd(const ParagraphFormat& format, bool showsNothing) {
    documentEnded_ = true;
    if (state_->depth != 0) {
        // The last paragraph takes the format of the state the document ends in, outside every
        // group: one set inside a group ends with it.
        return false;
    }
    if (endedByIsland_ || (paragraphKnown_ && paragraph_ == format && !showsNothing)) {
        return true;
    }
    words_.control("pard");
    words_.raw(paragraphWords(format));
    paragraph_ = format;
    paragraphKnown_ = true;
    return true;
}

void FreshText::finish(bool giveParagraphBack) {
    if (!openField_.empty()) {
        words_.verbatim("}}");
        openField_ = RawRtf();
    }
    if (giveParagraphBack && !documentEnded_ &&
        (!paragraphKnown_ || !(paragraph_ == state_->paragraph))) {
        words_.control("pard");
        words_.raw(paragraphWords(state_->paragraph));
        paragraph_ = state_->paragraph;
        paragraphKnown_ = true;
    }
}

} // namespace quillon::rtf
