#include "platform/editor/RichTextBridge.h"

#include "core/rtf/RtfResave.h"
#include "core/rtf/RtfWriter.h"
#include "platform/editor/EditorMarks.h"
#include "platform/editor/EditorText.h"
#include "platform/richtext/IslandObjects.h"
#include "platform/richtext/KeptHeader.h"
#include "platform/richtext/RichFormats.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace quillon {

namespace {

constexpr char16_t objectReplacement = 0xfffc;

// The model's formats of the document's character formats, each worked out once: a document has
// few formats and many fragments, and runs of one format share its raw control words.
class FormatsOfDocument final {
public:
    // One shared format for each of the document's character formats.
    const SharedCharFormat& of(const QTextFragment& piece) {
        auto [known, added] = formats_.try_emplace(piece.charFormatIndex());
        if (added) {
            known->second = charFormatOf(piece.charFormat());
        }
        return known->second;
    }

private:
    std::unordered_map<int, SharedCharFormat> formats_;
};

// The runs of one fragment: its text, and each island anchor in it as a run of its own.
void appendRunsOf(const QTextFragment& piece, FormatsOfDocument& formats, Paragraph& paragraph) {
    const QTextCharFormat chars = piece.charFormat();
    const SharedCharFormat& format = formats.of(piece);
    std::shared_ptr<const Island> island = islandOf(chars);
    if (!island) {
        paragraph.append(restoredText(piece.text(), chars).toStdString(), format);
        return;
    }
    const QString text = piece.text();
    qsizetype start = 0;
    const auto textUpTo = [&](qsizetype end) {
        if (end > start) {
            paragraph.append(text.mid(start, end - start).toStdString(), format);
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != objectReplacement) {
            continue;
        }
        textUpTo(i);
        paragraph.appendIsland(island, format);
        start = i + 1;
    }
    textUpTo(text.size());
}

// The runs of a fragment of a document whose lines share blocks: each U+2028 in it starts a
// paragraph in the format of the one it ends.
void appendLinesOf(const QTextFragment& piece, FormatsOfDocument& formats,
                   std::vector<Paragraph>& paragraphs) {
    const QString text = piece.text();
    if (!text.contains(QChar(QChar::LineSeparator))) {
        appendRunsOf(piece, formats, paragraphs.back());
        return;
    }
    const SharedCharFormat& format = formats.of(piece);
    const QStringList lines = text.split(QChar(QChar::LineSeparator));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            const ParagraphFormat paragraphFormat = paragraphs.back().format;
            paragraphs.emplace_back().format = paragraphFormat;
        }
        if (!lines[i].isEmpty()) {
            paragraphs.back().append(lines[i].toStdString(), format);
        }
    }
}

// The format of an empty block's paragraph mark: its line's, with none of the field, link and
// words of the text it may have been typed after.
SharedCharFormat markFormatOf(const QTextCharFormat& chars) {
    CharFormat format = charFormatOf(chars);
    format.field = RawRtf();
    format.linkTarget.clear();
    format.extra = RawRtf();
    return format;
}

// How many paragraphs go between two reports of progress.
constexpr int progressInterval = 512;

// The paragraph held by `block` and the blocks after it that continue its line (a long
// paragraph is shown in pieces); `block` is moved past them.
Paragraph paragraphFrom(QTextBlock& block, FormatsOfDocument& formats) {
    Paragraph paragraph;
    paragraph.format = paragraphFormatOf(block.blockFormat());
    const QTextCharFormat mark = block.charFormat();
    do {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (piece.isValid() && piece.length() > 0) {
                appendRunsOf(piece, formats, paragraph);
            }
        }
        block = block.next();
    } while (block.isValid() && continuesLine(block));
    RichDocument one;
    one.paragraphs.push_back(std::move(paragraph));
    Paragraph result = std::move(normalized(std::move(one)).paragraphs.front());
    if (!showsSomething(result)) {
        result.mark = markFormatOf(mark);
    }
    return result;
}

// The source's paragraph the blocks of one paragraph from `block` on still hold all of, unchanged.
std::optional<std::size_t> readParagraphFrom(QTextBlock block) {
    const std::optional<std::size_t> paragraph = readParagraphOf(block);
    for (block = block.next(); paragraph && block.isValid() && continuesLine(block);
         block = block.next()) {
        if (readParagraphOf(block) != paragraph) {
            return std::nullopt;
        }
    }
    return paragraph;
}

} // namespace

