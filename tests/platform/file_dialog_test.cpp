/*
 * Tests QtDialogService's open and save dialogs by working them as a person would. Each test
 * queues its steps on a zero-delay timer before calling openFile or saveFile, and the timer fires
 * once the modal dialog runs. The steps find the type list and the name field by their object
 * names, then type, pick or click, and accept or reject. Type entries count from 1 throughout, as
 * the answer's filterIndex does. The tests check that the preselected and picked entries come
 * back, that a typed name comes back exactly as typed, that each type narrows the listed files,
 * and how replacing a file and entering a folder behave.
 */
#include "core/kinds/DocumentType.h"
#include "platform/dialogs/QtDialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

using namespace quillon;

namespace {

// Passes the view's size explicitly, so the text need not end in a null byte.
QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

struct DialogSeen {
    // Stays 0 if the timer's steps never run, which then fails the comparison with the start
    // entry.
    int preselectedEntry = 0;
};

// Once the dialog runs: note the preselected entry, pick `entry` in "Files of type" by keyboard
// (0 leaves it) and press Return in the file name.
void answerWith(DialogSeen& seen, int entry) {
    // Captures `seen` by reference, so it must outlive the dialog call, as it does in the test's
    // frame. A failed QVERIFY returns only from this lambda and records the failure.
    QTimer::singleShot(0, [&seen, entry] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(types != nullptr && name != nullptr);
        // currentIndex counts from 0 and entries from 1; the +1 makes it comparable with the
        // request's start entry.
        seen.preselectedEntry = types->currentIndex() + 1;
        if (entry > 0) {
            // Home and then entry - 1 Downs: entry 6 is Home and five Downs.
            QTest::keyClick(types, Qt::Key_Home);
            for (int step = 1; step < entry; ++step) {
                QTest::keyClick(types, Qt::Key_Down);
            }
        }
        // Return accepts whatever name the field shows, here the one the request suggested.
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// Steps a person takes in the open dialog, run once it shows.
using Steps = std::function<void(QFileDialog*, QLineEdit*, QComboBox*)>;

void whenShown(Steps steps) {
    // Copies the steps into the timer's lambda, so a temporary passed in may end before they run.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(types != nullptr && name != nullptr);
        steps(dialog, name, types);
        // A failed step leaves the dialog open; the test goes on to report it.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

void typeName(QLineEdit* name, const QString& typed) {
    // Ctrl+A selects everything and Delete clears it, so the typed text replaces the suggested
    // name instead of joining it.
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, typed);
}

// Picks entry `entry` (1-based) of the list of types with the keyboard, as a person does.
void pickType(QComboBox* types, int entry) {
    QTest::keyClick(types, Qt::Key_Home);
    for (int step = 1; step < entry; ++step) {
        QTest::keyClick(types, Qt::Key_Down);
    }
}

void accept(QLineEdit* name) {
    QTest::keyClick(name, Qt::Key_Return);
}

// The labels in the order fileTypeEntries gives them, for comparison with the combo box's item
// texts.
QStringList labelsOf(const QString& filter) {
    QStringList labels;
    for (const FileTypeEntry& entry : fileTypeEntries(filter)) {
        labels << entry.label;
    }
    return labels;
}

// The names the dialog lists once it has read its folder.
QStringList listedNames(QFileDialog* dialog) {
    // Returns an empty list while no file model exists, and callers retry with QTRY_COMPARE.
    auto* files = dialog->findChild<QFileSystemModel*>();
    QStringList names;
    if (files == nullptr) {
        return names;
    }
    const QModelIndex folder = files->index(dialog->directory().absolutePath());
    // The model fills the folder's rows as it reads the folder, so the list may be short at first;
    // callers wait for it.
    for (int row = 0; row < files->rowCount(folder); ++row) {
        const QModelIndex file = files->index(row, 0, folder);
        // Hidden by the name filters, not removed.
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        if (view != nullptr && view->isRowHidden(row)) {
            continue;
        }
        names << file.data().toString();
    }
    // Sorted so it compares with QDir's name-ordered listing whatever order the model holds.
    names.sort();
    return names;
}

void writeFile(const QString& name) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte is enough; QFile closes the file when it goes out of scope.
    file.write("x");
}

} // namespace

// Each private slot is one test; `_data` slots give the rows of the test of the same name.
class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void theChosenEntryComesBack_data() {
        // Columns: whether to save, the filter text, the entry to preselect, the entry to pick (0
        // picks none), and the entry the answer must report.
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("startEntry");
        QTest::addColumn<int>("pickedEntry");
        QTest::addColumn<int>("answeredEntry");

