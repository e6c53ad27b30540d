#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace quillon {

// Tells when the frame a window manager draws around a top-level window changes: when it first
// becomes known and whenever its thickness changes (a window manager may draw another frame for
// a maximised window, and may report it after the window has been resized). Without a window
// manager the frame stays empty and nothing is told.
class WindowFrameWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit WindowFrameWatch(QWidget* window);
    ~WindowFrameWatch() override;

    // Left, top, right and bottom thickness, as last seen.
    QMargins frame() const { return frame_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void changed(QMargins frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Looks again once the events of the moment are handled: the toolkit reads the new frame
    // lazily, after the event that announced it.
    void checkSoon();
    void check();

    QPointer<QWidget> window_;
    QMargins frame_;
    bool checkPending_ = false;
};

// Gives a window the outer size a Part gives it, frame and title included: once a window manager
// reports its frame, the window's own area becomes `outer` less the frame, unless it has been
// resized since. Returns the watch, owned by the window.
WindowFrameWatch* keepOuterSize(QWidget* window, QSize outer);

// A "fixed single border" window with only the system-menu button: its own area is `client`,
// and it cannot be minimised, maximised or resized. Window managers that honour the hints this
// sets (fixed size hints, no minimise or maximise function) show no such buttons; one that shows
// them anyway (Openbox keeps a minimise button whatever a window asks) finds the window put
// back as it was at once.
void makeFixedWindow(QWidget* window, QSize client);

} // namespace quillon
