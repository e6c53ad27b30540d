#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace quillon {

// The small window beside an editor's window that takes its caret to a line ("Go to line"): it
// takes a line or line:column, and says where the caret is. It only asks; its owner's
// EditorSearch moves the caret. Escape closes it.
class GoToLineWindow final : public QDialog {
    Q_OBJECT

public:
    explicit GoToLineWindow(QWidget& owner);

    // Shows the window with `typed` in its field, selected, and `status` under it.
    void open(const QString& typed, const QString& status);
    QString typed() const;
    void setStatus(const QString& text);
    QString status() const;

signals:
    void goAsked();
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool placed_ = false;
    QLineEdit* field_;
    QLabel* status_;
};

} // namespace quillon
