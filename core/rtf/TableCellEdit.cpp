#include "core/rtf/TableCellEdit.h"

#include "core/rtf/RtfWords.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillon {

namespace {

constexpr std::size_t none = std::string::npos;
constexpr std::string_view paragraphMark = "\\par ";

// A stretch of a cell's text: the text of one of its runs, or the mark between two paragraphs.
struct Piece {
    std::string text;
    CellBytes bytes;
    bool mark = false;
    SharedCharFormat format;   // of a run's text
    std::size_t paragraph = 0; // the cell's paragraph whose format it shows
};

std::optional<std::vector<Piece>> piecesOf(const TableCell& cell, std::size_t rtfSize) {
    const std::vector<Paragraph>& paragraphs = cell.paragraphs;
    if (paragraphs.empty() || cell.runBytes.size() != paragraphs.size() ||
        cell.marks.size() + 1 != paragraphs.size()) {
        return std::nullopt;
    }
    std::vector<Piece> pieces;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (cell.runBytes[p].size() != paragraphs[p].runs.size()) {
            return std::nullopt;
        }
        for (std::size_t r = 0; r < paragraphs[p].runs.size(); ++r) {
            const Run& run = paragraphs[p].runs[r];
            if (run.island) {
                return std::nullopt;
            }
            pieces.push_back({std::string(paragraphs[p].textOf(run)), cell.runBytes[p][r], false,
                              run.format, p});
        }
        if (p + 1 < paragraphs.size()) {
            pieces.push_back({"\n", cell.marks[p], true, {}, p});
        }
    }
    for (const Piece& piece : pieces) {
        if (piece.bytes.begin > piece.bytes.end || piece.bytes.end > rtfSize) {
            return std::nullopt;
        }
    }
    return pieces;
}

// Groups the removed bytes close without opening them, and open without closing them.
struct BraceBalance {
    std::size_t closes = 0;
    std::size_t opens = 0;
};

BraceBalance braceBalanceOf(std::string_view rtf) {
    BraceBalance balance;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i; // an escaped brace or backslash is text
        } else if (rtf[i] == '{') {
            ++balance.opens;
        } else if (rtf[i] == '}') {
            if (balance.opens > 0) {
                --balance.opens;
            } else {
                ++balance.closes;
            }
        }
    }
    return balance;
}

void appendUnicodeUnit(std::string& out, char16_t unit) {
    out += "\\u";
    out += std::to_string(static_cast<std::int16_t>(unit));
    out += '?';
}

// Bytes of the table's RTF replaced, and what replaces them.
struct Replacement {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string bytes;
    std::size_t newBegin = 0; // where the bytes stand in the new RTF
    bool delimited = false;   // they start with a space that ends the control word before them
};

// Where an offset of the old RTF stands in the new one. An offset where text was put in at the
// same place (an empty run's) stays before the text when it begins something, and goes after it
// when it ends something.
std::size_t moved(std::size_t offset, const std::vector<Replacement>& replacements, bool begins) {
    std::ptrdiff_t delta = 0;
    for (const Replacement& replacement : replacements) {
        const bool before =
            replacement.end < offset ||
            (replacement.end == offset && !(begins && replacement.begin == replacement.end));
        if (before) {
            delta += std::ptrdiff_t(replacement.bytes.size()) -
                     std::ptrdiff_t(replacement.end - replacement.begin);
        }
        if (begins && offset == replacement.begin && replacement.delimited) {
            ++delta; // what begins there begins after the control word's delimiter
        }
    }
    return std::size_t(std::ptrdiff_t(offset) + delta);
}

CellBytes moved(CellBytes bytes, const std::vector<Replacement>& replacements) {
    return {moved(bytes.begin, replacements, true), moved(bytes.end, replacements, false)};
}