void fillTextDocument(QTextDocument& target, const RichDocument& source,
                      const WorkProgress& progress) {
    const WithoutUndo filling(target);
    showIslandsIn(target);
    keepHeader(target, std::make_shared<const DocumentHeader>(source.header));
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    bool first = true;
    std::size_t done = 0;
    for (const Paragraph& paragraph : source.paragraphs) {
        if (progress && ++done % progressInterval == 0) {
            progress(double(done) / double(source.paragraphs.size()));
        }
        // An empty paragraph's line is drawn, and typed into, in its mark's format. The last
        // paragraph has none: the document's end ends it.
        const bool marked = &paragraph != &source.paragraphs.back() && !showsSomething(paragraph) &&
                            (paragraph.runs.empty() || !paragraph.runs.back().island ||
                             !paragraph.runs.back().island->endsParagraph);
        const QTextCharFormat mark = marked ? charFormatOf(*paragraph.mark) : QTextCharFormat();
        if (first) {
            cursor.setBlockFormat(blockFormatOf(paragraph.format, source.header.colors));
            cursor.setBlockCharFormat(mark);
        } else {
            cursor.insertBlock(blockFormatOf(paragraph.format, source.header.colors), mark);
        }
        first = false;
        for (const Run& run : paragraph.runs) {
            if (run.island) {
                cursor.insertText(QString(QChar(objectReplacement)),
                                  anchorFormatOf(run.format, run.island));
            } else {
                insertRunText(cursor, textOfUtf8(paragraph.textOf(run)), charFormatOf(run.format));
            }
        }
    }
    splitLongBlocks(target);
    cursor.endEditBlock();
    // Each block, each piece of a long paragraph too, holds the paragraph it was filled with.
    std::size_t paragraph = 0;
    for (QTextBlock block = target.begin(); block.isValid(); block = block.next()) {
        if (block != target.begin() && !continuesLine(block)) {
            ++paragraph;
        }
        markReadParagraph(block, paragraph);
    }
}

RichDocument richDocumentOf(const QTextDocument& source, const WorkProgress& progress) {
    RichDocument document;
    FormatsOfDocument formats;
    if (const auto header = keptHeaderOf(source)) {
        document.header = *header;
    }
    // The lines of a plain text that share a block are paragraphs of their own, as they were
    // when each line had its block.
    const bool grouped = linesAreGrouped(source);
    int done = 0;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        if (progress && ++done % progressInterval == 0) {
            progress(double(done) / double(source.blockCount()));
        }
        // A very long paragraph is shown in pieces; the pieces join into one.
        if (!continuesLine(block)) {
            Paragraph& paragraph = document.paragraphs.emplace_back();
            paragraph.format = paragraphFormatOf(block.blockFormat());
            paragraph.mark = markFormatOf(block.charFormat()); // kept where it shows nothing
        }
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!piece.isValid() || piece.length() == 0) {
                continue;
            }
            if (grouped && markedCode(piece.charFormat()) == 0 && !islandOf(piece.charFormat())) {
                appendLinesOf(piece, formats, document.paragraphs);
            } else {
                appendRunsOf(piece, formats, document.paragraphs.back());
            }
        }
    }
    return normalized(std::move(document));
}

std::string richTextBytes(const QTextDocument& document, const WorkProgress& progress) {
    const std::shared_ptr<const RtfSource> source = keptSourceOf(document);
    const std::shared_ptr<const DocumentHeader> header = keptHeaderOf(document);
    if (!source || !header) {
        return writeRtf(richDocumentOf(document, progress));
    }
    EditedDocument edited;
    FormatsOfDocument formats;
    int done = 0;
    for (QTextBlock block = document.begin(); block.isValid();) {
        if (progress && ++done % progressInterval == 0) {
            progress(double(block.blockNumber()) / double(document.blockCount()));
        }
        if (const std::optional<std::size_t> paragraph = readParagraphFrom(block)) {
            edited.keep(*paragraph);
            do {
                block = block.next();
            } while (block.isValid() && continuesLine(block));
            continue;
        }
        edited.add(paragraphFrom(block, formats));
    }
    return writeRtf(edited, *source, *header);
}

} // namespace quillon
