// Saving a document read from RTF through the real editor: what no edit touched comes back as the
// bytes it was read from, typed and pasted text takes the format around it, a deleted shape takes
// its fallback picture with it, and the plain text of a rich document is the text a reader sees.

#include "core/rtf/RtfReader.h"
#include "platform/editor/TRichEdit.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <optional>

using namespace quillon;

using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

// The RTF files of the corpus (QUILLON_RTF_CORPUS, when there is one) and the project's own.
QStringList rtfFiles() {
    return quillon::test::rtfFilesIn(
               quillon::test::rtfCorpusFolder(QStringLiteral(QUILLON_RTF_CORPUS))) +
           quillon::test::rtfFilesIn(QStringLiteral(QUILLON_TEST_DATA "/rtf"));
}

// Files a save writes other than they were read, and why. The reader takes every file of today's
// corpus as it is, damaged ones too; a file whose \bin data the end cuts short would be written
// mended, and would be listed here.
struct Repaired {
    const char* name;
    const char* reason;
};
constexpr Repaired repairedFiles[] = {{nullptr, nullptr}};

const Repaired* repairedFile(const QString& file) {
    for (const Repaired& repaired : repairedFiles) {
        if (repaired.name != nullptr && QFileInfo(file).completeBaseName() == repaired.name) {
            return &repaired;
        }
    }
    return nullptr;
}

// Where two byte strings first differ, for a failure message.
QByteArray firstDifference(const QByteArray& before, const QByteArray& after) {
    qsizetype at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at]) {
        ++at;
    }
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    return "at byte " + QByteArray::number(at) + ": \"" + before.mid(from, 100) + "\" became \"" +
           after.mid(from, 100) + "\"";
}

