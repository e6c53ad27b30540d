// Tables are edited as text: a click in a cell puts the caret there; typing, deleting, Enter and
// pasting change that cell only, as one Undo step each; a selection across the table's edge
// deletes the whole table, and Undo gives it back as it was. The cells are found on the screen
// by their shading, as a person finds them.

#include "core/rtf/RtfReader.h"
#include "platform/editor/TRichEdit.h"
#include "platform/richtext/RichFormats.h"
#include "platform/richtext/TableCellEditing.h"
#include "platform/richtext/TableDrawing.h"
#include "support/TestFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <optional>

using namespace quillon;

using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

// A centred table of two rows: each cell shaded in a colour of its own, the header bold.
const QByteArray tableDocument =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}"
    "{\\colortbl;\\red255\\green255\\blue0;\\red0\\green255\\blue255;\\red255\\green0\\blue255;"
    "\\red0\\green255\\blue0;}"
    "\\pard before the table\\par\n"
    "\\trowd\\trqc\\trgaph55\\clcbpat1\\cellx2000\\clcbpat2\\cellx4000\n"
    "\\pard\\plain\\intbl\\qc{\\b Name}\\cell\\pard\\plain\\intbl Port\\cell\\row\n"
    "\\trowd\\trqc\\trgaph55\\clcbpat3\\cellx2000\\clcbpat4\\cellx4000\n"
    "\\pard\\plain\\intbl ssh\\cell 22\\cell\\row\n"
    "\\pard after the table\\par}";

// Two rows whose first cells are merged into one (yellow) beside a cyan and a green cell.
const QByteArray mergedDocument =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}"
    "{\\colortbl;\\red255\\green255\\blue0;\\red0\\green255\\blue255;"
    "\\red0\\green255\\blue0;}"
    "\\trowd\\trgaph55\\clvmgf\\clcbpat1\\cellx2000\\clcbpat2\\cellx4000\n"
    "\\pard\\plain\\intbl Merged\\cell\\pard\\plain\\intbl a\\cell\\row\n"
    "\\trowd\\trgaph55\\clvmrg\\clcbpat1\\cellx2000\\clcbpat3\\cellx4000\n"
    "\\pard\\plain\\intbl\\cell\\pard\\plain\\intbl b\\cell\\row\n"
    "\\pard after the table\\par}";

// One row: a yellow cell whose paragraph has 30 points before it, beside a cyan one without.
const QByteArray spacedDocument =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}"
    "{\\colortbl;\\red255\\green255\\blue0;\\red0\\green255\\blue255;}"
    "\\trowd\\trgaph55\\clcbpat1\\cellx2000\\clcbpat2\\cellx4000\n"
    "\\pard\\plain\\intbl\\sb600\\sa600 Low\\cell\\pard\\plain\\intbl High\\cell\\row\n"
    "\\pard after the table\\par}";

const std::vector<QColor> cellColors = {QColor(255, 255, 0), QColor(0, 255, 255),
                                        QColor(255, 0, 255), QColor(0, 255, 0)};

const Island* onlyTable(const RichDocument& document) {
    const Island* table = nullptr;
    for (const Paragraph& paragraph : document.paragraphs) {
        for (const Run& run : paragraph.runs) {
            if (run.island && !run.island->table.empty()) {
                table = run.island.get();
            }
        }
    }
    return table;
}

QStringList cellTextsOf(const Island* table) {
    QStringList texts;
    if (table != nullptr) {
        for (const TableRow& row : table->table) {
            for (const TableCell& cell : row.cells) {
                texts << QString::fromStdString(cell.text);
            }
        }
    }
    return texts;
}

} // namespace

class RichTableEditTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        editor.emplace();
        editor->SetPlainText(false);
        editor->widget()->resize(560, 360);
        name = folder.filePath(QStringLiteral("table.rtf"));
        QVERIFY(writeBytes(name, tableDocument));
        QVERIFY(editor->Lines().LoadFromFile(name));
        editor->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->widget()));
    }
    void cleanup() { editor.reset(); }

    void eachCellIsShownShadedAndTheTableCentred() {
        QRect all;
        for (const QColor& color : cellColors) {
            const QRect cell = shownArea(color);
            QVERIFY2(cell.width() > 60 && cell.height() > 8, qPrintable(color.name()));
            all |= cell;
        }
        const int middle = viewport()->width() / 2;
        QVERIFY2(std::abs(all.center().x() - middle) < 20,
                 qPrintable(QStringLiteral("%1 against %2").arg(all.center().x()).arg(middle)));
    }

    // Cells merged down a column show as one cell over both rows, with no edge between them, and
    // a click anywhere in it edits the first of them.
    void mergedCellsShowAsOneCell() {
        QVERIFY(writeBytes(name, mergedDocument));
        QVERIFY(editor->Lines().LoadFromFile(name));
        const QColor yellow(255, 255, 0);
        const QRect merged = shownArea(yellow);
        const QRect first = shownArea(QColor(0, 255, 255));
        const QRect second = shownArea(QColor(0, 255, 0));
        QVERIFY(merged.isValid() && first.isValid() && second.isValid());
        QVERIFY2(merged.top() <= first.top() + 1 && merged.bottom() >= second.bottom() - 1,
                 qPrintable(QStringLiteral("%1-%2 beside %3-%4")
                                .arg(merged.top())
                                .arg(merged.bottom())
                                .arg(first.top())
                                .arg(second.bottom())));
        // Down its middle, yellow all the way but for its text.
        const QImage image = viewport()->grab().toImage();
        const int x = merged.right() - 4;
        for (int y = merged.top(); y <= merged.bottom(); ++y) {
            QVERIFY2(image.pixelColor(x, y) == yellow, qPrintable(QString::number(y)));
        }
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(x, second.center().y()));
        QTest::keyClick(editor->widget(), Qt::Key_End);
        QTest::keyClicks(editor->widget(), QStringLiteral("Z"));
        const auto document = readRtf(save().toStdString());
        QVERIFY(document);
        QCOMPARE(cellTextsOf(onlyTable(*document)), (QStringList{"MergedZ", "a", "", "b"}));
    }

    // A cell's paragraphs keep their space before and after: the text stands lower, and the
    // row is as high as the space needs. Text of no colour of its own is dark, as around the
    // table, whatever the colour of the cells' edges.
    void aCellsParagraphKeepsItsSpaceBeforeAndAfter() {
        QVERIFY(writeBytes(name, spacedDocument));
        QVERIFY(editor->Lines().LoadFromFile(name));
        const QRect spaced = shownArea(QColor(255, 255, 0));
        const QRect plain = shownArea(QColor(0, 255, 255));
        QVERIFY(spaced.isValid() && plain.isValid());
        const QImage image = viewport()->grab().toImage();
        const auto firstInk = [&](const QRect& cell) {
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    if (qGray(image.pixel(x, y)) < 100) {
                        return y;
                    }
                }
            }
            return -1;
        };
        QVERIFY(firstInk(plain) >= 0);
        // 600 twips are 40 pixels.
        QVERIFY2(firstInk(spaced) - firstInk(plain) >= 36,
                 qPrintable(QStringLiteral("%1 against %2").arg(firstInk(spaced)).arg(firstInk(plain))));
        QVERIFY2(spaced.height() >= 80 + 10, qPrintable(QString::number(spaced.height())));
    }

    // Zoomed in, the table grows with the text, and a click still finds its cells.
    void aZoomedTableGrowsWithTheText() {
        const QRect before = shownArea(cellColors[0]);
        editor->SetZoom(5);
        QTRY_VERIFY(shownArea(cellColors[0]).width() > before.width() * 5 / 4);
        QVERIFY(shownArea(cellColors[0]).height() > before.height() * 5 / 4);
        clickIn(3);
        QTest::keyClicks(editor->widget(), QStringLiteral("0"));
        const auto document = readRtf(save().toStdString());
        QVERIFY(document);
        QCOMPARE(cellTextsOf(onlyTable(*document)), (QStringList{"Name", "Port", "ssh", "220"}));
    }

    // Keys after a click in a cell, and the cells' texts after them as the saved file reads.
    void keysInACellChangeThatCellOnly_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("keys"); // typed; '<' Backspace, '>' Delete, '^' Home, '|' Enter
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("typed") << 2 << "x!" << QStringList{"Name", "Port", "sshx!", "22"};
        QTest::newRow("typed at the start")
            << 0 << "^A " << QStringList{"A Name", "Port", "ssh", "22"};
        QTest::newRow("backspace") << 1 << "<<" << QStringList{"Name", "Po", "ssh", "22"};
        QTest::newRow("backspace past the start")
            << 3 << "<<<<" << QStringList{"Name", "Port", "ssh", ""};
        QTest::newRow("delete") << 2 << "^>" << QStringList{"Name", "Port", "sh", "22"};
        QTest::newRow("enter") << 3 << "|3" << QStringList{"Name", "Port", "ssh", "22\n3"};
        QTest::newRow("enter then backspace joins")
            << 3 << "|<" << QStringList{"Name", "Port", "ssh", "22"};
    }
    void keysInACellChangeThatCellOnly() {
        QFETCH(int, cell);
        QFETCH(QString, keys);
        QFETCH(QStringList, cells);
        clickIn(cell);
        for (const QChar key : keys) {
            switch (key.unicode()) {
            case '<':
                QTest::keyClick(editor->widget(), Qt::Key_Backspace);
                break;
            case '>':
                QTest::keyClick(editor->widget(), Qt::Key_Delete);
                break;
            case '^':
                QTest::keyClick(editor->widget(), Qt::Key_Home);
                break;
            case '|':
                QTest::keyClick(editor->widget(), Qt::Key_Return);
                break;
            default:
                QTest::keyClicks(editor->widget(), QString(key));
            }
        }
        const QByteArray saved = save();
        const auto document = readRtf(saved.toStdString());
        QVERIFY(document);
        QCOMPARE(cellTextsOf(onlyTable(*document)), cells);
        QCOMPARE(paragraphTexts(*document), (QStringList{"before the table", "after the table"}));
        // The rows' definitions stay as they were.
        QVERIFY(
            saved.contains("\\trowd\\trqc\\trgaph55\\clcbpat1\\cellx2000\\clcbpat2\\cellx4000"));
        QVERIFY(
            saved.contains("\\trowd\\trqc\\trgaph55\\clcbpat3\\cellx2000\\clcbpat4\\cellx4000"));
    }

    void pastingIntoACellPutsTheTextThere() {
        clickIn(1);
        QTest::keyClick(editor->widget(), Qt::Key_End);
        QGuiApplication::clipboard()->setText(QStringLiteral(" {80}\r\nand 443"));
        QTest::keyClick(editor->widget(), Qt::Key_V, Qt::ControlModifier);
        editor->PasteFromClipboard(); // the menu's way
        const auto document = readRtf(save().toStdString());
        QVERIFY(document);
        QCOMPARE(cellTextsOf(onlyTable(*document)),
                 (QStringList{"Name", "Port {80}\nand 443 {80}\nand 443", "ssh", "22"}));
    }

    // Where the editor says a place of a cell is shown, a click puts the caret at that place.
    void aClickWhereACellPlaceIsShownPutsTheCaretThere() {
        auto* plain = qobject_cast<QPlainTextEdit*>(editor->widget());
        QVERIFY(plain != nullptr);
        const int anchor = tableAnchor();
        QStringList cells{"Name", "Port", "ssh", "22"};
        // A letter of its own at each place, so that a click that lands elsewhere shows.
        for (std::size_t cell = 0; cell < 4; ++cell) {
            for (const auto& [position, letter] : {std::pair{0, u'a'}, {2, u'b'}, {4, u'c'}}) {
                const std::optional<QPointF> point =
                    cellPlaceShownAt(*plain, anchor, CellPlace{cell / 2, cell % 2, position});
                QVERIFY(point);
                QTest::mouseClick(viewport(), Qt::LeftButton, {}, point->toPoint());
                QTest::keyClicks(editor->widget(), QString(QChar(letter)));
                cells[int(cell)].insert(position, QChar(letter));
            }
        }
        QVERIFY(!cellPlaceShownAt(*plain, anchor, CellPlace{2, 0, 0}));
        QVERIFY(!cellPlaceShownAt(*plain, anchor - 1, CellPlace{0, 0, 0}));
        const auto document = readRtf(save().toStdString());
        QVERIFY(document);
        QCOMPARE(cellTextsOf(onlyTable(*document)), cells);
    }

    void arrowsMoveFromCellToCellAndOutOfTheTable() {
        clickIn(0);
        QTest::keyClick(editor->widget(), Qt::Key_End);
        QTest::keyClick(editor->widget(), Qt::Key_Right); // to the start of "Port"
        QTest::keyClicks(editor->widget(), QStringLiteral("1"));
        QTest::keyClick(editor->widget(), Qt::Key_Down); // to "22"
        QTest::keyClick(editor->widget(), Qt::Key_Home);
        QTest::keyClicks(editor->widget(), QStringLiteral("2"));
        QTest::keyClick(editor->widget(), Qt::Key_Down); // out, after the table
        QTest::keyClicks(editor->widget(), QStringLiteral("3"));
        const auto document = readRtf(save().toStdString());
        QVERIFY(document);
        QCOMPARE(cellTextsOf(onlyTable(*document)), (QStringList{"Name", "1Port", "ssh", "222"}));
        QVERIFY(paragraphTexts(*document).join(u'|').contains(u'3'));
    }

    void undoGivesEachEditBackWithTheTablesLayout() {
        const QByteArray original = tableRtf();
        const QSizeF size = tableBlockSize();
        clickIn(2);
        QTest::keyClicks(editor->widget(), QStringLiteral("ab"));
        QTest::keyClick(editor->widget(), Qt::Key_Return);
        QTest::keyClicks(editor->widget(), QStringLiteral("a much longer line that wraps"));
        QVERIFY(tableBlockSize().height() > size.height());
        QVERIFY(tableRtf() != original);
        while (editor->widget()->property("undoAvailable").toBool() ||
               editorDocument()->isUndoAvailable()) {
            editor->Undo();
        }
        QCOMPARE(tableRtf(), original);
        QCOMPARE(tableBlockSize(), size);
        // And the caret is still in the cell it was in.
        QTest::keyClicks(editor->widget(), QStringLiteral("z"));
        const auto document = readRtf(save().toStdString());
        QVERIFY(document);
        QCOMPARE(cellTextsOf(onlyTable(*document)).at(2).count(u'z'), 1);
    }

    // A selection that reaches into the table from the text around it, or holds just the table,
    // deletes the whole table: never a part of it.
    void deletingAcrossTheTablesEdgeDeletesTheWholeTable_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // positions relative to the table's anchor
        QTest::addColumn<QString>("left");
        QTest::newRow("from before into the table") << -3 << 1 << "before the tab";
        QTest::newRow("from the table on") << 0 << 4 << "before the table";
        QTest::newRow("the table alone") << 0 << 1 << "before the table";
    }
    void deletingAcrossTheTablesEdgeDeletesTheWholeTable() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, left);
        const int anchor = tableAnchor();
        QVERIFY(anchor > 0);
        const QByteArray original = tableRtf();
        // The selection is made with keys, as a person makes it.
        QTest::keyClick(editor->widget(), Qt::Key_Escape);
        setCaret(anchor + from);
        for (int i = from; i < to; ++i) {
            QTest::keyClick(editor->widget(), Qt::Key_Right, Qt::ShiftModifier);
        }
        QTest::keyClick(editor->widget(), Qt::Key_Delete);
        QCOMPARE(tableAnchor(), -1);
        const QByteArray saved = save();
        QVERIFY(!saved.contains("\\row"));
        QVERIFY(!saved.contains("\\cell"));
        const auto document = readRtf(saved.toStdString());
        QVERIFY(document);
        QVERIFY(paragraphTexts(*document).join(u'|').startsWith(left));
        editor->Undo();
        QCOMPARE(tableRtf(), original);
    }

