#include "core/rtf/RtfReader.h"
#include "core/text/PlainText.h"
#include "platform/base/QtStrings.h"
#include "platform/dialogs/LongWork.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/KeptText.h"
#include "platform/editor/RichTextBridge.h"
#include "platform/editor/TRichEdit.h"
#include "platform/files/FileReader.h"
#include "platform/files/SafeFile.h"
#include "platform/richtext/KeptHeader.h"
#include "platform/richtext/ParagraphLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <memory>

namespace quillon {

namespace {

// How much of a file is decoded and shown at a time.
constexpr std::size_t loadPartSize = std::size_t(1) << 20;
// From this size on a plain text's lines share blocks (EditorTextFill::Grouped): below it, a block
// a line costs little, and a line is what the widget's block commands take.
constexpr std::size_t groupedLinesFileSize = std::size_t(1) << 20;

std::string localName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

// Reads the whole file, counting each byte read as one step of the work.
std::string readWithProgress(FileReading& file, LongWork& work) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(file.size()));
    while (file.readNext(bytes)) {
        if (!work.advance(bytes.size())) {
            throw WorkCancelled();
        }
    }
    return bytes;
}

// How a plain file was written, to write it back so.
struct PlainFileForm {
    TextEncoding encoding = TextEncoding::Utf8;
    LineBreak lineBreak = LineBreak::CrLf;
};

// Decodes and shows the text a part at a time, each part ending after a line break, counting each
// byte shown as one step of the work after the `done` before.
PlainFileForm fillPlainText(QTextDocument& document, std::string_view bytes, bool plainMode,
                            LongWork& work, std::uint64_t done) {
    const TextEncoding encoding = plainTextEncodingOf(bytes);
    std::size_t start = byteOrderMarkLength(encoding);
    // Rich mode takes each block for a paragraph: its lines keep a block each.
    EditorTextFill fill(document, plainMode && bytes.size() >= groupedLinesFileSize
                                      ? EditorTextFill::Lines::Grouped
                                      : EditorTextFill::Lines::OneBlockEach);
    while (start < bytes.size()) {
        const std::size_t end = plainTextPartEnd(bytes, start + loadPartSize - 1);
        fill.append(toQString(decodePlainTextAs(bytes.substr(start, end - start), encoding)));
        start = end;
        if (!work.advance(done + start)) {
            throw WorkCancelled();
        }
    }
    return {encoding, lineBreakOf(bytes)};
}

// Writes the text a part at a time, encoding each as it goes; gives the stamp of the file written.
std::optional<FileStamp> savePlainText(const std::string& fileName, const QTextDocument& document,
                                       TextEncoding wanted, LineBreak lineBreak, TextEncoding& used,
                                       LongWork& work, const Replacing& replacing) {
    bool holdsAll = true;
    if (wanted == TextEncoding::Windows1252) {
        EditorTextParts parts(document);
        while (holdsAll) {
            const std::optional<QString> part = parts.next();
            if (!part) {
                break;
            }
            holdsAll = windows1252Holds(toUtf8String(*part));
        }
    }
    const TextEncoding encoding = plainTextSaveEncoding(wanted, holdsAll);
    EditorTextParts parts(document);
    std::string piece;
    bool first = true;
    const WriteResult written = saveFileSafely(
        fileName,
        [&]() -> std::string_view {
            const std::optional<QString> part = parts.next();
            if (!part) {
                return {};
            }
            piece = encodePlainTextPart(toUtf8String(*part), encoding, first, lineBreak);
            first = false;
            if (!work.advance(static_cast<std::uint64_t>(parts.position()))) {
                throw WorkCancelled();
            }
            return piece;
        },
        replacing);
    used = encoding;
    return written.stamp;
}

QString shownName(const QString& fileName) {
    return QFileInfo(fileName).fileName();
}

} // namespace

bool RichEditLines::LoadFromFile(const QString& fileName) {
    std::unique_ptr<FileReading> file = fileReader().open(localName(fileName));
    const std::optional<FileStamp> stamp = file->stamp();
    // Reading is one half of the work, showing the text the other.
    const std::uint64_t size = file->size();
    LongWork work(editor_.widget()->window(), QStringLiteral("Opening %1").arg(shownName(fileName)),
                  2 * size);

    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new ParagraphLayout(document.get()));
    document->setDefaultFont(editor_.Font());
    PlainFileForm form;
    bool readAsRtf = false;
    try {
        std::string bytes = readWithProgress(*file, work);
        file.reset();
        // A file that is not RTF is read once more as plain text. An RTF file's bytes stay with
        // the document, for a save to write what no edit touched as it was read.
        std::optional<RichDocument> rich;
        auto source = std::make_shared<RtfSource>();
        if (!editor_.PlainText() && isRtf(bytes)) {
            rich = readRtf(std::move(bytes), *source);
        }
        readAsRtf = rich.has_value();
        // The text shown goes now: what nothing else holds of it is kept first.
        keepTextBeforeThrowingAway(editor_, CopyReason::open);
        editor_.fillNewDocument(std::move(document), [&](QTextDocument& shown) {
            if (rich) {
                fillTextDocument(shown, *rich, [&](double done) {
                    if (!work.advance(size + static_cast<std::uint64_t>(done * double(size)))) {
                        throw WorkCancelled();
                    }
                });
                rich.reset();
                keepSource(shown, std::move(source));
            } else {
                form = fillPlainText(shown, bytes, editor_.PlainText(), work, bytes.size());
            }
            shown.setModified(false);
        });
    } catch (const WorkCancelled&) {
        return false;
    }
    editor_.setPlainEncoding(form.encoding);
    editor_.setPlainLineBreak(form.lineBreak);
    // What was read as plain text is written back as plain text.
    if (!readAsRtf) {
        editor_.SetPlainText(true);
    }
    editor_.setFile(fileName, stamp);
    return true;
}

bool RichEditLines::SaveToFile(const QString& fileName) {
    const std::string name = localName(fileName);
    QTextDocument& document = *editor_.document();
    LongWork work(editor_.widget()->window(), QStringLiteral("Saving %1").arg(shownName(fileName)),
                  static_cast<std::uint64_t>(document.characterCount()));
    // A file the program did not write last, nor read as it is now, is kept before it goes.
    const Replacing replacing{true, editor_.fileStamp(), localName(editor_.fileName())};
    std::optional<FileStamp> written;
    try {
        if (editor_.PlainText()) {
            TextEncoding used = editor_.plainEncoding();
            written = savePlainText(name, document, editor_.plainEncoding(),
                                    editor_.plainLineBreak(), used, work, replacing);
            editor_.setPlainEncoding(used);
        } else {
            // Gathering the formatted runs is most of the work.
            const std::string rtf = richTextBytes(document, [&](double done) {
                if (!work.advance(static_cast<std::uint64_t>(done * double(work.total())))) {
                    throw WorkCancelled();
                }
            });
            written = saveFileSafely(name, wholeBytes(rtf), replacing).stamp;
        }
    } catch (const WorkCancelled&) {
        return false;
    }
    document.setModified(false);
    editor_.setFile(fileName, written);
    return true;
}

} // namespace quillon
