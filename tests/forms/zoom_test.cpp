// Ctrl+wheel, Ctrl++, Ctrl+- and Ctrl+0 show the text of both editors larger or smaller: a view
// only, which changes nothing the editor holds, writes or stores.

#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "platform/editor/TRichEdit.h"
#include "platform/menus/ShortcutDispatcher.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

using quillon::TRichEdit;
using quillon::test::fileBytes;
using quillon::test::ProgramUnderTest;
using quillon::test::writeBytes;

namespace {

// How high the editor shows its first line.
qreal firstLineHeight(TRichEdit& editor) {
    // The layout's bounding height of the first block follows the zoom even though the editor's
    // Font() stays the same.
    const QTextBlock block = editor.document()->firstBlock();
    return editor.document()->documentLayout()->blockBoundingRect(block).height();
}

// One notch is 120 eighths of a degree; a positive count turns the wheel away from the user. The
// event goes straight to the viewport at (10, 10), with no scroll phase and without inverted
// direction.
void turnWheel(TRichEdit& editor, int notches, Qt::KeyboardModifiers modifiers) {
    QWidget* viewport = editor.viewport();
    const QPointF at(10, 10);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

} // namespace

class ZoomTest : public QObject {
    Q_OBJECT

private slots:
    // None of the zoom keys, including both Ctrl++ and Ctrl+=, may be bound to a menu item in
    // either editor, so the dispatcher finds no item for any of them.
    void theKeysAreNoMenuItemsKeys() {
        ProgramUnderTest program;
        for (const QKeySequence& key :
             {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
              QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::CTRL | Qt::Key_0)}) {
            for (QWidget* editor : {Form1->re1->widget(), htm1->re1->widget()}) {
                QVERIFY(quillon::ShortcutDispatcher::itemFor(editor, key, nullptr) == nullptr);
            }
        }
    }

    void theKeysAndTheWheelZoomEachEditorAlone_data() {
        QTest::addColumn<bool>("composer");
        QTest::newRow("main editor") << false;
        QTest::newRow("composer") << true;
    }

    void theKeysAndTheWheelZoomEachEditorAlone() {
        QFETCH(bool, composer);
        ProgramUnderTest program;
        if (composer) {
            Form1->item("Tagloom1")->trigger();
        }
        // The editor under test and the other one are chosen from the row, so each run also checks
        // that zooming one leaves the other at 0.
        TRichEdit& editor = composer ? *htm1->re1 : *Form1->re1;
        TRichEdit& other = composer ? *Form1->re1 : *htm1->re1;
        editor.SetText(QStringLiteral("mov eax, 1"));
        QAction* save = composer ? htm1->item("N4") : Form1->item("Save1");
        // Save is disabled so the check near the end shows zooming did not enable it again.
        save->setEnabled(false);
        const QFont font = editor.Font();
        const qreal height = firstLineHeight(editor);
        // A snapshot of the program's stored text, compared at the end to show zooming stored
        // nothing.
        const QByteArray store = program.storeText();

        // Plus is typed with Shift; Ctrl+Shift+Plus and Ctrl+= each zoom in one step, so the zoom
        // goes 0, 1, 2.
        QTest::keyClick(editor.widget(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(editor.widget(), Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(editor.Zoom(), 2);
        QVERIFY(firstLineHeight(editor) > height * 1.15);
        QCOMPARE(editor.Font(), font);
        // Three notches towards the user with Ctrl zoom out one step each: 2 minus 3 gives -1.
        turnWheel(editor, -3, Qt::ControlModifier);
        QCOMPARE(editor.Zoom(), -1);
        QVERIFY(firstLineHeight(editor) < height);
        QTest::keyClick(editor.widget(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(editor.Zoom(), -2);
        // Ctrl+0 returns to zoom 0, and the first line's height matches the starting height
        // exactly.
        QTest::keyClick(editor.widget(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(editor.Zoom(), 0);
        QCOMPARE(firstLineHeight(editor), height);

        // A wheel without Ctrl scrolls; the other editor stays as it was.
        turnWheel(editor, 2, Qt::NoModifier);
        // Without Ctrl the wheel scrolls, so the zoom stays at 0.
        QCOMPARE(editor.Zoom(), 0);
        QCOMPARE(other.Zoom(), 0);
        // Nothing changed that the editor holds, writes or stores.
        QCOMPARE(editor.Text(), QStringLiteral("mov eax, 1"));
        QVERIFY(!save->isEnabled());
        // Zooming adds nothing to the undo history, since SetText left none.
        QVERIFY(!editor.document()->isUndoAvailable());
        QCOMPARE(program.storeText(), store);
    }

    void zoomGoesNoFurtherThanItsEnds() {
        ProgramUnderTest program;
        // Forty presses are more than the zoom can go; the test only requires its upper end to be
        // above 5.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(Form1->re1->widget(), Qt::Key_Equal, Qt::ControlModifier);
        }
        const int largest = Form1->re1->Zoom();
        QVERIFY(largest > 5);
        // Eighty notches out drive the zoom below 0, while the shown font keeps a pixel size of at
        // least 1.
        for (int i = 0; i < 80; ++i) {
            turnWheel(*Form1->re1, -1, Qt::ControlModifier);
        }
        QVERIFY(Form1->re1->Zoom() < 0);
        QVERIFY(Form1->re1->widget()->font().pixelSize() >= 1);
    }

    // Rich text in sizes of its own is shown larger too, and written as it was.
    void richTextIsShownLargerAndWrittenAsItWas() {
        ProgramUnderTest program;
        const QString name = program.scratch(QStringLiteral("sizes.rtf"));
        // RTF gives font sizes in half-points, so \fs48 is 24 points and \fs16 is 8 points, sizes
        // set in the text itself.
        const QByteArray rtf =
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}}\\pard\\fs48 big {\\fs16 small}"
            "\\par\\pard plain\\par}";
        QVERIFY(writeBytes(name, rtf));
        // Turning plain-text mode off makes the file load as rich text with its own sizes.
        Form1->re1->SetPlainText(false);
        QVERIFY(Form1->re1->Lines().LoadFromFile(name));
        const QString unzoomed = program.scratch(QStringLiteral("unzoomed.rtf"));
        // Saving before any zoom gives the reference bytes for the copy saved while zoomed.
        QVERIFY(Form1->re1->Lines().SaveToFile(unzoomed));
        const qreal height = firstLineHeight(*Form1->re1);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(Form1->re1->widget(), Qt::Key_Equal, Qt::ControlModifier);
        // Three steps in make even the text's own sizes show more than 1.3 times as high.
        QVERIFY(firstLineHeight(*Form1->re1) > height * 1.3);
        const QString copy = program.scratch(QStringLiteral("copy.rtf"));
        QVERIFY(Form1->re1->Lines().SaveToFile(copy));
        // The file saved while zoomed is byte-for-byte the unzoomed one, so the zoom never reaches
        // the written sizes.
        QCOMPARE(fileBytes(copy), fileBytes(unzoomed));
        // A file opened while zoomed is shown zoomed.
        QVERIFY(Form1->re1->Lines().LoadFromFile(name));
        QVERIFY(firstLineHeight(*Form1->re1) > height * 1.3);
    }
};

QTEST_MAIN(ZoomTest)
#include "zoom_test.moc"
