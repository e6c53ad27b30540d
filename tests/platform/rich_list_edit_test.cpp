// A list keeps its layout through every edit: Backspace at an item's start and Delete at the end
// of the paragraph before it join the item to that paragraph as a word processor does, and one
// Ctrl+Z gives back the item, its label and the layout of every paragraph.

#include "core/rtf/RtfReader.h"
#include "platform/editor/TRichEdit.h"
#include "support/TestFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <optional>

using namespace quillon;

using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

// An opening paragraph, two first-level items indented 720 twips with a hanging first line of 360,
// one second-level item at 1440, and a closing paragraph; the second item is long enough to wrap
// at the 480-pixel width, so the layout checks cover an item of several lines.
const QByteArray listDocument =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}\\pard Fruit:\\par"
    "\\pard\\li720\\fi-360\\ls1{\\listtext \\'95\\tab}apple tree\\par"
    "\\pard\\li720\\fi-360\\ls1{\\listtext \\'95\\tab}pear tree with a name long enough to wrap "
    "over the width of the window, as list items in letters do\\par"
    "\\pard\\li1440\\fi-360\\ls1\\ilvl1{\\listtext o\\tab}plum\\par"
    "\\pard The end.\\par}";

// Where each line of each paragraph stands and how much of the text it holds.
QString layoutOf(QTextDocument& document) {
    QString layout;
    QAbstractTextDocumentLayout* documentLayout = document.documentLayout();
    // Each block gives one text line of its text, height and, per laid-out line, x, y, width and
    // character count, so comparing two results as strings catches any change in position, width
    // or wrapping.
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const QRectF rect = documentLayout->blockBoundingRect(block);
        layout += QStringLiteral("%1 [%2]").arg(block.text()).arg(rect.height());
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            layout += QStringLiteral(" (%1,%2 w%3 n%4)")
                          .arg(line.x())
                          .arg(line.y())
                          .arg(line.width())
                          .arg(line.textLength());
        }
        layout += u'\n';
    }
    return layout;
}

} // namespace

class RichListEditTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        editor.emplace();
        // Rich mode is set before loading so the file is read as RTF; the fixed size makes the
        // wrapping the same on every run.
        editor->SetPlainText(false);
        editor->widget()->resize(480, 320);
        // The same file is written from listDocument here and later overwritten by the test's
        // saves.
        name = folder.filePath(QStringLiteral("list.rtf"));
        QVERIFY(writeBytes(name, listDocument));
        QVERIFY(editor->Lines().LoadFromFile(name));
        editor->widget()->show();
        // The key clicks in the test go to a window that is already exposed.
        QVERIFY(QTest::qWaitForWindowExposed(editor->widget()));
    }
    void cleanup() { editor.reset(); }

    void joiningAListItemToThePargraphBeforeItDropsItsLabel_data() {
        // Blocks are 0 for "Fruit:", 1 and 2 for the first-level items, 3 for the nested item, 4
        // for "The end." and 5 for the empty block after the last \par.
        QTest::addColumn<int>("block");  // where the caret goes
        QTest::addColumn<int>("column"); // in the block; -1 for its end
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("paragraphs"); // after the key
        const QString pear = QStringLiteral(
            "pear tree with a name long enough to wrap over the width of the window, as list "
            "items in letters do");
        // Each item's text starts with U+FFFC standing for its label, so column 1 is just after
        // the label and column 0 just before it.
        const QString apple = QStringLiteral("\uFFFCapple tree");
        const QStringList joined = {QStringLiteral("Fruit:"),
                                    apple + pear,
                                    QStringLiteral("\uFFFCplum"),
                                    QStringLiteral("The end."),
                                    {}};
        // The first three rows all join the pear item onto the apple item, and the joined block
        // keeps only apple's U+FFFC.
        QTest::newRow("Backspace after the label") << 2 << 1 << int(Qt::Key_Backspace) << joined;
        QTest::newRow("Backspace before the label") << 2 << 0 << int(Qt::Key_Backspace) << joined;
        QTest::newRow("Delete at the end of the item before")
            << 1 << -1 << int(Qt::Key_Delete) << joined;
        // Backspace after the first item's label joins "apple tree" onto "Fruit:" with no label,
        // while the pear item keeps its own.
        QTest::newRow("Backspace at the first item's start")
            << 1 << 1 << int(Qt::Key_Backspace)
            << QStringList{QStringLiteral("Fruit:apple tree"),
                           QStringLiteral("\uFFFC") + pear,
                           QStringLiteral("\uFFFCplum"),
                           QStringLiteral("The end."),
                           {}};
        // Delete at the end of the pear item pulls the nested "plum" up into it, dropping plum's
        // label.
        QTest::newRow("Delete at the end of a nested item's parent")
            << 2 << -1 << int(Qt::Key_Delete)
            << QStringList{QStringLiteral("Fruit:"),
                           apple,
                           QStringLiteral("\uFFFC") + pear + "plum",
                           QStringLiteral("The end."),
                           {}};
    }

    void joiningAListItemToThePargraphBeforeItDropsItsLabel() {
        QFETCH(int, block);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(QStringList, paragraphs);
        const QString before = layoutOf(*editor->document());
        const QTextBlock at = editor->document()->findBlockByNumber(block);
        QTextCursor caret(at);
        // For column -1, position + length - 1 is the place just before the block's separator; for
        // a block at 7 with length 12 the caret goes to 18.
        caret.setPosition(column < 0 ? at.position() + at.length() - 1 : at.position() + column);
        editor->setTextCursor(caret);
        QTest::keyClick(editor->widget(), Qt::Key(key));

        QStringList shown;
        for (QTextBlock each = editor->document()->firstBlock(); each.isValid();
             each = each.next()) {
            shown << each.text();
        }
        QCOMPARE(shown, paragraphs);
        // Typed on at the caret, text goes where the two paragraphs meet.
        QTest::keyClicks(editor->widget(), QStringLiteral("|"));
        // The expected meeting point is picked per row: "tree|pear" when pear joined apple,
        // ":|apple" when apple joined "Fruit:", otherwise "do|plum".
        QVERIFY(editor->document()->toPlainText().contains(
            paragraphs.join(u'\n').contains(QStringLiteral("treepear"))
                ? QStringLiteral("tree|pear")
            : paragraphs.at(0).contains(QStringLiteral("apple")) ? QStringLiteral(":|apple")
                                                                 : QStringLiteral("do|plum")));
        // Saving and reading back through readRtf checks that the joined paragraphs survive as
        // that many paragraphs in the file.
        QVERIFY(editor->Lines().SaveToFile(name));
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved);
        QCOMPARE(saved->paragraphs.size(), std::size_t(paragraphs.size()));

        // Two undos: the first takes back the typed bar, the second the joining key.
        QTest::keyClick(editor->widget(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(editor->widget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(layoutOf(*editor->document()), before);
        QVERIFY(editor->Lines().SaveToFile(name));
        // The saved file is compared with the original by their readRtf results, not byte for
        // byte.
        QCOMPARE(readRtf(fileBytes(name).toStdString()), readRtf(listDocument.toStdString()));
    }

private:
    // One temporary folder per test object; it is removed when the object is destroyed.
    QTemporaryDir folder;
    QString name;
    std::optional<TRichEdit> editor;
};

QTEST_MAIN(RichListEditTest)
#include "rich_list_edit_test.moc"
