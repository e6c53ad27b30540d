#pragma once

#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfDocumentTables.h"
#include "core/rtf/RtfRecording.h"
#include "core/rtf/RtfWords.h"

#include <string_view>

namespace quillon::rtf {

// Writes what an edit changed where the source's bytes leave off, in the state the reader is in
// there, and leaves that state as it found it for the bytes that follow: a run whose format is
// not the state's goes in a group of its own that sets what differs (from \plain when the words
// the model does not hold differ), a field the state is not in is opened and closed around its
// runs, an island's RTF is written whole, and a paragraph whose format is not the state's gets its
// \pard and words before its \par, the state's being given back at the end.
class FreshText {
public:
    FreshText(RtfWords& words, DocumentTables& tables, bool cp1252Bytes);

    // Whether runs and islands of `format` can be written in `state`: not inside a field of
    // another. A format's text is written in it at no cost when it is the state's own.
    static bool fits(const ReadState& state, const CharFormat& format);

    void begin(const ReadState& state);
    // A paragraph of `format` that starts and ends in what is written: when its format is not the
    // state's, it is written in a group of its own, so that the state after it is as before.
    void paragraphStart(const ParagraphFormat& format);
    // Part of a run's text, or an island's anchor.
    void text(std::string_view text, const CharFormat& format);
    void island(const Island& island, const CharFormat& anchor);
    // The end of a paragraph of `format`: its \par, or nothing after an island that ended it.
    // `mark`, for a paragraph that shows nothing, is the format its \par is written in.
    void paragraphEnd(const ParagraphFormat& format, const CharFormat* mark = nullptr);
    // The start of the document's last paragraph, of `format`, whose text is all written here:
    // outside every group its words go before its text, as readers take a page break before it
    // from the words in effect where its text starts.
    void lastParagraphStart(const ParagraphFormat& format);
    // The end of the document, which ends its last paragraph, of `format`. A last paragraph that
    // shows nothing has a \pard of its own, as otherwise the reader gives it none of the format
    // before it. False when its format cannot be said where the writing is (inside a group).
    bool documentEnd(const ParagraphFormat& format, bool showsNothing);
    // Closes what was opened and, with `giveParagraphBack`, gives the paragraph format back.
    void finish(bool giveParagraphBack = true);

private:
    void enterField(const CharFormat& format);
    void writeFormatWords(const CharFormat& from, const CharFormat& to);

    RtfWords& words_;
    DocumentTables& tables_;
    const bool cp1252Bytes_;
    const ReadState* state_ = nullptr;
    RawRtf openField_;           // a field opened here, whose result group is open
    ParagraphFormat paragraph_;  // the paragraph format in effect
    bool paragraphKnown_ = true; // false after an island that ended a paragraph (a table)
    bool endedByIsland_ = false; // the last thing written was such an island
    bool documentEnded_ = false;
    bool paragraphGroup_ = false; // the paragraph being written is in a group of its own
    ParagraphFormat outside_;     // the paragraph format outside that group
    bool outsideKnown_ = true;
};

} // namespace quillon::rtf
