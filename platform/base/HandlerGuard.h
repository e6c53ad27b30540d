#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <utility>

namespace quillon {

// Where a failure that ends a handler is reported: the application's default report once it
// exists. Without one, the failure is dropped.
using FailureReport = std::function<void(const char* message)>;
void setFailureReport(FailureReport report);
void reportFailure(const char* message) noexcept;

// Runs a handler; any failure it raises ends it and is reported. No exception crosses Qt's event
// loop.
template <typename Handler> void guard(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
        reportFailure(failure.what());
    } catch (...) {
        reportFailure("Unknown failure");
    }
}

// Connects a signal to a handler entered through the guard.
template <typename Sender, typename Signal, typename Handler>
void onEvent(Sender* sender, Signal signal, QObject* context, Handler handler) {
    QObject::connect(sender, signal, context, [handler]() { guard(handler); });
}

} // namespace quillon
