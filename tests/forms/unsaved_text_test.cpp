/*
 * Checks which editor text KeepUnsavedText() copies into a private folder: only text changed since
 * it was last saved or loaded, in a folder of mode 0700 with files of mode 0600. Each slot gets a
 * fresh ProgramUnderTest through init() and cleanup(). Typed text lands in both the main editor
 * and the composer through QTest key clicks before the returned copies list is inspected.
 */
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/UnsavedText.h"
#include "forms/htmedit1.h"
#include "platform/editor/TRichEdit.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sys/stat.h>

using quillon::test::ProgramUnderTest;
using quillon::test::fileBytes;
using quillon::test::settle;
using quillon::test::writeBytes;

namespace {

// Returns the permission bits, including set-id and sticky bits, or 0 when stat fails, so a
// missing path never matches 0700 or 0600.
mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

class UnsavedTextTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after every slot, so no editor text or saved state
    // carries over between tests.
    void init() { program.emplace(); }
    void cleanup() { program.reset(); }

    void typedTextOfBothEditorsIsKept() {
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("main text"));
        Form1->item("Tagloom1")->trigger();
        settle();
        QTest::keyClicks(htm1->re1->widget(), QStringLiteral("<p>page"));

        // The list puts the main editor's copy first and the composer's second, as the checks
        // below rely on.
        const QStringList copies = KeepUnsavedText().copies;
        QCOMPARE(copies.size(), 2);
        const QString folder = program->copiesFolder();
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(QFileInfo(copies[0]).path(), folder);
        QVERIFY2(copies[0].endsWith(QStringLiteral("-exit-Utitled.txt")), qPrintable(copies[0]));
        QVERIFY2(copies[1].endsWith(QStringLiteral("-exit-Untitled.txt")), qPrintable(copies[1]));
        // The main copy holds exactly the editor's text as UTF-8, not a rich-text form of it.
        QCOMPARE(fileBytes(copies[0]), Form1->re1->Text().toUtf8());
        QVERIFY(fileBytes(copies[0]).startsWith("main text"));
        QVERIFY(fileBytes(copies[1]).contains("<p>page"));
        for (const QString& copy : copies) {
            QCOMPARE(modeOf(copy), mode_t(0600));
        }
    }

    void textSavedOrLoadedSinceItsLastChangeWritesNothing() {
        // With nothing typed yet, neither editor has text to keep.
        QVERIFY(KeepUnsavedText().copies.isEmpty());
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("to be saved"));
        const QString saved = program->scratch(QStringLiteral("saved.txt"));
        program->dialogs().willChooseFile(saved, 8);
        Form1->item("SaveAs1")->trigger();
        // "to be saved" is 11 bytes, so only the typed prefix of the written file is compared.
        QCOMPARE(fileBytes(saved).left(11), QByteArray("to be saved"));
        QVERIFY(KeepUnsavedText().copies.isEmpty());

        QTest::keyClicks(Form1->re1->widget(), QStringLiteral(" and changed"));
        const QStringList copies = KeepUnsavedText().copies;
        QCOMPARE(copies.size(), 1);
        // Once saved, the copy is named after the saved file rather than with the untitled suffix.
        QVERIFY2(copies[0].endsWith(QStringLiteral("-saved.txt")), qPrintable(copies[0]));

        const QString other = program->scratch(QStringLiteral("other.txt"));
        QVERIFY(writeBytes(other, "opened"));
        program->dialogs().willChooseFile(other, 8);
        // Ctrl+O opens the file the dialog will choose; loaded text counts as unchanged, so
        // nothing is copied.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Form1->re1->Text(), QStringLiteral("opened"));
        QCOMPARE(KeepUnsavedText().copies.size(), 0);
    }

private:
    std::optional<ProgramUnderTest> program;
};

QTEST_MAIN(UnsavedTextTest)
#include "unsaved_text_test.moc"
