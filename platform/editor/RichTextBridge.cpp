#include "platform/editor/RichTextBridge.h"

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
#include <unordered_map>

namespace quillon {

namespace {

constexpr char16_t objectReplacement = 0xfffc;

// The model's formats of the document's character formats, each worked out once: a document has
// few formats and many fragments, and runs of one format share its raw control words.
class FormatsOfDocument final {
public:
    explicit FormatsOfDocument(const QFont& defaultFont) : defaultFont_(defaultFont) {}

    // One shared format for each of the document's character formats.
    const SharedCharFormat& of(const QTextFragment& piece) {
        auto [known, added] = formats_.try_emplace(piece.charFormatIndex());
        if (added) {
            known->second = charFormatOf(piece.charFormat(), defaultFont_);
        }
        return known->second;
    }

private:
    const QFont& defaultFont_;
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

// How many paragraphs go between two reports of progress.
constexpr int progressInterval = 512;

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
        if (first) {
            cursor.setBlockFormat(blockFormatOf(paragraph.format, source.header.colors));
        } else {
            cursor.insertBlock(blockFormatOf(paragraph.format, source.header.colors),
                               QTextCharFormat());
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
}

RichDocument richDocumentOf(const QTextDocument& source, const QFont& defaultFont,
                            const WorkProgress& progress) {
    RichDocument document;
    FormatsOfDocument formats(defaultFont);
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
            document.paragraphs.emplace_back().format = paragraphFormatOf(block.blockFormat());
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

} // namespace quillon
