// An edited document written over the bytes it was read from: the header and the paragraphs no
// edit touched as they were read, each changed stretch between them through RtfSplice.
#include "core/rtf/RtfResave.h"

#include "core/rtf/RtfDocumentTables.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfRecording.h"
#include "core/rtf/RtfSplice.h"
#include "core/rtf/RtfWords.h"
#include "core/rtf/RtfWriter.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quillon {

void EditedDocument::keep(std::size_t first, std::size_t count) {
    if (count == 0) {
        return;
    }
    if (!parts_.empty() && parts_.back().count > 0 &&
        parts_.back().first + parts_.back().count == first) {
        parts_.back().count += count;
        return;
    }
    parts_.push_back({first, count, {}});
}

void EditedDocument::add(Paragraph paragraph) {
    if (parts_.empty() || parts_.back().count > 0) {
        parts_.emplace_back();
    }
    parts_.back().paragraphs.push_back(std::move(paragraph));
}

namespace {

// A stretch of the source's paragraphs [first, end) that edits replaced by `now`.
struct Changed {
    std::size_t first;
    std::size_t end;
    const std::vector<Paragraph>* now;
};

// The document read again whole, with the edits, written anew: for edits that cannot be told
// against the source.
std::string writeAnew(const EditedDocument& edited, const RtfSource& source,
                      const DocumentHeader& header) {
    std::optional<RichDocument> read = readRtf(source.text());
    RichDocument document;
    document.header = header;
    for (const EditedDocument::Part& part : edited.parts()) {
        for (std::size_t i = part.first; i < part.first + part.count; ++i) {
            if (read && i < read->paragraphs.size()) {
                document.paragraphs.push_back(std::move(read->paragraphs[i]));
            }
        }
        document.paragraphs.insert(document.paragraphs.end(), part.paragraphs.begin(),
                                   part.paragraphs.end());
    }
    return writeRtf(document);
}

// The stretches edits changed, in order; nullopt when the kept paragraphs are not in the order
// they were read, or the edits add paragraphs after the document's end.
std::optional<std::vector<Changed>> changedStretches(const EditedDocument& edited,
                                                     std::size_t count) {
    std::vector<Changed> changed;
    std::size_t next = 0;
    const std::vector<Paragraph>* pending = nullptr;
    for (const EditedDocument::Part& part : edited.parts()) {
        if (part.count == 0) {
            pending = &part.paragraphs;
            continue;
        }
        if (part.first < next || part.first + part.count > count) {
            return std::nullopt;
        }
        if (part.first > next || pending != nullptr) {
            changed.push_back({next, part.first, pending});
        }
        next = part.first + part.count;
        pending = nullptr;
    }
    if (next < count || pending != nullptr) {
        if (next == count) {
            return std::nullopt; // after the last paragraph, which ends with the document
        }
        changed.push_back({next, count, pending});
    }
    return changed;
}

} // namespace

std::string writeRtf(const EditedDocument& edited, const RtfSource& source,
                     const DocumentHeader& header) {
    const std::string_view bytes = source.text();
    const std::size_t count = source.paragraphCount();
    const std::optional<std::vector<Changed>> changed = changedStretches(edited, count);
    if (!changed || count == 0) {
        return writeAnew(edited, source, header);
    }
    if (changed->empty()) {
        return std::string(bytes);
    }
    rtf::Recording recording;
    for (const Changed& stretch : *changed) {
        recording.stretches.emplace_back(source.paragraphStart(stretch.first),
                                         source.paragraphEnds[stretch.end - 1]);
    }
    rtf::readRecording(bytes, recording);
    // The paragraphs read again are those the first reading found, stretch by stretch.
    std::size_t recorded = 0;
    std::vector<std::size_t> firstRecorded;
    for (const Changed& stretch : *changed) {
        firstRecorded.push_back(recorded);
        for (std::size_t i = stretch.first; i < stretch.end; ++i, ++recorded) {
            if (recorded >= recording.paragraphs.size() ||
                recording.paragraphs[recorded].begin != source.paragraphStart(i) ||
                recording.paragraphs[recorded].end != source.paragraphEnds[i]) {
                return writeAnew(edited, source, header);
            }
        }
    }

    rtf::DocumentTables tables(header);
    const bool cp1252Bytes = header.codePage == 1252;
    std::vector<std::string> written(changed->size());
    for (std::size_t s = 0; s < changed->size(); ++s) {
        const Changed& stretch = (*changed)[s];
        rtf::ChangedStretch part;
        if (stretch.now != nullptr) {
            part.now = stretch.now->data();
            part.nowCount = stretch.now->size();
        }
        part.read = recording.paragraphs.data() + firstRecorded[s];
        part.readCount = stretch.end - stretch.first;
        part.begin = source.paragraphStart(stretch.first);
        part.end = source.paragraphEnds[stretch.end - 1];
        part.endsDocument = stretch.end == count;
        if (source.lastParagraphWithoutFormat) {
            part.lastWithoutFormat = source.paragraphStart(count - 1);
        }
        if (!rtf::writeChangedStretch(part, bytes, recording, tables, cp1252Bytes, written[s])) {
            return writeAnew(edited, source, header);
        }
    }

    // Fonts and colours the new text names go at the end of the header's tables, or in tables of
    // their own before the first paragraph when the header has none.
    const auto inHeader = [&](std::size_t close) {
        return close != RtfSource::none && close < source.bodyStart;
    };
    if ((tables.hasNewFonts() && tables.fromSource() && !inHeader(source.fontTableClose)) ||
        (tables.hasNewColors() && !header.colorTable.empty() &&
         !inHeader(source.colorTableClose))) {
        return writeAnew(edited, source, header);
    }
    struct Insertion {
        std::size_t at;
        std::string rtf;
    };
    std::vector<Insertion> insertions;
    const auto addInsertion = [&](std::size_t at, auto write) {
        rtf::RtfWords words;
        write(words);
        insertions.push_back({at, words.output().take()});
    };
    if (tables.hasNewFonts()) {
        if (tables.fromSource()) {
            addInsertion(source.fontTableClose,
                         [&](rtf::RtfWords& words) { tables.writeNewFonts(words); });
        } else {
            addInsertion(source.bodyStart,
                         [&](rtf::RtfWords& words) { tables.writeFontTable(words); });
        }
    }
    if (tables.hasNewColors()) {
        if (!header.colorTable.empty()) {
            addInsertion(source.colorTableClose,
                         [&](rtf::RtfWords& words) { tables.writeNewColors(words); });
        } else {
            addInsertion(source.bodyStart,
                         [&](rtf::RtfWords& words) { tables.writeColorTable(words); });
        }
    }
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const Insertion& a, const Insertion& b) { return a.at < b.at; });

    rtf::RtfWords out;
    std::size_t size = bytes.size();
    for (const std::string& part : written) {
        size += part.size();
    }
    out.output().reserve(size + 256);
    std::size_t copied = 0;
    for (const Insertion& insertion : insertions) {
        out.raw(bytes.substr(copied, insertion.at - copied));
        out.raw(insertion.rtf);
        copied = insertion.at;
    }
    for (std::size_t s = 0; s < changed->size(); ++s) {
        const std::size_t begin = source.paragraphStart((*changed)[s].first);
        out.raw(bytes.substr(copied, begin - copied));
        out.raw(written[s]);
        copied = source.paragraphEnds[(*changed)[s].end - 1];
    }
    out.raw(bytes.substr(copied));
    return out.output().take();
}

} // namespace quillon
