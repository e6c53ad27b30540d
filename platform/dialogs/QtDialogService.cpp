#include "platform/dialogs/QtDialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <stdexcept>

namespace quillon {

QList<FileTypeEntry> fileTypeEntries(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QList<FileTypeEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        entries.append(FileTypeEntry{parts[i], parts[i + 1].split(u';', Qt::SkipEmptyParts)});
    }
    return entries;
}

namespace {

// Qt's file dialog, taking the name exactly as the person typed it or picked it in the list.
// Left to itself, QFileDialog rewrites the typed name's suffix when the file type changes (to
// "*" for "All files"), splits a name holding double quotes into several names and shows each
// label with its patterns appended and its blanks collapsed. Here the type list shows the
// program's labels as they stand and changing the type only changes which files are listed;
// the name line is read as it stands when the dialog is accepted.
class ExactFileDialog final : public QFileDialog {
public:
    ExactFileDialog(QWidget* owner, const FileDialogRequest& request, AcceptMode mode)
        : QFileDialog(owner)
        , entries_(fileTypeEntries(request.filter))
        , confirmOverwrite_(request.confirmOverwrite) {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(mode);
        // A typed name of a missing file is accepted: the load that follows reports it.
        setFileMode(QFileDialog::AnyFile);
        // The question is asked here, about the name as typed.
        setOption(QFileDialog::DontConfirmOverwrite);
        nameEdit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        types_ = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        files_ = findChild<QFileSystemModel*>();
        Q_ASSERT(nameEdit_ != nullptr && types_ != nullptr && files_ != nullptr);
        if (nameEdit_ == nullptr || types_ == nullptr || files_ == nullptr) {
            throw std::runtime_error("Qt's file dialog has not the expected parts");
        }

        // Qt fills the list from filters it parses ("label (patterns)"); its texts are then
        // replaced by the labels, blanks and all, and its own handler of a change of type, which
        // rewrites the typed name, by one that only filters the listed files.
        QStringList qtFilters;
        for (const FileTypeEntry& entry : entries_) {
            qtFilters << entry.label + QStringLiteral(" (") + entry.patterns.join(u' ') + u')';
        }
        setNameFilters(qtFilters);
        for (qsizetype i = 0; i < entries_.size() && i < types_->count(); ++i) {
            types_->setItemText(int(i), entries_[i].label);
        }
        QObject::disconnect(types_, SIGNAL(activated(int)), this, nullptr);
        connect(types_, &QComboBox::activated, this, [this](int index) { listEntry(index); });
        if (request.filterIndex >= 1 && request.filterIndex <= types_->count()) {
            types_->setCurrentIndex(request.filterIndex - 1);
            listEntry(request.filterIndex - 1);
        }
        if (!request.fileName.isEmpty()) {
            selectFile(request.fileName);
        }

        // Qt enables the Save or Open button from its own reading of the name, which takes a
        // double quote for the start of another name: "x\"" reads as no name at all.
        if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
            acceptButton_ = buttons->button(mode == AcceptOpen ? QDialogButtonBox::Open
                                                               : QDialogButtonBox::Save);
            if (acceptButton_ != nullptr) {
                acceptButton_->installEventFilter(this);
            }
        }
    }

    // The accepted name: absolute as typed, or relative to the folder shown.
    const QString& chosenName() const { return chosen_; }

    // 1-based; 0 when the list is empty.
    int chosenEntry() const { return types_->currentIndex() + 1; }

    void accept() override {
        const QString typed = nameEdit_->text();
        if (typed.isEmpty()) {
            return;
        }
        // Qt's own: ".." goes up a folder.
        if (typed == QLatin1String("..")) {
            QFileDialog::accept();
            return;
        }
        const QString name = resolved(typed);
        const QFileInfo file(name);
        if (file.isDir()) {
            setDirectory(file.absoluteFilePath());
            nameEdit_->clear();
            return;
        }
        if (confirmOverwrite_ && file.exists() && !replaceConfirmed(file)) {
            return;
        }
        chosen_ = name;
        QDialog::accept();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == acceptButton_ && event->type() == QEvent::EnabledChange &&
            !acceptButton_->isEnabled() && nameEdit_->text().contains(u'"')) {
            acceptButton_->setEnabled(true);
        }
        return QFileDialog::eventFilter(watched, event);
    }

private:
    void listEntry(int index) {
        if (index < 0 || index >= entries_.size()) {
            return;
        }
        // "*.*" is every file, names without a dot too.
        QStringList patterns = entries_[index].patterns;
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        files_->setNameFilters(patterns);
    }

    QString resolved(const QString& typed) const {
        if (QDir::isAbsolutePath(typed)) {
            return typed;
        }
        QString folder = directory().absolutePath();
        if (!folder.endsWith(u'/')) {
            folder += u'/';
        }
        return folder + typed;
    }

    bool replaceConfirmed(const QFileInfo& file) {
        // QFileDialog's own question.
        return QMessageBox::warning(
                   this, windowTitle(),
                   QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                       .arg(file.fileName()),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    }

    QList<FileTypeEntry> entries_;
    bool confirmOverwrite_;
    QLineEdit* nameEdit_ = nullptr;
    QComboBox* types_ = nullptr;
    QFileSystemModel* files_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
    QString chosen_;
};

// The prompt: a small modal window centred on the screen, not over its owner.
class CentredInputDialog final : public QInputDialog {
public:
    using QInputDialog::QInputDialog;

protected:
    void showEvent(QShowEvent* event) override {
        // Placed here, with its final size and before it is mapped.
        const QScreen* shownOn = screen();
        if (shownOn != nullptr) {
            QRect place(QPoint(), frameGeometry().size());
            place.moveCenter(shownOn->geometry().center());
            move(place.topLeft());
        }
        QInputDialog::showEvent(event);
    }
};

std::optional<FileDialogAnswer> runFileDialog(QWidget* owner, const FileDialogRequest& request,
                                              QFileDialog::AcceptMode mode) {
    ExactFileDialog dialog(owner, request, mode);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const int entry = dialog.chosenEntry();
    return FileDialogAnswer{dialog.chosenName(), entry >= 1 ? entry : request.filterIndex};
}

} // namespace

std::optional<FileDialogAnswer> QtDialogService::openFile(QWidget* owner,
                                                          const FileDialogRequest& request) {
    return runFileDialog(owner, request, QFileDialog::AcceptOpen);
}

std::optional<FileDialogAnswer> QtDialogService::saveFile(QWidget* owner,
                                                          const FileDialogRequest& request) {
    return runFileDialog(owner, request, QFileDialog::AcceptSave);
}

std::optional<QFont> QtDialogService::chooseFont(QWidget* owner, const QFont& initial) {
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, initial, owner);
    return accepted ? std::optional<QFont>(font) : std::nullopt;
}

DialogButton QtDialogService::confirm(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::NoButton,
                    owner);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) {
        return DialogButton::Yes;
    }
    if (box.clickedButton() == no) {
        return DialogButton::No;
    }
    return DialogButton::Cancel;
}

void QtDialogService::showMessage(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    owner);
    box.exec();
}

std::optional<QString> QtDialogService::prompt(QWidget* owner, const QString& caption,
                                               const QString& label, const QString& initial,
                                               int maxLength) {
    CentredInputDialog dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        field->setMaxLength(maxLength);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

void QtDialogService::reportError(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    owner);
    box.exec();
}

} // namespace quillon
