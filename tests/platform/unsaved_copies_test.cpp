/*
 * Tests where unsaved copies are kept and what keeping one does. They check the folders derived
 * from HOME, XDG_STATE_HOME and TMPDIR, pruning to the newest fifty copies and by total size, and
 * sparing a held copy. They also check falling back to the next folder when one cannot be written,
 * refusing a shared folder that is a link or readable by others, keeping a file as a second name
 * or as a byte copy, and removing leftover temporary files. Environment sets the variables for the
 * duration of a test, and StandardError captures the messages keeping a copy writes to file
 * descriptor 2.
 */
#include "platform/files/UnsavedCopies.h"
#include "support/StateHome.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

using quillon::test::fileBytes;
using quillon::test::StateHome;
using quillon::test::writeBytes;

namespace {

// Gives the bytes that POSIX calls such as lstat, open, symlink and chmod take for a path, using
// QFile::encodeName.
std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Uses lstat, so a symbolic link reports its own inode and mode, not its target's.
struct stat statusOf(const QString& path) {
    struct stat status {};
    ::lstat(local(path).c_str(), &status);
    return status;
}

// Keeps `text` as a copy made for the exit reason, with ".txt" added to the name; keepCopy calls
// the lambda to get the bytes to write.
HeldCopy keepText(std::string_view documentName, const std::string& text) {
    return keepCopy(CopyReason::exit, documentName, ".txt", [&] { return wholeBytes(text); });
}

// What the code under test writes to standard error meanwhile.
class StandardError final {
public:
    // Flushes stderr before redirecting, so output buffered earlier still reaches the real
    // standard error. dup saves the original descriptor, and dup2 then points descriptor 2 at the
    // temporary file.
    StandardError() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    // Puts standard error back even when text() was never called.
    ~StandardError() { restore(); }
    StandardError(const StandardError&) = delete;
    StandardError& operator=(const StandardError&) = delete;

    // Restores first, which flushes anything still buffered into the file before it is read.
    QByteArray text() {
        restore();
        return fileBytes(file_.fileName());
    }

private:
    // saved_ is -1 once restored, so a second call does nothing.
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    QTemporaryFile file_;
    // A duplicate of the original standard error, held until it is put back; -1 when there is none
    // to restore.
    int saved_ = -1;
};

// Sets an environment variable for as long as it lives.
class Environment final {
public:
    // Remembers the variable's earlier value so the destructor can put it back.
    Environment(const char* name, const QByteArray& value) : name_(name), previous_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~Environment() { qputenv(name_, previous_); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // Only the pointer is held, so the name must outlive the object; every caller here passes a
    // literal.
    const char* name_;
    QByteArray previous_;
};

} // namespace

class UnsavedCopiesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds values for XDG_STATE_HOME and TMPDIR and the three folders expected in order:
    // state, home, temporary. In the relative and empty rows, the state folder comes from
    // HOME/.local/state and the temporary one from /tmp.
    void theFoldersFollowTheEnvironment_data() {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QByteArray>("temporary");
        QTest::addColumn<QStringList>("expected");
        // The temporary folder's name ends in the effective user id.
        const QString uid = QString::number(::geteuid());
        QTest::newRow("absolute") << QByteArray("/state/") << QByteArray("/scratch/")
                                  << QStringList{"/state/quillon/unsaved",
                                                 "/home/someone/quillon-unsaved",
                                                 "/scratch/quillon-unsaved-" + uid};
        QTest::newRow("relative") << QByteArray("state") << QByteArray("scratch")
                                  << QStringList{"/home/someone/.local/state/quillon/unsaved",
                                                 "/home/someone/quillon-unsaved",
                                                 "/tmp/quillon-unsaved-" + uid};
        QTest::newRow("empty") << QByteArray() << QByteArray()
                               << QStringList{"/home/someone/.local/state/quillon/unsaved",
                                              "/home/someone/quillon-unsaved",
                                              "/tmp/quillon-unsaved-" + uid};
    }

    // HOME is fixed, so the home folder is the same in every row; the single folder
    // unsavedCopiesFolder gives must be the first of the list.
    void theFoldersFollowTheEnvironment() {
        QFETCH(QByteArray, stateHome);
        QFETCH(QByteArray, temporary);
        QFETCH(QStringList, expected);
        const Environment home("HOME", "/home/someone");
        const Environment state("XDG_STATE_HOME", stateHome);
        const Environment scratch("TMPDIR", temporary);
        QStringList folders;
        for (const std::string& folder : unsavedCopiesFolders()) {
            folders << QString::fromStdString(folder);
        }
        QCOMPARE(folders, expected);
        QCOMPARE(QString::fromStdString(unsavedCopiesFolder()), expected[0]);
    }

    // Writes 55 copies. Copies 0 to 4 must be gone and 5 to 54 kept, while the file that is not a
    // copy stays: 50 + 1 = 51 entries.
    void theNewestFiftyCopiesAreKept() {
        const StateHome stateHome;
        const QString folder = stateHome.copiesFolder();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(folder + QStringLiteral("/notes of mine"), "not a copy"));