// A cell's paragraphs from its pieces: a paragraph ends at each mark; an empty run is kept only
// where its paragraph has no other, to say where text typed into it goes.
void rebuildCell(TableCell& cell, const std::vector<Piece>& pieces,
                 const std::vector<Paragraph>& oldParagraphs) {
    cell.paragraphs.clear();
    cell.runBytes.clear();
    cell.marks.clear();
    std::vector<const Piece*> runs;
    const auto close = [&](std::size_t formatOf) {
        Paragraph& paragraph = cell.paragraphs.emplace_back();
        paragraph.format = oldParagraphs[formatOf].format;
        std::vector<CellBytes>& bytes = cell.runBytes.emplace_back();
        const bool anyText = std::any_of(runs.begin(), runs.end(),
                                         [](const Piece* run) { return !run->text.empty(); });
        for (const Piece* run : runs) {
            if (run->text.empty() && (anyText || !bytes.empty())) {
                continue;
            }
            paragraph.append(run->text, run->format);
            bytes.push_back(run->bytes);
        }
        runs.clear();
    };
    std::size_t formatOf = none;
    for (const Piece& piece : pieces) {
        if (formatOf == none) {
            formatOf = piece.paragraph;
        }
        if (piece.mark) {
            close(formatOf);
            cell.marks.push_back(piece.bytes);
            formatOf = none;
        } else {
            runs.push_back(&piece);
        }
    }
    close(formatOf == none ? oldParagraphs.size() - 1 : formatOf);
}

// Whether `offset` of a table's RTF stands in a list label's group ({\listtext ...}, {\pntext
// ...}): text there is the label, which readers that number lists themselves skip.
bool inListLabel(std::string_view rtf, std::size_t offset) {
    std::size_t closed = 0;
    for (std::size_t i = std::min(offset, rtf.size()); i-- > 0;) {
        if (rtf[i] != '{' && rtf[i] != '}') {
            continue;
        }
        std::size_t backslashes = 0;
        while (backslashes < i && rtf[i - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 1) {
            continue; // an escaped brace is text
        }
        if (rtf[i] == '}') {
            ++closed;
        } else if (closed > 0) {
            --closed;
        } else {
            const std::string_view group = rtf.substr(i + 1);
            return group.starts_with("\\listtext") || group.starts_with("\\pntext");
        }
    }
    return false;
}

// Backs off to the start of the character `index` stands in.
std::size_t characterStart(std::string_view a, std::string_view b, std::size_t index) {
    const auto within = [&](std::string_view text) {
        return index < text.size() && isUtf8Continuation(static_cast<unsigned char>(text[index]));
    };
    while (index > 0 && (within(a) || within(b))) {
        --index;
    }
    return index;
}

} // namespace

std::string rtfTextTokens(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t index = 0;
    while (index < utf8.size()) {
        const char32_t c = decodeUtf8(utf8, index);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else if (c < 0x20 || c == 0x7f) {
            continue; // a control character is no text
        } else {
            out += "{\\uc1";
            if (c > 0xffff) {
                appendUnicodeUnit(out, char16_t(0xd800 + ((c - 0x10000) >> 10)));
                appendUnicodeUnit(out, char16_t(0xdc00 + ((c - 0x10000) & 0x3ff)));
            } else {
                appendUnicodeUnit(out, char16_t(c));
            }
            out += '}';
        }
    }
    return out;
}

