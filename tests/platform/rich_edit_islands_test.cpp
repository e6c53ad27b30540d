// Rich mode keeps every part of an RTF document the model holds as islands, formats and its
// header: open + save through the real editor, edits around islands, and islands drawn.

#include "core/rtf/RtfReader.h"
#include "platform/editor/TRichEdit.h"
#include "platform/richtext/IslandObjects.h"
#include "platform/richtext/RichFormats.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <optional>

using namespace quillon;

using quillon::test::fileBytes;
using quillon::test::writeBytes;

namespace {

QString corpusFolder() {
    // The folder comes from QUILLON_RTF_CORPUS, set at build time. The data functions skip their
    // tests when it names no folder of RTF files.
    return quillon::test::rtfCorpusFolder(QStringLiteral(QUILLON_RTF_CORPUS));
}

QStringList corpusFiles() {
    return quillon::test::rtfFilesIn(corpusFolder());
}

// The islands' RTF, but for the words the reader keeps a copy of where it forgets them (a \plain,
// a group's end): they stay where they stood, and text written between them parts the copy.
std::vector<std::string> islandRtfOf(const RichDocument& document) {
    std::vector<std::string> islands;
    for (const Paragraph& paragraph : document.paragraphs) {
        for (const Run& run : paragraph.runs) {
            // Islands are kept in document order. Hidden islands labelled "RTF" are left out
            // because text written between them can split the reader's copy, so they cannot be
            // compared one for one.
            if (run.island && !(run.island->hidden && run.island->label == "RTF")) {
                islands.push_back(run.island->rtf);
            }
        }
    }
    return islands;
}

QByteArray pngOf(const QImage& image) {
    // The image is encoded as PNG in memory; if saving fails, the array stays empty.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray redPictureRtf(int widthTwips, int heightTwips) {
    // The picture is pure red at 20 by 10 pixels, and its size in twips is given separately, so
    // tests can tell which of the two sizes the editor draws it at.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    return "{\\pict\\pngblip\\picwgoal" + QByteArray::number(widthTwips) + "\\pichgoal" +
           QByteArray::number(heightTwips) + " " + pngOf(image).toHex() + "}";
}

// Computes, bit by bit, the CRC-32 that PNG places after each chunk over its type and data.
std::uint32_t crc32Of(const QByteArray& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= std::uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is folded in only in that case.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

QByteArray bigEndian(std::uint32_t value) {
    // PNG stores lengths and sizes with the most significant byte first, so 13 becomes 00 00 00
    // 0D.
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes += char((value >> shift) & 0xff);
    }
    return bytes;
}

// The start of a PNG file that says it is 100,000 pixels square.
QByteArray hugePngHeader() {
    // The chunk's data is 13 bytes: two 4-byte sizes and the five bytes after them. Its CRC is
    // correct, so the header is well formed, yet no image data follows it.
    const QByteArray chunk =
        "IHDR" + bigEndian(100000) + bigEndian(100000) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + chunk + bigEndian(crc32Of(chunk));
}

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage& image, QColor color) {
    // An empty QRect grows by union with each pixel that matches exactly, so edge pixels blended
    // with the background are not counted. The box stays empty when no pixel matches.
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

int positionOfText(const QTextDocument& document, const QString& text) {
    // Gives where the first match of the text starts in the document.
    return document.find(text).selectionStart();
}

} // namespace

class RichEditIslandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Every slot starts in rich mode at a fixed size, so layout and pictures come out the same
        // on each run.
        editor.emplace();
        editor->SetPlainText(false);
        editor->widget()->resize(480, 320);
    }
    void cleanup() { editor.reset(); }

    void editsAroundIslandsKeepThem_data() {
        QTest::addColumn<QString>("file");
        const QStringList files = corpusFiles();
        // A QSKIP in a data function skips the whole test when no corpus files are found.
        if (files.isEmpty()) {
            QSKIP("QUILLON_RTF_CORPUS names no folder of RTF files");
        }
        for (const QString& file : files) {
            const auto document = readRtf(fileBytes(file).toStdString());
            // Only files that the reader accepts and that hold islands to compare become rows,
            // each named after its file.
            if (document && !islandRtfOf(*document).empty()) {
                QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
            }
        }
    }

    // A word typed at the start of the first paragraph with text, and the last word of the last
    // paragraph that has one deleted with Ctrl+Backspace.
    void editsAroundIslandsKeepThem() {
        QFETCH(QString, file);
        const auto original = readRtf(fileBytes(file).toStdString());
        QVERIFY(editor->Lines().LoadFromFile(file));
        // The widget is shown and exposed so that the key clicks reach a laid-out widget.
        editor->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->widget()));

        // Before the first letter of the first paragraph that has one: after its list label, and
        // not after a table, whose end ends its paragraph.
        QTextBlock first = editor->document()->begin();
        while (first.isValid() &&
               !first.text().contains(QRegularExpression(QStringLiteral("\\w")))) {
            first = first.next();
        }
        QTextCursor start(editor->document());
        // When no block has a word character, the caret stays at the start of the document.
        if (first.isValid()) {
            start.setPosition(first.position() +
                              int(first.text().indexOf(QRegularExpression(QStringLiteral("\\w")))));
        }
        editor->setTextCursor(start);
        // Typed into a paragraph that holds a table (there is no text before it), the word is
        // saved as a paragraph of its own.
        int tablesInParagraph = 0;
        // This counts the table islands in the caret's block. If there is one, the typed word is
        // expected to become a paragraph of its own, adding one paragraph and one break character
        // to the visible text.
        for (auto piece = start.block().begin(); !piece.atEnd(); ++piece) {
            const auto island = islandOf(piece.fragment().charFormat());
            tablesInParagraph += island && !island->table.empty() ? 1 : 0;
        }
        const int newParagraphs = tablesInParagraph > 0 ? 1 : 0;
        QTest::keyClicks(editor->widget(), QStringLiteral("Inserted "));

        // The last word, of letters alone, of the last paragraph that has one.
        QString deleted;
        for (QTextBlock block = editor->document()->lastBlock();
             block.isValid() && deleted.isEmpty(); block = block.previous()) {
            const QString text = block.text();
            // The loop walks back from the end of the block and accepts only an end that follows a
            // letter and is either the block's end or just before a space, so the word is whole.
            // Both loops stop once a word has been deleted.
            for (qsizetype end = text.size(); end > 0 && deleted.isEmpty(); --end) {
                if (!text[end - 1].isLetter() || (end < text.size() && text[end] != u' ')) {
                    continue;
                }
                QTextCursor caret(editor->document());
                caret.setPosition(block.position() + int(end));
                // Selecting one word back and then requiring letters alone keeps out numbers,
                // punctuation and island characters. The word typed above is passed over so the
                // two edits do not meet.
                caret.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
                const QString word = caret.selectedText();
                if (word != QStringLiteral("Inserted") &&
                    std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); })) {
                    deleted = word;
                    caret.clearSelection();
                    // The caret is put back at the word's end with nothing selected, so
                    // Ctrl+Backspace deletes that word alone. If no word qualifies, deleted stays
                    // empty and the checks below allow for that.
                    caret.setPosition(block.position() + int(end));
                    editor->setTextCursor(caret);
                    QTest::keyClick(editor->widget(), Qt::Key_Backspace, Qt::ControlModifier);
                }
            }
        }

        const QString copy = folder.filePath(QStringLiteral("edited.rtf"));
        QVERIFY(editor->Lines().SaveToFile(copy));
        const auto saved = readRtf(fileBytes(copy).toStdString());
        QVERIFY(saved);
        // The islands must come back in the same order and with the same RTF, untouched by the
        // edits around them.
        QVERIFY(islandRtfOf(*saved) == islandRtfOf(*original));
        // Each island the file holds as one stretch of bytes is those bytes in the copy too (the
        // reader gathers some, the words it does not know, from several places).
        const QByteArray readBytes = fileBytes(file);
        const QByteArray savedBytes = fileBytes(copy);
        for (const std::string& island : islandRtfOf(*original)) {
            const QByteArray bytes = QByteArray::fromStdString(island);
            // Islands whose RTF is not a single stretch of the read file are not checked here.
            QVERIFY2(!readBytes.contains(bytes) || savedBytes.contains(bytes), bytes.constData());
        }
        // The text a reader sees: the copy of words the reader keeps (above) shows nothing.
        const QString was = QString::fromStdString(visibleText(*original));
        const QString is = QString::fromStdString(visibleText(*saved));
        const QString inserted = QStringLiteral("Inserted ");
        // With 100 visible characters, "Inserted " (9 characters) typed, a 4-letter word deleted
        // and no table, the expected size is 100 + 9 - 4 + 0 = 105.
        QCOMPARE(is.size(), was.size() + inserted.size() - deleted.size() + newParagraphs);
        QCOMPARE(is.count(inserted), was.count(inserted) + 1);
        QCOMPARE(saved->paragraphs.size(), original->paragraphs.size() + newParagraphs);
        if (!deleted.isEmpty()) {
            // The deleted word's count falls by one, plus the number of times it occurs inside
            // "Inserted " itself, which the typing added.
            QCOMPARE(is.count(deleted), was.count(deleted) - 1 + inserted.count(deleted));
        }
        // Typed text in the editor's font may add that font to the font table.
        QCOMPARE(saved->header.prologue, original->header.prologue);
    }

    void deletingAnAnchorDeletesItsIsland_data() {
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        // Position 1 lies between 'a' and the picture and position 2 lies after the picture, so
        // both keys remove the picture's character.
        QTest::newRow("Backspace after it") << 2 << int(Qt::Key_Backspace);
        QTest::newRow("Delete before it") << 1 << int(Qt::Key_Delete);
    }

    void deletingAnAnchorDeletesItsIsland() {
        QFETCH(int, caret);
        QFETCH(int, key);
        const QString name = folder.filePath(QStringLiteral("picture.rtf"));
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi a" + redPictureRtf(600, 300) + "b\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextCursor cursor(editor->document());
        cursor.setPosition(caret);
        editor->setTextCursor(cursor);
        QTest::keyClick(editor->widget(), Qt::Key(key));
        QVERIFY(editor->Lines().SaveToFile(name));
        // The picture has to be gone from the bytes of the file itself, not only from what the
        // reader finds.
        QVERIFY(!fileBytes(name).contains("\\pict"));
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved && islandRtfOf(*saved).empty());
        QCOMPARE(QString::fromStdString(plainText(*saved)), QStringLiteral("ab\n"));
    }

    void textTypedNextToAnIslandIsText_data() {
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("expected");
        // U+FFFC marks the island in the reader's plain text. Caret 3 is after 'b', at the end of
        // the paragraph.
        QTest::newRow("right after it") << 2 << QStringLiteral("a\uFFFCxyb\n");
        QTest::newRow("right before it") << 1 << QStringLiteral("axy\uFFFCb\n");
        QTest::newRow("after it at the end of the paragraph")
            << 3 << QStringLiteral("a\uFFFCbxy\n");
    }

    void textTypedNextToAnIslandIsText() {
        QFETCH(int, caret);
        QFETCH(QString, expected);
        const QString name = folder.filePath(QStringLiteral("picture.rtf"));
        const QByteArray picture = redPictureRtf(600, 300);
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi a" + picture + "b\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextCursor cursor(editor->document());
        cursor.setPosition(caret);
        editor->setTextCursor(cursor);
        QTest::keyClicks(editor->widget(), QStringLiteral("xy"));
        QVERIFY(editor->Lines().SaveToFile(name));
        // Typing beside the picture must neither copy nor split its RTF, so it appears exactly
        // once.
        QCOMPARE(fileBytes(name).count(picture), 1);
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved);
        QCOMPARE(QString::fromStdString(plainText(*saved)), expected);
        QCOMPARE(islandRtfOf(*saved).size(), std::size_t(1));
    }

    // Typed or pasted next to an island, text takes the format of the text around the island,
    // never the island's own: before it in the paragraph, or after it at the paragraph's start.
    void textNextToAnIslandTakesTheFormatOfTheTextAroundIt_data() {
        QTest::addColumn<QByteArray>("paragraph");
        QTest::addColumn<QString>("textAfter"); // the caret goes just before this text
        QTest::addColumn<bool>("paste");
        // Bookmarks and a footnote mark, which is superscript, sit next to text in font f1, bold,
        // at 40 half points (20 points), so a format taken from the wrong place would show.
        const QByteArray bookmarks = "{\\*\\bkmkstart x}{\\*\\bkmkend x}";
        const QByteArray footnote = "{\\super\\chftn}{\\*\\footnote \\pard note}";
        QTest::newRow("typed after bookmarks")
            << "\\f1\\fs40\\b Title" + bookmarks + " text" << QStringLiteral(" text") << false;
        QTest::newRow("pasted after bookmarks")
            << "\\f1\\fs40\\b Title" + bookmarks + " text" << QStringLiteral(" text") << true;
        QTest::newRow("typed after a footnote")
            << "\\f1\\fs40\\b Title" + footnote + " text" << QStringLiteral(" text") << false;
        // Here the islands come first in the paragraph, so the caret lands right after them, and
        // the format must come from the text that follows.
        QTest::newRow("typed after islands that start the paragraph")
            << bookmarks + "\\f1\\fs40\\b Title" << QStringLiteral("Title") << false;
    }

    void textNextToAnIslandTakesTheFormatOfTheTextAroundIt() {
        QFETCH(QByteArray, paragraph);
        QFETCH(QString, textAfter);
        QFETCH(bool, paste);
        const QString name = folder.filePath(QStringLiteral("formats.rtf"));
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}{\\f1 Sans;}}\\pard " +
                                     paragraph + "\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextCursor cursor(editor->document());
        // The caret is placed just before textAfter: after the islands in the first three rows,
        // and after the leading islands in the last.
        cursor.setPosition(positionOfText(*editor->document(), textAfter));
        editor->setTextCursor(cursor);
        typeOrPaste(QStringLiteral("New"), paste);
        QVERIFY(editor->Lines().SaveToFile(name));
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved);
        const Paragraph& written = saved->paragraphs.front();
        bool found = false;
        for (const Run& run : written.runs) {
            // Every run that holds the new word is checked, so if the word is split across runs,
            // each part must be Sans, 40 half points and bold.
            if (written.textOf(run).find("New") == std::string_view::npos) {
                continue;
            }
            found = true;
            QCOMPARE(run.format->fontFamily, std::string("Sans"));
            QCOMPARE(run.format->fontSizeHalfPoints, 40);
            QVERIFY(run.format->bold);
        }
        QVERIFY(found);
    }

    // Backspace after a table, or Delete before it, joins text to it on screen; the file still
    // has the text in paragraphs of its own, where every reader finds it.
    void textJoinedToATableStaysOutsideIt_data() {
        QTest::addColumn<QString>("word"); // the caret goes to its start, or its end with Delete
        QTest::addColumn<int>("key");
        QTest::newRow("Backspace after it") << QStringLiteral("After") << int(Qt::Key_Backspace);
        QTest::newRow("Delete before it") << QStringLiteral("Before") << int(Qt::Key_Delete);
    }

    void textJoinedToATableStaysOutsideIt() {
        QFETCH(QString, word);
        QFETCH(int, key);
        const QString name = folder.filePath(QStringLiteral("table.rtf"));
        // Before, a one-row table of two cells, then After, so Backspace at the start of After or
        // Delete at the end of Before joins a paragraph to the table's block.
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi\\pard Before\\par\\trowd\\cellx2000\\cellx4000"
                                 "\\pard\\intbl A\\cell B\\cell\\row\\pard After\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        const int blocks = editor->document()->blockCount();
        QTextCursor cursor(editor->document());
        cursor.setPosition(positionOfText(*editor->document(), word));
        // For Delete the caret goes to the end of the Before block.
        if (key == Qt::Key_Delete) {
            cursor.movePosition(QTextCursor::EndOfBlock);
        }
        editor->setTextCursor(cursor);
        QTest::keyClick(editor->widget(), Qt::Key(key));
        // On screen the two blocks merge into one.
        QCOMPARE(editor->document()->blockCount(), blocks - 1);
        QVERIFY(editor->Lines().SaveToFile(name));
        // Other readers need the paragraph's properties reset after the table's last row, or
        // they take the text into the table.
        const QByteArray bytes = fileBytes(name);
        const qsizetype after = bytes.indexOf("After");
        // Both searches look back from After, so they compare the last \pard before it with the
        // last \row before it.
        QVERIFY(bytes.lastIndexOf("\\pard", after) > bytes.lastIndexOf("\\row", after));
        const auto saved = readRtf(bytes.toStdString());
        QVERIFY(saved);
        QStringList texts;
        for (const Paragraph& paragraph : saved->paragraphs) {
            texts << QString::fromStdString(paragraph.text);
        }
        // The table is saved as one island, which reads as U+FFFC, in a paragraph of its own
        // between Before and After.
        QCOMPARE(texts.mid(0, 3), (QStringList{QStringLiteral("Before"), QStringLiteral("\uFFFC"),
                                               QStringLiteral("After")}));
    }

    // At the start of a list item, typed or pasted text goes after the item's label.
    void textAtTheStartOfAListItemGoesAfterItsLabel_data() {
        QTest::addColumn<bool>("paste");
        QTest::newRow("typed") << false;
        QTest::newRow("pasted") << true;
    }

    void textAtTheStartOfAListItemGoesAfterItsLabel() {
        QFETCH(bool, paste);
        const QString name = folder.filePath(QStringLiteral("list.rtf"));
        // Each item is in list ls1 with a \listtext label group, which the reader holds as an
        // island at the start of the item.
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi\\pard\\ls1{\\listtext \\'95\\tab}apple\\par"
                                 "\\pard\\ls1{\\listtext \\'95\\tab}pear\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextCursor cursor(editor->document());
        cursor.setPosition(positionOfText(*editor->document(), QStringLiteral("pear")));
        // StartOfBlock puts the caret before the label island, yet the text must still land after
        // it.
        cursor.movePosition(QTextCursor::StartOfBlock);
        editor->setTextCursor(cursor);
        typeOrPaste(QStringLiteral("red "), paste);
        QVERIFY(editor->Lines().SaveToFile(name));
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved);
        const Paragraph& item = saved->paragraphs.at(1);
        QCOMPARE(QString::fromStdString(item.text), QStringLiteral("\uFFFCred pear"));
        QVERIFY(item.runs.front().island);
        // The label is still first, as an island whose shown text is a bullet and a tab.
        QCOMPARE(item.runs.front().island->text, std::string("\u2022\t"));
    }

    // Pasted at the end of a link, as typed there, text is outside the link.
    void textPastedAtTheEndOfALinkIsOutsideIt() {
        const QString name = folder.filePath(QStringLiteral("link.rtf"));
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi see {\\field{\\*\\fldinst HYPERLINK "
                                 "\"https://example.org/\"}{\\fldrslt here}}. Done\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextCursor cursor(editor->document());
        // The caret sits at the end of the link, just before ". Done".
        cursor.setPosition(positionOfText(*editor->document(), QStringLiteral(". Done")));
        editor->setTextCursor(cursor);
        typeOrPaste(QStringLiteral("!"), true);
        QVERIFY(editor->Lines().SaveToFile(name));
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved);
        QString linked;
        const Paragraph& paragraph = saved->paragraphs.front();
        for (const Run& run : paragraph.runs) {
            if (!run.format->linkTarget.empty()) {
                linked += QString::fromStdString(std::string(paragraph.textOf(run)));
            }
        }
        // Only "here" stays linked; the pasted "!" follows it as plain text.
        QCOMPARE(linked, QStringLiteral("here"));
        QCOMPARE(QString::fromStdString(paragraph.text), QStringLiteral("see here!. Done"));
    }

    // The link's text is shown underlined; typed at its end, text is outside the link.
    void textTypedAtTheEndOfALinkIsOutsideIt() {
        const QString name = folder.filePath(QStringLiteral("link.rtf"));
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi see {\\field{\\*\\fldinst HYPERLINK "
                                 "\"https://example.org/\"}{\\fldrslt here}}\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        const int link = positionOfText(*editor->document(), QStringLiteral("here"));
        QTextCursor cursor(editor->document());
        // link + 1 looks at the format of 'h', the character before the cursor, which is
        // underlined on screen. link + 2 puts the caret between "he" and "re", inside the link.
        cursor.setPosition(link + 1);
        QVERIFY(cursor.charFormat().fontUnderline());
        cursor.setPosition(link + 2);
        editor->setTextCursor(cursor);
        QTest::keyClicks(editor->widget(), QStringLiteral("!"));
        // The second text goes at the end of the paragraph, after the link.
        editor->moveCursor(QTextCursor::EndOfBlock);
        QTest::keyClicks(editor->widget(), QStringLiteral(" now"));
        QVERIFY(editor->Lines().SaveToFile(name));
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved);
        QString linked;
        QString unlinked;
        const Paragraph& paragraph = saved->paragraphs.front();
        for (const Run& run : paragraph.runs) {
            (run.format->linkTarget.empty() ? unlinked : linked) +=
                QString::fromStdString(std::string(paragraph.textOf(run)));
            // The underline exists only on screen: no saved run is underlined, and each run has a
            // field exactly when it has a link target.
            QVERIFY(!run.format->underline);
            QCOMPARE(run.format->field.empty(), run.format->linkTarget.empty());
        }
        QCOMPARE(linked, QStringLiteral("he!re"));
        // Two spaces: the one after "see" and the one typed before "now", with the linked "he!re"
        // between them.
        QCOMPARE(unlinked, QStringLiteral("see  now"));
    }

    // The clipboard holds what is shown in an island's place, never U+FFFC.
    void aCopyHoldsWhatIsShownInAnIslandsPlace_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("a picture")
            << "a" + redPictureRtf(600, 300) + "b\\par" << QStringLiteral("ab\r\n");
        QTest::newRow("a table")
            << QByteArray("a\\par\\trowd\\cellx1500\\cellx3000 one\\cell two\\cell\\row\n"
                          "\\trowd\\cellx1500 three\\cell\\row b\\par")
            << QStringLiteral("a\r\none\ttwo\r\nthree\r\nb\r\n");
    }

    void aCopyHoldsWhatIsShownInAnIslandsPlace() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        const QString name = folder.filePath(QStringLiteral("islands.rtf"));
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi " + rtf + "}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        editor->SelectAll();
        editor->CopyToClipboard();
        // The clipboard's text uses LF, so the expected CR LF breaks are turned into LF before the
        // comparison.
        QCOMPARE(QApplication::clipboard()->text(),
                 QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    // Cut and pasted, or copied and pasted, within the editor, text keeps its formats and
    // islands: moving a paragraph with a picture moves the picture.
    void aPasteOfWhatWasCutOrCopiedHereKeepsItsIslandsAndFormats_data() {
        QTest::addColumn<bool>("cut");
        QTest::newRow("cut") << true;
        QTest::newRow("copied") << false;
    }

    void aPasteOfWhatWasCutOrCopiedHereKeepsItsIslandsAndFormats() {
        QFETCH(bool, cut);
        const QString name = folder.filePath(QStringLiteral("move.rtf"));
        const QByteArray picture = redPictureRtf(600, 300);
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi first\\par {\\b bold}" + picture +
                                     "end\\par last\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextCursor selection(editor->document());
        selection.setPosition(positionOfText(*editor->document(), QStringLiteral("bold")));
        // The selection runs from "bold" to the end of its block, so it covers the picture and
        // "end".
        selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        editor->setTextCursor(selection);
        // The cut or copy goes through the keyboard, as a person would do it.
        QTest::keyClick(editor->widget(), cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
        // The picture adds nothing to the clipboard's plain text.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("boldend"));
        QTextCursor end(editor->document());
        end.setPosition(positionOfText(*editor->document(), QStringLiteral("last")));
        end.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(end);
        QTest::keyClick(editor->widget(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(editor->Lines().SaveToFile(name));

        // A cut leaves one copy of the picture's bytes in the file, and a copy leaves two.
        QCOMPARE(fileBytes(name).count(picture), cut ? 1 : 2);
        const auto saved = readRtf(fileBytes(name).toStdString());
        QVERIFY(saved);
        // Paragraph 2 is "last" with the pasted text after it, after both a cut and a copy,
        // because the cut leaves an empty paragraph in place of the moved one.
        const Paragraph& pasted = saved->paragraphs.at(2);
        QCOMPARE(QString::fromStdString(pasted.text), QStringLiteral("lastbold\uFFFCend"));
        bool boldKept = false;
        for (const Run& run : pasted.runs) {
            // Bold is checked on a run of exactly "bold", so the format must come with the paste
            // and not from "last" before it.
            boldKept = boldKept || (pasted.textOf(run) == "bold" && run.format->bold);
        }
        QVERIFY(boldKept);
    }

    void aNewDocumentHasNothingOfTheOldOne_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("a style sheet")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 "
                          "Normal;}}\\f0 text\\par}")
            << QByteArray("\\stylesheet");
        QTest::newRow("a picture alone")
            << "{\\rtf1\\ansi " + redPictureRtf(600, 300) + "}" << QByteArray("\\pict");
    }

    void aNewDocumentHasNothingOfTheOldOne() {
        QFETCH(QByteArray, rtf);
        QFETCH(QByteArray, kept);
        const QString name = folder.filePath(QStringLiteral("old.rtf"));
        QVERIFY(writeBytes(name, rtf));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QVERIFY(editor->Lines().SaveToFile(name));
        // The style sheet or picture must first survive an unchanged save, so its later absence
        // comes from Clear.
        QVERIFY(fileBytes(name).contains(kept));
        editor->Clear();
        QTest::keyClicks(editor->widget(), QStringLiteral("new"));
        QVERIFY(editor->Lines().SaveToFile(name));
        // On failure the whole saved file is printed.
        QVERIFY2(!fileBytes(name).contains(kept), fileBytes(name).constData());
        QVERIFY(fileBytes(name).contains("new"));
    }

    void aPngPictureIsDrawnAtItsSize() {
        const QString name = folder.filePath(QStringLiteral("picture.rtf"));
        // 600 x 300 twips are 40 x 20 pixels at 96 dots per inch.
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi a" + redPictureRtf(600, 300) + "b\\par}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        editor->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->widget()));
        const QImage shown = editor->viewport()->grab().toImage();
        // The grabbed picture is written to the build folder for a person to look at.
        shown.save(QStringLiteral(QUILLON_BINARY_DIR "/rich-picture-fixture.png"));
        // The exact red pixels must form a 40 by 20 box, the size in twips, not the 20 by 10
        // pixels of the image.
        QCOMPARE(boxOf(shown, QColor(255, 0, 0)).size(), QSize(40, 20));
    }

    void islandsAreShownAtTheirSize_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("a WMF picture as a box")
            << QByteArray("{\\pict\\wmetafile8\\picwgoal1440\\pichgoal720 0100}") << QSizeF(96, 48);
        QTest::newRow("a hostile PNG picture, scaled down")
            << "{\\pict\\pngblip\\picwgoal1500000\\pichgoal1500000 " + hugePngHeader().toHex() + "}"
            << QSizeF(2000, 2000);
        const QByteArray png = pngOf(QImage(20, 10, QImage::Format_RGB32));
        QTest::newRow("a PNG picture in a group of its own, without a size, at its own size")
            << "{\\pict\\pngblip {\\bin" + QByteArray::number(png.size()) + " " + png + "}}"
            << QSizeF(20, 10);
        QTest::newRow("a table as wide as its cells")
            << QByteArray("\\trowd\\cellx1500\\cellx4500 one\\cell two\\cell\\row")
            << QSizeF(300, -1);
        QTest::newRow("a bookmark as nothing")
            << QByteArray("{\\*\\bkmkstart mark}") << QSizeF(0, 0);
    }

    // The hostile picture is also drawn, as a box: it is never decoded.
    void islandsAreShownAtTheirSize() {
        QFETCH(QByteArray, rtf);
        QFETCH(QSizeF, size);
        const QString name = folder.filePath(QStringLiteral("island.rtf"));
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi a" + rtf + "\\par}"));
        const auto document = readRtf(fileBytes(name).toStdString());
        QVERIFY(document);
        std::shared_ptr<const Island> island;
        for (const Paragraph& paragraph : document->paragraphs) {
            for (const Run& run : paragraph.runs) {
                // Keeps the last island found in the document.
                island = run.island ? run.island : island;
            }
        }
        QVERIFY(island);
        // The size is computed from the island and the editor's font, without drawing anything.
        const QSizeF shown = islandSize(*island, editor->Font());
        QCOMPARE(shown.width(), size.width());
        if (size.height() >= 0) {
            QCOMPARE(shown.height(), size.height());
        } else {
            QVERIFY(shown.height() > 0);
        }

        QVERIFY(editor->Lines().LoadFromFile(name));
        editor->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->widget()));
        // Loading and showing the same file must also give a picture, hostile PNG included.
        QVERIFY(!editor->viewport()->grab().isNull());
    }

    // A paragraph of nothing but an island that shows text (an entry of a table of contents)
    // is as high as a paragraph of text, so that such lines do not run into each other.
    void aLineOfShownTextAloneIsAsHighAsALineOfText() {
        const QString name = folder.filePath(QStringLiteral("contents.rtf"));
        QVERIFY(writeBytes(name, "{\\rtf1\\ansi text\\par {\\field{\\*\\fldinst TOC}{\\fldrslt "
                                 "{\\field{\\*\\fldinst HYPERLINK \"#a\"}{\\fldrslt Entry}}}}\\par "
                                 "text}"));
        QVERIFY(editor->Lines().LoadFromFile(name));
        QTextDocument* document = editor->document();
        QCOMPARE(document->blockCount(), 3);
        // The middle block holds only the table of contents, as a single island character.
        QCOMPARE(document->findBlockByNumber(1).text(), QString(QChar::ObjectReplacementCharacter));
        const auto heightOf = [document](int block) {
            return document->documentLayout()
                ->blockBoundingRect(document->findBlockByNumber(block))
                .height();
        };
        // The island's line must be exactly as high as the line of text above it.
        QCOMPARE(heightOf(1), heightOf(0));
    }

    // Offscreen pictures of corpus files with pictures, tables, links, superscript and
    // subscript, written into the build folder to be looked at.
    void corpusPicturesAndTablesAreShown_data() {
        QTest::addColumn<QString>("file");
        if (corpusFolder().isEmpty()) {
            QSKIP("QUILLON_RTF_CORPUS names no folder of RTF files");
        }
        for (const char* file :
             {"rtfjs__simplepngbin.rtf", "tika__testRTFTableCellSeparation.rtf",
              "striprtf-py__pages_table.rtf", "tika__testRTFRegularImages.rtf",
              "rtfjs__superscript-subscript.rtf", "tika__testRTFHyperlink.rtf", "tika__testRTF.rtf",
              "rtfjs__homeaudiometer.rtf", "rtfpipe__Issue23.rtf", "striprtf-r__amenimo.rtf"}) {
            // Each row is named after its file, which is looked up in the corpus folder.
            QTest::newRow(file) << QDir(corpusFolder()).filePath(QString::fromLatin1(file));
        }
    }

    void corpusPicturesAndTablesAreShown() {
        QFETCH(QString, file);
        // The widget is made larger than init's 480 by 320 so that more of each file fits on
        // screen.
        editor->widget()->resize(800, 600);
        QVERIFY(editor->Lines().LoadFromFile(file));
        editor->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->widget()));
        const QImage shown = editor->viewport()->grab().toImage();
        const QString picture = QStringLiteral(QUILLON_BINARY_DIR "/rich-") +
                                QFileInfo(file).completeBaseName() + QStringLiteral(".png");
        // The save must succeed, so a build folder that cannot be written fails the test.
        QVERIFY(shown.save(picture));
    }

private:
    // Puts text in at the caret as a person would: typed, or pasted from the clipboard.
    void typeOrPaste(const QString& text, bool paste) {
        if (paste) {
            // Text is pasted with Ctrl+V, so it goes through the editor's own paste handling and
            // not through a direct insert.
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(editor->widget(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(editor->widget(), text);
        }
    }

    // One folder serves every slot, and each file name is written afresh by the slot that uses it.
    QTemporaryDir folder;
    // Held in an optional so that init and cleanup can build and destroy an editor for each slot.
    std::optional<TRichEdit> editor;
};

// Runs every private slot in order, with init and cleanup around each one.
QTEST_MAIN(RichEditIslandsTest)
#include "rich_edit_islands_test.moc"