        QStringList written;
        for (int i = 0; i < 55; ++i) {
            written << QString::fromStdString(
                keepText("a/b\nc.asm", "text " + std::to_string(i)).path());
            QVERIFY(!written.back().isEmpty());
        }
        // Names are harmless and unique even when written within one millisecond.
        QCOMPARE(QSet<QString>(written.begin(), written.end()).size(), 55);
        // The name ends with the reason and the document name, with "/" and the newline each
        // turned into "_": "a/b\nc.asm" gives "-exit-a_b_c.asm.txt".
        QVERIFY2(written[0].endsWith(QStringLiteral("-exit-a_b_c.asm.txt")),
                 qPrintable(written[0]));
        for (int i = 0; i < 55; ++i) {
            QCOMPARE(QFileInfo::exists(written[i]), i >= 5);
        }
        QCOMPARE(fileBytes(written[54]), QByteArray("text 54"));
        // Copies are readable and writable by their owner alone.
        QCOMPARE(statusOf(written[54]).st_mode & 07777, mode_t(0600));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/notes of mine")));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 51);
    }

    // The three earlier files total 1.1 billion bytes. After a small new copy is kept, only the
    // oldest (300 million) is gone, leaving 800 million plus the new copy.
    void theNewestGigabyteOfCopiesIsKept() {
        const StateHome stateHome;
        const QString folder = stateHome.copiesFolder();
        QVERIFY(QDir().mkpath(folder));
        // Sparse files as large as earlier copies, without taking the disk.
        const QStringList earlier{"20200101-000000-000-exit-a.txt",
                                  "20200101-000000-001-exit-b.txt",
                                  "20200101-000000-002-exit-c.txt"};
        for (const qint64 size : {300'000'000, 400'000'000, 400'000'000}) {
            // Indexing by the number of files already present gives each pass the next name, in
            // date order.
            QFile file(folder + "/" + earlier[QDir(folder).entryList(QDir::Files).size()]);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        const HeldCopy newest = keepText("d", "small");
        QVERIFY(newest.valid());
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 QStringList({earlier[1], earlier[2],
                              QFileInfo(QString::fromStdString(newest.path())).fileName()}));
    }

    // The held copy counts among the fifty kept but is not the one removed, though it is the
    // oldest.
    void aCopyHeldIsNotRemovedByOtherCopies() {
        const StateHome stateHome;
        const HeldCopy held = keepText("held", "set aside");
        for (int i = 0; i < 55; ++i) {
            QVERIFY(keepText("other", "text").valid());
        }
        QCOMPARE(fileBytes(QString::fromStdString(held.path())), QByteArray("set aside"));
        QCOMPARE(stateHome.copies().size(), 50);
    }

    // "refused" is how many folders, from the first, are blocked; "expectedFolder" is the index of
    // the folder that should receive the copy.
    void aFolderThatCannotBeWrittenPassesTheCopyOn_data() {
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("expectedFolder"); // -1: none
        QTest::newRow("the state folder") << 1 << 1;
        QTest::newRow("the state and home folders") << 2 << 2;
        QTest::newRow("every folder") << 3 << -1;
    }

    void aFolderThatCannotBeWrittenPassesTheCopyOn() {
        QFETCH(int, refused);
        QFETCH(int, expectedFolder);
        QTemporaryDir root;
        const Environment state("XDG_STATE_HOME", (root.path() + "/state").toUtf8());
        const Environment home("HOME", (root.path() + "/home").toUtf8());
        const Environment scratch("TMPDIR", (root.path() + "/tmp").toUtf8());
        QStringList folders;
        for (const std::string& folder : unsavedCopiesFolders()) {
            folders << QString::fromStdString(folder);
        }
        // A file where a folder would be refuses it, to root as well.
        const QStringList inTheWay{root.path() + "/state/quillon", folders[1], folders[2]};
        for (int i = 0; i < refused; ++i) {
            QVERIFY(QDir().mkpath(QFileInfo(inTheWay[i]).path()));
            QVERIFY(writeBytes(inTheWay[i], "in the way"));
        }
        // Captures only what keeping the copy writes.
        StandardError standardError;
        const HeldCopy copy = keepText("notes.txt", "typed");
        const QByteArray said = standardError.text();
        // With every folder refused, no copy is held and the message names each folder tried.
        if (expectedFolder < 0) {
            QVERIFY(!copy.valid());
            QVERIFY2(said.contains("the copy of notes.txt could not be kept: "), said.constData());
            for (const QString& folder : folders) {
                QVERIFY2(said.contains(folder.toUtf8()), said.constData());
            }
            return;
        }
        const QString path = QString::fromStdString(copy.path());
        QCOMPARE(QFileInfo(path).path(), folders[expectedFolder]);
        QCOMPARE(fileBytes(path), QByteArray("typed"));
        // On success the message gives the copy's path and still names the first folder, which was
        // refused.
        QVERIFY2(said.contains(("the copy of notes.txt is " + path).toUtf8()), said.constData());
        QVERIFY2(said.contains(folders[0].toUtf8()), said.constData());
    }

    // Blocking the state and home folders with files leaves only the temporary folder, index 2, to
    // take the copy.
    void aSharedFolderThatIsNotTheUsersOwnTakesNothing() {
        QTemporaryDir root;
        QTemporaryDir elsewhere;
        const Environment state("XDG_STATE_HOME", (root.path() + "/state-file").toUtf8());
        const Environment home("HOME", (root.path() + "/home-file").toUtf8());
        const Environment scratch("TMPDIR", root.path().toUtf8());
        QVERIFY(writeBytes(root.path() + "/state-file", "in the way"));
        QVERIFY(writeBytes(root.path() + "/home-file", "in the way"));
        const QString shared = QString::fromStdString(unsavedCopiesFolders()[2]);

        // A link put in its place, to a folder someone else can read.
        QCOMPARE(::symlink(local(elsewhere.path()).c_str(), local(shared).c_str()), 0);
        StandardError linked;
        QVERIFY(!keepText("a", "secret").valid());
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        QVERIFY(linked.text().contains("could not be kept"));

        // A folder that others may read.
        QVERIFY(QFile::remove(shared));
        QVERIFY(QDir().mkdir(shared));
        // A mode of 0755 is refused; once it is 0700 the same folder is accepted.
        QCOMPARE(::chmod(local(shared).c_str(), 0755), 0);
        StandardError open;
        QVERIFY(!keepText("a", "secret").valid());
        QVERIFY(QDir(shared).isEmpty());
        QCOMPARE(::chmod(local(shared).c_str(), 0700), 0);
        QVERIFY(keepText("a", "secret").valid());
    }

    void aFileIsKeptAsASecondNameOrAsACopyOfItsBytes() {
        const StateHome stateHome;
        // Created under the state home so the file shares a file system with the copies folder,
        // which the matching inode below relies on.
        QTemporaryDir sameFileSystem(stateHome.path() + QStringLiteral("/files-XXXXXX"));
        const QString name = sameFileSystem.filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeBytes(name, "old bytes"));
        const int fd = ::open(local(name).c_str(), O_RDONLY | O_CLOEXEC);
        // Passing true with the open descriptor allows a second name: the copy has the file's
        // inode.
        const HeldCopy linked = keepFileCopy(CopyReason::replaced, local(name), fd, true);
        ::close(fd);
        const QString linkedPath = QString::fromStdString(linked.path());
        QVERIFY2(linkedPath.endsWith(QStringLiteral("-replaced-notes.txt")),
                 qPrintable(linkedPath));
        QCOMPARE(statusOf(linkedPath).st_ino, statusOf(name).st_ino);

        // Across file systems, or when asked, the bytes are copied.
        const HeldCopy copied = [&] {
            const int again = ::open(local(name).c_str(), O_RDONLY | O_CLOEXEC);
            // Passing false asks for the bytes: a new inode, the same content, and mode 0600.
            HeldCopy copy = keepFileCopy(CopyReason::setAside, local(name), again, false);
            ::close(again);
            return copy;
        }();
        const QString copiedPath = QString::fromStdString(copied.path());
        QVERIFY(statusOf(copiedPath).st_ino != statusOf(name).st_ino);
        QCOMPARE(fileBytes(copiedPath), QByteArray("old bytes"));
        QCOMPARE(statusOf(copiedPath).st_mode & 07777, mode_t(0600));

        // A file on another file system cannot get a second name, so the bytes go into the copies
        // folder even though true is passed.
        QTemporaryDir shared(QStringLiteral("/dev/shm/quillon-test-XXXXXX"));
        if (!shared.isValid() || statusOf(shared.path()).st_dev == statusOf(name).st_dev) {
            QSKIP("needs a second file system at /dev/shm");
        }
        const QString other = shared.filePath(QStringLiteral("other.txt"));
        QVERIFY(writeBytes(other, "elsewhere"));
        const int otherFd = ::open(local(other).c_str(), O_RDONLY | O_CLOEXEC);
        const HeldCopy streamed = keepFileCopy(CopyReason::replaced, local(other), otherFd, true);
        ::close(otherFd);
        QCOMPARE(fileBytes(QString::fromStdString(streamed.path())), QByteArray("elsewhere"));
        QCOMPARE(QFileInfo(QString::fromStdString(streamed.path())).path(),
                 stateHome.copiesFolder());
    }

    // A leftover temporary file is removed when the next copy is kept, leaving only that copy.
    void temporaryFilesLeftInTheFolderAreRemoved() {
        const StateHome stateHome;
        const QString folder = stateHome.copiesFolder();
        QVERIFY(QDir().mkpath(folder));
        const QString stale = folder + QStringLiteral("/.copy.~save-a1B2c3");
        QVERIFY(writeBytes(stale, QByteArray(1000, 'p')));
        QVERIFY(keepText("a", "text").valid());
        QVERIFY(!QFileInfo::exists(stale));
        QCOMPARE(stateHome.copies().size(), 1);
    }
};

// The tests make no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(UnsavedCopiesTest)
#include "unsaved_copies_test.moc"
