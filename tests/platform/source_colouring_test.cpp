#include "core/syntax/Colouring.h"
#include "core/syntax/TokenColours.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "platform/richtext/ParagraphLayout.h"
#include "support/ShownEditor.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using quillon::TRichEdit;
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

// The colour the editor draws the character at `position` in, or an invalid colour when it is
// drawn in the text's own.
QColor colourAt(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length) {
            return range.format.foreground().color();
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
        const QTextDocument& document = *editor_->document();
        QCOMPARE(colourOfText(*editor_, "<p>line 1<"), tokenColour(Token::Comment));
        QVERIFY(document.findBlockByNumber(2000).layout()->formats().isEmpty());
        QCOMPARE(document.findBlockByNumber(2000).userState(), -1);

        editor_->moveCursor(QTextCursor::End);
        paint(*editor_);
        QCOMPARE(colourOfText(*editor_, "<p>line 2999<"), tokenColour(Token::Tag));
        QTRY_COMPARE(colourOfText(*editor_, "<p>line 2999<"), tokenColour(Token::Comment));
        QCOMPARE(colourOfText(*editor_, "<b>"), tokenColour(Token::Tag));
        QVERIFY(document.findBlockByNumber(1500).layout()->formats().isEmpty());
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
