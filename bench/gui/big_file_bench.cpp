// Opening and saving a big file in the real program under the offscreen platform, in a release
// build: the time each takes and the memory it needs beside the file's size.
//   big_file_bench [MiB] [lf|cr]  a plain text made in a temporary folder (200 MiB by default),
//                                 its lines ending in CR LF, or in LF or CR alone
//   big_file_bench FILE [rich]    a copy of FILE, as plain text or, with "rich", as RTF
// Each is saved unchanged, then again after a word typed in the middle. Each time is given as it
// passed on the clock and as the processor time the program took, which a machine busy with other
// work changes less.
#include "bench/gui/BenchProgram.h"
#include "bench/gui/EditorMeasures.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <ctime>

namespace {

using quillon::bench::peakMegabytes;

double residentMegabytes() {
    return quillon::bench::statusMegabytes("VmRSS:");
}

// Starts a new peak at the memory in use now.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

double processorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Lines of varied length, as source and prose have.
QString textFile(const QTemporaryDir& folder, qint64 bytes, const QByteArray& lineBreak) {
    const QString name = folder.filePath(QStringLiteral("big.txt"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        return name;
    }
    const QByteArray words = "The quick brown fox jumps over the lazy dog, again and again, ";
    QByteArray chunk;
    for (int line = 0; chunk.size() < (1 << 20); ++line) {
        chunk += words.left(8 + line * 7 % words.size()) + QByteArray::number(line) + lineBreak;
    }
    for (qint64 written = 0; written < bytes; written += chunk.size()) {
        file.write(chunk.left(qsizetype(std::min<qint64>(chunk.size(), bytes - written))));
    }
    return name;
}

} // namespace

int main(int argc, char** argv) {
    const quillon::bench::BenchProgram program(argc, argv);

    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir folder;
    QString name;
    if (QFileInfo(given).isFile()) {
        name = folder.filePath(QFileInfo(given).fileName());
        QFile::copy(given, name);
        Form1->re1->SetPlainText(!(argc > 2 && QByteArray(argv[2]) == "rich"));
    } else {
        const double mebibytes = given.isEmpty() ? 200 : given.toDouble();
        const QByteArray breaks = argc > 2 ? QByteArray(argv[2]) : QByteArray();
        const QByteArray lineBreak = breaks == "lf" ? "\n" : breaks == "cr" ? "\r" : "\r\n";
        name = textFile(folder, qint64(mebibytes * (1 << 20)), lineBreak);
    }
    const double fileMegabytes = double(QFileInfo(name).size()) / 1e6;

    resetPeak();
    const double before = residentMegabytes();
    QElapsedTimer timer;
    timer.start();
    double processor = processorMilliseconds();
    (void)Form1->re1->Lines().LoadFromFile(name);
    QApplication::processEvents();
    std::printf("open %.1f MB: %8.1f ms (%.1f ms processor), peak memory %.0f MB (%.0f MB before; "
                "%.2f x the file)\n",
                fileMegabytes, double(timer.nsecsElapsed()) / 1e6,
                processorMilliseconds() - processor, peakMegabytes(), before,
                peakMegabytes() / fileMegabytes);

    const auto save = [&](const char* what) {
        resetPeak();
        const double loaded = residentMegabytes();
        timer.start();
        const double processorBefore = processorMilliseconds();
        (void)Form1->re1->Lines().SaveToFile(name);
        std::printf("%s %.1f MB: %8.1f ms (%.1f ms processor), peak memory grew by %.0f MB (%.2f x "
                    "the file)\n",
                    what, fileMegabytes, double(timer.nsecsElapsed()) / 1e6,
                    processorMilliseconds() - processorBefore, peakMegabytes() - loaded,
                    (peakMegabytes() - loaded) / fileMegabytes);
    };
    save("save");
    // A word typed in the middle of the text, then saved again.
    QTextCursor middle(Form1->re1->document());
    middle.setPosition(Form1->re1->document()->characterCount() / 2);
    middle.movePosition(QTextCursor::EndOfWord);
    middle.insertText(QStringLiteral(" typed"));
    save("save after an edit");
    DestroyForms();
    return 0;
}
