// What the main window's commands that throw text away or replace a file cost, in the real program
// under the offscreen platform, in a release build:
//   throw_away_bench [MiB] [STATE_FOLDER]
// Save As onto an existing file of that size that the program did not write, and Ctrl+N over as
// much changed text (200 MiB by default). The unsaved-text folder goes under STATE_FOLDER (a
// temporary folder beside the files by default; give one on another file system to see a copy
// streamed rather than linked).
#include "bench/gui/BenchProgram.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/nov1.h"
#include "platform/application/Application.h"
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 3;

// Answers every save dialog with one name and entry, and every other question as cancelled.
class FixedAnswers final : public quillon::DialogService {
public:
    quillon::FileDialogAnswer save;

    std::optional<quillon::FileDialogAnswer> openFile(QWidget*,
                                                      const quillon::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<quillon::FileDialogAnswer> saveFile(QWidget*,
                                                      const quillon::FileDialogRequest&) override {
        return save;
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    quillon::DialogButton confirm(QWidget*, const QString&) override {
        return quillon::DialogButton::Cancel;
    }
    void showMessage(QWidget*, const QString&) override {}
    std::optional<QString> prompt(QWidget*, const QString&, const QString&, const QString&,
                                  int) override {
        return std::nullopt;
    }
    void reportError(QWidget*, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
};

// Lines of varied length, as source and prose have; `seed` makes files of different contents.
void writeTextFile(const QString& name, qint64 bytes, int seed) {
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    const QByteArray words = "The quick brown fox jumps over the lazy dog, again and again, ";
    QByteArray chunk;
    for (int line = seed; chunk.size() < (1 << 20); ++line) {
        chunk += words.left(8 + line * 7 % words.size()) + QByteArray::number(line) + "\r\n";
    }
    for (qint64 written = 0; written < bytes; written += chunk.size()) {
        file.write(chunk.left(qsizetype(std::min<qint64>(chunk.size(), bytes - written))));
    }
}

double milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void typeKey(quillon::TRichEdit& editor) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(editor.widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(editor.widget(), &release);
}

void pressCtrlN(quillon::TRichEdit& editor) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QApplication::sendEvent(editor.widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier);
    QApplication::sendEvent(editor.widget(), &release);
}

qint64 folderBytes(const QString& folder) {
    qint64 bytes = 0;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        bytes += entry.size();
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    const double mebibytes = argc > 1 ? QByteArray(argv[1]).toDouble() : 200;
    const qint64 size = qint64(mebibytes * (1 << 20));
    QTemporaryDir folder;
    QTemporaryDir ownState;
    const QString stateHome = argc > 2 ? QString::fromLocal8Bit(argv[2]) : ownState.path();
    qputenv("XDG_STATE_HOME", stateHome.toLocal8Bit());
    const QString copies = stateHome + QStringLiteral("/quillon/unsaved");

    const quillon::bench::BenchProgram program(argc, argv);
    auto answers = std::make_unique<FixedAnswers>();
    FixedAnswers& dialogs = *answers;
    quillon::Application::instance().setDialogs(std::move(answers));
    quillon::TRichEdit& editor = *Form1->re1;

    const QString source = folder.filePath(QStringLiteral("source.txt"));
    const QString target = folder.filePath(QStringLiteral("target"));
    writeTextFile(source, size, 0);
    std::printf("files of %.1f MB, unsaved-text folder %s\n", double(size) / 1e6,
                qPrintable(copies));

    std::vector<double> saveAs;
    for (int round = 0; round < rounds; ++round) {
        (void)editor.Lines().LoadFromFile(source);
        // Written by another program before each round, so that Save As replaces a foreign file.
        writeTextFile(target + QStringLiteral(".txt"), size, round + 1);
        dialogs.save = {target, 6};
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        Form1->SaveAs1Click();
        QApplication::processEvents();
        saveAs.push_back(milliseconds(timer));
    }
    std::printf("Save As onto an existing file: %8.1f ms (median of %d)\n", median(saveAs), rounds);

    std::vector<double> newOverChanged;
    for (int round = 0; round < rounds; ++round) {
        (void)editor.Lines().LoadFromFile(source);
        typeKey(editor);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        pressCtrlN(editor);
        QApplication::processEvents();
        newOverChanged.push_back(milliseconds(timer));
        new_->close();
    }
    std::printf("Ctrl+N over changed text:      %8.1f ms (median of %d)\n", median(newOverChanged),
                rounds);
    std::printf("unsaved-text folder now holds %.1f MB\n", double(folderBytes(copies)) / 1e6);
    DestroyForms();
    return 0;
}
