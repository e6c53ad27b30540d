#pragma once
// What the window benchmarks measure of the editor: peak memory and the time a typed key takes.
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <algorithm>
#include <vector>

namespace quillon::bench {

constexpr int keysPerPlace = 200;

// A memory figure of the process's status ("VmHWM:", "VmRSS:"), in megabytes.
inline double statusMegabytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

// The process's peak resident memory so far, in megabytes.
inline double peakMegabytes() {
    return statusMegabytes("VmHWM:");
}

// Types one key at the caret and returns the time it took, painting included.
inline double keyMilliseconds(TRichEdit& editor) {
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(editor.widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(editor.widget(), &release);
    editor.viewport()->repaint();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Types keysPerPlace keys at the caret and returns the median time per key.
inline double medianKeyMilliseconds(TRichEdit& editor) {
    std::vector<double> times;
    for (int i = 0; i < keysPerPlace; ++i) {
        times.push_back(keyMilliseconds(editor));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace quillon::bench
