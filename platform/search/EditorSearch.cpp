/*
 * Connects a rich text editor and its window to find, replace, match counting, match marking and
 * go-to-line. An event filter on the window, the editor's viewport and each tool window turns
 * Ctrl+F, Ctrl+H, Ctrl+G, F3 and Shift+F3 into commands, and the Find and Go To Line windows are
 * made on first use and send their requests back as signals. Searches and replacements run at once
 * under LongWork; counting runs in timed slices from a zero-delay timer and is kept for one
 * document revision and query, as is the line count. Edits, scrolling and resizes restart a
 * single-shot timer that marks the matches in view.
 */
#include "platform/search/EditorSearch.h"

#include "core/search/LineTarget.h"
#include "platform/base/HandlerGuard.h"
#include "platform/dialogs/LongWork.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "platform/search/DocumentReplace.h"
#include "platform/search/FindWindow.h"
#include "platform/search/GoToLineWindow.h"
#include "platform/search/LineNumbers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace quillon {

namespace {

// Counting goes on in slices this long, between which the program answers.
constexpr qint64 countSliceMilliseconds = 20;
// A count keeps where its matches are, up to this many, to say which of them is selected.
constexpr std::size_t mostMatchesKept = std::size_t(1) << 22;
// No more than this many matches in view are marked.
constexpr int mostMarks = 2000;
// A selection longer than this, or over a line break, is not taken as the text to find.
constexpr int longestTakenSelection = 256;

const QColor markColour(255, 226, 120);

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

QString matchesText(qint64 count) {
    return count == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(count);
}

// The selection, when it is a short piece of one line: what Ctrl+F and Ctrl+H look for.
QString selectedWords(const QTextCursor& cursor) {
    // QTextCursor::selectedText gives block breaks as U+2029 and may hold U+2028 line separators
    // or U+FFFC for an embedded object; any of them, or more than 256 characters, gives an empty
    // string.
    const QString selected = cursor.selectedText();
    if (selected.size() > longestTakenSelection || selected.contains(QChar(0x2029)) ||
        selected.contains(QChar(0x2028)) || selected.contains(QChar(0xfffc))) {
        return QString();
    }
    return selected;
}

} // namespace

// A count of matches for one document, revision and query; counted() compares all three, so an
// edit or a new query makes it stale.
struct EditorSearch::Count {
    QPointer<QTextDocument> document;
    int revision = 0;
    // The count's own copy of the query, which scan refers to, so the scan stays valid when query_
    // changes.
    SearchQuery query;
    std::unique_ptr<MatchScan> scan; // while counting
    std::vector<DocumentMatch> matches;
    // Turned false once mostMatchesKept matches are held; matches is then emptied and only total
    // goes on.
    bool matchesKept = true;
    qint64 total = 0;
};

// The line count, kept for one document and one revision of it.
struct EditorSearch::Lines {
    QPointer<QTextDocument> document;
    int revision = 0;
    int count = 0;
};

EditorSearch::EditorSearch(QWidget& window, TRichEdit& editor)
    : QObject(&window)
    , window_(window)
    , editor_(editor)
    , viewport_(editor.viewport())
    , counting_(new QTimer(this))
    , marking_(new QTimer(this)) {
    // A single-shot timer started with zero delay runs once after the pending events, so many
    // edits or scroll steps in a row cause one marking or one count slice.
    counting_->setSingleShot(true);
    marking_->setSingleShot(true);
    connect(counting_, &QTimer::timeout, this, [this] { guard([this] { countOn(); }); });
    connect(marking_, &QTimer::timeout, this, [this] { guard([this] { markMatchesInView(); }); });
    const auto markLater = [this] { marking_->start(0); };
    editor_.OnChange(this, markLater);
    connect(editor_.verticalScrollBar(), &QScrollBar::valueChanged, this, markLater);
    // The viewport is filtered for its resizes, which change what is in view; the window for its
    // hiding and its key presses.
    window_.installEventFilter(this);
    viewport_->installEventFilter(this);
}

EditorSearch::~EditorSearch() = default;

