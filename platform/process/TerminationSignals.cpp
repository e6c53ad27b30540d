/*
 * Uses a pipe to turn the three termination signals into a Qt signal. The constructor makes a
 * non-blocking pipe and installs a handler that writes each signal number as one byte. A notifier
 * on the read end calls readPending, which emits received once per byte. The pipe and the saved
 * actions are file-level statics because the handler receives no object, which is why only one
 * instance can work at a time.
 */
#include "platform/process/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quillon {

namespace {

constexpr std::array<int, 3> handledSignals{SIGTERM, SIGHUP, SIGINT};

// These sit at file scope because the handler has only the signal number to work with.
int pipeEnds[2] = {-1, -1};
std::array<struct sigaction, handledSignals.size()> previousActions{};

void onSignal(int number) {
    // write may change errno, and the interrupted code may be about to read it.
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    // The pipe is non-blocking, so when it is full the byte is dropped instead of the handler
    // blocking.
    [[maybe_unused]] const ssize_t ignored = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // On failure no notifier or handler is installed, and the destructor sees the null notifier
    // and does nothing.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        ::sigaction(handledSignals[i], &action, &previousActions[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) {
        return;
    }
    // The old handlers go back before the pipe closes, so a late signal never writes to a closed
    // descriptor.
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        ::sigaction(handledSignals[i], &previousActions[i], nullptr);
    }
    notifier_.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPending() {
    char byte = 0;
    // Reads until the non-blocking pipe is empty, so several signals that arrive before one
    // notification each get their own emission.
    while (::read(pipeEnds[0], &byte, 1) == 1) {
        emit received(static_cast<unsigned char>(byte));
    }
}

} // namespace quillon
