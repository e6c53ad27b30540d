// With the stand-in face for "MS Sans Serif" -11, every line of the help text fits the
// memo's 401-pixel width and shows on one line.
#include "forms/Globals.h"
#include "forms/Unit2.h"
#include "support/ProgramUnderTest.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using quillon::test::ProgramUnderTest;

class HelpMemoTest : public QObject {
    Q_OBJECT

private slots:
    void everyLineOfTheHelpShowsOnOneLine() {
        ProgramUnderTest program;
        QCOMPARE(Form2->Memo1->width(), 401);
        Form2->show();
        QTRY_VERIFY(Form2->isVisible());
        // The stand-in face at -11, narrowed at most a few percent.
        QCOMPARE(QFontInfo(Form2->Memo1->font()).pixelSize(), 11);
        QVERIFY(Form2->Memo1->font().stretch() >= 95);
        const QFontMetrics metrics(Form2->Memo1->font());
        int lines = 0;
        for (QTextBlock block = Form2->Memo1->document()->begin(); block.isValid();
             block = block.next()) {
            ++lines;
            const int width = metrics.horizontalAdvance(block.text());
            QVERIFY2(width <= 401,
                     qPrintable(QStringLiteral("%1 pixels in %2: %3")
                                    .arg(width)
                                    .arg(QFontInfo(Form2->Memo1->font()).family(), block.text())));
            QVERIFY(block.layout() != nullptr);
            QVERIFY2(block.layout()->lineCount() == 1,
                     qPrintable(QStringLiteral("%1 lines (%2 pixels): %3")
                                    .arg(block.layout()->lineCount())
                                    .arg(width)
                                    .arg(block.text())));
        }
        QCOMPARE(lines, 11);
        Form2->hide();
    }
};

QTEST_MAIN(HelpMemoTest)
#include "help_memo_test.moc"
