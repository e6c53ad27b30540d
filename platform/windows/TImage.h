#pragma once

#include <QLabel>

namespace quillon {

// A picture that reacts to a left click, released over it. It takes the keyboard, shows a focus
// frame while it has it, and is pressed with Space or Return as a button is; a screen reader
// reads it as a button, named by the label whose buddy it is and described by its hint.
class TImage : public QLabel {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    // Raises OnClick, as a click does.
    void Click();

signals:
    void OnClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool spaceDown_ = false;
};

} // namespace quillon
