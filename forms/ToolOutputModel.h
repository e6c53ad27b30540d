#pragma once

#include "core/build/ToolMessage.h"
#include "core/build/ToolOutput.h"

#include <QAbstractListModel>
#include <deque>
#include <optional>

namespace quillon {
struct ToolEnd;
}

// What one run of a tool showed: its command line, the last lines of its output as they arrive
// (earlier ones are dropped and counted), the line it is still writing, and how it ended.
class ToolOutputModel final : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr std::size_t maxLines = 10000;

    explicit ToolOutputModel(const QString& commandLine, QObject* parent = nullptr);

    void appendOutput(const QByteArray& bytes);
    void finish(const quillon::ToolEnd& end);
    void finishUnstarted(const QString& reason);
    // A last line after the end: what became of the processes the tool left running.
    void setNote(const QString& note);

    bool finished() const { return !endLine_.isEmpty(); }
    const QString& note() const { return note_; }
    std::size_t droppedLines() const { return dropped_; }
    // The message of a row, when it is one that leads to a place in a file.
    std::optional<quillon::ToolMessage> messageAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Line {
        QString text;
        quillon::MessageSeverity severity = quillon::MessageSeverity::None;
        std::optional<quillon::ToolMessage> message;
    };
    enum class RowKind { Command, Dropped, Output, Pending, End, Note };

    static Line lineFrom(std::string text);
    static QString descriptionOf(const Line& line);
    int firstOutputRow() const { return droppedShown_ ? 2 : 1; }
    int pendingRow() const { return firstOutputRow() + static_cast<int>(lines_.size()); }
    RowKind kindOf(int row, const Line** line) const;
    void appendLines(std::vector<std::string> texts);
    void setPending(const QString& pending);
    void setEnd(const QString& endLine);

    quillon::ToolOutputLines decoder_;
    QString commandLine_;
    std::deque<Line> lines_;
    std::size_t dropped_ = 0;
    bool droppedShown_ = false;
    Line pending_;
    QString endLine_;
    QString note_;
};
