#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace quillon {

// The progress of work that may take long, such as loading or saving a big file. Nothing is
// shown while the work is short; once it has taken longer than `patience`, a modal progress
// window over `owner` shows how far it has come and offers Cancel, and the program keeps
// answering between the steps.
class LongWork final {
public:
    static constexpr std::chrono::milliseconds patience{500};

    // The time work is measured by: the steady clock, unless another was installed.
    using Clock = std::chrono::steady_clock::time_point (*)();
    // Installs `clock` in place of the current one, which is given back.
    static Clock installClock(Clock clock);

    // The program is ending: work under way and work still to start stops as if cancelled, so
    // that the text is as it was when the copies of unsaved text are made.
    static void stopAll();

    LongWork(QWidget* owner, QString label, std::uint64_t total);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Records that `done` of the total is done. False once a person has pressed Cancel, or once
    // the program is ending.
    [[nodiscard]] bool advance(std::uint64_t done);
    std::uint64_t total() const { return total_; }

private:
    QWidget* owner_;
    QString label_;
    std::uint64_t total_;
    std::chrono::steady_clock::time_point started_;
    bool busy_;
    std::unique_ptr<QProgressDialog> progress_;
};

// Raised by work a person cancelled, and caught where the work was asked for.
class WorkCancelled {};

} // namespace quillon
