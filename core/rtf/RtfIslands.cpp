// What the reader keeps as read, to be written back where it was: destinations it does not hold
// as text and formats, fields' instructions, tables, and the document's header.
//
// A table is not a group: it is the paragraphs from the one its first row starts in to the last
// \row, at one group depth. It starts at the first \intbl, \trowd or \cell (from just after the
// \pard or \par of its paragraph when nothing came out in that paragraph yet) and ends at its last
// \row, once something that is not in a table follows (text, an island, a paragraph end without
// \intbl) or the group it started in closes. The reader reads it on, filling the island's rows and
// cells for display; when the table ends, what came after its last row is read again as ordinary
// content. A table without a complete row is read again as ordinary text, cells ending in tabs.
#include "core/rtf/RtfParser.h"
#include "core/rtf/RtfPicture.h"
#include "core/rtf/RtfTokens.h"

#include <algorithm>
#include <utility>

namespace quillon::rtf {

namespace {

constexpr std::size_t maxTableCells = 65536;

const char* labelOf(Keep keep) {
    switch (keep) {
    case Keep::Document:
        return "document settings";
    case Keep::Picture:
    case Keep::Fallback:
        return "picture";
    case Keep::Shape:
        return "shape";
    case Keep::Object:
        return "object";
    case Keep::Footnote:
        return islandlabels::footnote;
    case Keep::Header:
        return "header";
    case Keep::Footer:
        return "footer";
    case Keep::Comment:
        return "comment";
    case Keep::Bookmark:
        return "bookmark";
    case Keep::Index:
        return "index entry";
    case Keep::Other:
        break;
    }
    return "RTF";
}

bool isHidden(Keep keep) {
    return keep == Keep::Fallback || keep == Keep::Bookmark || keep == Keep::Index ||
           keep == Keep::Other || keep == Keep::Document;
}

// Whether a kept part before the first paragraph belongs to the document's header.
bool belongsToHeader(Keep keep) {
    return keep != Keep::Picture && keep != Keep::Shape && keep != Keep::Fallback &&
           keep != Keep::Object && keep != Keep::Footnote;
}

} // namespace

void Parser::keepDestination(Keep keep, const unsigned char* wordStart) {
    if (stack_.empty()) {
        // A destination at the outer level would swallow the whole document: not taken as one.
        return;
    }
    // Inside a kept group, a table or a table of the header, it is part of what is kept there.
    // Between "\field" and its result, it is part of the RTF kept with the result.
    const bool inFieldInstruction = !fields_.empty() && !fields_.back().hasResult &&
                                    stack_.size() == fields_.back().depth + 1;
    const bool own = !cur_.kept && cur_.dest == Dest::Text && !inFieldInstruction;
    if (own && !beforeContent()) {
        return;
    }
    const std::size_t start = contentInGroup_ ? offset(wordStart) : cur_.groupOpen;
    if (own && !table_.active) {
        forgetGroupWordsInPrologue();
    }
    const unsigned char* groupEnd = findCurrentGroupEnd();
    p_ = groupEnd != nullptr ? groupEnd : end_;
    if (own && !table_.active) {
        keepWholeGroup(start, keep);
    }
    if (groupEnd != nullptr) {
        --p_; // the closing brace, read as the group's end
    }
}

// A group kept from its opening brace holds the words read before it became a kept one: they
// leave the prologue, where they went as words of the header.
void Parser::forgetGroupWordsInPrologue() {
    if (!contentInGroup_ && !bodyStarted_ && cur_.prologueAtOpen <= doc_.header.prologue.size()) {
        doc_.header.prologue.resize(cur_.prologueAtOpen);
    }
}

void Parser::keepWholeGroup(std::size_t start, Keep keep) {
    Island island;
    if (contentInGroup_) {
        island.rtf = '{';
    }
    island.rtf.append(reinterpret_cast<const char*>(begin_) + start, offset(p_) - start);
    if (p_ == end_) {
        closeOpenGroups(island.rtf);
    }
    island.label = labelOf(keep);
    island.hidden = isHidden(keep);
    if (keep == Keep::Picture || keep == Keep::Shape || keep == Keep::Object ||
        keep == Keep::Fallback) {
        island.picture = pictureIn(island.rtf);
        if (island.picture && keep != Keep::Fallback) {
            island.label = "picture";
        }
    }
    if (keep == Keep::Fallback && joinFallback(island, start)) {
        return;
    }
    placeIsland(std::move(island), keep, start, offset(p_));
}

// The picture for readers that know no shapes ({\nonshppict}) belongs to the shape or picture
// just before it: one island holds both, so that deleting the one deletes the other.
bool Parser::joinFallback(const Island& fallback, std::size_t start) {
    if (runs_.empty() || !runs_.back().island || lastIslandEnd_ > start || inFieldBeforeResult()) {
        return false;
    }
    const Island& before = *runs_.back().island;
    if (before.hidden ||
        !(before.label == "picture" || before.label == "shape" || before.label == "object")) {
        return false;
    }
    const std::string_view between(reinterpret_cast<const char*>(begin_) + lastIslandEnd_,
                                   start - lastIslandEnd_);
    if (between.find_first_not_of(" \r\n\t") != std::string_view::npos ||
        fallback.rtf.front() != '{') {
        return false;
    }
    Island joined = before;
    joined.rtf += between;
    joined.rtf += fallback.rtf;
    runs_.back().island = std::make_shared<const Island>(std::move(joined));
    if (recording_ != nullptr && !recording_->pieces.empty() &&
        recording_->pieces.back().end == lastIslandEnd_) {
        recording_->pieces.back().end = offset(p_);
    }
    lastIslandEnd_ = offset(p_);
    return true;
}

void Parser::placeIsland(Island island, Keep keep, std::size_t begin, std::size_t end) {
    if (!bodyStarted_ && belongsToHeader(keep)) {
        doc_.header.prologue += island.rtf;
        return;
    }
    startBody(begin);
    appendIsland(std::move(island), begin, end);
}

void Parser::startKeptGroup(Keep keep, Kept what) {
    if (stack_.empty()) {
        return; // at the outer level: read, not kept
    }
    if (what == Kept::FontTable || what == Kept::ColorTable) {
        // A header table is kept from its own word on: the words before it in its group were
        // read where they stood, and the writer moves the table into the header.
        const bool fromGroupOpen = offset(tokenStart_) == cur_.groupOpen + 1;
        const std::size_t start = fromGroupOpen ? cur_.groupOpen : offset(tokenStart_);
        keptGroups_.push_back({stack_.size(), start, keep, what, !fromGroupOpen});
        cur_.kept = true;
        return;
    }
    const std::size_t start = contentInGroup_ ? offset(tokenStart_) : cur_.groupOpen;
    forgetGroupWordsInPrologue();
    keptGroups_.push_back({stack_.size(), start, keep, what, contentInGroup_});
    cur_.kept = true;
}

void Parser::finishKeptGroup(const KeptGroup& group) {
    std::string rtf;
    if (group.openBrace) {
        rtf = '{';
    }
    rtf.append(reinterpret_cast<const char*>(begin_) + group.start, offset(p_) - group.start);
    if (p_ == end_) {
        closeOpenGroups(rtf);
    }
    // The closing brace of a table, where a save adds entries; none when the input ended first.
    const std::size_t close =
        offset(p_) > 0 && begin_[offset(p_) - 1] == '}' ? offset(p_) - 1 : RtfSource::none;
    switch (group.what) {
    case Kept::FontTable:
        doc_.header.fontTable = std::move(rtf);
        if (source_ != nullptr) {
            source_->fontTableClose = close;
        }
        return;
    case Kept::ColorTable:
        doc_.header.colorTable = std::move(rtf);
        if (source_ != nullptr) {
            source_->colorTableClose = close;
        }
        return;
    case Kept::Label:
    case Kept::Field: {
        Island island;
        island.rtf = std::move(rtf);
        island.label = group.what == Kept::Label ? islandlabels::listLabel : "field";
        island.text = std::move(label_);
        label_.clear();
        startBody(group.start);
        appendIsland(std::move(island), group.start, offset(p_));
        return;
    }
    case Kept::Island:
        if (table_.active) {
            return; // part of the table's RTF
        }
        break;
    }
    Island island;
    island.rtf = std::move(rtf);
    island.label = labelOf(group.keep);
    island.hidden = true;
    placeIsland(std::move(island), group.keep, group.start, offset(p_));
}

// ---------------------------------------------------------------------------------------------
// Fields: {\field{\*\fldinst ...}{\fldrslt ...}}. The result stays text, each of its runs carrying
// the RTF before the result; a field without a result is kept whole. A field inside the result of
// another (the entries of a table of contents, a page number in a link) is kept whole, showing
// its result's text, so that the field around it stays whole too.

void Parser::onField() {
    if (cur_.dest != Dest::Text || cur_.kept || table_.active || stack_.empty()) {
        return;
    }
    if (!beforeContent()) {
        return;
    }
    const std::size_t start = contentInGroup_ ? offset(tokenStart_) : cur_.groupOpen;
    startBody(start);
    if (!fields_.empty() && fields_.back().hasResult) {
        startKeptGroup(Keep::Other, Kept::Field);
        cur_.dest = Dest::Label;
        label_.clear();
        return;
    }
    fields_.push_back({stack_.size(), start, offset(p_), contentInGroup_});
}

void Parser::onFieldResult() {
    if (fields_.empty() || fields_.back().depth + 1 != stack_.size() || cur_.kept ||
        cur_.dest != Dest::Text || fields_.back().hasResult || contentInGroup_) {
        return; // its text is read as any group's; a field has one result, at its group's start
    }
    FieldGroup& field = fields_.back();
    field.hasResult = true;
    const std::size_t prefixEnd = contentInGroup_ ? offset(tokenStart_) : cur_.groupOpen;
    if (prefixEnd < field.afterWord) {
        return;
    }
    const std::string_view prefix(reinterpret_cast<const char*>(begin_) + field.afterWord,
                                  prefixEnd - field.afterWord);
    cur_.chars.field = RawRtf(std::string(prefix));
    if (std::string target = hyperlinkTarget(prefix); !target.empty()) {
        cur_.chars.linkTarget = std::make_shared<const std::string>(std::move(target));
    } else {
        cur_.chars.linkTarget = nullptr;
    }
    dirty_ = true;
}

void Parser::onFieldClosed(const FieldGroup& field) {
    if (field.resultShown) {
        return;
    }
    Island island;
    if (field.openBrace) {
        island.rtf = '{';
    }
    island.rtf.append(reinterpret_cast<const char*>(begin_) + field.start, offset(p_) - field.start);
    island.label = "field";
    startBody(field.start);
    appendIsland(std::move(island), field.start, offset(p_));
}

// ---------------------------------------------------------------------------------------------
// Tables

void Parser::onTableWord(Kw kind, int param) {
    const bool nested = param == 1 && (kind == Kw::Cell || kind == Kw::Row);
    if (offset(tokenStart_) < tablesFrom_) {
        // Read again after a table ended: cells end with a tab, rows are paragraph ends.
        if (kind == Kw::Cell) {
            emitChar('\t');
        } else if (kind == Kw::Row && !inFieldBeforeResult()) {
            startBody();
            markStart_ = offset(tokenStart_);
            endParagraph(offset(p_));
        } else if (kind == Kw::InTable) {
            cur_.inTable = param != 0;
        }
        return;
    }
    switch (kind) {
    case Kw::InTable:
        cur_.inTable = param != 0;
        if (!cur_.inTable) {
            return;
        }
        if (!table_.active) {
            if (!beforeContent()) {
                return;
            }
            startTable();
        }
        table_.rowEnded = false;
        return;
    case Kw::RowDefaults:
        if (!table_.active) {
            if (!beforeContent()) {
                return;
            }
            startTable();
        }
        table_.edges.clear();
        table_.rowEnded = false;
        return;
    case Kw::CellEdge:
        if (table_.active && table_.edges.size() < maxTableCells) {
            table_.edges.push_back(param);
        }
        return;
    case Kw::Cell:
        if (!table_.active) {
            if (!beforeContent()) {
                return;
            }
            startTable();
        }
        if (nested) {
            table_.cellLocked = true;
            appendCellText("\t");
        } else {
            endCell();
        }
        table_.rowEnded = false;
        return;
    case Kw::Row:
        if (!table_.active) {
            // A row end outside a table: a paragraph end.
            if (beforeContent()) {
                startBody();
                markStart_ = offset(tokenStart_);
                endParagraph(offset(p_));
            }
            return;
        }
        if (nested) {
            table_.cellLocked = true;
            endCellParagraph();
        } else {
            endRow();
        }
        return;
    default:
        return;
    }
}

void Parser::startTable() {
    table_ = TableInProgress{};
    table_.active = true;
    const bool paragraphEmpty = runs_.empty();
    if (paragraphEmpty && paraStart_ != npos && paraStartDepth_ == stack_.size() &&
        paraStart_ <= offset(tokenStart_)) {
        table_.start = paraStart_;
    } else {
        table_.start = offset(tokenStart_);
    }
    startBody(table_.start);
    table_.depth = stack_.size();
    // Text before the table in its paragraph keeps that paragraph's format (finishTable()).
    if (std::any_of(runs_.begin(), runs_.end(), [](const Run& run) { return !run.island; })) {
        table_.paragraph = cur_.para;
    }
    table_.footnotesAtStart = footnotes_; // what is read again is counted again
    unusedWords_.clear();                 // the table's RTF holds them
    table_.rowBegin = table_.cellBegin = table_.start;
    table_.paragraphWords = cur_.para.extra;
}

// A cell's text keeps the format it is read in, run by run, and where its text tokens stand: a
// run goes on only over tokens that follow one another.
void Parser::appendCellText(std::string_view text, std::size_t since) {
    table_.cell += text;
    Paragraph& paragraph = table_.cellParagraph;
    const SharedCharFormat& format = formatOf(cur_.chars);
    const std::size_t begin = std::min(since, offset(tokenStart_));
    const std::size_t end = std::max(begin, offset(p_));
    std::vector<CellBytes>& bytes = table_.runBytes;
    if (!paragraph.runs.empty() && paragraph.runs.back().format.sameObject(format) &&
        bytes.back().end >= begin) {
        paragraph.text += text;
        paragraph.runs.back().length += text.size();
        bytes.back().end = std::max(bytes.back().end, end);
    } else {
        paragraph.append(text, format);
        bytes.push_back({begin, end});
    }
}

// The fallback characters of a \u skipped up to `end` belong to the run of the \u.
void Parser::skippedInCell(std::size_t end) {
    if (table_.active && !table_.runBytes.empty() &&
        table_.runBytes.back().end == offset(tokenStart_)) {
        table_.runBytes.back().end = end;
    }
}

// A paragraph mark inside a cell: the cell's text has a line break between its paragraphs.
void Parser::endCellParagraph() {
    table_.cell += '\n';
    closeCellParagraph();
    table_.cellMarks.push_back({offset(tokenStart_), std::max(offset(tokenStart_), offset(p_))});
}

void Parser::closeCellParagraph() {
    Paragraph& paragraph = table_.cellParagraph;
    paragraph.format = cur_.para;
    paragraph.format.extra = table_.paragraphWords;
    const std::size_t mark = offset(tokenStart_);
    if (paragraph.runs.empty()) {
        // Where text typed into the empty paragraph goes, in the format it would be read in.
        paragraph.append("", formatOf(cur_.chars));
        table_.runBytes.push_back({mark, mark});
    }
    for (CellBytes& bytes : table_.runBytes) {
        bytes.end = std::min(bytes.end, mark);
        bytes.begin = std::min(bytes.begin, bytes.end);
    }
    table_.cellParagraphs.push_back(std::move(paragraph));
    table_.cellRunBytes.push_back(std::move(table_.runBytes));
    paragraph = Paragraph{};
    table_.runBytes.clear();
}

void Parser::endCell() {
    closeCellParagraph();
    if (table_.row.cells.size() < maxTableCells) {
        TableCell& cell = table_.row.cells.emplace_back();
        cell.text = std::move(table_.cell);
        cell.paragraphs = std::move(table_.cellParagraphs);
        if (!table_.cellLocked) {
            cell.runBytes = std::move(table_.cellRunBytes);
            cell.marks = std::move(table_.cellMarks);
        }
        cell.contentBegin = table_.cellBegin;
        cell.contentEnd = offset(tokenStart_);
    }
    table_.cell.clear();
    table_.cellParagraphs.clear();
    table_.cellRunBytes.clear();
    table_.cellMarks.clear();
    table_.cellLocked = false;
    table_.cellBegin = offset(p_);
}

void Parser::endRow() {
    if (!table_.cell.empty() || !table_.cellParagraph.text.empty() ||
        !table_.cellParagraphs.empty()) {
        endCell();
    }
    for (std::size_t i = 0; i < table_.row.cells.size() && i < table_.edges.size(); ++i) {
        table_.row.cells[i].rightEdgeTwips = table_.edges[i];
    }
    table_.row.begin = table_.rowBegin;
    table_.row.end = offset(p_);
    table_.rows.push_back(std::move(table_.row));
    table_.row = TableRow{};
    table_.rowEnded = true;
    table_.rowBegin = table_.cellBegin = offset(p_);
    if (stack_.size() == table_.depth) {
        table_.end = offset(p_);
        table_.rowsAtEnd = table_.rows.size();
        table_.footnotesAtEnd = footnotes_;
        table_.endPending = false;
    } else {
        table_.endPending = true;
    }
}

void Parser::onGroupClosedInTable() {
    if (table_.endPending && stack_.size() == table_.depth) {
        // The row ends with the group its \row was in.
        table_.end = offset(p_);
        table_.rows.back().end = offset(p_);
        table_.rowBegin = table_.cellBegin = offset(p_);
        table_.rowsAtEnd = table_.rows.size();
        table_.footnotesAtEnd = footnotes_;
        table_.endPending = false;
    }
}

bool Parser::beforeContent() {
    if (rewindTo_ != npos || inFieldBeforeResult()) {
        return false;
    }
    if (table_.active && table_.rowEnded && !cur_.inTable) {
        finishTable(offset(tokenStart_));
        return rewindTo_ == npos;
    }
    return true;
}

void Parser::finishTable(std::size_t trigger) {
    table_.active = false;
    if (table_.rowsAtEnd == 0) {
        // Not a table after all: read again as text.
        rewindTo_ = table_.start;
        tablesFrom_ = trigger;
        return;
    }
    Island island;
    island.rtf.assign(reinterpret_cast<const char*>(begin_) + table_.start,
                      table_.end - table_.start);
    island.label = "table";
    island.endsParagraph = true;
    table_.rows.resize(table_.rowsAtEnd);
    island.table = std::move(table_.rows);
    // Where rows and cells stand, from the table's start.
    for (TableRow& row : island.table) {
        row.begin -= table_.start;
        row.end -= table_.start;
        for (TableCell& cell : row.cells) {
            cell.contentBegin -= table_.start;
            cell.contentEnd -= table_.start;
            for (auto& paragraph : cell.runBytes) {
                for (CellBytes& bytes : paragraph) {
                    bytes.begin -= table_.start;
                    bytes.end -= table_.start;
                }
            }
            for (CellBytes& mark : cell.marks) {
                mark.begin -= table_.start;
                mark.end -= table_.start;
            }
        }
    }
    const ParagraphFormat kept = cur_.para;
    cur_.para = table_.paragraph;
    if (std::any_of(runs_.begin(), runs_.end(), [](const Run& run) { return !run.island; })) {
        // Text before a table in its paragraph is a paragraph of its own, as the writer writes it:
        // readers that take it into the table, or drop it, would otherwise change it.
        endParagraph(table_.start);
    }
    appendIsland(std::move(island), table_.start, table_.end);
    endParagraph(table_.end);
    cur_.para = kept;
    if (table_.end < trigger) {
        rewindTo_ = table_.end;
        tablesFrom_ = trigger;
        // What is read again after the table is read in the state of where it was found to end;
        // the places noted the first time, in the state that text put there would be read in,
        // stand.
        cutsReadFrom_ = trigger;
    }
    paraStart_ = table_.end;
    paraStartDepth_ = table_.depth;
}

void Parser::rewind() {
    const std::size_t depth = table_.depth;
    while (stack_.size() > depth) {
        cur_ = std::move(stack_.back());
        stack_.pop_back();
    }
    while (!keptGroups_.empty() && keptGroups_.back().depth > depth) {
        keptGroups_.pop_back();
    }
    while (!fields_.empty() && fields_.back().depth > depth) {
        fields_.pop_back();
    }
    while (!unusedWords_.empty() && unusedWords_.back().depth > depth) {
        unusedWords_.pop_back();
    }
    footnotes_ = rewindTo_ == table_.start ? table_.footnotesAtStart : table_.footnotesAtEnd;
    if (recording_ != nullptr) {
        forgetRecordedFrom(rewindTo_);
    }
    p_ = begin_ + rewindTo_;
    rewindTo_ = npos;
    groupStart_ = false;
    starred_ = false;
    skip_ = 0;
    contentInGroup_ = true;
    label_.clear();
    table_ = TableInProgress{};
}

// ---------------------------------------------------------------------------------------------
// The header

void Parser::finishHeader() {
    if (source_ != nullptr) {
        source_->bodyStart = bodyStart_ != npos ? bodyStart_ : contentEnd_;
    }
    DocumentHeader& header = doc_.header;
    header.codePage = docCodePage_;
    // Without the font table kept, the writer numbers the fonts itself.
    header.defaultFont = header.fontTable.empty() ? 0 : deff_;
    if (!header.fontTable.empty()) {
        header.fonts.reserve(fonts_.size());
        for (const FontEntry& font : fonts_) {
            header.fonts.push_back({font.number, font.name, font.charset >= 0 ? font.charset : 0});
        }
    }
    if (!header.colorTable.empty()) {
        header.colors = colors_;
    }
}

} // namespace quillon::rtf
