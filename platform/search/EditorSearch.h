#pragma once

#include "platform/search/DocumentSearch.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class QTextDocument;
class QTimer;

namespace quillon {

class FindWindow;
class GoToLineWindow;
class TRichEdit;

// Find, replace and go to line in the editor of one window, on keys no menu claims: Ctrl+F
// (find), F3 and Shift+F3 (the next and the previous match), Ctrl+H (replace) and Ctrl+G (go to
// line), in the window and in its find and go-to windows. While the find window is open the
// matches in view are marked; the matches are counted between other work, and the count is
// kept until the text or the search changes.
class EditorSearch final : public QObject {
    Q_OBJECT

public:
    EditorSearch(QWidget& window, TRichEdit& editor);
    ~EditorSearch() override;

    void showFind();
    void showReplace();
    void showGoToLine();
    void findNext();
    void findPrevious();
    void replaceOne();
    void replaceAll();
    void goToLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Count;
    struct Lines;

    FindWindow& findWindow();
    GoToLineWindow& goToLineWindow();
    // The window a long search shows its progress over.
    QWidget* progressOwner() const;
    void openFind(bool replacing);
    void find(bool forward);
    std::optional<DocumentMatch> searchFrom(bool forward, const DocumentMatch& selected,
                                            bool& wrapped);
    void select(const DocumentMatch& match);
    DocumentMatch selection() const;
    void setStatus(const QString& text);
    void takeQuery();
    bool counted() const;
    void startCounting();
    void countOn();
    void showCount();
    int lineCountNow();
    void markMatchesInView();
    void giveFocusBack();
    bool handleKey(const QKeyEvent& key);

    QWidget& window_;
    TRichEdit& editor_;
    // Only compared with an event's receiver.
    QObject* const viewport_;
    FindWindow* find_ = nullptr;
    GoToLineWindow* goTo_ = nullptr;
    SearchQuery query_;
    std::unique_ptr<Count> count_;
    std::unique_ptr<Lines> lines_;
    QTimer* counting_;
    QTimer* marking_;
};

} // namespace quillon
