// The tools' output window under the offscreen platform, in a release build: how long one piece
// of a tool's output (what is read from its pipe at once) keeps the event loop busy, for a
// flood of short compiler messages and for one line of many megabytes, with the lines shown.
#include "forms/ToolOutputModel.h"
#include "platform/process/ToolRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QListView>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qsizetype outputBytes = 32 * 1024 * 1024;
constexpr qsizetype pieceBytes = 64 * 1024;

QByteArray messages() {
    const QByteArray message =
        "/home/ana/work/project/src/PROG.asm:1234: error: parser: instruction expected\n";
    QByteArray output;
    output.reserve(outputBytes + message.size());
    while (output.size() < outputBytes) {
        output += message;
    }
    return output;
}

void measure(const char* name, const QByteArray& output) {
    QListView view;
    ToolOutputModel model(QStringLiteral("/usr/local/bin/tasm /home/ana/PROG.asm"));
    view.setModel(&model);
    view.setUniformItemSizes(true);
    view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view.resize(720, 300);
    view.show();
    QApplication::processEvents();

    std::vector<double> pieces;
    QElapsedTimer whole;
    whole.start();
    for (qsizetype at = 0; at < output.size(); at += pieceBytes) {
        QElapsedTimer piece;
        piece.start();
        model.appendOutput(output.mid(at, pieceBytes));
        view.scrollToBottom();
        QApplication::processEvents();
        pieces.push_back(double(piece.nsecsElapsed()) / 1e6);
    }
    model.finish({});
    const double total = double(whole.nsecsElapsed()) / 1e6;
    std::sort(pieces.begin(), pieces.end());
    std::printf("%-22s %6.0f MB/s   per 64 KB piece: median %6.2f ms, worst %6.2f ms\n", name,
                double(output.size()) / 1e6 / (total / 1e3), pieces[pieces.size() / 2],
                pieces.back());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    measure("compiler messages", messages());
    measure("one 32 MB line", QByteArray(outputBytes, 'x'));
    return 0;
}
