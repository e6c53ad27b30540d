// What the reader notes when it reads bytes again for a save (RtfRecording.h).
#include "core/rtf/RtfParser.h"

namespace quillon::rtf {

std::uint32_t Parser::recordState() {
    Recording& recording = *recording_;
    const SharedCharFormat& format = formatOf(cur_.chars);
    if (!recording.states.empty()) {
        const ReadState& last = recording.states.back();
        if (last.depth == stack_.size() && last.uc == cur_.uc && last.defaultFont == deff_ &&
            last.format.sameObject(format) && last.chars == cur_.chars &&
            last.paragraph == cur_.para) {
            return static_cast<std::uint32_t>(recording.states.size() - 1);
        }
    }
    recording.states.push_back({format, cur_.chars, cur_.para, cur_.uc, deff_, stack_.size()});
    return static_cast<std::uint32_t>(recording.states.size() - 1);
}

void Parser::recordCut() {
    if (!pending_) {
        sequenceStart_ = npos;
    }
    // Text put in here would be read as something else: inside a kept group or a table, in a
    // field's group outside its result (before it, or after it has closed), in a \u's fallback,
    // or at a group's start, where a destination's word may follow.
    // After a table's last row, where nothing of a further row came, text would end the table:
    // such a place is after the table.
    const bool inTable =
        table_.active && !(table_.rowEnded && !cur_.inTable && stack_.size() == table_.depth);
    if (pending_ || skip_ > 0 || !bodyStarted_ || cur_.dest != Dest::Text || cur_.kept || inTable ||
        inFieldOutsideResult() || groupStart_) {
        return;
    }
    const std::size_t at = offset(p_);
    Recording& recording = *recording_;
    if (at < cutsReadFrom_ || !recording.covers(at)) {
        return;
    }
    while (!recording.cuts.empty() && recording.cuts.back().offset >= at) {
        recording.cuts.pop_back();
    }
    recording.cuts.push_back({at, recordState()});
}

void Parser::recordText(const char* text, std::size_t length) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text);
    TextPiece piece{text_.size(), length, 0, 0, 0, false};
    if (bytes >= begin_ && bytes < end_) {
        piece.begin = offset(bytes);
        piece.end = piece.begin + length;
        piece.asRead = true;
    } else {
        piece.begin = sequenceStart_ != npos ? sequenceStart_ : offset(tokenStart_);
        piece.end = sequenceEnd_ != npos ? sequenceEnd_ : offset(p_);
    }
    sequenceStart_ = npos;
    Recording& recording = *recording_;
    if (!recording.covers(piece.begin)) {
        return;
    }
    piece.state = recordState();
    if (recording.pieces.size() > firstPieceOfParagraph_) {
        TextPiece& last = recording.pieces.back();
        if (last.asRead && piece.asRead && last.state == piece.state && last.end == piece.begin &&
            last.text + last.length == piece.text) {
            last.length += piece.length;
            last.end = piece.end;
            return;
        }
    }
    recording.pieces.push_back(piece);
}

void Parser::recordIsland(std::size_t begin, std::size_t end) {
    Recording& recording = *recording_;
    if (!recording.covers(begin)) {
        return;
    }
    recording.pieces.push_back(
        {text_.size(), richchars::islandAnchor.size(), begin, end, recordState(), false});
}

Paragraph& Parser::recordParagraph(std::size_t end, const ParagraphFormat& formatAtEnd) {
    Recording& recording = *recording_;
    const std::size_t begin = paragraphBegin_ == npos ? end : paragraphBegin_;
    if (!recording.holds(begin, end)) {
        recording.pieces.resize(firstPieceOfParagraph_);
        unrecorded_ = Paragraph{};
        return unrecorded_;
    }
    RecordedParagraph& recorded = recording.paragraphs.emplace_back();
    recorded.begin = begin;
    recorded.end = end;
    recorded.contentEnd = markStart_ != npos ? markStart_ : end;
    recorded.formatAtEnd = formatAtEnd;
    recorded.firstPiece = firstPieceOfParagraph_;
    recorded.pieceEnd = recording.pieces.size();
    firstPieceOfParagraph_ = recording.pieces.size();
    return recorded.paragraph;
}

void Parser::forgetRecordedFrom(std::size_t at) {
    Recording& recording = *recording_;
    while (!recording.cuts.empty() && recording.cuts.back().offset > at &&
           recording.cuts.back().offset >= cutsReadFrom_) {
        recording.cuts.pop_back();
    }
    while (recording.pieces.size() > firstPieceOfParagraph_ &&
           recording.pieces.back().begin >= at) {
        recording.pieces.pop_back();
    }
}

} // namespace quillon::rtf
