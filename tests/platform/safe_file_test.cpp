/*
 * Checks saveFileSafely, LoadFromFile and RegFileStorage against special files, permissions, hard
 * links, size limits, leftover temporaries and processes killed mid-save, asserting both the
 * reported failure text and what is left on disk. Each test gets a fresh StateHome and a temporary
 * folder from init, with a world-writable shared subfolder that a forked child running as nobody
 * can write into; cleanup drops both. Root-only tests fork through asNobody and read the child's
 * exit code, which saveResult derives from the failure text. Kept copies of replaced files are
 * checked through the state home's copies list.
 */
#include "core/settings/Registry.h"
#include "platform/editor/TRichEdit.h"
#include "platform/files/SafeFile.h"
#include "platform/settings/RegFileStorage.h"
#include "support/FileSizeLimit.h"
#include "support/StateHome.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;

using quillon::test::failureOf;
using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

// Used both to chown test files and as the ids asNobody switches to, so a file chowned to these
// ids belongs to the child.
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// Converts a Qt path to the local 8-bit encoding for the POSIX calls and for the std::string paths
// the saving code takes.
std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The result of ::stat is ignored, so on failure the caller gets an all-zero struct and its
// comparisons fail.
struct stat statusOf(const QString& path) {
    struct stat status {};
    ::stat(local(path).c_str(), &status);
    return status;
}

// Runs `body` in a child process that has given up root for nobody, and returns its exit
// status (-1 when it did not exit normally).
int asNobody(const std::function<int()>& body) {
    // The child ends with _exit and never returns into the test framework, so no Qt or test
    // cleanup runs in it.
    const pid_t child = ::fork();
    if (child == 0) {
        // 99 marks a failure to drop privileges and 98 an exception escaping body; otherwise
        // body's own value is the exit code.
        int status = 99;
        // Supplementary groups and the gid go first and the uid last, because once the uid is no
        // longer root setgroups and setgid would be refused.
        if (::setgroups(0, nullptr) == 0 && ::setgid(nogroup) == 0 && ::setuid(nobody) == 0) {
            try {
                status = body();
            } catch (...) {
                status = 98;
            }
        }
        ::_exit(status);
    }
    int status = 0;
    // A failed fork, a failed wait or death by a signal all give -1, which no caller expects, so
    // the comparison fails.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// 0 when saving `bytes` to the file fails with `expected`, 1 when it succeeds, 2 otherwise.
int saveResult(const std::string& file, const std::string& bytes, const QString& expected) {
    // Per the contract above, the text "<no failure>" is what a successful save yields.
    const QString failure = failureOf([&] { saveFileSafely(file, bytes); });
    // Callers that want success pass QString(), so a success falls through to the 1 below.
    if (failure == expected) {
        return 0;
    }
    return failure == QStringLiteral("<no failure>") ? 1 : 2;
}

} // namespace

