#include "core/syntax/Colouring.h"
#include "core/syntax/TokenColours.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/SourceColouring.h"
#include "platform/editor/TRichEdit.h"
#include "platform/richtext/ParagraphLayout.h"
#include "support/DrawnColours.h"
#include "support/ShownEditor.h"

#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>

using quillon::TRichEdit;
using quillon::test::drawnColourOf;
using quillon::syntax::Language;
using quillon::syntax::Token;

Q_DECLARE_METATYPE(Language)

namespace {

QColor tokenColour(Token token) {
    const quillon::syntax::Colour colour = quillon::syntax::colourOf(token);
    return {colour.red, colour.green, colour.blue};
}

// Lays out and paints what the editor shows.
void paint(TRichEdit& editor) {
    editor.viewport()->repaint();
    QCoreApplication::processEvents();
}

bool coloured(QTextDocument& document, const QTextBlock& block) {
    return quillon::SourceColouring::of(document)->coloursOf(block) != nullptr;
}

// The colour the editor draws the character at `position` in, as its block was coloured when
// last laid out or shown, or an invalid colour when it is drawn in the text's own.
QColor colourAt(QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    const auto offset = std::uint32_t(position - block.position());
    if (const auto* spans = quillon::SourceColouring::of(document)->coloursOf(block)) {
        for (const quillon::syntax::Span& span : *spans) {
            if (offset >= span.start && offset < span.start + span.length) {
                return tokenColour(span.token);
            }
        }
    }
    return {};
}

// The colour of the first character of the `occurrence`th `text` in the editor, counted from 1.
QColor colourOfText(const TRichEdit& editor, const QString& text, int occurrence = 1) {
    QTextDocument& document = *const_cast<TRichEdit&>(editor).document();
    // Its positions are the document's: each block's end is one character, a "\n".
    const QString whole = document.toPlainText();
    qsizetype at = -1;
    for (int i = 0; i < occurrence; ++i) {
        at = whole.indexOf(text, at + 1);
    }
    if (at < 0) {
        return QColor(Qt::magenta); // no such text: fails every comparison below
    }
    return colourAt(document, int(at));
}

// The view as it is painted now.
QImage shownImage(TRichEdit& editor) {
    editor.viewport()->repaint();
    QCoreApplication::processEvents();
    return editor.viewport()->grab().toImage();
}

// The view's rectangle of the characters from `from` to `to` on one line.
QRect textArea(TRichEdit& editor, int from, int to) {
    QTextCursor start(editor.document());
    start.setPosition(from);
    QTextCursor end(editor.document());
    end.setPosition(to);
    return QRect(editor.cursorRect(start).topLeft(), editor.cursorRect(end).bottomLeft());
}

// Whether anything darker than the background is drawn in `area`.
bool inked(const QImage& shown, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(shown.pixel(x, y)) < 128) {
                return true;
            }
        }
    }
    return false;
}

struct Expected {
    QString text;
    int occurrence;
    std::optional<Token> token; // nullopt: the text's own colour
};

void expectColours(const TRichEdit& editor, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        const QColor colour = colourOfText(editor, e.text, e.occurrence);
        QVERIFY2(
            colour == (e.token ? tokenColour(*e.token) : QColor()),
            qPrintable(
                QStringLiteral("%1 (%2): %3").arg(e.text).arg(e.occurrence).arg(colour.name())));
    }
}

// Fills the editor as a big file's load does, several lines to a block.
void fillGrouped(TRichEdit& editor, const QString& text) {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new quillon::ParagraphLayout(document.get()));
    editor.fillNewDocument(std::move(document), [&](QTextDocument& shown) {
        quillon::EditorTextFill fill(shown, quillon::EditorTextFill::Lines::Grouped);
        fill.append(text);
    });
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Expected>)

class SourceColouringTest : public QObject {
    Q_OBJECT

private slots:
    void init() { editor_.make(); }
    void cleanup() { editor_.drop(); }