        QTest::newRow("save list, Text picked")
            << true << text(filters::saveFilter) << allFilesIndex << 6 << 6;
        // Picking nothing keeps the start entry, so the answer reports allFilesIndex itself.
        QTest::newRow("save list, All files kept")
            << true << text(filters::saveFilter) << allFilesIndex << 0 << allFilesIndex;
        QTest::newRow("open list, HTML picked")
            << false << text(filters::openFilter) << allFilesIndex << 5 << 5;
        // In a narrowed list, start entry 1 is kept in the same way.
        QTest::newRow("narrowed list, first entry kept")
            << true << text(filters::assemblerSaveFilter) << 1 << 0 << 1;
        QTest::newRow("composer list, All files picked")
            << true << text(filters::htmlFilter) << 1 << 2 << 2;
    }

    // Entry labels are padded with runs of blanks, which QFileDialog collapses in its own texts.
    void theChosenEntryComesBack() {
        QFETCH(bool, saving);
        QFETCH(QString, filter);
        QFETCH(int, startEntry);
        QFETCH(int, pickedEntry);
        QFETCH(int, answeredEntry);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The last field is false here; replacingAFileIsConfirmedFirst sets it to true and expects
        // a question before a file is replaced.
        const FileDialogRequest request{filter, startEntry, folder.filePath("page"), false};

        QtDialogService dialogs;
        DialogSeen seen;
        // Queued before the call, so it runs inside the dialog's loop.
        answerWith(seen, pickedEntry);
        const auto answer =
            saving ? dialogs.saveFile(nullptr, request) : dialogs.openFile(nullptr, request);

        // Shows the dialog opened on the requested entry before any key was pressed.
        QCOMPARE(seen.preselectedEntry, startEntry);
        QVERIFY(answer.has_value());
        // The suggested name "page" is accepted unchanged, whatever type was picked.
        QCOMPARE(answer->fileName, folder.filePath("page"));
        QCOMPARE(answer->filterIndex, answeredEntry);
    }

    // What a person types reaches the command as typed, whatever type is picked before or after:
    // Qt's dialog would replace the suffix by the type's, or by "*" for "All files", and split a
    // name with double quotes into several names.
    void theTypedNameComesBackAsTyped_data() {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("pickedEntry");
        QTest::addColumn<bool>("typeFirst");
        QTest::addColumn<QString>("expected"); // relative to the folder

        // Readable names for the `saving` column.
        const bool save = true;
        const bool open = false;
        QTest::newRow("typed, then Text") << save << "notes.md" << 6 << true << "notes.md";
        QTest::newRow("Text, then typed") << save << "notes.md" << 6 << false << "notes.md";
        // Entry 8 is the one the row names call All files, and entry 6 the one they call Text.
        QTest::newRow("typed, then All files") << save << "report.txt" << 8 << true << "report.txt";
        QTest::newRow("All files, then typed")
            << save << "report.txt" << 8 << false << "report.txt";
        QTest::newRow("double quotes, typed first")
            << save << "say \"hi\" now" << 1 << true << "say \"hi\" now";
        QTest::newRow("double quotes, typed last")
            << save << "say \"hi\" now" << 1 << false << "say \"hi\" now";
        QTest::newRow("a closing double quote") << save << "x\"" << 6 << true << "x\"";
        QTest::newRow("a lone double quote") << save << "\"" << 6 << false << "\"";
        QTest::newRow("a relative path") << save << "sub/part.c" << 6 << true << "sub/part.c";
        QTest::newRow("runs of blanks")
            << save << "  two  blanks " << 6 << true << "  two  blanks ";
        QTest::newRow("open, typed, then HTML") << open << "page.txt" << 5 << true << "page.txt";
        QTest::newRow("open, HTML, then typed") << open << "page.txt" << 5 << false << "page.txt";
    }
    void theTypedNameComesBackAsTyped() {
        QFETCH(bool, saving);
        QFETCH(QString, typed);
        QFETCH(int, pickedEntry);
        QFETCH(bool, typeFirst);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The "sub" folder lets "sub/part.c" name a file in an existing folder.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        const QString filter = text(saving ? filters::saveFilter : filters::openFilter);
        // The suggested "Untitled" is there to be replaced by typeName.
        const FileDialogRequest request{filter, allFilesIndex, folder.filePath("Untitled"), false};

        QString shownAtAccept;
        whenShown([&](QFileDialog*, QLineEdit* name, QComboBox* types) {
            if (typeFirst) {
                typeName(name, typed);
                pickType(types, pickedEntry);
            } else {
                pickType(types, pickedEntry);
                typeName(name, typed);
            }
            // Read just before Return, so whichever order the steps ran in, the check shows the
            // field itself still held the typed text.
            shownAtAccept = name->text();
            accept(name);
        });
        QtDialogService dialogs;
        const auto answer =
            saving ? dialogs.saveFile(nullptr, request) : dialogs.openFile(nullptr, request);

        QCOMPARE(shownAtAccept, typed);
        QVERIFY(answer.has_value());
        // Joined with '/' and nothing cleaned, so quotes and blanks must come back character for
        // character.
        QCOMPARE(answer->fileName, folder.path() + u'/' + expected);
        // The picked entry is reported even when the name's suffix belongs to another type.
        QCOMPARE(answer->filterIndex, pickedEntry);
    }

