#include "platform/files/UnsavedCopies.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using quillon::keepUnsavedCopy;
using quillon::test::fileBytes;
using quillon::test::writeBytes;

class UnsavedCopiesTest : public QObject {
    Q_OBJECT

private slots:
    void theFolderFollowsXdgStateHome_data() {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute") << QByteArray("/state/") << "/state/quillon/unsaved";
        QTest::newRow("relative") << QByteArray("state") << "/home/someone/.local/state/quillon/unsaved";
        QTest::newRow("empty") << QByteArray() << "/home/someone/.local/state/quillon/unsaved";
    }

    void theFolderFollowsXdgStateHome() {
        QFETCH(QByteArray, stateHome);
        QFETCH(QString, expected);
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", "/home/someone");
        qputenv("XDG_STATE_HOME", stateHome);
        const QString folder = QString::fromStdString(quillon::unsavedCopiesFolder());
        qputenv("HOME", home);
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(folder, expected);
    }

    void onlyTheNewestCopiesAreKept() {
        QTemporaryDir stateHome;
        qputenv("XDG_STATE_HOME", stateHome.path().toUtf8());
        const QString folder = stateHome.path() + QStringLiteral("/quillon/unsaved");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(folder + QStringLiteral("/notes of mine"), "not a copy"));

        QStringList written;
        for (int i = 0; i < 25; ++i) {
            const std::string text = "text " + std::to_string(i);
            written << QString::fromStdString(keepUnsavedCopy("a/b\nc.asm", text));
            QVERIFY(!written.back().isEmpty());
        }
        qunsetenv("XDG_STATE_HOME");

        // Names are harmless and unique even when written within one millisecond.
        QCOMPARE(QSet<QString>(written.begin(), written.end()).size(), 25);
        QVERIFY2(written[0].endsWith(QStringLiteral("-a_b_c.asm.txt")), qPrintable(written[0]));
        for (int i = 0; i < 25; ++i) {
            QCOMPARE(QFileInfo::exists(written[i]), i >= 5);
        }
        QCOMPARE(fileBytes(written[24]), QByteArray("text 24"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/notes of mine")));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 21);
    }
};

QTEST_GUILESS_MAIN(UnsavedCopiesTest)
#include "unsaved_copies_test.moc"
