// Opens each RTF file in the editor's rich mode and saves it, as a person would with Open and Save:
//   rich_resave [--edit end|middle | --anew] IN OUT [IN OUT ...]
// Unchanged, or after one edit made with real keys: "end" types "Zq" at the end of the document
// (Ctrl+End), "middle" types a letter in the middle of the document over itself (Shift+Right,
// then the letter). Exits non-zero when a file cannot be read or written, or has no letter to
// type over. With --anew, the document the editor holds is written whole by the writer, with the
// header it was read with and none of its paragraphs' bytes: as a new document is written.
#include "core/rtf/RtfWriter.h"
#include "platform/editor/RichTextBridge.h"
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>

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
        (how != nullptr && std::strcmp(how, "end") != 0 && std::strcmp(how, "middle") != 0)) {
        std::fprintf(stderr, "usage: rich_resave [--edit end|middle | --anew] IN OUT [IN OUT ...]\n");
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
            if (how != nullptr && !edit(editor, how)) {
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
