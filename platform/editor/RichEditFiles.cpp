#include "core/rtf/RtfReader.h"
#include "core/text/PlainText.h"
#include "platform/base/QtStrings.h"
#include "platform/dialogs/LongWork.h"
#include "platform/editor/EditorText.h"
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

// Decodes and shows the text a part at a time, each part ending after a line feed, counting each
// byte shown as one step of the work after the `done` before.
TextEncoding fillPlainText(QTextDocument& document, std::string_view bytes, bool plainMode,
                           LongWork& work, std::uint64_t done) {
    const TextEncoding encoding = plainTextEncodingOf(bytes);
    std::size_t start = byteOrderMarkLength(encoding);
    // Rich mode takes each block for a paragraph: its lines keep a block each.
    EditorTextFill fill(document, plainMode && bytes.size() >= groupedLinesFileSize
                                      ? EditorTextFill::Lines::Grouped
                                      : EditorTextFill::Lines::OneBlockEach);
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', std::min(start + loadPartSize, bytes.size()) - 1);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        fill.append(toQString(decodePlainTextAs(bytes.substr(start, end - start), encoding)));
        start = end;
        if (!work.advance(done + start)) {
            throw WorkCancelled();
        }
    }
    return encoding;
}

// Writes the text a part at a time, encoding each as it goes.
void savePlainText(const std::string& fileName, const QTextDocument& document, TextEncoding wanted,
                   TextEncoding& used, LongWork& work) {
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
    saveFileSafely(fileName, [&]() -> std::string_view {
        const std::optional<QString> part = parts.next();
        if (!part) {
            return {};
        }
        piece = encodePlainTextPart(toUtf8String(*part), encoding, first);
        first = false;
        if (!work.advance(static_cast<std::uint64_t>(parts.position()))) {
            throw WorkCancelled();
        }
        return piece;
    });
    used = encoding;
}

QString shownName(const QString& fileName) {
    return QFileInfo(fileName).fileName();
}

} // namespace

bool RichEditLines::LoadFromFile(const QString& fileName) {
    std::unique_ptr<FileReading> file = fileReader().open(localName(fileName));
    // Reading is one half of the work, showing the text the other.
    const std::uint64_t size = file->size();
    LongWork work(editor_.widget()->window(), QStringLiteral("Opening %1").arg(shownName(fileName)),
                  2 * size);

    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new ParagraphLayout(document.get()));
    document->setDefaultFont(editor_.Font());
    auto encoding = TextEncoding::Utf8;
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
                encoding = fillPlainText(shown, bytes, editor_.PlainText(), work, bytes.size());
            }
            shown.setModified(false);
        });
    } catch (const WorkCancelled&) {
        return false;
    }
    editor_.setPlainEncoding(encoding);
    return true;
}

bool RichEditLines::SaveToFile(const QString& fileName) {
    const std::string name = localName(fileName);
    QTextDocument& document = *editor_.document();
    LongWork work(editor_.widget()->window(), QStringLiteral("Saving %1").arg(shownName(fileName)),
                  static_cast<std::uint64_t>(document.characterCount()));
    try {
        if (editor_.PlainText()) {
            TextEncoding used = editor_.plainEncoding();
            savePlainText(name, document, editor_.plainEncoding(), used, work);
            editor_.setPlainEncoding(used);
        } else {
            saveFileSafely(
                name, richTextBytes(document, [&](double done) {
                    if (!work.advance(static_cast<std::uint64_t>(done * double(work.total())))) {
                        throw WorkCancelled();
                    }
                }));
        }
    } catch (const WorkCancelled&) {
        return false;
    }
    document.setModified(false);
    return true;
}

} // namespace quillon
