// Finding and replacing in big texts in the real program under the offscreen platform, in a
// release build:
//   search_bench [MiB]   the next match at the far end of a generated plain text (200 MiB by
//                        default) and counting every match of a frequent word in it; then Replace
//                        all of 100,000 matches in a 10 MiB text, and the Undo that takes it back.
#include "bench/gui/BenchProgram.h"
#include "bench/gui/EditorMeasures.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/editor/TRichEdit.h"
#include "platform/search/DocumentReplace.h"
#include "platform/search/DocumentSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

using quillon::DocumentMatch;
using quillon::SearchOptions;
using quillon::SearchQuery;

// Lines of varied length, as source and prose have, and one more line at the far end.
QString proseFile(const QTemporaryDir& folder, qint64 bytes) {
    const QString name = folder.filePath(QStringLiteral("prose.txt"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        return name;
    }
    const QByteArray words = "The quick brown fox jumps over the lazy dog, again and again, ";
    QByteArray chunk;
    for (int line = 0; chunk.size() < (1 << 20); ++line) {
        chunk += words.left(8 + line * 7 % words.size()) + QByteArray::number(line) + "\r\n";
    }
    for (qint64 written = 0; written < bytes; written += chunk.size()) {
        file.write(chunk.left(qsizetype(std::min<qint64>(chunk.size(), bytes - written))));
    }
    file.write("The needle at the far end\r\n");
    return name;
}

// 10 MiB of source lines, 100,000 of which hold the word to replace once.
QString sourceFile(const QTemporaryDir& folder) {
    const QString name = folder.filePath(QStringLiteral("source.asm"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        return name;
    }
    QByteArray text;
    for (int line = 0; text.size() < (10 << 20); ++line) {
        const QByteArray number = QByteArray::number(line);
        text += line < 100000
                    ? "    mov  target, [ebx+" + number + "]   ; copy the next word in\r\n"
                    : "    add  ecx, " + number + "          ; and count it once more\r\n";
    }
    file.write(text);
    return name;
}

double processorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall time and the processor time of this thread: on a machine shared with other work the
// second is what the code itself took.
class Stopwatch {
public:
    void start() {
        wall_.start();
        processor_ = processorMilliseconds();
    }
    // "W ms (P ms of processor time)"
    std::string elapsed() const {
        char text[80];
        std::snprintf(text, sizeof text, "%8.1f ms (%.1f ms of processor time)",
                      double(wall_.nsecsElapsed()) / 1e6, processorMilliseconds() - processor_);
        return text;
    }

private:
    QElapsedTimer wall_;
    double processor_ = 0;
};

qint64 countOf(const QTextDocument& document, const SearchQuery& query) {
    qint64 count = 0;
    quillon::MatchScan scan(document, query, 0, document.characterCount());
    scan.advance([] { return true; },
                 [&](const DocumentMatch&, QStringView, quillon::StretchMatch) { ++count; });
    return count;
}

} // namespace

int main(int argc, char** argv) {
    const quillon::bench::BenchProgram program(argc, argv);
    const double mebibytes = argc > 1 ? QByteArray(argv[1]).toDouble() : 200;
    QTemporaryDir folder;
    quillon::TRichEdit& editor = *Form1->re1;
    Stopwatch timer;

    {
        (void)editor.Lines().LoadFromFile(proseFile(folder, qint64(mebibytes * (1 << 20))));
        QApplication::processEvents();
        const QTextDocument& document = *editor.document();
        const double before = quillon::bench::peakMegabytes();
        for (const SearchOptions options : {SearchOptions{}, SearchOptions{true, false, false},
                                            SearchOptions{false, true, false}}) {
            const SearchQuery needle(QStringLiteral("needle"), options);
            timer.start();
            const auto found = quillon::findForward(document, needle, 0, document.characterCount());
            std::printf("%.0f MiB, next match at the far end%s: %s (at %d of %d)\n", mebibytes,
                        options.matchCase    ? ", case matched"
                        : options.wholeWords ? ", whole words"
                                             : "",
                        timer.elapsed().c_str(), found ? found->start : -1,
                        document.characterCount());
        }
        const SearchQuery back(QStringLiteral("The quick"), SearchOptions{});
        timer.start();
        const auto first = quillon::findBackward(document, back, 30, 0);
        std::printf("%.0f MiB, the previous match from near the start: %s (at %d)\n", mebibytes,
                    timer.elapsed().c_str(), first ? first->start : -1);
        for (const char* word : {"needle", "fox", "again"}) {
            const SearchQuery query(QString::fromLatin1(word), SearchOptions{});
            timer.start();
            const qint64 count = countOf(document, query);
            std::printf("%.0f MiB, counting every \"%s\": %s (%lld matches)\n", mebibytes, word,
                        timer.elapsed().c_str(), count);
        }
        const SearchQuery expression(QStringLiteral("ne+dle"), SearchOptions{false, false, true});
        timer.start();
        const auto found = quillon::findForward(document, expression, 0, document.characterCount());
        std::printf("%.0f MiB, a regular expression at the far end: %s (at %d)\n", mebibytes,
                    timer.elapsed().c_str(), found ? found->start : -1);
        std::printf("peak memory grew by %.0f MB while searching\n",
                    quillon::bench::peakMegabytes() - before);
    }

    (void)editor.Lines().LoadFromFile(sourceFile(folder));
    QApplication::processEvents();
    QTextDocument& document = *editor.document();
    const SearchQuery target(QStringLiteral("target"), SearchOptions{});
    timer.start();
    const int replaced = quillon::replaceAll(document, target, QStringLiteral("eax"), true);
    QApplication::processEvents();
    std::printf("10 MiB, Replace all: %s (%d replaced)\n", timer.elapsed().c_str(), replaced);
    timer.start();
    editor.Undo();
    QApplication::processEvents();
    std::printf("10 MiB, its Undo: %s (%lld matches again)\n", timer.elapsed().c_str(),
                countOf(document, target));
    DestroyForms();
    return 0;
}
