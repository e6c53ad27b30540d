#include "platform/dialogs/LongWork.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>
#include <atomic>

namespace quillon {

namespace {

// The progress bar's steps: fine enough to move smoothly, coarse enough to be cheap.
constexpr int steps = 1000;

// Work this large takes longer than a blink: the cursor shows that the program is busy.
constexpr std::uint64_t busyTotal = std::uint64_t(1) << 20;

std::atomic<LongWork::Clock> clock{&std::chrono::steady_clock::now};
std::atomic<bool> stopping{false};

} // namespace

LongWork::Clock LongWork::installClock(Clock replacement) {
    return clock.exchange(replacement);
}

LongWork::LongWork(QWidget* owner, QString label, std::uint64_t total)
    : owner_(owner)
    , label_(std::move(label))
    , total_(std::max<std::uint64_t>(total, 1))
    , started_(clock.load()())
    , busy_(total >= busyTotal) {
    if (busy_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

LongWork::~LongWork() {
    if (busy_) {
        QApplication::restoreOverrideCursor();
    }
}

void LongWork::stopAll() {
    stopping = true;
}

bool LongWork::advance(std::uint64_t done) {
    if (stopping) {
        return false;
    }
    if (!progress_) {
        if (done >= total_ || clock.load()() - started_ < patience) {
            return true;
        }
        progress_ =
            std::make_unique<QProgressDialog>(label_, QStringLiteral("Cancel"), 0, steps, owner_);
        progress_->setWindowTitle(QApplication::applicationName());
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setMinimumDuration(0);
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->show();
        if (busy_) {
            // The program still answers: Cancel can be pressed.
            QApplication::changeOverrideCursor(Qt::BusyCursor);
        }
    }
    const auto step = static_cast<int>(std::min(done, total_) * steps / total_);
    if (step != progress_->value()) {
        progress_->setValue(step);
    }
    // Lets the window paint and Cancel be pressed; the modal window keeps other input away.
    QApplication::processEvents();
    return !progress_->wasCanceled();
}

} // namespace quillon