    // Picking the type already chosen again, as a mouse click in the open list does, changes
    // nothing either.
    void pickingTheSameTypeAgainKeepsTheName() {
        QTemporaryDir folder;
        const FileDialogRequest request{text(filters::saveFilter), 6, folder.filePath("x"), false};
        whenShown([&](QFileDialog*, QLineEdit* name, QComboBox* types) {
            typeName(name, QStringLiteral("notes.md"));
            // Both activation signals are emitted by hand for the index already chosen, so the
            // signals arrive with no change of index.
            emit types->activated(types->currentIndex());
            emit types->textActivated(types->currentText());
            accept(name);
        });
        const auto answer = QtDialogService().saveFile(nullptr, request);
        QVERIFY(answer.has_value());
        QCOMPARE(answer->fileName, folder.filePath("notes.md"));
        QCOMPARE(answer->filterIndex, 6);
    }

    void anAbsoluteNameIsKeptAsTyped() {
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        // "deep" does not exist; the answer must keep "deep/.." as typed rather than a cleaned
        // path.
        const QString typed = elsewhere.path() + QStringLiteral("/deep/../notes.md");
        const FileDialogRequest request{text(filters::saveFilter), 8, folder.filePath("x"), false};
        whenShown([&](QFileDialog*, QLineEdit* name, QComboBox* types) {
            typeName(name, typed);
            pickType(types, 6);
            accept(name);
        });
        const auto answer = QtDialogService().saveFile(nullptr, request);
        QVERIFY(answer.has_value());
        QCOMPARE(answer->fileName, typed);
    }

    // A dangling symbolic link exists only as a name; the name is taken.
    void aDanglingLinksNameIsTaken() {
        QTemporaryDir folder;
        // Makes link.md a symbolic link to nowhere.txt, which is never created.
        QVERIFY(QFile::link(folder.filePath("nowhere.txt"), folder.filePath("link.md")));
        const FileDialogRequest request{text(filters::saveFilter), 8, folder.filePath("x"), false};
        whenShown([&](QFileDialog*, QLineEdit* name, QComboBox* types) {
            typeName(name, QStringLiteral("link.md"));
            pickType(types, 6);
            accept(name);
        });
        const auto answer = QtDialogService().saveFile(nullptr, request);
        QVERIFY(answer.has_value());
        QCOMPARE(answer->fileName, folder.filePath("link.md"));
        QCOMPARE(answer->filterIndex, 6);
    }

    // A file picked in the list, then a change of type: the picked name comes back.
    void aPickedNameIsKeptWhenTheTypeChanges() {
        QTemporaryDir folder;
        writeFile(folder.filePath("picked.rtf"));
        const FileDialogRequest request{text(filters::openFilter), 8, folder.filePath("x"), false};
        whenShown([&](QFileDialog* dialog, QLineEdit* name, QComboBox* types) {
            // Waits until the model has read the folder and lists only picked.rtf.
            QTRY_COMPARE(listedNames(dialog), QStringList{QStringLiteral("picked.rtf")});
            // The list or the detailed list, whichever the dialog shows.
            QAbstractItemView* view = nullptr;
            // If both views are visible, the last one found is used.
            for (auto* shown : dialog->findChildren<QAbstractItemView*>()) {
                if (shown->isVisible() && (shown->objectName() == QLatin1String("listView") ||
                                           shown->objectName() == QLatin1String("treeView"))) {
                    view = shown;
                }
            }
            QVERIFY(view != nullptr);
            // The click gives the list the keyboard, as a window system's click does.
            view->setFocus(Qt::MouseFocusReason);
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            // Clicks the middle of the first row, the only file listed.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(first).center());
            // The name field fills after the click, hence the retrying comparison.
            QTRY_COMPARE(name->text(), QStringLiteral("picked.rtf"));
            pickType(types, 6);
            // Checked right after the type change, before anything else can set the name.
            QCOMPARE(name->text(), QStringLiteral("picked.rtf"));
            accept(name);
        });
        const auto answer = QtDialogService().openFile(nullptr, request);
        QVERIFY(answer.has_value());
        QCOMPARE(answer->fileName, folder.filePath("picked.rtf"));
        QCOMPARE(answer->filterIndex, 6);
    }