FindWindow& EditorSearch::findWindow() {
    if (find_ == nullptr) {
        find_ = new FindWindow(window_);
        find_->installEventFilter(this);
        // Turns a member function into a slot that runs it through guard.
        const auto later = [this](auto command) {
            return [this, command] { guard([this, command] { (this->*command)(); }); };
        };
        connect(find_, &FindWindow::findNextAsked, this, later(&EditorSearch::findNext));
        connect(find_, &FindWindow::findPreviousAsked, this, later(&EditorSearch::findPrevious));
        connect(find_, &FindWindow::replaceAsked, this, later(&EditorSearch::replaceOne));
        connect(find_, &FindWindow::replaceAllAsked, this, later(&EditorSearch::replaceAll));
        // A changed query is taken at once, so the window shows its error and the marks follow the
        // text as it is typed.
        connect(find_, &FindWindow::queryChanged, this, [this] {
            takeQuery();
            find_->setStatus(query_.error());
            marking_->start(0);
        });
        connect(find_, &FindWindow::hidden, this, [this] {
            // Marks are only shown while the Find window is open.
            editor_.setExtraSelections({});
            giveFocusBack();
        });
    }
    return *find_;
}

GoToLineWindow& EditorSearch::goToLineWindow() {
    if (goTo_ == nullptr) {
        goTo_ = new GoToLineWindow(window_);
        goTo_->installEventFilter(this);
        connect(goTo_, &GoToLineWindow::goAsked, this, [this] { guard([this] { goToLine(); }); });
        connect(goTo_, &GoToLineWindow::hidden, this, [this] { giveFocusBack(); });
    }
    return *goTo_;
}

// A long search's progress belongs to whichever tool window is active, otherwise to the main
// window.
QWidget* EditorSearch::progressOwner() const {
    for (QWidget* tool : {static_cast<QWidget*>(find_), static_cast<QWidget*>(goTo_)}) {
        if (tool != nullptr && tool->isActiveWindow()) {
            return tool;
        }
    }
    return &window_;
}

bool EditorSearch::eventFilter(QObject* watched, QEvent* event) {
    // The event's type is looked at before the editor is: the window goes on sending events
    // while it destroys its children, the editor among them.
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == viewport_) {
            marking_->start(0);
        }
        return false;
    case QEvent::Hide:
        if (watched == &window_) {
            // The tools of a window that is hidden go with it.
            for (QWidget* tool : {static_cast<QWidget*>(find_), static_cast<QWidget*>(goTo_)}) {
                if (tool != nullptr) {
                    tool->hide();
                }
            }
        }
        return false;
    case QEvent::KeyPress: {
        // Key presses at the viewport go to the editor untouched; those at the window or a tool
        // window are checked for shortcuts, and a handled one is consumed.
        if (watched == viewport_) {
            return false;
        }
        bool handled = false;
        guard([&] { handled = handleKey(*static_cast<const QKeyEvent*>(event)); });
        return handled;
    }
    default:
        return false;
    }
}

bool EditorSearch::handleKey(const QKeyEvent& key) {
    // The keypad flag is dropped so keys compare on the other modifiers alone; Ctrl with Shift or
    // Alt is no shortcut here.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier) {
        switch (key.key()) {
        case Qt::Key_F:
            showFind();
            return true;
        case Qt::Key_H:
            showReplace();
            return true;
        case Qt::Key_G:
            showGoToLine();
            return true;
        default:
            return false;
        }
    }
    if (key.key() == Qt::Key_F3 && modifiers == Qt::NoModifier) {
        findNext();
        return true;
    }
    if (key.key() == Qt::Key_F3 && modifiers == Qt::ShiftModifier) {
        findPrevious();
        return true;
    }
    return false;
}

void EditorSearch::showFind() {
    openFind(false);
}

void EditorSearch::showReplace() {
    openFind(true);
}

void EditorSearch::openFind(bool replacing) {
    // The Find window opens with the selection when it is a short piece of one line; its query is
    // then taken and the marks redrawn.
    findWindow().open(replacing ? FindWindow::Mode::Replace : FindWindow::Mode::Find,
                      selectedWords(editor_.textCursor()));
    takeQuery();
    find_->setStatus(query_.error());
    marking_->start(0);
}