std::optional<Island> withCellText(const Island& table, std::size_t row, std::size_t cell,
                                   std::string_view text) {
    if (row >= table.table.size() || cell >= table.table[row].cells.size()) {
        return std::nullopt;
    }
    const TableCell& old = table.table[row].cells[cell];
    const std::optional<std::vector<Piece>> found = piecesOf(old, table.rtf.size());
    if (!found) {
        return std::nullopt;
    }
    const std::vector<Piece>& pieces = *found;
    std::string oldText;
    std::vector<std::size_t> starts;
    for (const Piece& piece : pieces) {
        starts.push_back(oldText.size());
        oldText += piece.text;
    }
    if (oldText == text) {
        return table;
    }

    // What changed: the text between a common start and a common end.
    const std::size_t shorter = std::min(oldText.size(), text.size());
    std::size_t head = 0;
    while (head < shorter && oldText[head] == text[head]) {
        ++head;
    }
    head = characterStart(oldText, text, head);
    std::size_t tail = 0;
    while (tail < shorter - head &&
           oldText[oldText.size() - 1 - tail] == text[text.size() - 1 - tail]) {
        ++tail;
    }
    while (tail > 0 &&
           isUtf8Continuation(static_cast<unsigned char>(oldText[oldText.size() - tail]))) {
        --tail;
    }
    std::size_t removedEnd = oldText.size() - tail;
    std::string_view inserted = text.substr(head, text.size() - tail - head);

    // The first run whose text reaches the change (the one before it where two meet), but a list
    // label's only where no other run does: what is written into a label is lost to readers that
    // number lists themselves.
    const auto isLabel = [&](std::size_t i) {
        return inListLabel(table.rtf, pieces[i].bytes.begin);
    };
    const auto runAt = [&](std::size_t at) {
        std::size_t label = none;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].mark && starts[i] <= at && at <= starts[i] + pieces[i].text.size()) {
                if (!isLabel(i)) {
                    return i;
                }
                label = std::min(label, i);
            }
        }
        return label;
    };
    std::size_t first = runAt(head);
    if (first == none) {
        return std::nullopt;
    }
    // Text put in at a label may stand earlier where the same text results, over characters equal
    // to its end (a paragraph break typed at the start of a list item's paragraph reads the same
    // as one at the end of the paragraph before): there it goes into a run of text.
    for (std::size_t at = head; removedEnd == head && isLabel(first) && at > 0 &&
                                oldText[at - 1] == text[at - 1 + inserted.size()];) {
        --at;
        const std::size_t run = runAt(at);
        if (!isUtf8Continuation(static_cast<unsigned char>(oldText[at])) && run != none &&
            !isLabel(run)) {
            head = at;
            removedEnd = at;
            inserted = text.substr(at, inserted.size());
            first = run;
        }
    }
    std::size_t last = first;
    if (removedEnd > head) {
        for (std::size_t i = first; i < pieces.size(); ++i) {
            if (starts[i] < removedEnd && removedEnd <= starts[i] + pieces[i].text.size()) {
                last = i;
                break;
            }
        }
    }
    const bool paragraphsChange = inserted.find('\n') != std::string_view::npos ||
                                  std::any_of(pieces.begin() + std::ptrdiff_t(first),
                                              pieces.begin() + std::ptrdiff_t(last) + 1,
                                              [](const Piece& piece) { return piece.mark; });
    const std::string before = pieces[first].text.substr(0, head - starts[first]);
    const std::string after =
        pieces[last].mark ? std::string() : pieces[last].text.substr(removedEnd - starts[last]);

    std::vector<Replacement> replacements;
    std::vector<Piece> changed; // the pieces from `first` to `last` as they become
    std::vector<std::pair<std::size_t, CellBytes>> changedBytes; // by replacement, within it
    if (!paragraphsChange) {
        // Each run keeps its own tokens' place; only the runs the change reaches are written.
        for (std::size_t i = first; i <= last; ++i) {
            std::string newText = i == first ? before + std::string(inserted) : std::string();
            if (i == last) {
                newText += after;
            }
            Replacement& replacement = replacements.emplace_back();
            replacement.begin = pieces[i].bytes.begin;
            replacement.end = pieces[i].bytes.end;
            replacement.bytes = rtfTextTokens(newText);
            Piece piece = pieces[i];
            piece.text = std::move(newText);
            changed.push_back(std::move(piece));
            changedBytes.push_back({replacements.size() - 1, {0, replacement.bytes.size()}});
        }
    } else {
        // Paragraphs are split or joined: the text from the first run to the last piece is
        // written anew in the first run's state, a \par at each break, and the groups the old
        // bytes closed or opened are closed and opened again after it.
        Replacement& replacement = replacements.emplace_back();
        replacement.begin = pieces[first].bytes.begin;
        replacement.end = pieces[last].bytes.end;
        const std::string whole = before + std::string(inserted) + after;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = std::min(whole.find('\n', start), whole.size());
            Piece run = pieces[first];
            run.text = whole.substr(start, end - start);
            const std::string tokens = rtfTextTokens(run.text);
            changedBytes.push_back(
                {0, {replacement.bytes.size(), replacement.bytes.size() + tokens.size()}});
            replacement.bytes += tokens;
            changed.push_back(std::move(run));
            if (end == whole.size()) {
                break;
            }
            Piece mark{"\n", {}, true, {}, pieces[first].paragraph};
            changedBytes.push_back(
                {0, {replacement.bytes.size(), replacement.bytes.size() + paragraphMark.size()}});
            replacement.bytes += paragraphMark;
            changed.push_back(std::move(mark));
            start = end + 1;
        }
        const BraceBalance balance = braceBalanceOf(std::string_view(table.rtf).substr(
            replacement.begin, replacement.end - replacement.begin));
        replacement.bytes.append(balance.closes, '}');
        replacement.bytes.append(balance.opens, '{');
    }
    // Text put right after a control word would be read as part of it.
    for (std::size_t r = 0; r < replacements.size(); ++r) {
        Replacement& replacement = replacements[r];
        const char next = replacement.bytes.empty() ? '\\' : replacement.bytes.front();
        if (next != '\\' && next != '{' && next != '}' &&
            rtf::endsWithBareWord(std::string_view(table.rtf).substr(0, replacement.begin))) {
            replacement.bytes.insert(0, 1, ' ');
            replacement.delimited = true;
            for (auto& [index, bytes] : changedBytes) {
                if (index == r) {
                    ++bytes.begin;
                    ++bytes.end;
                }
            }
        }
    }

    Island result = table;
    result.rtf.clear();
    std::size_t copied = 0;
    for (Replacement& replacement : replacements) {
        result.rtf.append(table.rtf, copied, replacement.begin - copied);
        replacement.newBegin = result.rtf.size();
        result.rtf += replacement.bytes;
        copied = replacement.end;
    }
    result.rtf.append(table.rtf, copied);

    for (TableRow& eachRow : result.table) {
        eachRow.begin = moved(eachRow.begin, replacements, true);
        eachRow.end = moved(eachRow.end, replacements, false);
        for (TableCell& eachCell : eachRow.cells) {
            eachCell.contentBegin = moved(eachCell.contentBegin, replacements, true);
            eachCell.contentEnd = moved(eachCell.contentEnd, replacements, false);
            for (std::vector<CellBytes>& paragraph : eachCell.runBytes) {
                for (CellBytes& bytes : paragraph) {
                    bytes = moved(bytes, replacements);
                }
            }
            for (CellBytes& mark : eachCell.marks) {
                mark = {moved(mark.begin, replacements, false),
                        moved(mark.end, replacements, false)};
            }
        }
    }

    std::vector<Piece> newPieces;
    const auto keep = [&](const Piece& piece) {
        newPieces.push_back(piece);
        newPieces.back().bytes = piece.mark
                                     ? CellBytes{moved(piece.bytes.begin, replacements, false),
                                                 moved(piece.bytes.end, replacements, false)}
                                     : moved(piece.bytes, replacements);
    };
    for (std::size_t i = 0; i < first; ++i) {
        keep(pieces[i]);
    }
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const auto& [index, bytes] = changedBytes[i];
        const std::size_t at = replacements[index].newBegin;
        changed[i].bytes = {at + bytes.begin, at + bytes.end};
        newPieces.push_back(std::move(changed[i]));
    }
    for (std::size_t i = last + 1; i < pieces.size(); ++i) {
        keep(pieces[i]);
    }
    TableCell& edited = result.table[row].cells[cell];
    rebuildCell(edited, newPieces, old.paragraphs);
    edited.text = std::string(text);
    return result;
}

} // namespace quillon
