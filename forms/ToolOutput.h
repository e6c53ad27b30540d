#pragma once

#include "platform/windows/TForm.h"

#include <memory>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QTabWidget;
class ToolOutputModel;

namespace Ui {
class TToolOutput;
}

namespace quillon {
class ToolRun;
struct ToolMessage;
} // namespace quillon

// The tools' output window: one tab for each tool the build commands start, showing what it
// writes as it writes it and how it ended. Lines that name a place in a file lead to it in the
// main editor. It shows itself for each run without taking the keyboard from the main window.
class TToolOutput final : public quillon::TForm {
    Q_OBJECT

public:
    // The most runs kept; finished runs beyond it are dropped, oldest first.
    static constexpr std::size_t maxRuns = 20;

    explicit TToolOutput(QWidget* parent = nullptr);
    ~TToolOutput() override;

    QTabWidget* Runs;
    QLabel* StatusLine;
    QPushButton* StopButton;
    QPushButton* ClearButton;

    // Takes a run that the shell started, or failed to start.
    void ShowRun(std::unique_ptr<quillon::ToolRun> run);

    QListView* viewOf(int tab) const;
    ToolOutputModel* modelOf(int tab) const;
    quillon::ToolRun* runOf(int tab) const;

    void StopButtonClick();
    void ClearButtonClick();

private:
    struct Run {
        std::unique_ptr<quillon::ToolRun> run;
        ToolOutputModel* model;
        QListView* view;
    };

    int addRun(std::unique_ptr<quillon::ToolRun> run);
    void addCopyPopup(QListView* view);
    void removeFinishedRuns(std::size_t count);
    static void copyLines(const QListView& view);
    const Run* runAt(int tab) const;
    void showWithoutActivating();
    void placeBelowMainWindow();
    void updateButtons();
    void lineActivated(const Run& run, int row);
    void goTo(const Run& run, const quillon::ToolMessage& message);

    std::unique_ptr<Ui::TToolOutput> ui;
    std::vector<Run> runs_;
    bool placed_ = false;
};
