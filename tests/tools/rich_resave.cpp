// Opens each RTF file in the editor's rich mode and saves it, as a person would with Open and Save:
//   rich_resave [--edit end|middle|cell | --anew] IN OUT [IN OUT ...]
// Unchanged, or after one edit made with real keys: "end" types "Zq" at the end of the document
// (Ctrl+End), "middle" types a letter in the middle of the document over itself (Shift+Right,
// then the letter), "cell" clicks at the end of the text of the first table cell the editor
// edits and types "Zq" there. For "cell", OUT.cell says which cell it was, as JSON: the table,
// row and cell counted from 0 and the cell's text before and after; or why there was none
// ("skipped" with no table, "failed" else), and then no OUT is written. Exits non-zero when a
// file cannot be read or written, has no letter to type over, or has a table but no cell to type
// into. With --anew, the document the editor holds is written whole by the writer, with the
// header it was read with and none of its paragraphs' bytes: as a new document is written.
#include "CellTyping.h"
#include "core/rtf/RtfWriter.h"
#include "platform/editor/RichTextBridge.h"
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <variant>

namespace {

// A letter near the middle of the document, written left to right, that follows a letter of its
// own run, so that typed there it takes the format it has: its position.
std::optional<int> middleLetter(const QTextDocument& document) {
    const int middle = document.blockCount() / 2;
    for (int offset = 0; offset < document.blockCount(); ++offset) {
        const int number = (middle + offset) % document.blockCount();
        const QTextBlock block = document.findBlockByNumber(number);
        if (block.textDirection() != Qt::LeftToRight) {
            continue;
        }
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            const QString text = fragment.text();
            for (qsizetype step = 0; step < text.size(); ++step) {
                const qsizetype i = (text.size() / 2 + step) % text.size();
                // In a left-to-right paragraph, where Shift+Right selects the letter after the
                // caret, and a letter of its own, with no mark joined to it.
                if (i > 0 && text[i].isLetter() && text[i - 1].isLetter() &&
                    text[i].direction() == QChar::DirL && text[i - 1].direction() == QChar::DirL &&
                    (i + 1 == text.size() || !text[i + 1].isMark()) && !text[i].isSurrogate() &&
                    !text[i - 1].isSurrogate()) {
                    return fragment.position() + int(i);
                }
            }
        }
    }
    return std::nullopt;
}

bool writeJson(const QString& name, const QJsonObject& object) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) >= 0 &&
           file.flush();
}

enum class CellTyping { typed, skipped, failed };

// Types "Zq" into a cell and says which in `report`.
CellTyping typeIntoCell(quillon::TRichEdit& editor, const char* in, const QString& report) {
    const QString word = QStringLiteral("Zq");
    const auto typed = quillon::tools::typeIntoFirstCell(editor, word);
    if (const auto* none = std::get_if<quillon::tools::NoCell>(&typed)) {
        writeJson(report, {{none->hasTable ? "failed" : "skipped", none->why}});
        if (!none->hasTable) {
            return CellTyping::skipped;
        }
        std::fprintf(stderr, "%s: %s\n", in, qPrintable(none->why));
        return CellTyping::failed;
    }
    const auto& cell = std::get<quillon::tools::TypedCell>(typed);
    QJsonObject object{{"table", cell.table},
                       {"row", cell.row},
                       {"cell", cell.cell},
                       {"before", cell.before},
                       {"after", cell.after}};
    if (cell.after != cell.before + word) {
        object.insert("failed", QStringLiteral("the word was not typed at the end of the cell"));
        std::fprintf(stderr, "%s: the cell holds %s\n", in, qPrintable(cell.after));
    }
    return writeJson(report, object) && !object.contains("failed") ? CellTyping::typed
                                                                   : CellTyping::failed;
}

bool edit(quillon::TRichEdit& editor, const char* how) {
    QWidget* widget = editor.widget();
    if (std::strcmp(how, "end") == 0) {
        QTest::keyClick(widget, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(widget, QStringLiteral("Zq"));
        return true;
    }
    const std::optional<int> letter = middleLetter(*editor.document());
    if (!letter) {
        return false;
    }
    QTextCursor caret(editor.document());
    caret.setPosition(*letter);
    editor.setTextCursor(caret);
    const QString typed = editor.document()->characterAt(*letter);
    QTest::keyClick(widget, Qt::Key_Right, Qt::ShiftModifier);
    // A key that gives the letter, as a keyboard of its script would (the test library's own
    // key clicks know only ASCII).
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &key);
    }
    return true;
}

// The editor's document written whole by the writer, to `path`.
bool writeAnew(quillon::TRichEdit& editor, const char* path) {
    const std::string rtf = quillon::writeRtf(quillon::richDocumentOf(*editor.document()));
    std::ofstream file(path, std::ios::binary);
    file.write(rtf.data(), std::streamsize(rtf.size()));
    return bool(file.flush());
}

} // namespace

int main(int argc, char** argv) {
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    const char* how = nullptr;
    int first = 1;
    const bool anew = argc > 1 && std::strcmp(argv[1], "--anew") == 0;
    if (anew) {
        first = 2;
    } else if (argc > 2 && std::strcmp(argv[1], "--edit") == 0) {
        how = argv[2];
        first = 3;
    }
    if (argc - first < 2 || (argc - first) % 2 != 0 ||
        (how != nullptr && std::strcmp(how, "end") != 0 && std::strcmp(how, "middle") != 0 &&
         std::strcmp(how, "cell") != 0)) {
        std::fprintf(stderr,
                     "usage: rich_resave [--edit end|middle|cell | --anew] IN OUT [IN OUT ...]\n");
        return 2;
    }
    int status = 0;
    for (int i = first; i + 1 < argc; i += 2) {
        quillon::TRichEdit editor;
        editor.SetPlainText(false);
        editor.widget()->resize(640, 480);
        try {
            if (!editor.Lines().LoadFromFile(QString::fromLocal8Bit(argv[i]))) {
                status = 1;
                continue;
            }
            editor.widget()->show();
            if (how != nullptr && std::strcmp(how, "cell") == 0) {
                const QString out = QString::fromLocal8Bit(argv[i + 1]);
                QFile::remove(out);
                const CellTyping typed =
                    typeIntoCell(editor, argv[i], out + QStringLiteral(".cell"));
                if (typed != CellTyping::typed) {
                    status = typed == CellTyping::failed ? 1 : status;
                    continue;
                }
            } else if (how != nullptr && !edit(editor, how)) {
                std::fprintf(stderr, "%s: no letter to type over\n", argv[i]);
                status = 1;
                continue;
            }
            if (anew) {
                if (!writeAnew(editor, argv[i + 1])) {
                    status = 1;
                }
                continue;
            }
            if (!editor.Lines().SaveToFile(QString::fromLocal8Bit(argv[i + 1]))) {
                status = 1;
            }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s: %s\n", argv[i], failure.what());
            status = 1;
        }
    }
    return status;
}