void EditorSearch::takeQuery() {
    if (find_ != nullptr) {
        SearchQuery query = find_->query();
        if (!(query == query_)) {
            query_ = std::move(query);
        }
    }
}

void EditorSearch::setStatus(const QString& text) {
    if (find_ != nullptr) {
        find_->setStatus(text);
    }
}

void EditorSearch::findNext() {
    find(true);
}

void EditorSearch::findPrevious() {
    find(false);
}

DocumentMatch EditorSearch::selection() const {
    const QTextCursor cursor = editor_.textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

void EditorSearch::find(bool forward) {
    takeQuery();
    // A query that cannot be used opens the Find window instead of searching.
    if (!query_.usable()) {
        showFind();
        return;
    }
    bool wrapped = false;
    std::optional<DocumentMatch> found;
    try {
        found = searchFrom(forward, selection(), wrapped);
    } catch (const WorkCancelled&) {
        setStatus(QStringLiteral("The search was stopped"));
        return;
    }
    if (!found) {
        setStatus(QStringLiteral("Cannot find %1").arg(quoted(query_.text())));
        QApplication::beep();
        return;
    }
    select(*found);
    // Says which match is selected, or starts counting when no count fits the document and query.
    showCount();
}

// Forward looks from the selection's end to the document's end, then, when wrapping, from the
// start up to the selection's end; backward looks before the selection's start, then from the end
// down to just after it.
std::optional<DocumentMatch> EditorSearch::searchFrom(bool forward, const DocumentMatch& selected,
                                                      bool& wrapped) {
    const QTextDocument& document = *editor_.document();
    const int end = document.characterCount() - 1;
    LongWork work(progressOwner(), QStringLiteral("Searching for %1").arg(quoted(query_.text())),
                  std::uint64_t(end) + 1);
    qint64 before = 0;
    // The wrapped pass adds `before`, what the first pass covered, so the progress runs on: with
    // end 1000 and the selection ending at 300, the first pass reads 700 and the second reports
    // 700 plus its own reading.
    const SearchProgress progress = [&](qint64 read) { return work.advance(before + read); };
    const bool wraps = find_ != nullptr && find_->wrapsAround();
    // The selection may be an empty match itself: the search goes on past it.
    const auto isSelected = [&](const std::optional<DocumentMatch>& match) {
        return match && *match == selected;
    };
    std::optional<DocumentMatch> found;
    if (forward) {
        found = findForward(document, query_, selected.end, end + 1, progress);
        // Only an empty selection can equal a match found from its end, an empty match at the
        // caret; searching again one character further finds the next.
        if (isSelected(found)) {
            found = findForward(document, query_, selected.end + 1, end + 1, progress);
        }
        if (!found && wraps) {
            before = end - selected.end;
            wrapped = true;
            found = findForward(document, query_, 0, selected.end, progress);
        }
    } else {
        found = findBackward(document, query_, selected.start, 0, progress);
        if (!found && wraps) {
            before = selected.start;
            wrapped = true;
            found = findBackward(document, query_, end + 1, selected.start + 1, progress);
        }
    }
    return found;
}

void EditorSearch::select(const DocumentMatch& match) {
    QTextCursor cursor(editor_.document());
    // Anchor at the start and caret at the end, so the next forward search begins after this
    // match.
    cursor.setPosition(match.start);
    cursor.setPosition(match.end, QTextCursor::KeepAnchor);
    editor_.setTextCursor(cursor);
    editor_.ensureCursorVisible();
}

bool EditorSearch::counted() const {
    const QTextDocument* document = editor_.document();
    // A QPointer becomes null when its document is destroyed, so a count for a deleted document
    // never fits.
    return count_ && count_->document == document && count_->revision == document->revision() &&
           count_->query == query_;
}

void EditorSearch::startCounting() {
    QTextDocument* document = editor_.document();
    count_ = std::make_unique<Count>();
    count_->document = document;
    count_->revision = document->revision();
    count_->query = query_;
    // The scan covers every character and refers to count_->query, which lives in the same Count
    // as the scan.
    count_->scan =
        std::make_unique<MatchScan>(*document, count_->query, 0, document->characterCount());
    counting_->start(0);
}

void EditorSearch::countOn() {
    // An edit or a new query since the count began leaves it unfinished; showCount starts a new
    // one when next asked.
    if (!counted() || !count_->scan) {
        return;
    }
    QElapsedTimer slice;
    slice.start();
    Count& count = *count_;
    // A slice lasts about 20 ms: goOn is asked after each span read, so a slice may run on to the
    // end of a span.
    const bool done =
        count.scan->advance([&] { return slice.elapsed() < countSliceMilliseconds; },
                            [&](const DocumentMatch& match, QStringView, StretchMatch) {
                                ++count.total;
                                if (!count.matchesKept) {
                                    return;
                                }
                                // At 1 << 22, 4,194,304 kept matches, the list is freed by
                                // swapping and the selected match's place is no longer shown, only
                                // the total.
                                if (count.matches.size() == mostMatchesKept) {
                                    count.matchesKept = false;
                                    std::vector<DocumentMatch>().swap(count.matches);
                                    return;
                                }
                                count.matches.push_back(match);
                            });
    // Not finished: another slice runs after the pending events.
    if (!done) {
        counting_->start(0);
        return;
    }
    // Dropping the scan marks the count as finished for showCount.
    count.scan.reset();
    showCount();
}

void EditorSearch::showCount() {
    if (!counted()) {
        // The first part is counted at once: a small text needs no more.
        startCounting();
        countOn();
        return;
    }
    if (count_->scan) {
        setStatus(QStringLiteral("Counting the matches…"));
        return;
    }
    const DocumentMatch selected = selection();
    const auto& matches = count_->matches;
    // Matches are kept in document order, so a binary search by start finds the selected one: with
    // starts 10, 40 and 90 and the selection {40, 45} equal to the second, the status reads "2 of
    // 3".
    const auto at = std::lower_bound(
        matches.begin(), matches.end(), selected,
        [](const DocumentMatch& a, const DocumentMatch& b) { return a.start < b.start; });
    if (count_->matchesKept && at != matches.end() && *at == selected) {
        setStatus(QStringLiteral("%1 of %2").arg(at - matches.begin() + 1).arg(count_->total));
    } else {
        setStatus(matchesText(count_->total));
    }
}

void EditorSearch::replaceOne() {
    takeQuery();
    if (!query_.usable()) {
        showReplace();
        return;
    }
    QTextCursor cursor = editor_.textCursor();
    // The selection is replaced only when it is exactly a match; either way findNext then selects
    // the next match, so each press replaces one match after another.
    if (replaceSelection(cursor, query_, findWindow().replacementTemplate(), editor_.PlainText())) {
        editor_.setTextCursor(cursor);
    }
    findNext();
}

void EditorSearch::replaceAll() {
    takeQuery();
    if (!query_.usable()) {
        showReplace();
        return;
    }
    QTextDocument& document = *editor_.document();
    // The progress runs over the document's characters, which replaceAll reports as finding for
    // its first half and replacing for the second.
    LongWork work(progressOwner(), QStringLiteral("Replacing %1").arg(quoted(query_.text())),
                  std::uint64_t(document.characterCount()));
    int replaced = 0;
    try {
        // Qualified, since the member function of the same name would otherwise be called.
        replaced = quillon::replaceAll(document, query_, findWindow().replacementTemplate(),
                                       editor_.PlainText(),
                                       [&](qint64 done) { return work.advance(done); });
    } catch (const WorkCancelled&) {
        // replaceAll puts the text back as it was before it throws.
        setStatus(QStringLiteral("Replace all was stopped; nothing was replaced"));
        return;
    }
    if (replaced == 0) {
        setStatus(QStringLiteral("Cannot find %1").arg(quoted(query_.text())));
        QApplication::beep();
        return;
    }
    setStatus(replaced == 1 ? QStringLiteral("1 replaced")
                            : QStringLiteral("%1 replaced").arg(replaced));
}

int EditorSearch::lineCountNow() {
    QTextDocument* document = editor_.document();
    // Lines are counted again only for another document or revision; both callers catch
    // WorkCancelled around this.
    if (!lines_ || lines_->document != document || lines_->revision != document->revision()) {
        LongWork work(progressOwner(), QStringLiteral("Counting the lines"),
                      std::uint64_t(document->characterCount()));
        const int count = lineCount(*document, [&](qint64 read) { return work.advance(read); });
        lines_ = std::make_unique<Lines>(Lines{document, document->revision(), count});
    }
    return lines_->count;
}

void EditorSearch::showGoToLine() {
    const QTextDocument& document = *editor_.document();
    LinePlace place;
    int lines = 0;
    try {
        lines = lineCountNow();
        LongWork work(&window_, QStringLiteral("Counting the lines"),
                      std::uint64_t(document.characterCount()));
        // The caret's line and column fill the field and the status line.
        place = linePlaceOf(document, editor_.textCursor().position(),
                            [&](qint64 read) { return work.advance(read); });
    } catch (const WorkCancelled&) {
        return;
    }
    goToLineWindow().open(
        QString::number(place.line),
        QStringLiteral("Line %1 of %2, column %3").arg(place.line).arg(lines).arg(place.column));
}

void EditorSearch::goToLine() {
    GoToLineWindow& window = goToLineWindow();
    const QString typed = window.typed();
    // The typed text is passed as the UTF-16 code units the QString holds.
    const auto target = search::parseLineTarget(std::u16string_view(
        reinterpret_cast<const char16_t*>(typed.utf16()), std::size_t(typed.size())));
    int lines = 0;
    try {
        // The line count is taken before the typed text is checked, so the messages can name the
        // last line.
        lines = lineCountNow();
    } catch (const WorkCancelled&) {
        return;
    }
    if (!target) {
        window.setStatus(QStringLiteral("Type a line from 1 to %1, or line:column").arg(lines));
        return;
    }
    if (target->line > lines) {
        window.setStatus(
            QStringLiteral("There is no line %1: the last is %2").arg(target->line).arg(lines));
        return;
    }
    QTextCursor cursor(editor_.document());
    cursor.setPosition(
        positionOfLine(*editor_.document(), target->line, std::max(target->column, 1)));
    editor_.setTextCursor(cursor);
    editor_.ensureCursorVisible();
    window.hide();
}

void EditorSearch::markMatchesInView() {
    // Marks show only while the Find window is visible with a usable query; otherwise they are
    // cleared.
    if (find_ == nullptr || !find_->isVisible() || !query_.usable()) {
        editor_.setExtraSelections({});
        return;
    }
    QWidget& viewport = *editor_.viewport();
    // The blocks at the viewport's top-left and bottom-right corners bound the scan, from the
    // start of the first to the end of the last.
    const QTextBlock first = editor_.cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last =
        editor_.cursorForPosition(QPoint(viewport.width() - 1, viewport.height() - 1)).block();
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat format;
    format.setBackground(markColour);
    MatchScan scan(*editor_.document(), query_, first.position(), last.position() + last.length());
    // goOn stops only after the span in which 2000 marks were reached, so the callback stops
    // adding too; empty matches are left out, having no characters to colour.
    scan.advance([&] { return marks.size() < mostMarks; },
                 [&](const DocumentMatch& match, QStringView, StretchMatch) {
                     if (marks.size() >= mostMarks || match.start == match.end) {
                         return;
                     }
                     QTextCursor cursor(editor_.document());
                     cursor.setPosition(match.start);
                     cursor.setPosition(match.end, QTextCursor::KeepAnchor);
                     marks.append({cursor, format});
                 });
    editor_.setExtraSelections(marks);
}

void EditorSearch::giveFocusBack() {
    // Focus goes back only to a window that is shown.
    if (!window_.isVisible()) {
        return;
    }
    window_.activateWindow();
    editor_.setFocus();
}

} // namespace quillon