    void eachLanguageColoursItsTokens_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<Expected>>("expected");
        QTest::newRow("assembler")
            << Language::Assembler
            << QStringLiteral("start:  mov ax, 0FFh ; set\r\n        db 'Hi', 13\r\nsection .text")
            << std::vector<Expected>{
                   {"start", 1, std::nullopt},   {"mov", 1, Token::Keyword},
                   {"ax", 1, Token::Register},   {"0FFh", 1, Token::Number},
                   {"; set", 1, Token::Comment}, {"db", 1, Token::Directive},
                   {"'Hi'", 1, Token::String},   {"section", 1, Token::Directive}};
        QTest::newRow("pascal")
            << Language::Pascal
            << QStringLiteral("program P; { note\r\nstill } begin x := $FF; s := 'a' end.")
            << std::vector<Expected>{{"program", 1, Token::Keyword}, {"P", 1, std::nullopt},
                                     {"still", 1, Token::Comment},   {"begin", 1, Token::Keyword},
                                     {"$FF", 1, Token::Number},      {"'a'", 1, Token::String}};
        QTest::newRow("basic") << Language::Basic
                               << QStringLiteral("10 PRINT \"Hi\": REM done\r\n20 GOTO 10")
                               << std::vector<Expected>{{"10", 1, Token::Number},
                                                        {"PRINT", 1, Token::Keyword},
                                                        {"\"Hi\"", 1, Token::String},
                                                        {"REM", 1, Token::Comment},
                                                        {"GOTO", 1, Token::Keyword}};
        QTest::newRow("c") << Language::C
                           << QStringLiteral("#include <stdio.h>\r\n/* a\r\nb */ int main(void) "
                                             "{ return puts(\"x\"); } // end")
                           << std::vector<Expected>{{"#include", 1, Token::Directive},
                                                    {"<stdio.h>", 1, Token::String},
                                                    {"b */", 1, Token::Comment},
                                                    {"int", 1, Token::Keyword},
                                                    {"main", 1, std::nullopt},
                                                    {"\"x\"", 1, Token::String},
                                                    {"// end", 1, Token::Comment}};
        QTest::newRow("html") << Language::Html
                              << QStringLiteral("<!DOCTYPE html>\r\n<a\r\n href=\"x\">Go</a><!-- "
                                                "a\r\nb -->")
                              << std::vector<Expected>{{"<!DOCTYPE", 1, Token::Directive},
                                                       {"<a", 1, Token::Tag},
                                                       {"href", 1, Token::Attribute},
                                                       {"\"x\"", 1, Token::String},
                                                       {"Go", 1, std::nullopt},
                                                       {"b -->", 1, Token::Comment}};
    }
    void eachLanguageColoursItsTokens() {
        QFETCH(Language, language);
        QFETCH(QString, text);
        QFETCH(std::vector<Expected>, expected);
        editor_->SetText(text);
        editor_->SetSourceLanguage(language);
        paint(*editor_);
        expectColours(*editor_, expected);
    }

    // Grouped lines are separate lines to the colouring, and the pieces of a long line one.
    void groupedLinesEndAtTheirSeparatorAndPiecesGoOn() {
        const QString longComment = QStringLiteral("word ").repeated(2000);
        fillGrouped(*editor_,
                    QStringLiteral("mov ax, 1 ; note\nmov bx, 2\n/* open\nint b */ int c;\n") +
                        QStringLiteral("x = 1; /* ") + longComment +
                        QStringLiteral("*/ int y; \"s ") + longComment +
                        QStringLiteral("\"\nint z;\n"));
        QVERIFY(quillon::linesAreGrouped(*editor_->document()));
        editor_->SetSourceLanguage(Language::C);
        // The text's blocks are shown in turn, as scrolling does.
        for (QTextBlock block = editor_->document()->begin(); block.isValid();
             block = block.next()) {
            editor_->document()->documentLayout()->blockBoundingRect(block);
        }
        QVERIFY(editor_->document()->blockCount() > 4); // the long line is in pieces
        expectColours(*editor_, {{"int b", 1, Token::Comment},
                                 {"int c", 1, Token::Keyword},
                                 {"word", 1000, Token::Comment},
                                 {"*/ int y", 1, Token::Comment},
                                 {"int y", 1, Token::Keyword},
                                 {"word", 3000, Token::String},
                                 {"int z", 1, Token::Keyword}});
        editor_->SetSourceLanguage(Language::Assembler);
        paint(*editor_);
        expectColours(*editor_, {{"; note", 1, Token::Comment}, {"mov bx", 1, Token::Keyword}});
    }

    // A big text costs nothing until it is shown: the blocks far from the view have no colours
    // until they come into it. Far from the last state found, they are coloured at once on a
    // guess, and again once the states of the lines before them are found, while idle.
    void onlyTheBlocksShownAreColoured() {
        QString text = QStringLiteral("<!-- a comment over all the text\r\n");
        for (int i = 0; i < 3000; ++i) {
            text += QStringLiteral("<p>line %1</p>\r\n").arg(i);
        }
        editor_->SetText(text + QStringLiteral("--> <b>bold</b>"));
        editor_->SetSourceLanguage(Language::Html);
        paint(*editor_);
        QTextDocument& document = *editor_->document();
        QCOMPARE(colourOfText(*editor_, "<p>line 1<"), tokenColour(Token::Comment));
        QVERIFY(!coloured(document, document.findBlockByNumber(2000)));
        QCOMPARE(document.findBlockByNumber(2000).userState(), -1);

        editor_->moveCursor(QTextCursor::End);
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "<p>line 2999<"), tokenColour(Token::Tag));
        QTRY_COMPARE(colourOfText(*editor_, "<p>line 2999<"), tokenColour(Token::Comment));
        QCOMPARE(colourOfText(*editor_, "<b>"), tokenColour(Token::Tag));
        QVERIFY(!coloured(document, document.findBlockByNumber(1500)));
    }

    // An edit colours its own line again, and the lines after it as far as its change of state
    // reaches; undoing it colours them back.
    void anEditColoursWhatItsChangeOfStateReaches() {
        QString text;
        for (int i = 0; i < 2000; ++i) {
            text += QStringLiteral("int a%1;\r\n").arg(i);
        }
        editor_->SetText(text);
        editor_->SetSourceLanguage(Language::C);
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "int a5;"), tokenColour(Token::Keyword));

        editor_->moveCursor(QTextCursor::Start);
        QTest::keyClicks(editor_->widget(), QStringLiteral("/*"));
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "int a5;"), tokenColour(Token::Comment));
        editor_->moveCursor(QTextCursor::End);
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "int a1999;"), tokenColour(Token::Comment));

        // Closing it in the last line leaves the lines between commented out.
        QTest::keyClicks(editor_->widget(), QStringLiteral("*/ int end;"));
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "int end"), tokenColour(Token::Keyword));

        // A key that changes no state leaves the lines after it as they are.
        editor_->moveCursor(QTextCursor::Start);
        QTest::keyClick(editor_->widget(), Qt::Key_Delete);
        QTest::keyClick(editor_->widget(), Qt::Key_Delete);
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "int a5;"), tokenColour(Token::Keyword));
        QTest::keyClicks(editor_->widget(), QStringLiteral("x"));
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "int a5;"), tokenColour(Token::Keyword));
        QCOMPARE(colourOfText(*editor_, "xint"), QColor());
        editor_->Undo();
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "int a0;"), tokenColour(Token::Keyword));
    }

    // The colours are for display only: the text, what is saved, the undo history and the
    // change notification are those of an editor that colours nothing.
    void colouringIsDisplayOnly() {
        TRichEdit plainEditor;
        plainEditor.widget()->resize(500, 300);
        plainEditor.widget()->show();
        editor_->SetSourceLanguage(Language::C);
        QSignalSpy colouredChanges(editor_->widget(), SIGNAL(textChanged()));
        QSignalSpy plainChanges(plainEditor.widget(), SIGNAL(textChanged()));
        const QStringList typed = {"/* a */ int main(void) {", "\"s\";", "// x", "}"};
        for (TRichEdit* editor : {&*editor_, &plainEditor}) {
            for (const QString& line : typed) {
                QTest::keyClicks(editor->widget(), line);
                QTest::keyClick(editor->widget(), Qt::Key_Return);
            }
            editor->Undo();
            QTest::keyClicks(editor->widget(), QStringLiteral("return 0;"));
            paint(*editor);
        }
        QVERIFY(colourOfText(*editor_, "int") == tokenColour(Token::Keyword));
        QCOMPARE(editor_->Text(), plainEditor.Text());
        QCOMPARE(colouredChanges.count(), plainChanges.count());
        QCOMPARE(editor_->document()->availableUndoSteps(),
                 plainEditor.document()->availableUndoSteps());
        QCOMPARE(editor_->document()->isModified(), plainEditor.document()->isModified());

        // Colouring and uncolouring raise no change and make no step to undo.
        const int steps = editor_->document()->availableUndoSteps();
        editor_->SetSourceLanguage(Language::Html);
        paint(*editor_);
        editor_->SetSourceLanguage(Language::C);
        paint(*editor_);
        QCOMPARE(colouredChanges.count(), plainChanges.count());
        QCOMPARE(editor_->document()->availableUndoSteps(), steps);

        QTemporaryDir folder;
        QVERIFY(editor_->Lines().SaveToFile(folder.filePath("coloured.c")));
        QVERIFY(plainEditor.Lines().SaveToFile(folder.filePath("plain.c")));
        QFile coloured(folder.filePath("coloured.c"));
        QFile plain(folder.filePath("plain.c"));
        QVERIFY(coloured.open(QIODevice::ReadOnly) && plain.open(QIODevice::ReadOnly));
        QCOMPARE(coloured.readAll(), plain.readAll());

        while (editor_->document()->isUndoAvailable()) {
            editor_->Undo();
            plainEditor.Undo();
            QCOMPARE(editor_->Text(), plainEditor.Text());
        }
    }

    // The view draws each character once, in its colour; a selection in the selection's
    // colours; the caret as in any editor.
    void theViewDrawsTheTextInItsColours() {
        editor_->SetText(QStringLiteral("int main; // note\r\nreturn \"s\";\r\n"));
        editor_->SetSourceLanguage(Language::C);
        QCOMPARE(drawnColourOf(*editor_, "int"), tokenColour(Token::Keyword));
        QCOMPARE(drawnColourOf(*editor_, "main"), QColor());
        QCOMPARE(drawnColourOf(*editor_, "// note"), tokenColour(Token::Comment));
        QCOMPARE(drawnColourOf(*editor_, "\"s\""), tokenColour(Token::String));

        // "main; //" selected: drawn light on the highlight, not overdrawn in dark ink.
        QTextCursor selection(editor_->document());
        selection.setPosition(4);
        selection.setPosition(12, QTextCursor::KeepAnchor);
        editor_->setTextCursor(selection);
        const QImage shown = shownImage(*editor_);
        // Less the caret at its end.
        const QRect selected = textArea(*editor_, 4, 12).adjusted(0, 0, -3, 0);
        const QPalette palette = editor_->widget()->palette();
        const int highlight = qGray(palette.color(QPalette::Highlight).rgb());
        int darkest = 255;
        int highlighted = 0;
        for (int y = selected.top(); y <= selected.bottom(); ++y) {
            for (int x = selected.left(); x <= selected.right(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                darkest = std::min(darkest, qGray(pixel));
                highlighted += pixel == palette.color(QPalette::Highlight).rgb() ? 1 : 0;
            }
        }
        QVERIFY(highlighted > 0);
        QVERIFY2(darkest >= highlight / 2, qPrintable(QString::number(darkest)));
        QCOMPARE(drawnColourOf(*editor_, "int"), tokenColour(Token::Keyword));
        QCOMPARE(drawnColourOf(*editor_, "note"), tokenColour(Token::Comment));

        // The caret, after the text, where nothing else is drawn.
        QTextCursor end(editor_->document());
        end.movePosition(QTextCursor::End);
        editor_->setTextCursor(end);
        editor_->widget()->activateWindow();
        editor_->widget()->setFocus();
        const QRect caret = editor_->cursorRect();
        QTRY_VERIFY(inked(shownImage(*editor_), caret));

        editor_->SetSourceLanguage(Language::None);
        QCOMPARE(drawnColourOf(*editor_, "int"), QColor());
        QCOMPARE(drawnColourOf(*editor_, "// note"), QColor());
    }

    void richModeAndNoLanguageTakeTheColoursAway() {
        editor_->SetText(QStringLiteral("int x; /* c */"));
        editor_->SetSourceLanguage(Language::C);
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "int"), tokenColour(Token::Keyword));
        editor_->SetPlainText(false);
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "int"), QColor());
        editor_->SetPlainText(true);
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "/* c */"), tokenColour(Token::Comment));
        editor_->SetSourceLanguage(Language::None);
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "/* c */"), QColor());
    }

private:
    quillon::test::ShownEditor editor_;
};

QTEST_MAIN(SourceColouringTest)
#include "source_colouring_test.moc"
