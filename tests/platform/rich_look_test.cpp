// A rich document shows as a word processor shows it: the space around paragraphs and between
// their lines, their shading, and notes as raised numbers whose text shows on hover.

#include "platform/editor/TRichEdit.h"
#include "platform/richtext/IslandObjects.h"
#include "platform/richtext/RichFormats.h"
#include "support/TestFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <optional>

using namespace quillon;

using quillon::test::writeBytes;

namespace {

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage& image, QColor color) {
    // The box grows by uniting a 1x1 rectangle for each pixel that matches exactly, so blended
    // edge pixels are left out and an absent colour gives an empty QRect.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Colour 1 of the table is red and colour 2 blue; \cbpat1 in the shading test picks the red.
const QByteArray header = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

} // namespace

class RichLookTest : public QObject {
    Q_OBJECT

private slots:
    // The editor is not shown here; only the tests that paint or hover show it themselves.
    void init() {
        editor.emplace();
        editor->SetPlainText(false);
        editor->widget()->resize(480, 320);
    }
    void cleanup() { editor.reset(); }

    // \sb and \sa in twips (15 to a pixel), \sl with \slmult in 240ths of a line.
    void spaceAroundParagraphsAndBetweenLinesComesFromTheirWords_data() {
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<qreal>("before");
        QTest::addColumn<qreal>("after");
        QTest::addColumn<qreal>("lines"); // the height of a line, in single lines
        QTest::newRow("none") << QByteArray() << 0.0 << 0.0 << 1.0;
        // \sb480 is 480 / 15 = 32 pixels and \sa240 is 16; \sl480\slmult1 is 480 / 240 = 2 lines,
        // and \sa120 with \sl360 gives 8 pixels and 1.5 lines.
        QTest::newRow("before and after") << QByteArray("\\sb480\\sa240") << 32.0 << 16.0 << 1.0;
        QTest::newRow("double") << QByteArray("\\sl480\\slmult1") << 0.0 << 0.0 << 2.0;
        QTest::newRow("one and a half, with space after")
            << QByteArray("\\sa120\\sl360\\slmult1") << 0.0 << 8.0 << 1.5;
    }

    void spaceAroundParagraphsAndBetweenLinesComesFromTheirWords() {
        QFETCH(QByteArray, words);
        QFETCH(qreal, before);
        QFETCH(qreal, after);
        QFETCH(qreal, lines);
        // Twenty repetitions make the middle paragraph wrap onto more than two lines, as checked
        // below.
        load(header + "\\pard first\\par\\pard" + words + " " +
             QByteArray("spaced words ").repeated(20) + "\\par\\pard last\\par}");
        const QTextBlock spaced = editor->document()->findBlockByNumber(1);
        const QRectF first = geometryOf(0);
        const QRectF middle = geometryOf(1);
        const QTextLayout* layout = spaced.layout();
        QVERIFY(layout->lineCount() > 2);
        const qreal single = layout->lineAt(0).height();
        // geometryOf stacks blocks by their heights, so this checks that no gap or overlap opens
        // between them.
        QCOMPARE(middle.top(), first.bottom());
        // Space before shows as the first line's offset inside the block.
        QCOMPARE(layout->lineAt(0).y(), before);
        // The third line stands two line pitches below the first; with single height 20 and double
        // spacing that is before + 80, within one pixel.
        QVERIFY(std::abs(layout->lineAt(2).y() - before - 2 * lines * single) < 1);
        // The block's height is space before, every line at its pitch, and space after, within 1.5
        // pixels.
        QVERIFY(std::abs(middle.height() -
                         (before + layout->lineCount() * lines * single + after)) < 1.5);
        QCOMPARE(geometryOf(2).top(), middle.bottom());
    }

