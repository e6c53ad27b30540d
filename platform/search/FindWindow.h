#pragma once

#include "platform/search/SearchQuery.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

// The small window beside an editor's window that finds and replaces in its editor ("Find", or
// "Replace" with the replacement's field and buttons). It only asks; its owner's EditorSearch
// does the work. Escape closes it.
class FindWindow final : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Find, Replace };

    explicit FindWindow(QWidget& owner);

    // Shows the window in `mode` with the find field selected, `text` in it when not empty.
    void open(Mode mode, const QString& text);
    Mode mode() const { return mode_; }

    SearchQuery query() const;
    QString replacementTemplate() const;
    bool wrapsAround() const;
    void setStatus(const QString& text);
    QString status() const;

signals:
    void findNextAsked();
    void findPreviousAsked();
    void replaceAsked();
    void replaceAllAsked();
    // The text looked for or an option changed.
    void queryChanged();
    // The window was hidden: by Escape, its frame's close button or its owner.
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    Mode mode_ = Mode::Find;
    bool placed_ = false;
    QLineEdit* findText_;
    QLabel* replaceLabel_;
    QLineEdit* replaceText_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWords_;
    QCheckBox* regularExpression_;
    QCheckBox* wrapAround_;
    QPushButton* replace_;
    QPushButton* replaceAll_;
    QLabel* status_;
};

} // namespace quillon
