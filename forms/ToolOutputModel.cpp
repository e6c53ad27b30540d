/*
 * Keeps the rows one tool run shows in a list view. Row 0 is the command line, then a count of
 * dropped lines once any are dropped, then the kept output lines, then the partial line the tool
 * is still writing, then the end line once the run ends, and last an optional note. appendOutput
 * feeds raw bytes to decoder_, which hands back whole lines and holds back the unfinished one.
 * finish or finishUnstarted closes the run, after which output is ignored and only setNote changes
 * rows. Every change is wrapped in the matching begin/end insert or remove calls or a dataChanged,
 * so attached views stay in step.
 */
#include "forms/ToolOutputModel.h"

#include "platform/base/QtStrings.h"
#include "platform/process/ToolRun.h"

#include <QColor>
#include <QFont>

namespace {

const QColor errorColour(176, 0, 0);
const QColor warningColour(150, 85, 0);
const QColor noteColour(110, 110, 110);

// Tenths of a second say nothing about a run that ended at once.
QString elapsed(qint64 ms) {
    // For example, 1234 ms gives "1.2 s", and 999 ms gives the phrase.
    if (ms < 1000) {
        return QStringLiteral("less than a second");
    }
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

} // namespace

ToolOutputModel::ToolOutputModel(const QString& commandLine, QObject* parent)
    : QAbstractListModel(parent), commandLine_(commandLine) {}

// A parsed message sets the severity; text that does not parse as one is still graded by
// severityOf, so it can be coloured without being underlined or leading anywhere.
ToolOutputModel::Line ToolOutputModel::lineFrom(std::string text) {
    Line line;
    line.message = quillon::parseToolMessage(text);
    line.severity = line.message ? line.message->severity : quillon::severityOf(text);
    line.text = quillon::toQString(text);
    return line;
}

void ToolOutputModel::appendOutput(const QByteArray& bytes) {
    // Bytes arriving after the end are ignored, so the end and note rows stay last.
    if (finished()) {
        return;
    }
    appendLines(decoder_.feed(std::string_view(bytes.constData(), bytes.size())));
    setPending(quillon::toQString(decoder_.pending()));
}

void ToolOutputModel::finish(const quillon::ToolEnd& end) {
    if (finished()) {
        return;
    }
    // The unfinished tail becomes an ordinary line, and the pending row is removed before the end
    // row is added, so the end row follows the last output.
    if (auto last = decoder_.finish()) {
        appendLines({std::move(*last)});
    }
    setPending({});
    const QString how = end.kind == quillon::ToolEnd::Kind::Signalled
                            ? QStringLiteral("killed by signal %1").arg(end.code)
                            : QStringLiteral("exited with status %1").arg(end.code);
    setEnd(how + QStringLiteral(" after ") + elapsed(end.elapsedMs));
}

void ToolOutputModel::finishUnstarted(const QString& reason) {
    if (!finished()) {
        setEnd(QStringLiteral("could not be started: ") + reason);
    }
}

void ToolOutputModel::appendLines(std::vector<std::string> texts) {
    if (texts.empty()) {
        return;
    }
    // Of a piece longer than the whole window only its end is kept.
    const std::size_t skipped = texts.size() > maxLines ? texts.size() - maxLines : 0;
    const std::size_t incoming = texts.size() - skipped;
    const std::size_t overflow =
        lines_.size() + incoming > maxLines ? lines_.size() + incoming - maxLines : 0;
    if ((skipped > 0 || overflow > 0) && !droppedShown_) {
        // The dropped row is inserted once, before firstOutputRow shifts from 1 to 2, so the
        // removal below counts from the new first output row.
        beginInsertRows({}, 1, 1);
        droppedShown_ = true;
        endInsertRows();
    }
    if (overflow > 0) {
        const int first = firstOutputRow();
        beginRemoveRows({}, first, first + static_cast<int>(overflow) - 1);
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(overflow));
        endRemoveRows();
    }
    dropped_ += skipped + overflow;
    if (droppedShown_) {
        emit dataChanged(index(1), index(1));
    }
    const int first = pendingRow();
    // New lines go in at pendingRow, ahead of any pending row, which moves down by the number
    // inserted.
    beginInsertRows({}, first, first + static_cast<int>(incoming) - 1);
    for (std::size_t i = skipped; i < texts.size(); ++i) {
        lines_.push_back(lineFrom(std::move(texts[i])));
    }
    endInsertRows();
}

