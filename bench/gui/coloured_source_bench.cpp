// A big source opened in the real program under the offscreen platform, in a release build,
// coloured or not: the time the open takes and its peak memory, the first paint in the middle
// and at the end of the text (where the colouring first needs the state the lines before leave),
// and the time a typed key takes in the middle.
//   coloured_source_bench FILE [plain|coloured]     (coloured by default)
// The language is the one FILE's extension names, as File → Open with "All files" takes it.
#include "bench/gui/BenchProgram.h"
#include "bench/gui/EditorMeasures.h"
#include "core/syntax/SourceLanguage.h"
#include "forms/FormSet.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/editor/SourceColouring.h"
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace {

using quillon::bench::peakMegabytes;

// Starts a new peak at the memory in use now.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

// The processor time this thread has taken, in milliseconds.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Types one key at the caret and returns the time it took, with the painting the editor asks
// for itself: the line it changed and the caret.
double keyPaintedByTheEditor(quillon::TRichEdit& editor) {
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(editor.widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(editor.widget(), &release);
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median wall and processor time of a key typed at the caret, with the whole window painted
// again after each (as window_bench measures it) or only what the editor asks to paint.
std::pair<double, double> medianKey(quillon::TRichEdit& editor, bool wholeWindow) {
    std::vector<double> wall;
    std::vector<double> processor;
    for (int i = 0; i < quillon::bench::keysPerPlace; ++i) {
        const double before = threadMilliseconds();
        wall.push_back(wholeWindow ? quillon::bench::keyMilliseconds(editor)
                                   : keyPaintedByTheEditor(editor));
        processor.push_back(threadMilliseconds() - before);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(processor.begin(), processor.end());
    return {wall[wall.size() / 2], processor[processor.size() / 2]};
}

// Puts the caret at `position` and shows it; the time that takes, painting included.
double showMilliseconds(quillon::TRichEdit& editor, int position) {
    QElapsedTimer timer;
    timer.start();
    QTextCursor cursor(editor.document());
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
    editor.viewport()->repaint();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const quillon::bench::BenchProgram program(argc, argv);
    if (argc < 2 || !QFileInfo(QString::fromLocal8Bit(argv[1])).isFile()) {
        std::fprintf(stderr, "usage: coloured_source_bench FILE [plain|coloured]\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const bool coloured = !(argc > 2 && QByteArray(argv[2]) == "plain");
    const char* const mode = coloured ? "coloured" : "plain";
    const auto language = coloured ? quillon::syntax::languageOfFileName(name.toStdString())
                                   : quillon::syntax::Language::None;
    quillon::TRichEdit& editor = *Form1->re1;
    const double fileMegabytes = double(QFileInfo(name).size()) / 1e6;

    resetPeak();
    QElapsedTimer timer;
    timer.start();
    (void)editor.Lines().LoadFromFile(name);
    editor.SetSourceLanguage(language);
    editor.viewport()->repaint();
    QApplication::processEvents();
    std::printf("open %.1f MB %-8s: %8.1f ms, peak memory %.0f MB (%.2f x the file)\n",
                fileMegabytes, mode, double(timer.nsecsElapsed()) / 1e6, peakMegabytes(),
                peakMegabytes() / fileMegabytes);

    const int middle = editor.document()->characterCount() / 2;
    std::printf("first paint in the middle, %-8s: %8.1f ms\n", mode,
                showMilliseconds(editor, middle));
    // Far from the start, the lines shown are coloured at once on a guess, and checked once the
    // states of the lines before them are found, while the program is idle.
    timer.start();
    const quillon::SourceColouring* colouring = quillon::SourceColouring::of(*editor.document());
    while (colouring != nullptr && colouring->findingStates()) {
        QApplication::processEvents();
    }
    editor.viewport()->repaint();
    std::printf("colours settled after,     %-8s: %8.1f ms\n", mode,
                double(timer.nsecsElapsed()) / 1e6);

    for (const bool wholeWindow : {true, false}) {
        const auto [wall, processor] = medianKey(editor, wholeWindow);
        std::printf("key in the middle,         %-8s: %8.3f ms, processor %.3f ms (medians of %d; "
                    "%s)\n",
                    mode, wall, processor, quillon::bench::keysPerPlace,
                    wholeWindow ? "the window painted again" : "what the editor paints");
    }
    const int end = editor.document()->characterCount() - 1;
    std::printf("first paint at the end,    %-8s: %8.1f ms\n", mode, showMilliseconds(editor, end));
    std::printf("peak memory at the end,    %-8s: %.0f MB\n", mode, peakMegabytes());
    DestroyForms();
    return 0;
}
