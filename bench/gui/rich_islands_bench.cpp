// Rich mode with a document as word processors write it, in a release build: about 10 MB of
// paragraphs whose runs carry control words the model does not hold, with a bookmark, a link, a
// picture every 20 paragraphs and a table every 50. Times opening it in the editor until shown,
// saving it unchanged, and a typed key at the start and at the end.
#include "bench/gui/EditorMeasures.h"
#include "core/rtf/RtfReader.h"
#include "platform/editor/TRichEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using quillon::bench::keysPerPlace;
using quillon::bench::medianKeyMilliseconds;
using quillon::bench::peakMegabytes;

// documentRtf keeps adding paragraphs while the text is below this size, so the result passes it
// by at most one paragraph and its table row.
constexpr qsizetype documentBytes = 10 * 1000 * 1000;

// A small image of one colour, saved as PNG into memory and written as hex digits in a \pict
// group. The goal size of 480 by 360 twips is 15 twips for each of the 32 by 24 pixels.
QByteArray pictureRtf() {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picwgoal480\\pichgoal360 " + png.toHex() + "}";
}

// The picture is built once and the same bytes are pasted wherever one is due.
QByteArray documentRtf() {
    const QByteArray picture = pictureRtf();
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman "
        "Times New Roman;}}{\\colortbl;\\red0\\green0\\blue255;}"
        "{\\stylesheet{\\s0 Normal;}}\n";
    // The indent cycles through 0, 360 and 720 twips with i % 3, and the rsid number through 1000
    // to 1299. For i = 0 both a picture and a table row are added, since 0 is a multiple of 20 and
    // of 50.
    for (int i = 0; rtf.size() < documentBytes; ++i) {
        const QByteArray rsid = QByteArray::number(1000 + i % 300);
        rtf += "\\pard\\plain\\s0\\sb120\\sa60\\li" + QByteArray::number(i % 3 * 360) +
               "\\f0\\fs22\\lang1033\\insrsid" + rsid + " Formatted words in a run of their own ";
        // Each paragraph gets its own bookmark name and its own link target, built from i, so no
        // two are alike.
        rtf += "{\\*\\bkmkstart mark" + QByteArray::number(i) + "}";
        rtf += "{\\b\\f1\\insrsid" + rsid + " bold words of another font }";
        rtf += "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/" + QByteArray::number(i) +
               "\"}{\\fldrslt {\\ul\\cf1 a link}}}";
        rtf += "{\\i\\super\\charrsid" + rsid + " and some more}";
        if (i % 20 == 0) {
            rtf += picture;
        }
        rtf += "\\par\n";
        if (i % 50 == 0) {
            // One table row of three cells with right edges at 2000, 4000 and 6000 twips, placed
            // after the paragraph mark.
            rtf += "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl one\\cell two\\cell "
                   "three\\cell\\row\n";
        }
    }
    // Closes the group that \rtf1 opened.
    rtf += "}";
    return rtf;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("islands.rtf"));
    const QByteArray rtf = documentRtf();
    {
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(rtf);
    }
    const double megabytes = double(rtf.size()) / 1e6;
    // Read before the editor exists, so the open line can set what loading added against this.
    const double peakBefore = peakMegabytes();

    quillon::TRichEdit editor;
    // A shown editor of fixed size, so the repaint below lays out and paints a real visible page.
    editor.widget()->resize(800, 600);
    editor.widget()->show();
    // Rich mode, so the file is read as RTF and not as plain text.
    editor.SetPlainText(false);
    QElapsedTimer timer;
    timer.start();
    (void)editor.Lines().LoadFromFile(name);
    // The repaint and the event pass are inside the timing, so the figure runs until the text is
    // on screen.
    editor.viewport()->repaint();
    QApplication::processEvents();
    std::printf("open  %.1f MB with islands: %8.1f ms, peak memory %.0f MB (%.0f MB before)\n",
                megabytes, double(timer.nsecsElapsed()) / 1e6, peakMegabytes(), peakBefore);

    timer.start();
    (void)editor.Lines().SaveToFile(folder.filePath(QStringLiteral("saved.rtf")));
    std::printf("save unchanged:             %8.1f ms\n", double(timer.nsecsElapsed()) / 1e6);

    // The key timing types at the caret, so moving the cursor first chooses the place measured.
    editor.moveCursor(QTextCursor::Start);
    std::printf("key at start:               %8.3f ms (median of %d)\n",
                medianKeyMilliseconds(editor), keysPerPlace);
    editor.moveCursor(QTextCursor::End);
    std::printf("key at end:                 %8.3f ms (median of %d)\n",
                medianKeyMilliseconds(editor), keysPerPlace);
    return 0;
}
