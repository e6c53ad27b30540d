#include "forms/ToolOutput.h"

#include "core/build/CommandWords.h"
#include "core/build/ToolMessage.h"
#include "forms/Globals.h"
#include "forms/ToolOutputModel.h"
#include "forms/Unit1.h"
#include "platform/application/Application.h"
#include "platform/base/QtStrings.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "platform/menus/Menus.h"
#include "platform/process/Shell.h"
#include "platform/process/ToolRun.h"
#include "ui_ToolOutput.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <algorithm>

namespace {

constexpr int minimumFittingHeight = 160;

const QString leftRunningNote =
    QStringLiteral("It left processes running in its group; Stop ends them.");
const QString leftEndedNote = QStringLiteral("The processes it left running have ended.");

// Quoted where a word needs it, so that a word with blanks shows as one.
QString commandLineOf(const quillon::ToolRun& run) {
    std::vector<std::string> words{quillon::toUtf8String(run.program())};
    for (const QString& argument : run.arguments()) {
        words.push_back(quillon::toUtf8String(argument));
    }
    return quillon::toQString(quillon::commandLine(words));
}

// The build commands give the file a tool works on as its last argument, after any options.
QString tabTitleOf(const quillon::ToolRun& run) {
    QString title = QFileInfo(run.program()).fileName();
    if (!run.arguments().isEmpty()) {
        title += QLatin1Char(' ') + QFileInfo(run.arguments().last()).fileName();
    }
    return title;
}

// Where the names in a run's messages are relative to: the folder of the file it was given.
QDir sourceFolderOf(const quillon::ToolRun& run) {
    const QDir runFolder(run.folder().isEmpty() ? QDir::currentPath() : run.folder());
    if (run.arguments().isEmpty()) {
        return runFolder;
    }
    return QFileInfo(runFolder.absoluteFilePath(run.arguments().last())).absoluteDir();
}

void putCaret(quillon::TRichEdit& editor, int line, int column) {
    QTextCursor cursor(editor.document());
    cursor.setPosition(quillon::positionOfLine(*editor.document(), line, column));
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
}

} // namespace

TToolOutput::TToolOutput(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::TToolOutput>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("ToolOutput"));
    Runs = ui->Runs;
    StatusLine = ui->StatusLine;
    StopButton = ui->StopButton;
    ClearButton = ui->ClearButton;
    quillon::onEvent(StopButton, &QPushButton::clicked, this, [this] { StopButtonClick(); });
    quillon::onEvent(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
    connect(Runs, &QTabWidget::currentChanged, this, [this] { updateButtons(); });
    quillon::DetachedProcessShell::setViewer(
        [this](std::unique_ptr<quillon::ToolRun> run) { ShowRun(std::move(run)); });
}

TToolOutput::~TToolOutput() {
    quillon::DetachedProcessShell::setViewer({});
    // The tools that still run go on by themselves; their runs only let go of them.
    for (Run& run : runs_) {
        run.run->disconnect(this);
    }
    runs_.clear();
}

void TToolOutput::ShowRun(std::unique_ptr<quillon::ToolRun> run) {
    // A program that cannot be started is not reported; it is only told to a person who is
    // already looking at this window.
    if (!run->started() && !isVisible()) {
        return;
    }
    const int tab = addRun(std::move(run));
    Runs->setCurrentIndex(tab);
    showWithoutActivating();
}

int TToolOutput::addRun(std::unique_ptr<quillon::ToolRun> run) {
    // Each run keeps up to its last lines; the oldest finished ones make room for a new one.
    if (runs_.size() >= maxRuns) {
        removeFinishedRuns(runs_.size() - maxRuns + 1);
    }
    auto* view = new QListView;
    view->setObjectName(QStringLiteral("RunLines"));
    view->setAccessibleName(tabTitleOf(*run));
    auto* model = new ToolOutputModel(commandLineOf(*run), view);
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    addCopyPopup(view);
    const int tab = Runs->addTab(view, tabTitleOf(*run));
    // Tab goes from the tabs to the lines, then to the buttons below them.
    QWidget::setTabOrder(Runs, view);
    quillon::ToolRun* tool = run.get();
    runs_.push_back({std::move(run), model, view});

    // New lines keep the view at its end unless the person has scrolled up.
    auto atEnd = std::make_shared<bool>(true);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, view, [view, atEnd] {
        *atEnd = view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum();
    });
    connect(model, &QAbstractItemModel::rowsInserted, view, [view, atEnd] {
        if (*atEnd) {
            view->scrollToBottom();
        }
    });
    quillon::onEvent(view, &QAbstractItemView::activated, this, [this, view] {
        const auto found = std::find_if(runs_.begin(), runs_.end(),
                                        [view](const Run& each) { return each.view == view; });
        if (found != runs_.end()) {
            lineActivated(*found, view->currentIndex().row());
        }
    });

    if (!tool->started()) {
        model->finishUnstarted(tool->startError());
    } else {
        connect(tool, &quillon::ToolRun::output, model, &ToolOutputModel::appendOutput);
        connect(tool, &quillon::ToolRun::finished, this,
                [this, model, tool](const quillon::ToolEnd& end) {
                    model->finish(end);
                    if (tool->groupRunning()) {
                        model->setNote(leftRunningNote);
                    }
                    updateButtons();
                });
        connect(tool, &quillon::ToolRun::groupEnded, this, [this, model] {
            if (!model->note().isEmpty()) {
                model->setNote(leftEndedNote);
            }
            updateButtons();
        });
    }
    updateButtons();
    return tab;
}

