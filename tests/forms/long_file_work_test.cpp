/*
 * Checks how opening and saving large files behave when the work takes long. A progress window
 * with a Cancel button appears only after the work has run for a while, and a cancelled or failing
 * load or save leaves the text, caption, file name, plain mode and the file on disk as they were.
 * Time is faked: InstalledClock replaces LongWork's clock with fakeClock, which moves on by
 * lookTime at every look, and SlowReading moves it on by its piece time for each piece.
 * InstalledReader swaps in SlowReader or FailingReader for every open. Both installers put back
 * what they replaced when destroyed, so they must be alive across the open they affect.
 */
#include "core/Failure.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "platform/dialogs/LongWork.h"
#include "platform/editor/TRichEdit.h"
#include "platform/files/FileReader.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

using quillon::test::enabledSubmenus;
using quillon::test::fileBytes;
using quillon::test::ProgramUnderTest;
using quillon::test::writeBytes;

namespace {

using namespace std::chrono_literals;

// A clock that the test moves, and on which every look costs `lookTime`.
std::chrono::steady_clock::time_point fakeNow;
// This is how far each call of fakeClock moves the fake time. InstalledClock sets it, and
// SlowReading switches it to its lookTimeAfter_ once the file has been read.
std::chrono::milliseconds lookTime{0};
// Every call moves fakeNow on before returning it, so merely asking the time costs lookTime. With
// 0 ms, only SlowReading's pieces move the time.
std::chrono::steady_clock::time_point fakeClock() {
    fakeNow += lookTime;
    return fakeNow;
}

// Installs fakeClock for its lifetime and restores the previous clock in its destructor. Copying
// is deleted, so the previous clock is put back exactly once.
class InstalledClock final {
public:
    explicit InstalledClock(std::chrono::milliseconds eachLook)
        : previous_(quillon::LongWork::installClock(&fakeClock)) {
        lookTime = eachLook;
    }
    ~InstalledClock() { quillon::LongWork::installClock(previous_); }
    InstalledClock(const InstalledClock&) = delete;
    InstalledClock& operator=(const InstalledClock&) = delete;

private:
    quillon::LongWork::Clock previous_;
};

// Returns the first visible QProgressDialog among the top-level windows, or nullptr. Hidden
// dialogs are skipped, so a dialog left over from finished work does not count.
QProgressDialog* shownProgress() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(window);
            progress != nullptr && progress->isVisible()) {
            return progress;
        }
    }
    return nullptr;
}

// Clicks the dialog's first QPushButton child after checking that it reads Cancel. A failing
// QVERIFY here marks the test failed and returns from this helper only.
void pressCancel(QProgressDialog& progress) {
    auto* cancel = progress.findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
}

// What the slow reader saw of the progress window while it read.
struct Observed {
    int piecesRead = 0;
    // Because piecesRead is recorded before the piece is counted, a window already seen on the
    // very first read would also store 0.
    int firstPieceWithProgress = 0; // 0: none was shown
    QString label;
};

// Reads the real file in small pieces, each taking `pieceTime` on the fake clock, and presses
// Cancel in the progress window once `cancelAt` pieces were read (never when 0). Once the file is
// read, every look at the clock takes `lookTimeAfter`.
class SlowReading final : public quillon::FileReading {
public:
    // The whole underlying file is read into bytes_ here, so the pieces handed out later come from
    // memory and only the fake clock makes them slow.
    SlowReading(std::unique_ptr<quillon::FileReading> file, std::chrono::milliseconds pieceTime,
                int cancelAt, std::chrono::milliseconds lookTimeAfter, Observed& observed)
        : pieceTime_(pieceTime)
        , cancelAt_(cancelAt)
        , lookTimeAfter_(lookTimeAfter)
        , observed_(observed) {
        while (file->readNext(bytes_)) {
        }
    }

    // This is the buffered length, which is the whole file because the constructor drained it.
    std::uint64_t size() const override { return bytes_.size(); }

