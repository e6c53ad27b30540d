/*
 * Checks the on-disk store behind the settings registry. load gives a file's text, or nothing when
 * the file is absent; update hands a change the current text and writes what it returns, or writes
 * nothing when it returns no string. The tests look at what ends up on disk: modes of new files
 * and folders, kept modes, links written through, the lock file beside the store, an old file left
 * whole after a failed write, and no leftover files. Cases needing lower privilege, a file-size
 * limit or a second process run in a forked child whose exit status carries the verdict.
 */
#include "core/settings/RegFile.h"
#include "core/settings/RegFileRegistry.h"
#include "platform/settings/RegFileStorage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using quillon::RegFile;
using quillon::RegFileRegistry;
using quillon::RegFileStorage;

namespace {

// The key as OpenKey takes it, with a leading backslash; the path below is the same key as
// RegFile::value looks it up.
constexpr const char* settingsKey = "\\Software\\marrowkit\\quillon\\Settings";
constexpr const char* settingsPath = "Software\\marrowkit\\quillon\\Settings";

// Reads the whole file as bytes, or gives an empty string if the file cannot be opened.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates or truncates the file; failures are not reported.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Gives the permission bits with the setuid, setgid and sticky bits, or 0 when stat fails, so a
// missing path fails any mode comparison.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Forks and runs body in the child only. The child leaves through _exit, so it runs no exit
// handlers copied from the parent, and it exits with 99 if body throws. The parent gets the
// child's id, or -1 if fork failed.
pid_t startChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 99;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    return child;
}