    // From the left indent to the right one, over the lines and not the space around them.
    void aShadedParagraphIsShadedBetweenItsIndents() {
        // \li720 is 48 pixels and \ri1440 is 96, while \sb300 and \sa300 are 20 pixels each.
        load(header + "\\pard top\\par\\pard\\li720\\ri1440\\sb300\\sa300\\cbpat1 shaded\\par"
                      "\\pard bottom\\par}");
        editor->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->widget()));
        // The viewport's own pixels are grabbed, so the shading is measured in viewport
        // coordinates.
        const QImage shown = editor->viewport()->grab().toImage();
        const QRect shading = boxOf(shown, QColor(255, 0, 0));
        const qreal margin = editor->document()->documentMargin();
        QCOMPARE(shading.left(), int(margin + 48));
        // The right edge is found within one pixel of the viewport width minus the margin and the
        // 96-pixel right indent.
        QVERIFY(std::abs(shading.right() + 1 - (editor->viewport()->width() - margin - 96)) <= 1);
        // A cursor at a block's start gives the top of that block's first line.
        const auto lineTop = [this](int blockNumber) {
            return editor
                ->cursorRect(QTextCursor(editor->document()->findBlockByNumber(blockNumber)))
                .top();
        };
        // Shading starting at the first line's top means the space before it is left unshaded.
        QCOMPARE(shading.top(), lineTop(1));
        // The 20 pixels between the shading's bottom and the next block's first line are the
        // unshaded space after.
        QCOMPARE(shading.bottom() + 1 + 20, lineTop(2));
    }

    // A note's number is raised and smaller than the text beside it; the note shows nothing in
    // the text, and its text shows on hover over its mark.
    void aNoteShowsAsARaisedMarkWithItsTextOnHover_data() {
        // The mark is the character in the block's text for the note's number: U+FFFC for an
        // automatic number, or the note's own character; the tip is the note's paragraphs as plain
        // text joined by a newline, without their bold.
        QTest::addColumn<QByteArray>("paragraph");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("tip");
        QTest::newRow("numbered")
            << QByteArray("Text{\\super\\chftn{\\*\\footnote\\chftn\\pard\\plain First "
                          "{\\b bold} note.\\par\\pard Its second paragraph.}} after.")
            << QStringLiteral("\uFFFC")
            << QStringLiteral("First bold note.\nIts second paragraph.");
        QTest::newRow("with a mark of its own")
            << QByteArray("Text{\\super *{\\*\\footnote *\\pard Starred note.}} after.")
            << QStringLiteral("*") << QStringLiteral("Starred note.");
    }

    void aNoteShowsAsARaisedMarkWithItsTextOnHover() {
        QFETCH(QByteArray, paragraph);
        QFETCH(QString, mark);
        QFETCH(QString, tip);
        load(header + "\\pard " + paragraph + "\\par}");
        editor->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->widget()));
        const QTextBlock block = editor->document()->firstBlock();
        // Searching from index 4 skips past "Text" to the mark.
        const int markAt = block.position() + int(block.text().indexOf(mark, 4));
        QTextCursor start(editor->document());
        start.setPosition(markAt);
        QTextCursor end = start;
        end.setPosition(markAt + 1);
        const QRect markStart = editor->cursorRect(start);
        const QRect markEnd = editor->cursorRect(end);
        QTextCursor text(editor->document());
        QTextCursor textEnd(editor->document());
        textEnd.setPosition(1);
        // The width of the first letter, from position 0 to 1, is the yardstick for the mark's
        // size.
        const int letterWidth =
            editor->cursorRect(textEnd).left() - editor->cursorRect(text).left();
        QVERIFY(markEnd.left() - markStart.left() > 0);
        // The mark takes some room but less than a letter of the text beside it.
        QVERIFY(markEnd.left() - markStart.left() < letterWidth);
        // The note after the mark takes no room.
        QTextCursor afterNote = end;
        afterNote.setPosition(markAt + 2);
        // The note follows the mark at markAt + 1, and the position after it has the same x, so
        // the note takes no width.
        QCOMPARE(editor->cursorRect(afterNote).left(), markEnd.left());

        // Halfway across the mark and at the middle of its line.
        const QPoint over((markStart.left() + markEnd.left()) / 2, markStart.center().y());
        // The tooltip request is sent straight to the viewport, and QTRY_VERIFY waits for the tip
        // to appear.
        QHelpEvent hover(QEvent::ToolTip, over, editor->viewport()->mapToGlobal(over));
        QApplication::sendEvent(editor->viewport(), &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
        QToolTip::hideText();

        // Three letter widths left of the mark lands inside "Text", where no tip may show.
        const QPoint beside(markStart.left() - 3 * letterWidth, over.y());
        QHelpEvent elsewhere(QEvent::ToolTip, beside, editor->viewport()->mapToGlobal(beside));
        QApplication::sendEvent(editor->viewport(), &elsewhere);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

private:
    void load(const QByteArray& rtf) {
        // Every call rewrites the same file and loads it.
        const QString name = folder.filePath(QStringLiteral("look.rtf"));
        QVERIFY(writeBytes(name, rtf));
        QVERIFY(editor->Lines().LoadFromFile(name));
    }

    QRectF geometryOf(int blockNumber) const {
        // Each block's rectangle is moved down by the sum of the heights of the blocks before it,
        // so positions come only from heights; a number past the last block gives an empty
        // rectangle.
        QAbstractTextDocumentLayout* layout = editor->document()->documentLayout();
        qreal top = 0;
        for (QTextBlock block = editor->document()->firstBlock(); block.isValid();
             block = block.next()) {
            const QRectF rect = layout->blockBoundingRect(block);
            if (block.blockNumber() == blockNumber) {
                return rect.translated(0, top);
            }
            top += rect.height();
        }
        return {};
    }

    QTemporaryDir folder;
    std::optional<TRichEdit> editor;
};

QTEST_MAIN(RichLookTest)
#include "rich_look_test.moc"
