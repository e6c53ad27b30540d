#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace quillon {

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal on the event loop, so the program can end
// as it does when its main window closes. The handler itself only writes one byte to a pipe.
// One object at a time; it restores the previous handlers when it goes.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPending();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace quillon
