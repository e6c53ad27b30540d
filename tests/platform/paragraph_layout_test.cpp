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
    const QTextLayout* laidOut(int number) const {
        const QTextBlock found = block(number);
        editor_->document()->documentLayout()->blockBoundingRect(found);
        return found.layout();
    }
    qreal margin() const { return editor_->document()->documentMargin(); }
    qreal width() const {
        return editor_->viewport()->width() - 2 * margin();
    }

private slots:
    void init() {
        editor_ = new QPlainTextEdit;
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
        QVERIFY(std::abs(titleStart - (margin() + (width() - title.naturalTextWidth()) / 2)) < 2);

        const QTextLayout* right = laidOut(2);
        const QTextLine line = right->lineAt(0);
        QVERIFY(std::abs(line.cursorToX(5) - (margin() + width())) < 2);

        const QTextLayout* hanging = laidOut(3);
        QVERIFY(hanging->lineCount() > 1);
        QCOMPARE(hanging->lineAt(0).x(), margin() + 30);
        QCOMPARE(hanging->lineAt(1).x(), margin() + 60);
        QVERIFY(hanging->lineAt(1).width() <= width() - 60 - 40 + 0.01);
    }

    void typingAndResizingKeepTheLayout() {
        editor_->setTextCursor(QTextCursor(block(1)));
        QTest::keyClicks(editor_->viewport(), "A longer ");
        QCOMPARE(block(1).text(), QString("A longer centred title"));
        const QTextLine title = laidOut(1)->lineAt(0);
        QVERIFY(std::abs(title.cursorToX(0) - (margin() + (width() - title.naturalTextWidth()) / 2)) < 2);

        editor_->resize(300, 300);
        QTest::qWait(20);
        const QTextLayout* hanging = laidOut(3);
        QCOMPARE(hanging->lineAt(1).x(), margin() + 60);
        QVERIFY(hanging->lineAt(1).width() <= width() - 100 + 0.01);
        QCOMPARE(block(3).lineCount(), hanging->lineCount());
    }

    void withoutWrappingEveryLineStartsAtTheLeft() {
        editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
        QCOMPARE(laidOut(1)->lineAt(0).cursorToX(0), margin());
        QCOMPARE(laidOut(3)->lineAt(0).x(), margin() + 30);
    }
};

QTEST_MAIN(ParagraphLayoutTest)
#include "paragraph_layout_test.moc"