    // Before handing out a piece, it looks for a visible progress window. The first time one is
    // seen, it records the pieces read so far and the window's label. When piecesRead equals
    // cancelAt_, it presses Cancel.
    bool readNext(std::string& bytes) override {
        if (QProgressDialog* progress = shownProgress()) {
            if (observed_.firstPieceWithProgress == 0) {
                observed_.firstPieceWithProgress = observed_.piecesRead;
                observed_.label = progress->labelText();
            }
            // For example, with cancelAt_ 10, Cancel is pressed on the 11th call. That call still
            // hands out its piece and counts it, so the test then sees piecesRead 11.
            if (observed_.piecesRead == cancelAt_) {
                pressCancel(*progress);
            }
        }
        // At the end of the file, lookTime switches to lookTimeAfter_, so every clock look after
        // reading, such as while the text is being shown, costs that much.
        if (offset_ == bytes_.size()) {
            lookTime = lookTimeAfter_;
            return false;
        }
        // Pieces are at most 4096 bytes. For example, 10,000 bytes would come as 4096, 4096 and
        // then 1808.
        const std::size_t piece = std::min<std::size_t>(4096, bytes_.size() - offset_);
        bytes.append(bytes_, offset_, piece);
        offset_ += piece;
        // For example, at 100 ms a piece, the half-second mark is reached after 5 pieces, which is
        // where the slow row expects the progress window first.
        fakeNow += pieceTime_;
        ++observed_.piecesRead;
        return true;
    }

private:
    std::string bytes_;
    std::size_t offset_ = 0;
    std::chrono::milliseconds pieceTime_;
    int cancelAt_;
    std::chrono::milliseconds lookTimeAfter_;
    Observed& observed_;
};

// Opens the file through SystemFileReader and wraps each reading in a SlowReading that shares this
// reader's timings and its Observed record.
class SlowReader final : public quillon::FileReader {
public:
    SlowReader(std::chrono::milliseconds pieceTime, int cancelAt, Observed& observed,
               std::chrono::milliseconds lookTimeAfter = 0ms)
        : pieceTime_(pieceTime)
        , cancelAt_(cancelAt)
        , lookTimeAfter_(lookTimeAfter)
        , observed_(observed) {}

    std::unique_ptr<quillon::FileReading> open(const std::string& fileName) override {
        return std::make_unique<SlowReading>(system_.open(fileName), pieceTime_, cancelAt_,
                                             lookTimeAfter_, observed_);
    }

private:
    quillon::SystemFileReader system_;
    std::chrono::milliseconds pieceTime_;
    int cancelAt_;
    std::chrono::milliseconds lookTimeAfter_;
    Observed& observed_;
};

// Reads the first piece of a file, then fails as a disk that cannot be read does.
class FailingReader final : public quillon::FileReader {
    class Reading final : public quillon::FileReading {
    public:
        explicit Reading(std::unique_ptr<quillon::FileReading> file) : file_(std::move(file)) {}
        std::uint64_t size() const override { return file_->size(); }
        // The first call, made with an empty buffer, appends one fixed line and succeeds. Any
        // later call finds that line in the buffer and throws quillon::Failure, so the load fails
        // after one piece.
        bool readNext(std::string& bytes) override {
            if (!bytes.empty()) {
                throw quillon::Failure("Failed to Load Stream");
            }
            bytes.append("a first piece\n");
            return true;
        }

    private:
        std::unique_ptr<quillon::FileReading> file_;
    };

public:
    std::unique_ptr<quillon::FileReading> open(const std::string& fileName) override {
        return std::make_unique<Reading>(system_.open(fileName));
    }

private:
    quillon::SystemFileReader system_;
};

// Installs a FileReader for its lifetime and reinstalls the previous one in its destructor.
// installFileReader hands back the reader it replaced.
class InstalledReader final {
public:
    explicit InstalledReader(std::unique_ptr<quillon::FileReader> reader)
        : previous_(quillon::installFileReader(std::move(reader))) {}
    ~InstalledReader() { quillon::installFileReader(std::move(previous_)); }
    InstalledReader(const InstalledReader&) = delete;
    InstalledReader& operator=(const InstalledReader&) = delete;

private:
    std::unique_ptr<quillon::FileReader> previous_;
};