void ToolOutputModel::setPending(const QString& pending) {
    // The pending row exists only while its text is non-empty, which gives three cases: remove it,
    // insert it, or redraw it when its text changed.
    const bool shown = !pending_.text.isEmpty();
    if (pending.isEmpty() && shown) {
        beginRemoveRows({}, pendingRow(), pendingRow());
        pending_ = {};
        endRemoveRows();
    } else if (!pending.isEmpty() && !shown) {
        beginInsertRows({}, pendingRow(), pendingRow());
        pending_ = lineFrom(quillon::toUtf8String(pending));
        endInsertRows();
    } else if (!pending.isEmpty() && pending != pending_.text) {
        pending_ = lineFrom(quillon::toUtf8String(pending));
        emit dataChanged(index(pendingRow()), index(pendingRow()));
    }
}

void ToolOutputModel::setEnd(const QString& endLine) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    endLine_ = endLine;
    endInsertRows();
}

void ToolOutputModel::setNote(const QString& note) {
    // Ignored before the end, so the note row is always last, and ignored when the note is
    // unchanged.
    if (!finished() || note == note_) {
        return;
    }
    // row is where a new note would go, or where the current note already is, which is rowCount()
    // - 1 when one exists.
    const int row = rowCount() - (note_.isEmpty() ? 0 : 1);
    if (note_.isEmpty()) {
        beginInsertRows({}, row, row);
        note_ = note;
        endInsertRows();
    } else if (note.isEmpty()) {
        beginRemoveRows({}, row, row);
        note_.clear();
        endRemoveRows();
    } else {
        note_ = note;
        emit dataChanged(index(row), index(row));
    }
}

// What the colour and the underline of a line tell those who see them.
QString ToolOutputModel::descriptionOf(const Line& line) {
    QStringList parts;
    if (line.severity == quillon::MessageSeverity::Error) {
        parts << QStringLiteral("Error.");
    } else if (line.severity == quillon::MessageSeverity::Warning) {
        parts << QStringLiteral("Warning.");
    }
    if (line.message) {
        parts << QStringLiteral("Press Enter to go to line %1.").arg(line.message->line);
    }
    return parts.join(QLatin1Char(' '));
}

int ToolOutputModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return pendingRow() + (pending_.text.isEmpty() ? 0 : 1) + (finished() ? 1 : 0) +
           (note_.isEmpty() ? 0 : 1);
}

ToolOutputModel::RowKind ToolOutputModel::kindOf(int row, const Line** line) const {
    *line = nullptr;
    // The checks run in row order: a row past the pending one that is not the last row with a note
    // is the end row. line is set only for output and pending rows.
    if (row == 0) {
        return RowKind::Command;
    }
    if (droppedShown_ && row == 1) {
        return RowKind::Dropped;
    }
    if (row < pendingRow()) {
        *line = &lines_[static_cast<std::size_t>(row - firstOutputRow())];
        return RowKind::Output;
    }
    if (row == pendingRow() && !pending_.text.isEmpty()) {
        *line = &pending_;
        return RowKind::Pending;
    }
    if (!note_.isEmpty() && row == rowCount() - 1) {
        return RowKind::Note;
    }
    return RowKind::End;
}

std::optional<quillon::ToolMessage> ToolOutputModel::messageAt(int row) const {
    // Out-of-range rows, and rows other than output or pending lines, give no message.
    if (row < 0 || row >= rowCount()) {
        return std::nullopt;
    }
    const Line* line = nullptr;
    kindOf(row, &line);
    return line != nullptr ? line->message : std::nullopt;
}

QVariant ToolOutputModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Line* line = nullptr;
    const RowKind kind = kindOf(index.row(), &line);
    switch (role) {
    case Qt::DisplayRole:
        switch (kind) {
        case RowKind::Command:
            return commandLine_;
        case RowKind::Dropped:
            return QStringLiteral("\u2026 %1 earlier lines not kept").arg(dropped_);
        case RowKind::End:
            return endLine_;
        case RowKind::Note:
            return note_;
        default:
            return line->text;
        }
    case Qt::ForegroundRole:
        if (kind == RowKind::Dropped || kind == RowKind::Note) {
            return noteColour;
        }
        if (line != nullptr && line->severity == quillon::MessageSeverity::Error) {
            return errorColour;
        }
        if (line != nullptr && line->severity == quillon::MessageSeverity::Warning) {
            return warningColour;
        }
        return {};
    case Qt::FontRole: {
        QFont font;
        // Command and end rows are bold. Only lines that parsed as a message are underlined,
        // matching the tooltip and the description that tell how to go to them.
        font.setBold(kind == RowKind::Command || kind == RowKind::End);
        font.setUnderline(line != nullptr && line->message.has_value());
        return font;
    }
    case Qt::AccessibleDescriptionRole:
        return line != nullptr ? descriptionOf(*line) : QString();
    case Qt::ToolTipRole:
        // The whole line, which the view cuts at its width.
        if (line != nullptr && line->message) {
            return line->text + QStringLiteral("\n\nDouble-click or press Enter to go to line %1")
                                    .arg(line->message->line);
        }
        return line != nullptr ? line->text : QString();
    default:
        return {};
    }
}