private:
    QWidget* viewport() {
        return editor->widget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    }
    QTextDocument* editorDocument() { return editor->widget()->findChild<QTextDocument*>(); }

    // Where a colour is shown in the viewport: the box around its pixels.
    QRect shownArea(const QColor& color) {
        const QImage image = viewport()->grab().toImage();
        QRect area;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == color) {
                    area |= QRect(x, y, 1, 1);
                }
            }
        }
        return area;
    }

    void clickIn(int cell) {
        const QRect area = shownArea(cellColors[std::size_t(cell)]);
        QVERIFY(area.isValid());
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, area.center());
        QTest::keyClick(editor->widget(), Qt::Key_End);
    }

    void setCaret(int position) {
        // The caret goes where a click before the text would put it, then moves by keys.
        QTest::keyClick(editor->widget(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < position; ++i) {
            QTest::keyClick(editor->widget(), Qt::Key_Right);
        }
    }

    int tableAnchor() {
        QTextDocument* document = editorDocument();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const auto island = islandOf(it.fragment().charFormat());
                if (island && !island->table.empty()) {
                    return it.fragment().position();
                }
            }
        }
        return -1;
    }

    QByteArray tableRtf() {
        QTextDocument* document = editorDocument();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const auto island = islandOf(it.fragment().charFormat());
                if (island && !island->table.empty()) {
                    return QByteArray::fromStdString(island->rtf);
                }
            }
        }
        return {};
    }

    QSizeF tableBlockSize() {
        const int anchor = tableAnchor();
        const QTextBlock block = editorDocument()->findBlock(anchor);
        return editorDocument()->documentLayout()->blockBoundingRect(block).size();
    }

    static QStringList paragraphTexts(const RichDocument& document) {
        QStringList texts;
        for (const Paragraph& paragraph : document.paragraphs) {
            if (!paragraph.text.empty() && paragraph.text != richchars::islandAnchor) {
                texts << QString::fromStdString(paragraph.text).remove(QChar(0xfffc));
            }
        }
        texts.removeAll(QString());
        return texts;
    }

    QByteArray save() {
        const QString saved = folder.filePath(QStringLiteral("saved.rtf"));
        if (!editor->Lines().SaveToFile(saved)) {
            return {};
        }
        return fileBytes(saved);
    }

    QTemporaryDir folder;
    QString name;
    std::optional<TRichEdit> editor;
};

QTEST_MAIN(RichTableEditTest)

#include "rich_table_edit_test.moc"