// Lines of a text file `size` bytes long.
QByteArray linesOfText(int size) {
    QByteArray bytes;
    // Adds numbered CRLF lines until there are at least `size` bytes, so the result can run past
    // `size` by part of a line.
    for (int line = 0; bytes.size() < size; ++line) {
        bytes += "line " + QByteArray::number(line) + " of a long file\r\n";
    }
    return bytes;
}

// Queues the file and list entry that the fake open dialog will answer with, then presses Ctrl+O
// in the editor.
void open(ProgramUnderTest& program, const QString& name, int entry) {
    program.dialogs().willChooseFile(name, entry);
    QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
}

// A document named after a file that holds `text`.
QString openedDocument(ProgramUnderTest& program, const QByteArray& text) {
    // Returns an empty name if writing fails, so callers that compare currentFile with it then
    // fail.
    const QString own = program.scratch("own.txt");
    if (!writeBytes(own, text)) {
        return {};
    }
    open(program, own, 8);
    return own;
}

// Hidden files are listed too, so a temporary file left beside the target would show up in the
// comparisons.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class LongFileWorkTest : public QObject {
    Q_OBJECT

private slots:
    void aSlowLoadShowsItsProgressAndAFastOneDoesNot_data() {
        QTest::addColumn<int>("pieceMilliseconds");
        QTest::addColumn<bool>("shown");
        QTest::newRow("fast") << 0 << false;
        QTest::newRow("slow") << 100 << true;
    }
    // At 100 ms a piece the load passes half a second and the progress window appears. At 0 ms a
    // piece, with free looks, the fake clock never moves and no window appears. In both rows the
    // text loads whole, OnChange fires once and the caret ends at the start.
    void aSlowLoadShowsItsProgressAndAFastOneDoesNot() {
        QFETCH(int, pieceMilliseconds);
        QFETCH(bool, shown);
        ProgramUnderTest program;
        InstalledClock clock(0ms);
        Observed observed;
        InstalledReader reader(std::make_unique<SlowReader>(
            std::chrono::milliseconds(pieceMilliseconds), 0, observed));
        const QString big = program.scratch("big.txt");
        const QByteArray text = linesOfText(200'000);
        QVERIFY(writeBytes(big, text));

        QObject listener;
        int changes = 0;
        Form1->re1->OnChange(&listener, [&] { ++changes; });
        // Entry 6 is passed to the fake open dialog together with the file.
        open(program, big, 6);
        QVERIFY(program.dialogs().errors.isEmpty());
        QCOMPARE(Form1->re1->Text().toUtf8(), text);
        QCOMPARE(changes, 1);
        QCOMPARE(Form1->re1->textCursor().position(), 0);
        QCOMPARE(Form1->currentFile, big);
        QCOMPARE(observed.firstPieceWithProgress != 0, shown);
        if (shown) {
            // Shown once the load took half a second, and gone when it is over.
            QCOMPARE(observed.firstPieceWithProgress, 5);
            QCOMPARE(observed.label, QStringLiteral("Opening big.txt"));
        }
        QCOMPARE(shownProgress(), nullptr);
    }

    void cancellingALongLoadLeavesTheTextCaptionAndMode_data() {
        QTest::addColumn<int>("entry");
        QTest::newRow("rich text") << 7;
        QTest::newRow("assembler") << 1;
        QTest::newRow("html, composer refused") << 5;
    }
    // Each row cancels a long load at the 11th piece into a different kind: rich text, assembler,
    // and HTML with the composer question answered No. The modified document, caption, file name,
    // plain mode, Pascal submenu, caret and undo history must all survive.
    void cancellingALongLoadLeavesTheTextCaptionAndMode() {
        QFETCH(int, entry);
        ProgramUnderTest program;
        const QString own = openedDocument(program, "mine\r\n");
        // Typing marks own.txt modified and choosing Pascal1 sets a submenu, so the checks can
        // tell whether the cancelled load reset either of them.
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("typed "));
        Form1->ApplyCompilerSubmenus(quillon::CompilerSubmenu::Pascal1);
        const QString caption = Form1->windowTitle();

        InstalledClock clock(0ms);
        Observed observed;
        InstalledReader reader(std::make_unique<SlowReader>(100ms, 10, observed));
        const QString big = program.scratch("big.rtf");
        QVERIFY(writeBytes(big, linesOfText(200'000)));
        // Entry 5 asks whether to compose the page, and the queued No keeps the composer closed.
        if (entry == 5) {
            program.dialogs().confirmAnswers.push_back(quillon::DialogButton::No);
        }
        // The caret moves from after "typed " to before the space, so the X typed later yields
        // "typedX mine".
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Left);
        QObject listener;
        int changes = 0;
        Form1->re1->OnChange(&listener, [&] { ++changes; });
        open(program, big, entry);

        // The load stopped with the piece being read when Cancel was pressed.
        QCOMPARE(observed.piecesRead, 11);
        QVERIFY(program.dialogs().errors.isEmpty());
        QCOMPARE(Form1->re1->Text(), QStringLiteral("typed mine\r\n"));
        QVERIFY(Form1->re1->document()->isModified());
        QCOMPARE(Form1->windowTitle(), caption);
        QCOMPARE(Form1->currentFile, own);
        QVERIFY(Form1->re1->PlainText());
        QCOMPARE(enabledSubmenus(), QStringList{"Pascal1"});
        QCOMPARE(shownProgress(), nullptr);
        // No change notification fired, so the cancelled load never touched the editor's content.
        QCOMPARE(changes, 0);
        // The caret and the undo history are where they were.
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("X"));
        QCOMPARE(Form1->re1->Text(), QStringLiteral("typedX mine\r\n"));
        // Undo removes the X, which shows the undo history was kept.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!Form1->re1->Text().contains(u'X'));
    }

    // FailingReader throws after its first piece. The error is reported once, with a full stop
    // added, and the text, caption, file name and plain mode stay those of own.txt.
    void aLoadThatFailsPartWayLeavesTheDocumentAndItsMode() {
        ProgramUnderTest program;
        const QString own = openedDocument(program, "mine\r\n");
        const QString caption = Form1->windowTitle();
        const QString unreadable = program.scratch("unreadable.rtf");
        QVERIFY(writeBytes(unreadable, linesOfText(10'000)));
        InstalledReader reader(std::make_unique<FailingReader>());
        open(program, unreadable, 7);

        QCOMPARE(program.dialogs().errors, QStringList{"Failed to Load Stream."});
        QCOMPARE(Form1->re1->Text(), QStringLiteral("mine\r\n"));
        QCOMPARE(Form1->windowTitle(), caption);
        QCOMPARE(Form1->currentFile, own);
        QVERIFY(Form1->re1->PlainText());
    }

    void aStreamedSaveThatFailsHalfWayLeavesTheOldFile() {
        ProgramUnderTest program;
        const QByteArray old = "the old contents\r\n";
        const QString own = openedDocument(program, old);
        const QByteArray text = linesOfText(3'000'000);
        Form1->re1->SetText(QString::fromUtf8(text));
        {
            // Inside this scope the save of about 3,000,000 bytes fails part way and reports one
            // error.
            quillon::test::FileSizeLimit limit(1'000'000);
            QVERIFY(limit.active());
            QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(program.dialogs().errors, QStringList{"Failed to Save Stream."});
        QCOMPARE(fileBytes(own), old);
        // Only own.txt remains, so no partly written or temporary file was left beside it.
        QCOMPARE(filesIn(program.scratch("")), QStringList{"own.txt"});
        QVERIFY(Form1->re1->document()->isModified());

        // Without the limit the same save writes the text whole.
        QTest::keyClick(Form1->re1->widget(), Qt::Key_S, Qt::ControlModifier);
        // The error count stays at 1, so the second save reported nothing.
        QCOMPARE(program.dialogs().errors.size(), 1);
        QCOMPARE(fileBytes(own), text);
        QVERIFY(!Form1->re1->document()->isModified());
    }

    void cancellingALongSaveAsLeavesTheFilesCaptionAndMode_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("written");
        QTest::newRow("text") << 6 << "other.txt";
        QTest::newRow("rich text") << 7 << "other.rtf";
    }
    // With 1 s per clock look the progress window shows at once, and the queued timer presses its
    // Cancel. The existing target keeps its old bytes and no extra file is left, whether it is
    // saved as text or as rich text.
    void cancellingALongSaveAsLeavesTheFilesCaptionAndMode() {
        QFETCH(int, entry);
        QFETCH(QString, written);
        ProgramUnderTest program;
        const QByteArray old = "the old contents\r\n";
        const QString own = openedDocument(program, old);
        const QString caption = Form1->windowTitle();
        Form1->re1->SetText(QString::fromUtf8(linesOfText(3'000'000)));
        // Writing the target first lets the test tell an overwritten file from an untouched one.
        QVERIFY(writeBytes(program.scratch(written), old));

        InstalledClock clock(1s);
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            if (QProgressDialog* progress = shownProgress()) {
                pressCancel(*progress);
                pressed = true;
            }
        });
        // The chosen name has no extension. The row's written name shows that entries 6 and 7 add
        // .txt or .rtf.
        program.dialogs().willChooseFile(program.scratch("other"), entry);
        Form1->item("SaveAs1")->trigger();

        QVERIFY(pressed);
        QVERIFY(program.dialogs().errors.isEmpty());
        QCOMPARE(fileBytes(program.scratch(written)), old);
        QCOMPARE(fileBytes(own), old);
        // The extra parentheses keep the comma in the list from splitting the macro's arguments.
        QCOMPARE(filesIn(program.scratch("")), (QStringList{written, "own.txt"}));
        QCOMPARE(Form1->windowTitle(), caption);
        QCOMPARE(Form1->currentFile, own);
        QVERIFY(Form1->re1->PlainText());
        QVERIFY(Form1->re1->document()->isModified());
    }

    void aLongRichLoadShowsItsProgressWhileShowingTheTextAndCanBeCancelled() {
        ProgramUnderTest program;
        const QString own = openedDocument(program, "mine\r\n");
        QByteArray rtf = "{\\rtf1\\ansi ";
        // The 5000 bold-and-plain paragraphs make showing the text long enough to be cut short.
        for (int paragraph = 0; paragraph < 5000; ++paragraph) {
            rtf += "{\\b bold} and plain\\par ";
        }
        const QString big = program.scratch("big.rtf");
        QVERIFY(writeBytes(big, rtf + "}"));

        // Read in a blink; showing the text is what takes long.
        InstalledClock clock(0ms);
        Observed observed;
        // Reading is free, but each clock look afterwards costs 1 s. The progress window therefore
        // first shows while the text is being shown, and no piece ever sees it.
        InstalledReader reader(std::make_unique<SlowReader>(0ms, 0, observed, 1s));
        QString label;
        int shownAt = -1;
        QTimer::singleShot(0, [&] {
            if (QProgressDialog* progress = shownProgress()) {
                label = progress->labelText();
                shownAt = progress->value();
                pressCancel(*progress);
            }
        });
        open(program, big, 7);

        QCOMPARE(observed.firstPieceWithProgress, 0);
        QCOMPARE(label, QStringLiteral("Opening big.rtf"));
        QVERIFY2(shownAt > 500, "the progress counts the reading as the first half");
        QVERIFY(program.dialogs().errors.isEmpty());
        QCOMPARE(Form1->re1->Text(), QStringLiteral("mine\r\n"));
        QCOMPARE(Form1->currentFile, own);
        QVERIFY(Form1->re1->PlainText());
    }
};

QTEST_MAIN(LongFileWorkTest)
#include "long_file_work_test.moc"