// Ctrl+C and the right-click menu copy the selected lines, so the key does not reach the main
// window's Copy from here.
void TToolOutput::addCopyPopup(QListView* view) {
    auto* popup = new QMenu(view);
    std::vector<QMenu*> path;
    QAction* copy = quillon::addMenuRow(popup, path, 0, "Copy1", "Copy", "Ctrl+C", false);
    quillon::onEvent(copy, &QAction::triggered, this, [view] { copyLines(*view); });
    quillon::setContextPopup(view, popup);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, popup,
            [view, popup](const QPoint& at) { popup->popup(view->viewport()->mapToGlobal(at)); });
}

void TToolOutput::copyLines(const QListView& view) {
    QModelIndexList rows = view.selectionModel()->selectedRows();
    if (rows.isEmpty() && view.currentIndex().isValid()) {
        rows << view.currentIndex();
    }
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& row : rows) {
        lines << row.data().toString();
    }
    if (!lines.isEmpty()) {
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    }
}

const TToolOutput::Run* TToolOutput::runAt(int tab) const {
    QWidget* view = Runs->widget(tab);
    for (const Run& run : runs_) {
        if (run.view == view) {
            return &run;
        }
    }
    return nullptr;
}

QListView* TToolOutput::viewOf(int tab) const {
    const Run* run = runAt(tab);
    return run != nullptr ? run->view : nullptr;
}

ToolOutputModel* TToolOutput::modelOf(int tab) const {
    const Run* run = runAt(tab);
    return run != nullptr ? run->model : nullptr;
}

quillon::ToolRun* TToolOutput::runOf(int tab) const {
    const Run* run = runAt(tab);
    return run != nullptr ? run->run.get() : nullptr;
}

void TToolOutput::showWithoutActivating() {
    if (isVisible()) {
        raise();
        return;
    }
    if (!placed_) {
        placeBelowMainWindow();
    }
    QWidget* active = QApplication::activeWindow();
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    raise();
    // Some window systems activate a new window whatever it asks for; the keyboard goes back.
    if (active != nullptr && active != this) {
        active->activateWindow();
    }
}

// Below the main window, whole on its screen. This window has no frame yet, so it is taken to
// get one as large as the main window's.
void TToolOutput::placeBelowMainWindow() {
    placed_ = true;
    if (Form1 == nullptr) {
        return;
    }
    const QRect main = Form1->frameGeometry();
    const QSize frame = main.size() - Form1->size();
    QPoint place(main.left(), main.bottom() + 1);
    if (const QScreen* screen = Form1->screen()) {
        const QRect room = screen->availableGeometry();
        // Lower rather than over the main window, while the lines still have room.
        const int below = room.bottom() + 1 - place.y() - frame.height();
        if (below < height() && below >= minimumFittingHeight) {
            resize(width(), below);
        }
        const QSize outer = size() + frame;
        place.setX(std::clamp(place.x(), room.left(),
                              std::max(room.left(), room.right() + 1 - outer.width())));
        place.setY(std::clamp(place.y(), room.top(),
                              std::max(room.top(), room.bottom() + 1 - outer.height())));
    }
    move(place);
}

void TToolOutput::updateButtons() {
    const Run* current = runAt(Runs->currentIndex());
    StopButton->setEnabled(current != nullptr && current->run->groupRunning());
    ClearButton->setEnabled(std::any_of(runs_.begin(), runs_.end(),
                                        [](const Run& run) { return !run.run->groupRunning(); }));
}

void TToolOutput::StopButtonClick() {
    if (const Run* current = runAt(Runs->currentIndex())) {
        current->run->stop();
    }
}

void TToolOutput::ClearButtonClick() {
    removeFinishedRuns(runs_.size());
    StatusLine->clear();
    updateButtons();
}

void TToolOutput::removeFinishedRuns(std::size_t count) {
    for (auto run = runs_.begin(); run != runs_.end() && count > 0;) {
        if (run->run->groupRunning()) {
            ++run;
            continue;
        }
        Runs->removeTab(Runs->indexOf(run->view));
        delete run->view;
        run = runs_.erase(run);
        --count;
    }
}

void TToolOutput::lineActivated(const Run& run, int row) {
    if (const auto message = run.model->messageAt(row)) {
        goTo(run, *message);
    }
}

void TToolOutput::goTo(const Run& run, const quillon::ToolMessage& message) {
    const QString file = quillon::toQString(message.file);
    const QString target =
        QFileInfo(sourceFolderOf(*run.run).absoluteFilePath(file)).canonicalFilePath();
    const QString open = Form1->currentFile.isEmpty()
                             ? QString()
                             : QFileInfo(Form1->currentFile).canonicalFilePath();
    if (target.isEmpty() || target != open) {
        StatusLine->setText(QStringLiteral("%1 is not the document open in the editor.").arg(file));
        return;
    }
    StatusLine->setText(QStringLiteral("Line %1 of %2").arg(message.line).arg(file));
    Form1->Show();
    Form1->re1->setFocus();
    putCaret(*Form1->re1, message.line, message.column);
}
