// Window timings for one very long paragraph, under the offscreen platform in a release build:
// a plain text of one 50 MB line, and an RTF paragraph of 200,000 format runs (about 900 KB).
// For each: opening it in the shown editor, typing at its start, in its middle and at its end,
// scrolling through it page by page, and saving it. Every figure is one step the event loop
// waits for, so the longest of them is the longest the editor is frozen. On a shared machine the
// processor time the process spent on the step is given too, which other load does not inflate.
#include "bench/gui/BenchProgram.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int keysPerPlace = 50;
constexpr int pagesScrolled = 100;

QString writeFile(const QTemporaryDir& folder, const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray fiftyMegabyteLine() {
    const QByteArray words = "The quick brown fox jumps over the lazy dog, again and again. ";
    QByteArray line;
    line.reserve(50 * 1000 * 1000 + words.size());
    while (line.size() < 50 * 1000 * 1000) {
        line += words;
    }
    return line;
}

// One paragraph whose format changes 200,000 times: bold on and off, a word or a letter each.
QByteArray manyRunParagraph() {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 ";
    for (int i = 0; i < 200000; ++i) {
        rtf += i % 2 == 0 ? (i % 10 == 0 ? "\\b ab " : "\\b x") : "\\b0 y";
    }
    rtf += "\\par}";
    return rtf;
}

struct Steps {
    std::vector<double> milliseconds;
    std::vector<double> processorMilliseconds;

    void time(const std::function<void()>& step) {
        QElapsedTimer timer;
        const std::clock_t processor = std::clock();
        timer.start();
        step();
        QApplication::processEvents();
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
        processorMilliseconds.push_back(double(std::clock() - processor) * 1000.0 / CLOCKS_PER_SEC);
    }
    double longestProcessor() const {
        return *std::max_element(processorMilliseconds.begin(), processorMilliseconds.end());
    }
    double longest() const {
        return *std::max_element(milliseconds.begin(), milliseconds.end());
    }
    double median() const {
        std::vector<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

void sendKey(quillon::TRichEdit& editor, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor.widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor.widget(), &release);
    editor.viewport()->repaint();
}

void typeAt(quillon::TRichEdit& editor, const char* place, int position) {
    QTextCursor cursor(editor.document());
    cursor.setPosition(std::min(position, editor.document()->characterCount() - 1));
    editor.setTextCursor(cursor);
    Steps keys;
    for (int i = 0; i < keysPerPlace; ++i) {
        keys.time([&] { sendKey(editor, Qt::Key_A, QStringLiteral("a")); });
    }
    keys.time([&] { sendKey(editor, Qt::Key_Return, QStringLiteral("\r")); });
    keys.time([&] { sendKey(editor, Qt::Key_Backspace, QString()); });
    std::printf("  keys at %-6s  median %8.3f ms, longest %8.3f ms\n", place, keys.median(),
                keys.longest());
}

void measure(const char* what, const QString& fileName, bool plain) {
    quillon::TRichEdit& editor = *Form1->re1;
    std::printf("%s\n", what);
    editor.SetPlainText(plain);
    Steps open;
    open.time([&] {
        (void)editor.Lines().LoadFromFile(fileName);
        editor.viewport()->repaint();
    });
    std::printf("  open            %8.1f ms, processor %8.1f ms (%d blocks)\n", open.longest(),
                open.longestProcessor(), editor.document()->blockCount());

    const int length = editor.document()->characterCount();
    typeAt(editor, "start", 0);
    typeAt(editor, "middle", length / 2);
    typeAt(editor, "end", length);

    editor.moveCursor(QTextCursor::Start);
    Steps scroll;
    for (int i = 0; i < pagesScrolled; ++i) {
        scroll.time([&] { sendKey(editor, Qt::Key_PageDown, QString()); });
    }
    scroll.time([&] { editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum()); });
    scroll.time([&] { editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum() / 2); });
    std::printf("  scroll a page   median %8.3f ms, longest %8.3f ms\n", scroll.median(),
                scroll.longest());

    Steps save;
    save.time([&] { (void)editor.Lines().SaveToFile(fileName + QStringLiteral(".saved")); });
    std::printf("  save            %8.1f ms, processor %8.1f ms\n", save.longest(),
                save.longestProcessor());
    const double longest = std::max({open.longest(), scroll.longest(), save.longest()});
    std::printf("  longest step    %8.1f ms\n", longest);
}

} // namespace

int main(int argc, char** argv) {
    const quillon::bench::BenchProgram program(argc, argv);

    QTemporaryDir folder;
    const bool plainOnly = argc > 1 && qstrcmp(argv[1], "plain") == 0;
    const bool richOnly = argc > 1 && qstrcmp(argv[1], "rich") == 0;
    if (!richOnly) {
        measure("one line of 50 MB, plain", writeFile(folder, "line.txt", fiftyMegabyteLine()),
                true);
    }
    if (!plainOnly) {
        measure("one paragraph of 200,000 runs, rich",
                writeFile(folder, "runs.rtf", manyRunParagraph()), false);
    }
    DestroyForms();
    return 0;
}