class SafeFileTest : public QObject {
    Q_OBJECT

private slots:
    // The state home catches kept and set-aside copies; the folder holds the files under test.
    void init() {
        stateHome.emplace();
        folder.emplace();
        QVERIFY(folder->isValid());
        // The children that give up root must reach the files.
        QCOMPARE(::chmod(local(folder->path()).c_str(), 0755), 0);
        // Mode 0777 lets the child running as nobody create and rename files here, so a
        // replacement is possible for nobody in this folder but not in the 0755 parent.
        shared = folder->filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chmod(local(shared).c_str(), 0777), 0);
    }
    // Reverse of init: the folder goes before the state home.
    void cleanup() {
        folder.reset();
        stateHome.reset();
    }

    // Four kinds of non-regular file, plus a regular file one byte over largestReadableFile;
    // loading must refuse all five.
    void onlyRegularFilesAreOpened_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("device") << "device";
        QTest::newRow("socket") << "socket";
        QTest::newRow("folder") << "folder";
        QTest::newRow("larger than memory allows") << "huge";
    }

    void onlyRegularFilesAreOpened() {
        QFETCH(QString, kind);
        // Path inside the temporary folder; the device row swaps it for /dev/zero.
        QString name = folder->filePath(kind);
        int listening = -1;
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(local(name).c_str(), 0644), 0);
        } else if (kind == "device") {
            name = QStringLiteral("/dev/zero");
        } else if (kind == "socket") {
            // bind creates the socket file at name; the socket stays bound while loading is tried
            // and is closed afterwards.
            listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = local(name);
            // The zero-initialised address supplies the terminating zero only when the path is
            // strictly shorter than sun_path.
            QVERIFY(path.size() < sizeof address.sun_path);
            path.copy(address.sun_path, path.size());
            QCOMPARE(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(name));
        } else {
            // Sparse: as large as the limit says and a byte more, without taking the disk.
            QFile huge(name);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            // resize extends the file without writing data, so it is sparse.
            QVERIFY(huge.resize(qint64(largestReadableFile()) + 1));
        }
        // Preset text lets the test check that a refused load leaves the editor untouched.
        TRichEdit editor;
        editor.SetText(QStringLiteral("kept"));
        // Reading a pipe with no writer or a device without end would never return.
        ::alarm(20);
        const QString failure = failureOf([&] { (void)editor.Lines().LoadFromFile(name); });
        ::alarm(0);
        if (listening >= 0) {
            ::close(listening);
        }
        // Every kind yields the same open failure naming the path that was tried.
        QCOMPARE(failure, QStringLiteral("Cannot open file ") + name);
        QCOMPARE(editor.Text(), QStringLiteral("kept"));
    }

    // The registry store must refuse a FIFO both when loading and when updating; if either call
    // blocked on the pipe, the alarm would end the test process.
    void theStoreRefusesAPipeToo() {
        const QString name = folder->filePath(QStringLiteral("registry.reg"));
        QCOMPARE(::mkfifo(local(name).c_str(), 0644), 0);
        RegFileStorage storage(local(name));
        ::alarm(20);
        QVERIFY_THROWS_EXCEPTION(StorageError, storage.load());
        // The updater would write "x"; update returning false shows the write was refused.
        QVERIFY(!storage.update([](const auto&) { return std::optional<std::string>("x"); }));
        ::alarm(0);
        // The FIFO is still there and was not replaced by a regular file.
        QVERIFY(QFileInfo(name).isFile() == false);
    }

    // Two ways nobody lacks write permission: its own read-only file, and root's 0644 file.
    void aFileTheUserMayNotWriteIsNotReplaced_data() {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<gid_t>("group");
        QTest::addColumn<mode_t>("mode");
        QTest::newRow("own file of mode 0444") << nobody << nogroup << mode_t(0444);
        QTest::newRow("another user's file") << uid_t(0) << gid_t(0) << mode_t(0644);
    }

    void aFileTheUserMayNotWriteIsNotReplaced() {
        QFETCH(uid_t, owner);
        QFETCH(gid_t, group);
        QFETCH(mode_t, mode);
        if (::geteuid() != 0) {
            QSKIP("needs root to give files to other users and to become nobody");
        }
        // In the shared folder nobody could create a temporary and rename it over the file, so
        // only the save's own permission check keeps the file intact.
        const QString name = shared + QStringLiteral("/theirs.txt");
        QVERIFY(writeBytes(name, "their text\r\n"));
        QCOMPARE(::chown(local(name).c_str(), owner, group), 0);
        QCOMPARE(::chmod(local(name).c_str(), mode), 0);
        // Taken before the child runs, to show inode, owner, group and mode unchanged afterwards.
        const struct stat before = statusOf(name);

        const QString expected = QStringLiteral("Cannot create file ") + name;
        // 0 means the child saw exactly the create failure.
        QCOMPARE(asNobody([&] { return saveResult(local(name), "mine", expected); }), 0);

        QCOMPARE(fileBytes(name), QByteArray("their text\r\n"));
        const struct stat after = statusOf(name);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, owner);
        QCOMPARE(after.st_gid, group);
        QCOMPARE(after.st_mode & 07777, mode);
        // No temporary is left behind, hidden files included.
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden), QStringList{"theirs.txt"});
    }

    void aReplacedFileKeepsItsOwnerAndGroup() {
        if (::geteuid() != 0) {
            QSKIP("needs root to give files to other users and to become nobody");
        }
        // Root can give the new file the old owner.
        const QString byRoot = shared + QStringLiteral("/nobodys.txt");
        QVERIFY(writeBytes(byRoot, "old"));
        QCOMPARE(::chown(local(byRoot).c_str(), nobody, nogroup), 0);
        QCOMPARE(::chmod(local(byRoot).c_str(), 0640), 0);
        // Root saves directly, not through asNobody.
        saveFileSafely(local(byRoot), "new");
        QCOMPARE(fileBytes(byRoot), QByteArray("new"));
        // The replacement carries nobody's ids and the old mode although root wrote it.
        QCOMPARE(statusOf(byRoot).st_uid, nobody);
        QCOMPARE(statusOf(byRoot).st_gid, nogroup);
        QCOMPARE(statusOf(byRoot).st_mode & 07777, mode_t(0640));

        // Nobody may write root's group-writable file but cannot give a new one root as its
        // owner, so the file is written in place.
        const QString byNobody = shared + QStringLiteral("/roots.txt");
        QVERIFY(writeBytes(byNobody, "old"));
        QCOMPARE(::chown(local(byNobody).c_str(), 0, nogroup), 0);
        QCOMPARE(::chmod(local(byNobody).c_str(), 0664), 0);
        // 1 means nobody's save succeeded.
        QCOMPARE(asNobody([&] { return saveResult(local(byNobody), "new", QString()); }), 1);
        QCOMPARE(fileBytes(byNobody), QByteArray("new"));
        QCOMPARE(statusOf(byNobody).st_uid, uid_t(0));
        QCOMPARE(statusOf(byNobody).st_gid, nogroup);
        QCOMPARE(statusOf(byNobody).st_mode & 07777, mode_t(0664));
        // Neither save left a temporary beside the documents.
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"nobodys.txt", "roots.txt"}));
    }

    // A replacement would split the two names apart; the test expects writing in place to keep one
    // inode and, when that write fails, the old contents back under both names.
    void aFileWithSeveralHardLinksIsWrittenInPlace() {
        const QString name = folder->filePath(QStringLiteral("linked.txt"));
        const QString other = folder->filePath(QStringLiteral("other name.txt"));
        QVERIFY(writeBytes(name, "old"));
        QCOMPARE(::link(local(name).c_str(), local(other).c_str()), 0);
        const ino_t inode = statusOf(name).st_ino;

        saveFileSafely(local(name), "new text");
        QCOMPARE(fileBytes(other), QByteArray("new text"));
        QCOMPARE(statusOf(name).st_ino, inode);
        // Still two links, so no rename replaced either name.
        QCOMPARE(statusOf(name).st_nlink, nlink_t(2));

        QString failure;
        {
            // Within this scope the test expects the 100000-byte write to fail against the 4096
            // limit; active() confirms the limit took effect.
            test::FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            failure = failureOf([&] { saveFileSafely(local(name), std::string(100000, 'x')); });
        }
        // After the failed in-place write both names read the old text again.
        QCOMPARE(failure, QStringLiteral("Failed to Save Stream"));
        QCOMPARE(fileBytes(name), QByteArray("new text"));
        QCOMPARE(fileBytes(other), QByteArray("new text"));
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"linked.txt", "other name.txt"}));
        // The old contents were set aside in the unsaved-text folder, and are gone once restored.
        QCOMPARE(stateHome->copies(), QStringList());
    }

    // An unlocked temporary counts as left by a killed save and is removed; one held under flock
    // by another process is left alone.
    void aLaterSaveRemovesTheTemporaryFileOfAKilledOne() {
        const QString name = folder->filePath(QStringLiteral("doc.txt"));
        QVERIFY(writeBytes(name, "old"));
        // A save killed part-way left its temporary file; another is being written right now.
        const QString stale = folder->filePath(QStringLiteral(".doc.txt.~save-a1B2c3"));
        const QString live = folder->filePath(QStringLiteral(".doc.txt.~save-x9Y8z7"));
        QVERIFY(writeBytes(stale, QByteArray(100000, 'p')));
        QVERIFY(writeBytes(live, "in progress"));
        // A read-only descriptor is enough for flock; the exclusive lock stands for a save still
        // running.
        const int writer = ::open(local(live).c_str(), O_RDONLY | O_CLOEXEC);
        QCOMPARE(::flock(writer, LOCK_EX), 0);

        // Runs while the lock is held, so the live temporary must survive.
        saveFileSafely(local(name), "new");
        ::close(writer);
        QCOMPARE(fileBytes(name), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(live));
    }

    // A child saves in a loop and is killed once a temporary appears; the document must be either
    // the old text or a complete new copy, and the next save must clear the leftover temporary.
    void aKilledSaveLeavesTheOldFileAndTheNextSaveCleansUp() {
        const QString name = folder->filePath(QStringLiteral("big.txt"));
        QVERIFY(writeBytes(name, "old"));
        // 64 << 20 is 67,108,864 bytes, so each save lasts long enough to be caught.
        const std::string bytes(64 << 20, 'b');
        const pid_t child = ::fork();
        // The child loops until killed and never leaves this branch.
        if (child == 0) {
            for (;;) {
                saveFileSafely(local(name), bytes);
            }
        }
        QVERIFY(child > 0);
        // Kill it as soon as a temporary file of it shows.
        const QStringList temporaries{QStringLiteral(".big.txt.~save-*")};
        QDir listing(folder->path());
        // Polls up to 20000 times at 500 microseconds, about 10 seconds, then kills regardless.
        for (int i = 0;
             i < 20000 && listing.entryList(temporaries, QDir::Hidden | QDir::Files).isEmpty();
             ++i) {
            ::usleep(500);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const QByteArray left = fileBytes(name);
        // Size alone marks a complete new save, since the old text is 3 bytes.
        QVERIFY(left == "old" || left.size() == qsizetype(bytes.size()));

        saveFileSafely(local(name), "after");
        QCOMPARE(fileBytes(name), QByteArray("after"));
        // Only the document remains; the killed save's temporary is gone.
        QCOMPARE(listing.entryList(QDir::Files | QDir::Hidden), QStringList{"big.txt"});
    }

    // keptAs is the tag expected in the kept copy's name and keptBytes its contents; "written"
    // rows start from the program's own save, "known" rows from a stamp the document took on
    // reading.
    void aFileTheProgramDidNotWriteLastIsKeptBeforeItIsReplaced_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keptAs"); // empty: nothing kept
        QTest::addColumn<QByteArray>("keptBytes");
        QTest::newRow("written by another program") << "foreign"
                                                    << "replaced" << QByteArray("theirs");
        QTest::newRow("with another name, by another program")
            << "foreign, linked"
            << "replaced" << QByteArray("theirs");
        QTest::newRow("as this program wrote it") << "written"
                                                  << "" << QByteArray();
        QTest::newRow("changed since this program wrote it")
            << "written, then changed"
            << "replaced" << QByteArray("mine, and theirs");
        QTest::newRow("as the document read it") << "known"
                                                 << "" << QByteArray();
        QTest::newRow("changed since the document read it")
            << "known, then changed"
            << "changed-on-disk" << QByteArray("theirs, and more");
        QTest::newRow("replaced since the document read it")
            << "known, then replaced"
            << "changed-on-disk" << QByteArray("another");
    }

    void aFileTheProgramDidNotWriteLastIsKeptBeforeItIsReplaced() {
        QFETCH(QString, before);
        QFETCH(QString, keptAs);
        QFETCH(QByteArray, keptBytes);
        const QString name = folder->filePath(QStringLiteral("doc.txt"));
        // No known stamp or name yet; the first field is true in every row.
        Replacing replacing{true, std::nullopt, {}};
        if (before.startsWith("written")) {
            // This first save stands for the program writing the file itself.
            saveFileSafely(local(name), wholeBytes("mine"), replacing);
        } else {
            QVERIFY(writeBytes(name, "theirs"));
        }
        if (before.startsWith("known")) {
            // Records the stamp and name as the document would have them after reading the file.
            replacing.known = stampOf(local(name));
            replacing.knownName = local(name);
        }
        if (before.endsWith("linked")) {
            QCOMPARE(::link(local(name).c_str(), local(folder->filePath("other")).c_str()), 0);
        } else if (before.endsWith("then changed")) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::Append));
            // Appending after the stamp was taken or the program wrote the file means the disk no
            // longer matches either.
            file.write(before.startsWith("known") ? ", and more" : ", and theirs");
        } else if (before.endsWith("then replaced")) {
            QVERIFY(writeBytes(name + ".new", "another"));
            // The rename puts a new inode with different contents under the same name, which the
            // stamp must also tell apart.
            QVERIFY(::rename(local(name + ".new").c_str(), local(name).c_str()) == 0);
        }

        const WriteResult result = saveFileSafely(local(name), wholeBytes("new"), replacing);
        QCOMPARE(fileBytes(name), QByteArray("new"));
        // The returned stamp matches the file now on disk.
        QCOMPARE(result.stamp, stampOf(local(name)));
        const QStringList copies = stateHome->copies();
        if (keptAs.isEmpty()) {
            QCOMPARE(copies, QStringList());
            QVERIFY(result.keptCopy.empty());
            return;
        }
        QCOMPARE(copies.size(), 1);
        QCOMPARE(QString::fromStdString(result.keptCopy), copies[0]);
        // For example a foreign file is kept under a name ending in -replaced-doc.txt, and a file
        // changed since reading under one ending in -changed-on-disk-doc.txt.
        QVERIFY2(copies[0].endsWith("-" + keptAs + "-doc.txt"), qPrintable(copies[0]));
        QCOMPARE(fileBytes(copies[0]), keptBytes);
        // Kept copies are readable and writable by the user alone.
        QCOMPARE(statusOf(copies[0]).st_mode & 07777, mode_t(0600));
        // Only the linked row leaves a second name beside doc.txt.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden).size(),
                 before.endsWith("linked") ? 2 : 1);
    }

    // The kept copy shares the old inode and has one link, so the old contents were kept without
    // copying their bytes.
    void aReplacedFileIsKeptAsASecondNameOfItsOldContents() {
        const QString name = folder->filePath(QStringLiteral("doc.txt"));
        QVERIFY(writeBytes(name, "theirs"));
        const ino_t old = statusOf(name).st_ino;
        saveFileSafely(local(name), wholeBytes("new"), Replacing{true, std::nullopt, {}});
        QCOMPARE(stateHome->copies().size(), 1);
        QCOMPARE(statusOf(stateHome->copies()[0]).st_ino, old);
        QCOMPARE(statusOf(stateHome->copies()[0]).st_nlink, nlink_t(1));
    }

    // Every variable a copy location could come from names a regular file, so no copy can be kept
    // and the save must fail before touching the document.
    void aFileWhoseOldContentsCannotBeKeptIsNotReplaced() {
        const QString name = folder->filePath(QStringLiteral("doc.txt"));
        QVERIFY(writeBytes(name, "theirs"));
        const QString inTheWay = folder->filePath(QStringLiteral("not a folder"));
        QVERIFY(writeBytes(inTheWay, "x"));
        const QByteArray home = qgetenv("HOME");
        const QByteArray temporary = qgetenv("TMPDIR");
        // All three point at a regular file, so no folder can be created under any of them.
        qputenv("XDG_STATE_HOME", inTheWay.toUtf8());
        qputenv("HOME", inTheWay.toUtf8());
        qputenv("TMPDIR", inTheWay.toUtf8());
        const QString failure = failureOf([&] {
            saveFileSafely(local(name), wholeBytes("new"), Replacing{true, std::nullopt, {}});
        });
        // HOME and TMPDIR are put back before any QCOMPARE can return early.
        qputenv("HOME", home);
        qputenv("TMPDIR", temporary);
        // The save is refused with the create failure, and the text and folder listing are
        // unchanged.
        QCOMPARE(failure, QStringLiteral("Cannot create file ") + name);
        QCOMPARE(fileBytes(name), QByteArray("theirs"));
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"doc.txt", "not a folder"}));
    }

    void aFileInAFolderTheUserMayNotWriteIsWrittenInPlace() {
        if (::geteuid() != 0) {
            QSKIP("needs root to give files to other users and to become nobody");
        }
        // Root's folder, nobody's file: nobody may write the file but create nothing beside it.
        const QString name = folder->filePath(QStringLiteral("nobodys.txt"));
        QVERIFY(writeBytes(name, "old text"));
        QCOMPARE(::chown(local(name).c_str(), nobody, nogroup), 0);
        QCOMPARE(::chmod(local(name).c_str(), 0644), 0);
        const ino_t inode = statusOf(name).st_ino;
        // The state home goes under shared so nobody can write the set-aside copy there.
        const QString state = shared + QStringLiteral("/state");
        qputenv("XDG_STATE_HOME", state.toUtf8());
        // 1 means success, and the inode check below shows it was written in place.
        QCOMPARE(asNobody([&] { return saveResult(local(name), "new text", QString()); }), 1);
        QCOMPARE(fileBytes(name), QByteArray("new text"));
        QCOMPARE(statusOf(name).st_ino, inode);
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"nobodys.txt"});
        // The copy set aside while it was written is gone.
        QCOMPARE(QDir(state + "/quillon/unsaved").entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Three runs kill an in-place save at different moments; each time both names must agree and
    // hold 200,000,000 bytes, and unless they are wholly old or wholly new, one whole old copy
    // must be set aside.
    void aKillAtAnyMomentOfAnInPlaceWriteLeavesTheOldFileOrAWholeCopy() {
        const QString name = folder->filePath(QStringLiteral("big.txt"));
        const QString other = folder->filePath(QStringLiteral("other name.txt"));
        // 200,000,000 bytes keeps the write long enough to be interrupted.
        constexpr qint64 size = 200'000'000;
        const std::string bytes(size, 'n');
        const QDir copies(stateHome->copiesFolder());
        // The moments: while the old contents are copied aside, once they are, and while the
        // new ones are written in place.
        for (const int moment : {0, 1, 2}) {
            QFile::remove(name);
            QFile::remove(other);
            {
                QFile file(name);
                QVERIFY(file.open(QIODevice::WriteOnly));
                const QByteArray old(1 << 20, 'o');
                // 1 MiB chunks with the last one cut to fit: 190 full chunks are 199,229,440
                // bytes, leaving 770,560.
                for (qint64 written = 0; written < size; written += old.size()) {
                    file.write(old.left(int(std::min<qint64>(old.size(), size - written))));
                }
            }
            // The second name forces the in-place path.
            QCOMPARE(::link(local(name).c_str(), local(other).c_str()), 0);

            const pid_t child = ::fork();
            if (child == 0) {
                saveFileSafely(local(name), bytes);
                ::_exit(0);
            }
            QVERIFY(child > 0);
            // Moment 0 waits for the hidden temporary of the copy being made; moments 1 and 2 wait
            // for the finished set-aside copy.
            const auto seen = [&] {
                if (moment == 0) {
                    return !copies.entryList({".copy.~save-*"}, QDir::Hidden | QDir::Files)
                                .isEmpty();
                }
                return !copies.entryList({"*-set-aside-big.txt"}, QDir::Files).isEmpty();
            };
            // Up to 40000 polls of 250 microseconds, about 10 seconds.
            for (int i = 0; i < 40000 && !seen(); ++i) {
                ::usleep(250);
            }
            // Moment 2 waits a further 0.1 seconds so the kill lands while new bytes are written
            // in place.
            if (moment == 2) {
                ::usleep(100'000);
            }
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);

            const QByteArray left = fileBytes(name);
            QCOMPARE(fileBytes(other), left);
            QCOMPARE(left.size(), size);
            // All 'o' is the old contents and all 'n' the new; anything else is a partial in-place
            // write.
            const bool whole = left.count('o') == size || left.count('n') == size;
            const QStringList setAside = copies.entryList({"*-set-aside-big.txt"}, QDir::Files);
            if (!whole) {
                QCOMPARE(setAside.size(), 1);
                const QByteArray copy = fileBytes(copies.filePath(setAside[0]));
                QVERIFY2(
                    copy.size() == size && copy.count('o') == size,
                    qPrintable(
                        QStringLiteral("moment %1: the copy set aside is not whole").arg(moment)));
            }
            if (moment == 2) {
                // The next save leaves the copy of the killed one where it is.
                saveFileSafely(local(name), "after");
                QCOMPARE(fileBytes(other), QByteArray("after"));
                // The killed save's set-aside copy is untouched and no hidden temporaries remain.
                QCOMPARE(copies.entryList({"*-set-aside-big.txt"}, QDir::Files), setAside);
                QCOMPARE(copies.entryList({".*"}, QDir::Hidden | QDir::Files), QStringList());
            }
            // Cleared so the next moment starts with an empty copies folder.
            for (const QString& copy : setAside) {
                QFile::remove(copies.filePath(copy));
            }
        }
    }

private:
    // Held in optional so init and cleanup can create and destroy them for each test.
    std::optional<test::StateHome> stateHome;
    std::optional<QTemporaryDir> folder;
    QString shared;
};

QTEST_MAIN(SafeFileTest)
#include "safe_file_test.moc"