// The child's exit status, or -1 when it did not exit normally.
int exitStatus(pid_t child) {
    // -1 also covers a failed fork (child < 0) and a child ended by a signal, so such a run never
    // yields 0.
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Runs body in a child and waits for it, so changes body makes to ids, limits or signal handling
// stay in the child.
int inChild(const std::function<int()>& body) {
    return exitStatus(startChild(body));
}

// Wraps text as a change's result; an empty optional instead means the change writes nothing.
std::optional<std::string> replacedWith(const std::string& text) {
    return text;
}

// Saves an environment variable on construction and restores or unsets it on destruction, so a
// test's setenv does not reach later tests. The value is copied because the pointer from getenv
// may not survive a later setenv.
class EnvironmentRestorer {
public:
    explicit EnvironmentRestorer(const char* name)
        : name_(name), had_(std::getenv(name) != nullptr), value_(had_ ? std::getenv(name) : "") {}
    ~EnvironmentRestorer() {
        if (had_) {
            ::setenv(name_, value_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_;
    std::string value_;
};

} // namespace

class RegFileStorageTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init makes a new temporary folder for each test function and cleanup
    // removes it.
    std::unique_ptr<QTemporaryDir> folder_;
    std::string path(const char* relative) const {
        return QDir(folder_->path()).filePath(relative).toStdString();
    }
    // Lists plain file names, hidden ones included, sorted by name. The tests use it to show that
    // only the store and its lock remain and no temporary file is left.
    QStringList entries(const char* relative) const {
        return QDir(QString::fromStdString(path(relative)))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    void cleanup() { folder_.reset(); }

    void aNewFileIsPrivateInANewPrivateFolder() {
        const std::string file = path("config/quillon/registry.reg");
        RegFileStorage storage(file);
        // A missing file loads as nothing, not as an empty text.
        QCOMPARE(storage.load(), std::nullopt);

        bool sawNoFile = false;
        QVERIFY(storage.update([&](const std::optional<std::string>& current) {
            sawNoFile = !current;
            return replacedWith("first");
        }));
        QVERIFY(sawNoFile);
        QCOMPARE(readFile(file), "first");
        // The file gets mode 0600, and each folder made for it gets 0700.
        QCOMPARE(modeOf(file), mode_t(0600));
        QCOMPARE(modeOf(path("config")), mode_t(0700));
        QCOMPARE(modeOf(path("config/quillon")), mode_t(0700));
        QCOMPARE(storage.load(), std::optional<std::string>("first"));
        // A lock file is left beside the store.
        QCOMPARE(entries("config/quillon"), QStringList({"registry.reg", "registry.reg.lock"}));
    }

    void anExistingFileKeepsItsModeAndANullChangeWritesNothing() {
        const std::string file = path("registry.reg");
        writeFile(file, "old");
        ::chmod(file.c_str(), 0640);
        RegFileStorage storage(file);
        QVERIFY(storage.update([](const std::optional<std::string>& current) {
            return replacedWith(current.value_or("") + "+new");
        }));
        QCOMPARE(readFile(file), "old+new");
        QCOMPARE(modeOf(file), mode_t(0640));

        struct stat before {};
        ::stat(file.c_str(), &before);
        // A change that returns nothing must leave the file in place; a new file put in its stead
        // would have a different inode.
        QVERIFY(storage.update([](const auto&) { return std::optional<std::string>(); }));
        struct stat after {};
        ::stat(file.c_str(), &after);
        QCOMPARE(after.st_ino, before.st_ino);
    }

    // Settings kept elsewhere and linked into place (a dotfiles folder): the link stays a link,
    // and the file it names gets the change.
    void aStoreBehindASymbolicLinkIsWrittenThroughIt() {
        QVERIFY(QDir(QString::fromStdString(path(""))).mkpath(QStringLiteral("dotfiles")));
        const std::string target = path("dotfiles/registry.reg");
        writeFile(target, "old");
        const std::string link = path("registry.reg");
        // A relative link, resolved from the folder that holds it.
        QCOMPARE(::symlink("dotfiles/registry.reg", link.c_str()), 0);

        RegFileStorage storage(link);
        QVERIFY(storage.update([](const std::optional<std::string>& current) {
            return replacedWith(current.value_or("") + "+new");
        }));
        struct stat status {};
        QCOMPARE(::lstat(link.c_str(), &status), 0);
        // It is still a link after the update, and the text reached its target.
        QVERIFY(S_ISLNK(status.st_mode));
        QCOMPARE(readFile(target), "old+new");
        QCOMPARE(storage.load(), std::optional<std::string>("old+new"));
    }

    void defaultPathFollowsXdgConfigHome_data() {
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<bool>("configHomeSet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute") << "/cfg" << true << "/cfg/quillon/registry.reg";
        // A trailing slash adds no empty path part.
        QTest::newRow("trailing slash") << "/cfg/" << true << "/cfg/quillon/registry.reg";
        // An empty or relative XDG_CONFIG_HOME is ignored in favour of HOME/.config.
        QTest::newRow("empty") << "" << true << "/home/someone/.config/quillon/registry.reg";
        QTest::newRow("relative") << "cfg" << true << "/home/someone/.config/quillon/registry.reg";
        QTest::newRow("unset") << "" << false << "/home/someone/.config/quillon/registry.reg";
    }

    void defaultPathFollowsXdgConfigHome() {
        QFETCH(QString, configHome);
        QFETCH(bool, configHomeSet);
        QFETCH(QString, expected);
        // HOME is set to a fixed value so expected paths do not depend on the machine; both
        // variables are put back when the test ends.
        EnvironmentRestorer restoreHome("HOME");
        EnvironmentRestorer restoreConfigHome("XDG_CONFIG_HOME");
        ::setenv("HOME", "/home/someone", 1);
        if (configHomeSet) {
            ::setenv("XDG_CONFIG_HOME", configHome.toUtf8().constData(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        QCOMPARE(QString::fromStdString(RegFileStorage::defaultPath()), expected);
    }

    void anUnwritableFolderFailsAndLeavesTheOldFile() {
        // The child gives up root, which would write anyway, and must reach the folder.
        QVERIFY(::chmod(folder_->path().toUtf8().constData(), 0755) == 0);
        const std::string store = path("store");
        const std::string file = store + "/registry.reg";
        // The store folder ends up read-only (0555), so nothing new can be created in it, while
        // the lock file stays writable (0666) for the child.
        QVERIFY(::mkdir(store.c_str(), 0755) == 0);
        writeFile(file, "old");
        writeFile(file + ".lock", "");
        ::chmod(file.c_str(), 0644);
        ::chmod((file + ".lock").c_str(), 0666);
        ::chmod(store.c_str(), 0555);

        const int result = inChild([&] {
            // Under root, the child switches to an unprivileged group and then user, group first
            // while it may still change it; it returns 3 if that fails.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                return 3;
            }
            RegFileStorage storage(file);
            bool changeSawOld = false;
            const bool stored = storage.update([&](const std::optional<std::string>& current) {
                changeSawOld = current == "old";
                return replacedWith("new");
            });
            // Returns 0 only when update failed after its change saw the old text, 1 if update
            // claimed to store, and 2 if the change saw something else.
            return stored ? 1 : changeSawOld ? 0 : 2;
        });
        ::chmod(store.c_str(), 0755);
        // The store folder was made writable again just before this check, so cleanup can remove
        // it.
        QCOMPARE(result, 0);
        QCOMPARE(readFile(file), "old");
        QCOMPARE(entries("store"), QStringList({"registry.reg", "registry.reg.lock"}));
    }

    void aFailedWriteRemovesTheTemporaryFile() {
        const std::string file = path("registry.reg");
        writeFile(file, "old");
        const int result = inChild([&] {
            // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing
            // the child.
            std::signal(SIGXFSZ, SIG_IGN);
            // Files may grow to 4096 bytes, and the change writes 100000, so the write must fail.
            const rlimit limit{4096, 4096};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 3;
            }
            RegFileStorage storage(file);
            const bool stored =
                storage.update([](const auto&) { return replacedWith(std::string(100000, 'x')); });
            return stored ? 1 : 0;
        });
        QCOMPARE(result, 0);
        QCOMPARE(readFile(file), "old");
        // The failed write leaves no temporary file behind.
        QCOMPARE(entries(""), QStringList({"registry.reg", "registry.reg.lock"}));
    }

    void aFileThatCannotBeReadIsAnError() {
        const std::string file = path("registry.reg");
        // A folder stands where the file should be: the path exists but cannot be read as a file.
        QVERIFY(::mkdir(file.c_str(), 0700) == 0);
        RegFileStorage storage(file);
        // Loading throws StorageError rather than reporting the store as absent.
        QVERIFY_THROWS_EXCEPTION(quillon::StorageError, storage.load());
        bool changed = false;
        // update fails before calling the change, so nothing is written.
        QVERIFY(!storage.update([&](const auto&) {
            changed = true;
            return replacedWith("x");
        }));
        QVERIFY(!changed);
    }

    void twoProcessesWritingAtOnceLoseNothing() {
        const std::string file = path("registry.reg");
        // Each process writes 150 values, named a0 to a149 and b0 to b149.
        constexpr int writesEach = 150;
        const auto writer = [&](const char* prefix) {
            // Each child makes its own storage and registry on the same file, and returns 2 if the
            // key cannot be opened.
            return [&file, prefix] {
                RegFileStorage storage(file);
                RegFileRegistry registry(storage);
                if (!registry.OpenKey(settingsKey, true)) {
                    return 2;
                }
                for (int i = 0; i < writesEach; ++i) {
                    registry.WriteInteger(prefix + std::to_string(i), i);
                }
                return 0;
            };
        };
        const pid_t first = startChild(writer("a"));
        const pid_t second = startChild(writer("b"));
        QCOMPARE(exitStatus(first), 0);
        QCOMPARE(exitStatus(second), 0);

        // If one process's write had replaced the file without the other's latest values, some
        // name would be missing below.
        const auto stored = RegFile::parse(readFile(file));
        QVERIFY(stored);
        for (const char* prefix : {"a", "b"}) {
            for (int i = 0; i < writesEach; ++i) {
                const std::string name = prefix + std::to_string(i);
                const auto* value = stored->value(settingsPath, name);
                QVERIFY2(value, name.c_str());
                QCOMPARE(value->dword, std::uint32_t(i));
            }
        }
    }

    void theNextHandlerSeesAFileRewrittenByAnotherProcess() {
        const std::string file = path("registry.reg");
        RegFileStorage storage(file);
        RegFileRegistry registry(storage);
        QVERIFY(registry.OpenKey(settingsKey, true));
        registry.WriteString("Font", "Arial");
        QCOMPARE(registry.ReadString("Font"), "Arial");

        QCOMPARE(inChild([&] {
                     writeFile(file, "Windows Registry Editor Version 5.00\n\n"
                                     "[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\Settings]\n"
                                     "\"Font\"=\"Courier\"\n");
                     return 0;
                 }),
                 0);
        // One registry object serves one handler and reads the file once.
        QCOMPARE(registry.ReadString("Font"), "Arial");
        // A new registry on the same storage reads the file afresh and sees the other process's
        // value.
        RegFileRegistry nextHandler(storage);
        QVERIFY(nextHandler.OpenKey(settingsKey, false));
        QCOMPARE(nextHandler.ReadString("Font"), "Courier");
    }
};

// No widgets are used, so no application object is made.
QTEST_APPLESS_MAIN(RegFileStorageTest)
#include "reg_file_storage_test.moc"
