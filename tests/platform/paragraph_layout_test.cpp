// The editor's layout shows each paragraph with its alignment and indents, and keeps doing so as
// the paragraph is typed in and the window changes width.
#include "platform/richtext/ParagraphLayout.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using quillon::ParagraphLayout;

namespace {

// A block format with the given alignment, margins and first-line indent. The indent is relative
// to the left margin, so a negative one hangs the first line out: left 60 with -30 starts it at
// 30.
QTextBlockFormat paragraph(Qt::Alignment alignment, qreal left = 0, qreal firstLine = 0,
                           qreal right = 0) {
    QTextBlockFormat format;
    format.setAlignment(alignment);
    format.setLeftMargin(left);
    format.setTextIndent(firstLine);
    format.setRightMargin(right);
    return format;
}

} // namespace

class ParagraphLayoutTest : public QObject {
    Q_OBJECT

    QPlainTextEdit* editor_ = nullptr;

    QTextBlock block(int number) const { return editor_->document()->findBlockByNumber(number); }
    // The layout is asked for the block's rectangle first, so the block is laid out before its
    // QTextLayout lines are read.
    const QTextLayout* laidOut(int number) const {
        const QTextBlock found = block(number);
        editor_->document()->documentLayout()->blockBoundingRect(found);
        return found.layout();
    }
    qreal margin() const { return editor_->document()->documentMargin(); }
    // The width lines may fill: the viewport less the document margin on each side.
    qreal width() const {
        return editor_->viewport()->width() - 2 * margin();
    }

private slots:
    // Four paragraphs: 0 plain, 1 centred, 2 right-aligned, and 3 long enough to wrap, with
    // margins of 60 and 40 and a hanging first line. The window is shown and exposed so the
    // viewport has its real width.
    void init() {
        editor_ = new QPlainTextEdit;
        // Parented to the editor, so the delete in cleanup also frees it.
        auto* document = new QTextDocument(editor_);
        document->setDocumentLayout(new ParagraphLayout(document));
        editor_->setDocument(document);
        editor_->resize(420, 300);
        QTextCursor cursor(document);
        cursor.setBlockFormat(paragraph(Qt::AlignLeft));
        cursor.insertText("plain");
        cursor.insertBlock(paragraph(Qt::AlignHCenter));
        cursor.insertText("centred title");
        cursor.insertBlock(paragraph(Qt::AlignRight));
        cursor.insertText("right");
        cursor.insertBlock(paragraph(Qt::AlignLeft, 60, -30, 40));
        cursor.insertText(QString("hanging list item ").repeated(12));
        editor_->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor_));
    }
    void cleanup() { delete editor_; }

    void eachParagraphIsPlacedByItsFormat() {
        const QTextLayout* plain = laidOut(0);
        QCOMPARE(plain->lineAt(0).cursorToX(0), margin());

        const QTextLayout* centred = laidOut(1);
        const QTextLine title = centred->lineAt(0);
        const qreal titleStart = title.cursorToX(0);
        // Centred means the free width is split evenly on both sides, within 2 pixels for
        // rounding.
        QVERIFY(std::abs(titleStart - (margin() + (width() - title.naturalTextWidth()) / 2)) < 2);

        const QTextLayout* right = laidOut(2);
        const QTextLine line = right->lineAt(0);
        // Position 5 is the end of "right", which must touch the right edge.
        QVERIFY(std::abs(line.cursorToX(5) - (margin() + width())) < 2);

        const QTextLayout* hanging = laidOut(3);
        QVERIFY(hanging->lineCount() > 1);
        // The first line starts 60 - 30 = 30 past the margin and later lines at 60; none is wider
        // than the width less both margins.
        QCOMPARE(hanging->lineAt(0).x(), margin() + 30);
        QCOMPARE(hanging->lineAt(1).x(), margin() + 60);
        QVERIFY(hanging->lineAt(1).width() <= width() - 60 - 40 + 0.01);
    }

    void typingAndResizingKeepTheLayout() {
        editor_->setTextCursor(QTextCursor(block(1)));
        // Typed through the viewport, so the text goes in as key events and the block is laid out
        // again.
        QTest::keyClicks(editor_->viewport(), "A longer ");
        QCOMPARE(block(1).text(), QString("A longer centred title"));
        const QTextLine title = laidOut(1)->lineAt(0);
        QVERIFY(std::abs(title.cursorToX(0) - (margin() + (width() - title.naturalTextWidth()) / 2)) < 2);

        // A narrower window; the wait lets the resize reach the layout before it is read.
        editor_->resize(300, 300);
        QTest::qWait(20);
        const QTextLayout* hanging = laidOut(3);
        QCOMPARE(hanging->lineAt(1).x(), margin() + 60);
        QVERIFY(hanging->lineAt(1).width() <= width() - 100 + 0.01);
        // The block's own line count must follow the new wrapping.
        QCOMPARE(block(3).lineCount(), hanging->lineCount());
    }

    // Space before and after a paragraph, and the spacing of its lines: each line's text at the
    // top of its box, as LibreOffice shows it, the space after the last line within the block.
    void spaceAroundAParagraphAndBetweenItsLinesIsLaidOut_data() {
        QTest::addColumn<int>("heightType");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("factor"); // of the single line's height; 0 for `height` itself
        // ProportionalHeight takes a percentage: 200 lays each line in a box twice its height.
        QTest::newRow("double") << int(QTextBlockFormat::ProportionalHeight) << 200.0 << 2.0;
        // A minimum above a line's height, so each box is 40.
        QTest::newRow("at least, more than a line")
            << int(QTextBlockFormat::MinimumHeight) << 40.0 << 0.0;
        // A minimum below a line's height, so each box stays one line high.
        QTest::newRow("at least, less than a line")
            << int(QTextBlockFormat::MinimumHeight) << 4.0 << 1.0;
        // Fixed, so every box is 12, whatever the font.
        QTest::newRow("exactly") << int(QTextBlockFormat::FixedHeight) << 12.0 << 0.0;
    }

    void spaceAroundAParagraphAndBetweenItsLinesIsLaidOut() {
        QFETCH(int, heightType);
        QFETCH(qreal, height);
        QFETCH(qreal, factor);
        // Block 0 gets 20 of space above it and 12 below.
        QTextBlockFormat spaced = paragraph(Qt::AlignLeft);
        spaced.setTopMargin(20);
        spaced.setBottomMargin(12);
        spaced.setLineHeight(height, heightType);
        QTextCursor cursor(block(0));
        cursor.setBlockFormat(spaced);
        cursor.insertText(QString("spaced words ").repeated(12));
        // Typed in, the paragraph keeps its spacing.
        editor_->setTextCursor(cursor);
        QTest::keyClicks(editor_->viewport(), "more");

        const QTextLayout* layout = laidOut(0);
        QVERIFY(layout->lineCount() > 2);
        const qreal line = layout->lineAt(0).height();
        const qreal box = factor > 0 ? line * factor : height;
        // The first line sits right under the 20 of space before the paragraph, with its text at
        // the top of its box.
        QCOMPARE(layout->lineAt(0).y(), 20.0);
        for (int i = 1; i < layout->lineCount(); ++i) {
            QVERIFY(std::abs(layout->lineAt(i).y() - (20 + i * box)) < 0.5);
        }
        const QRectF rect = editor_->document()->documentLayout()->blockBoundingRect(block(0));
        // The block holds the space before, one box for every line including the last, and the
        // space after: three double lines of 15 give 20 + 3 × 30 + 12 = 122.
        QVERIFY(std::abs(rect.height() - (20 + layout->lineCount() * box + 12)) < 1.5);
    }

    void withoutWrappingEveryLineStartsAtTheLeft() {
        // Without wrapping, alignment no longer moves the centred title, but the hanging paragraph
        // keeps its first-line indent of 30.
        editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
        QCOMPARE(laidOut(1)->lineAt(0).cursorToX(0), margin());
        QCOMPARE(laidOut(3)->lineAt(0).x(), margin() + 30);
    }
};

// This is a widget test, so it needs the full application object that QTEST_MAIN creates.
QTEST_MAIN(ParagraphLayoutTest)
#include "paragraph_layout_test.moc"