    // Every list shows the program's labels exactly, and a type still narrows the listed files.
    void theListShowsTheLabelsAndTheTypeFiltersTheFiles_data() {
        QTest::addColumn<QString>("filter");
        QTest::newRow("open") << text(filters::openFilter);
        QTest::newRow("save") << text(filters::saveFilter);
        QTest::newRow("narrowed") << text(filters::richTextSaveFilter);
        QTest::newRow("composer") << text(filters::htmlFilter);
        QTest::newRow("image") << text(filters::imageFilter);
    }
    void theListShowsTheLabelsAndTheTypeFiltersTheFiles() {
        QFETCH(QString, filter);
        QTemporaryDir folder;
        // Seven files, six with suffixes and "g" without one.
        for (const char* file : {"a.asm", "b.txt", "c.html", "d.htm", "e.gif", "f.jpeg", "g"}) {
            writeFile(folder.filePath(QString::fromLatin1(file)));
        }
        const QList<FileTypeEntry> entries = fileTypeEntries(filter);
        // Starts on entry 1; the steps then go through every entry in order.
        const FileDialogRequest request{filter, 1, folder.filePath("x"), false};

        QStringList shown;
        QList<QStringList> listed;
        whenShown([&](QFileDialog* dialog, QLineEdit*, QComboBox* types) {
            // Item texts as the combo box shows them, compared with the program's labels after the
            // dialog closes.
            for (int i = 0; i < types->count(); ++i) {
                shown << types->itemText(i);
            }
            for (qsizetype entry = 0; entry < entries.size(); ++entry) {
                pickType(types, int(entry) + 1);
                // "*.*" stands for every file, with or without a dot.
                QStringList patterns = entries[entry].patterns;
                // QDir's "*.*" needs a dot in the name, so it becomes "*" to count "g" as the
                // dialog does.
                patterns.replaceInStrings(QRegularExpression(QStringLiteral("^\\*\\.\\*$")),
                                          QStringLiteral("*"));
                // The expected list comes from QDir with the entry's own patterns, sorted by name
                // as listedNames is.
                const QStringList wanted =
                    QDir(folder.path()).entryList(patterns, QDir::Files, QDir::Name);
                QTRY_COMPARE(listedNames(dialog), wanted);
                listed << wanted;
            }
            // Rejecting ends the dialog; the openFile result goes unused.
            dialog->reject();
        });
        QtDialogService().openFile(nullptr, request);

        QCOMPARE(shown, labelsOf(filter));
        QCOMPARE(listed.size(), entries.size());
        // "All files" lists every file.
        QCOMPARE(listed.constLast().size(), 7);
    }

    // The composer's Save As asks before replacing an existing file, about the name as typed.
    void replacingAFileIsConfirmedFirst() {
        QTemporaryDir folder;
        writeFile(folder.filePath("page"));
        // The request's last field is true here, the case that asks before replacing.
        const FileDialogRequest request{text(filters::htmlFilter), 1, folder.filePath("x"), true};
        int questions = 0;
        whenShown([&](QFileDialog* dialog, QLineEdit* name, QComboBox*) {
            typeName(name, QStringLiteral("page"));
            // Answers No first, then Yes, to the same question.
            for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
                // Queued before Return so it runs while the message box is modal; `questions`
                // counts each box seen.
                QTimer::singleShot(0, [&questions, answer] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    QVERIFY(box != nullptr);
                    ++questions;
                    QVERIFY(box->text().contains(QStringLiteral("page already exists")));
                    box->button(answer)->click();
                });
                accept(name);
                // After No the dialog must still be open, ready for the second Return.
                if (answer == QMessageBox::No) {
                    QVERIFY(dialog->isVisible());
                }
            }
        });
        const auto answer = QtDialogService().saveFile(nullptr, request);
        // Two questions show that each Return asked again.
        QCOMPARE(questions, 2);
        QVERIFY(answer.has_value());
        QCOMPARE(answer->fileName, folder.filePath("page"));
    }

    // A folder's name opens the folder; the dialog stays.
    void aFoldersNameOpensTheFolder() {
        QTemporaryDir folder;
        // "inner" is a folder, so Return is expected to enter it rather than return its path.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("inner")));
        const FileDialogRequest request{text(filters::saveFilter), 8, folder.filePath("x"), false};
        whenShown([&](QFileDialog* dialog, QLineEdit* name, QComboBox*) {
            typeName(name, QStringLiteral("inner"));
            accept(name);
            QVERIFY(dialog->isVisible());
            // The dialog now shows "inner" and has cleared the name field.
            QCOMPARE(dialog->directory().absolutePath(), folder.filePath("inner"));
            QCOMPARE(name->text(), QString());
            typeName(name, QStringLiteral("file.txt"));
            accept(name);
        });
        const auto answer = QtDialogService().saveFile(nullptr, request);
        QVERIFY(answer.has_value());
        // The answer joins the folder the dialog moved into with the name typed there.
        QCOMPARE(answer->fileName, folder.filePath("inner/file.txt"));
    }
};

// Creates the application object and runs every private slot with its data rows; the moc include
// serves the Q_OBJECT class declared here.
QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
