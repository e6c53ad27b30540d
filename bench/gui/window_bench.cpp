// Window timings of the real program under the offscreen platform, in a release build:
//   start-up until the main window is shown, and the time per typed key at the start and at
//   the end of a 10 MB document with word wrap on, in plain and in rich mode
//   (window_bench [plain|rich]: one mode alone, for its own peak memory).
#include "bench/gui/EditorMeasures.h"
#include "core/rtf/RichDocument.h"
#include "core/rtf/RtfWriter.h"
#include "forms/FormSet.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/application/Application.h"
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using quillon::bench::keyMilliseconds;
using quillon::bench::keysPerPlace;
using quillon::bench::medianKeyMilliseconds;
using quillon::bench::peakMegabytes;

constexpr std::size_t documentBytes = 10 * 1000 * 1000;

QString plainDocumentFile(const QTemporaryDir& folder) {
    const QString name = folder.filePath(QStringLiteral("plain.txt"));
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    const QByteArray line = "The quick brown fox jumps over the lazy dog, again and again.\r\n";
    QByteArray text;
    text.reserve(qsizetype(documentBytes + line.size()));
    while (std::size_t(text.size()) < documentBytes) {
        text += line;
    }
    file.write(text);
    return name;
}

QString richDocumentFile(const QTemporaryDir& folder) {
    quillon::RichDocument document;
    std::size_t size = 0;
    for (int i = 0; size < documentBytes * 7 / 10; ++i) {
        quillon::Paragraph paragraph;
        for (int r = 0; r < 4; ++r) {
            quillon::CharFormat format;
            format.bold = (i + r) % 2 == 0;
            format.italic = r == 1;
            format.underline = r == 2;
            format.fontFamily = r == 3 ? "DejaVu Serif" : "DejaVu Sans";
            format.fontSizeHalfPoints = 20 + 2 * r;
            if (r == 3) {
                format.color = 0x2060c0;
            }
            size += paragraph.append("Formatted words in a run of their own ", format).length;
        }
        document.paragraphs.push_back(std::move(paragraph));
    }
    const std::string rtf = quillon::writeRtf(document);
    const QString name = folder.filePath(QStringLiteral("rich.rtf"));
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(rtf.data(), qsizetype(rtf.size()));
    return name;
}

void measureTyping(const char* mode, const QString& fileName, bool plain) {
    Form1->re1->SetPlainText(plain);
    QElapsedTimer load;
    load.start();
    (void)Form1->re1->Lines().LoadFromFile(fileName);
    QApplication::processEvents();
    const double megabytes = double(QFileInfo(fileName).size()) / 1e6;
    std::printf("open %-5s %.1f MB in re1: %8.1f ms, peak memory %.0f MB (%.1f x the file)\n", mode,
                megabytes, double(load.nsecsElapsed()) / 1e6, peakMegabytes(),
                peakMegabytes() / megabytes);

    Form1->re1->moveCursor(QTextCursor::Start);
    // The first change after a load may lay out more than the line it is in.
    std::printf("first key,    %-5s: %8.3f ms\n", mode, keyMilliseconds(*Form1->re1));
    std::printf("key at start, %-5s: %8.3f ms (median of %d)\n", mode,
                medianKeyMilliseconds(*Form1->re1), keysPerPlace);
    Form1->re1->moveCursor(QTextCursor::End);
    std::printf("key at end,   %-5s: %8.3f ms (median of %d)\n", mode,
                medianKeyMilliseconds(*Form1->re1), keysPerPlace);
    std::printf("peak memory after typing, %-5s: %.0f MB\n", mode, peakMegabytes());
    // Work the last key left behind: the processor time of the next second, events handled.
    const std::clock_t before = std::clock();
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    std::printf("processor time in the second after the last key, %-5s: %.1f ms\n", mode,
                1000.0 * double(std::clock() - before) / CLOCKS_PER_SEC);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());

    QElapsedTimer startUp;
    startUp.start();
    QApplication qtApplication(argc, argv);
    quillon::Application application;
    application.setTitle(QStringLiteral("Quillon"));
    CreateForms();
    QApplication::processEvents();
    std::printf("start-up to Form1 shown: %8.1f ms (visible: %s)\n",
                double(startUp.nsecsElapsed()) / 1e6, Form1->isVisible() ? "yes" : "no");

    // "plain" or "rich" measures that mode alone, so that its peak memory is its own.
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QTemporaryDir folder;
    if (only.isEmpty() || only == "plain") {
        measureTyping("plain", plainDocumentFile(folder), true);
    }
    if (only.isEmpty() || only == "rich") {
        measureTyping("rich", richDocumentFile(folder), false);
    }
    DestroyForms();
    return 0;
}