QByteArray pngOf(QColor color) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class RichSaveTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        editor.emplace();
        editor->SetPlainText(false);
        editor->widget()->resize(480, 320);
    }
    void cleanup() { editor.reset(); }

    void anUnchangedSaveIsTheBytesRead_data() {
        QTest::addColumn<QString>("file");
        for (const QString& file : rtfFiles()) {
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
        }
    }

    void anUnchangedSaveIsTheBytesRead() {
        QFETCH(QString, file);
        QVERIFY(editor->Lines().LoadFromFile(file));
        const QString copy = folder.filePath(QStringLiteral("copy.rtf"));
        QVERIFY(editor->Lines().SaveToFile(copy));
        const QByteArray read = fileBytes(file);
        const QByteArray saved = fileBytes(copy);
        if (const Repaired* repaired = repairedFile(file)) {
            QVERIFY2(saved != read, "written as read: remove it from repairedFiles");
            const auto before = readRtf(read.toStdString());
            const auto after = readRtf(saved.toStdString());
            QVERIFY2(before && after && *before == *after, repaired->reason);
            return;
        }
        QVERIFY2(saved == read, firstDifference(read, saved).constData());
    }

    // A file whose \bin data the end cuts short is the one damage written mended: it reads back
    // to the same document.
    void aBinCutShortIsSavedMended() {
        const QString name = folder.filePath(QStringLiteral("cut.rtf"));
        const QByteArray cut = "{\\rtf1\\ansi text\\par {\\pict\\pngblip\\bin40 \x89PNG";
        QVERIFY(writeBytes(name, cut));
        const auto before = readRtf(cut.toStdString());
        QVERIFY(before);
        QVERIFY(editor->Lines().LoadFromFile(name));
        QVERIFY(editor->Lines().SaveToFile(name));
        const QByteArray saved = fileBytes(name);
        QVERIFY(saved != cut);
        const auto after = readRtf(saved.toStdString());
        QVERIFY(after);
        QVERIFY2(*after == *before, saved.constData());
    }

    // A document read from RTF is never coloured as a source, even shown as plain text with a
    // language: the colouring's states would take the place of the blocks' marks of what they
    // were read from, and a save would write other paragraphs' bytes.
    void aRichDocumentShownAsPlainTextIsNotColouredAndSavesAsRead() {
        const QString file = QStringLiteral(QUILLON_TEST_DATA "/rtf/libreoffice-mixed-1.rtf");
        QVERIFY(editor->Lines().LoadFromFile(file));
        editor->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->widget()));
        editor->SetPlainText(true);
        editor->SetSourceLanguage(syntax::Language::Html);
        for (int page = 0; page < 40; ++page) {
            QTest::keyClick(editor->widget(), Qt::Key_PageDown);
        }
        QCoreApplication::processEvents();
        editor->SetPlainText(false);
        const QString copy = folder.filePath(QStringLiteral("copy.rtf"));
        QVERIFY(editor->Lines().SaveToFile(copy));
        QVERIFY2(fileBytes(copy) == fileBytes(file),
                 firstDifference(fileBytes(file), fileBytes(copy)).constData());
    }

    // Text typed or pasted where no text of the paragraph gives it a format (an empty last
    // paragraph, as word processors end a document) takes the format of the text before it,
    // never the editor's own font; and the font it names is in the font table.
    void textTypedOrPastedTakesTheFormatOfTheTextBeforeIt_data() {
        QTest::addColumn<bool>("paste");
        QTest::newRow("typed") << false;
        QTest::newRow("pasted") << true;
    }

    void textTypedOrPastedTakesTheFormatOfTheTextBeforeIt() {
        QFETCH(bool, paste);
        const QString name = folder.filePath(QStringLiteral("word.rtf"));
        const QByteArray rtf =
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f31506\\fswiss Calibri;}}\n"
            "\\pard\\plain\\f31506\\fs22 Last words.\\par }";
        QVERIFY(writeBytes(name, rtf));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTest::keyClick(editor->widget(), Qt::Key_End, Qt::ControlModifier);
        if (paste) {
            QGuiApplication::clipboard()->setText(QStringLiteral("Zq"));
            QTest::keyClick(editor->widget(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(editor->widget(), QStringLiteral("Zq"));
        }
        QVERIFY(editor->Lines().SaveToFile(name));
        // Only the text itself is added, in the state the bytes before it leave.
        QCOMPARE(fileBytes(name), QByteArray(rtf).insert(rtf.size() - 1, "Zq"));
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved);
        const Paragraph& last = saved->paragraphs.back();
        QCOMPARE(QString::fromStdString(last.text), QStringLiteral("Zq"));
        QCOMPARE(last.runs.front().format->fontFamily, std::string("Calibri"));
        QCOMPARE(last.runs.front().format->fontSizeHalfPoints, 22);
        QVERIFY(!last.runs.front().format->bold);
    }

    // A blank line is shown as high as its paragraph mark, and text typed into it takes the
    // mark's format; a blank line elsewhere keeps its height when it is written anew.
    void aBlankLineKeepsItsMarksFormat() {
        const QString name = folder.filePath(QStringLiteral("blank.rtf"));
        const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                               "\\pard\\fs24 Top\\par\\fs48\\par\\fs40\\par\\fs24 Bottom\\par }";
        QVERIFY(writeBytes(name, rtf));
        QVERIFY(editor->Lines().LoadFromFile(name));
        const QTextBlock blank = editor->document()->findBlockByNumber(1);
        QCOMPARE(blank.charFormat().fontPointSize(), 24.0);
        QTextCursor caret(blank);
        editor->setTextCursor(caret);
        QTest::keyClicks(editor->widget(), QStringLiteral("Zq"));
        QVERIFY(editor->Lines().SaveToFile(name));
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved);
        QCOMPARE(QString::fromStdString(saved->paragraphs[1].text), QStringLiteral("Zq"));
        QCOMPARE(saved->paragraphs[1].runs.front().format->fontSizeHalfPoints, 48);
        QCOMPARE(saved->paragraphs[2].mark->fontSizeHalfPoints, 40);
        QCOMPARE(QString::fromStdString(saved->paragraphs[3].text), QStringLiteral("Bottom"));
        QCOMPARE(saved->paragraphs[3].runs.front().format->fontSizeHalfPoints, 24);
    }

    // A paragraph typed after a last one that starts a new page gets its own paragraph words
    // before its text, where readers take the page break from: it stays on that page.
    void aParagraphTypedAfterAPageBreakHasItsWordsBeforeItsText() {
        const QString name = folder.filePath(QStringLiteral("pages.rtf"));
        const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}}\n"
                               "\\pard First.\\par\\pard\\pagebb Second.\\par }";
        QVERIFY(writeBytes(name, rtf));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTest::keyClick(editor->widget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor->widget(), QStringLiteral("Zq"));
        QVERIFY(editor->Lines().SaveToFile(name));
        const QByteArray saved = fileBytes(name);
        QVERIFY2(saved.startsWith(rtf.left(rtf.size() - 1)), saved.constData());
        const QByteArray added = saved.mid(rtf.size() - 1);
        QVERIFY2(added.startsWith("\\pard") && added.indexOf("Zq") > added.indexOf("\\pard"),
                 saved.constData());
        const auto read = readRtf(saved.toStdString());
        QVERIFY(read);
        QCOMPARE(QString::fromStdString(read->paragraphs.back().text), QStringLiteral("Zq"));
        QVERIFY(read->paragraphs.back().format.extra.view().find("pagebb") ==
                std::string_view::npos);
    }

    // In a new document, typed text is in the document's default format: no font of the
    // editor's (System, bold, 13 points) is written.
    void textTypedInANewDocumentNamesNoFontOfTheEditor() {
        editor->Clear();
        QTest::keyClicks(editor->widget(), QStringLiteral("Hello"));
        const QString name = folder.filePath(QStringLiteral("new.rtf"));
        QVERIFY(editor->Lines().SaveToFile(name));
        const QByteArray saved = fileBytes(name);
        QVERIFY2(!saved.contains(editor->Font().family().toUtf8()), saved.constData());
        QVERIFY2(!saved.contains("\\b") && !saved.contains("\\fs26"), saved.constData());
        const auto read = readRtf(saved.toStdString());
        QVERIFY(read);
        QCOMPARE(QString::fromStdString(plainText(*read)), QStringLiteral("Hello"));
    }

    // Deleting a picture drawn from a shape deletes the picture for readers that know no shapes
    // with it.
    void deletingAShapeDeletesItsFallbackPicture() {
        const QString name = folder.filePath(QStringLiteral("shape.rtf"));
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi a{\\*\\shppict{\\pict\\pngblip\\picwgoal300"
                                 "\\pichgoal150 " +
                                     pngOf(Qt::red).toHex() +
                                     "}}\r\n{\\nonshppict{\\pict\\wmetafile8\\picw300\\pich150 "
                                     "0100}}b\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextCursor caret(editor->document());
        caret.setPosition(2);
        editor->setTextCursor(caret);
        QTest::keyClick(editor->widget(), Qt::Key_Backspace);
        QVERIFY(editor->Lines().SaveToFile(name));
        const QByteArray saved = fileBytes(name);
        QVERIFY2(!saved.contains("\\pict") && !saved.contains("shppict"), saved.constData());
        const auto read = readRtf(saved.toStdString());
        QVERIFY(read);
        QCOMPARE(QString::fromStdString(plainText(*read)), QStringLiteral("ab\n"));
    }

    // Saved as plain text, a rich document is the text a reader sees: list labels, tables' cells
    // and rows, footnotes' numbers and fields' results; nothing of bookmarks, fields'
    // instructions and index entries, and no U+FFFC but one the document holds as a character.
    void aRichDocumentSavedAsPlainTextIsTheTextAReaderSees() {
        const QString name = folder.filePath(QStringLiteral("rich.rtf"));
        QVERIFY(writeBytes(
            name,
            "{\\rtf1\\ansi{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc23}}}"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
            "\\pard Title{\\*\\bkmkstart top}{\\*\\bkmkend top}{\\xe{\\v entry}}\\par"
            "\\pard\\ls1{\\listtext \\'95\\tab}first\\par"
            "\\pard\\ls1 second\\par"
            "\\pard\\trowd\\cellx1000\\cellx2000\\intbl protocol\\cell port\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\intbl http\\cell 80\\cell\\row"
            "\\pard See {\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt here}}"
            "{\\super\\chftn}{\\*\\footnote \\pard note} and \\u65532?.\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        editor->SetPlainText(true);
        const QString plain = folder.filePath(QStringLiteral("plain.txt"));
        QVERIFY(editor->Lines().SaveToFile(plain));
        QCOMPARE(QString::fromUtf8(fileBytes(plain)),
                 QStringLiteral("Title\r\n\u2022\tfirst\r\n\u2022\tsecond\r\nprotocol\tport\r\n"
                                "http\t80\r\nSee here1 and \uFFFC.\r\n"));
    }

private:
    QTemporaryDir folder;
    std::optional<TRichEdit> editor;
};

QTEST_MAIN(RichSaveTest)
#include "rich_save_test.moc"
