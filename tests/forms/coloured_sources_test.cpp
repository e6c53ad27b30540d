/*
 * Checks that the colouring of the main editor, and of the HTML composer htm1, follows the
 * document's kind. The kind can come from the icon picked in the New chooser, from the entry
 * chosen in Open or Save As, or from the file's extension when the entry is "All files". Words are
 * typed or opened, and the colour drawn for each is compared with the colour that colourOf gives
 * its token, where an invalid QColor means uncoloured. Further tests show that colouring leaves
 * the saved bytes, the menus, the undo history and the caption as they would be without it, and
 * that rich mode turns colouring off.
 */
#include "core/kinds/KindEntries.h"
#include "core/syntax/TokenColours.h"
#include "forms/Globals.h"
#include "forms/Unit1.h"
#include "forms/htmedit1.h"
#include "forms/nov1.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/TRichEdit.h"
#include "support/DrawnColours.h"
#include "support/ProgramUnderTest.h"
#include "support/TestFiles.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

using quillon::DialogButton;
using quillon::TRichEdit;
using quillon::syntax::Language;
using quillon::syntax::Token;
using quillon::test::drawnColourOf;
using quillon::test::fileBytes;
using quillon::test::ProgramUnderTest;
using quillon::test::writeBytes;

// Registers Language so that it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Language)

namespace {

namespace entries = quillon::entries;

// Converts the syntax colour into a QColor, so that it compares directly with what drawnColourOf
// reports.
QColor tokenColour(Token token) {
    const quillon::syntax::Colour colour = quillon::syntax::colourOf(token);
    return {colour.red, colour.green, colour.blue};
}

// Types the lines of `text`, separated by CR LF, with Return between them.
void typeLines(QWidget* editor, const QString& text) {
    // Return is pressed only between lines and never after the last one, so the typed text has no
    // trailing empty line.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QTest::keyClicks(editor, lines[i]);
    }
}

void clickIcon(const char* image) {
    // Ctrl+N opens the chooser. The icon is found by its object name once the chooser is visible,
    // and then clicked.
    QTest::keyClick(Form1->re1->widget(), Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(new_->isVisible());
    QTest::mouseClick(new_->findChild<QWidget*>(QString::fromLatin1(image)), Qt::LeftButton);
}

void open(ProgramUnderTest& program, const QString& name, int entry) {
    program.dialogs().willChooseFile(name, entry);
    QTest::keyClick(Form1->re1->widget(), Qt::Key_O, Qt::ControlModifier);
}

void saveAs(ProgramUnderTest& program, const QString& name, int entry) {
    program.dialogs().willChooseFile(name, entry);
    // Triggers the menu item directly. The file dialog has already been told to return `name` and
    // `entry`.
    Form1->item("SaveAs1")->trigger();
}

// One line of each language that colours its first word as a keyword in that language alone.
const QString sourceOfEveryKind =
    QStringLiteral("mov ax, bx\r\nbegin\r\nPRINT 1\r\nvoid x;\r\n<p>");

} // namespace

class ColouredSourcesTest : public QObject {
    Q_OBJECT

private slots:
    // The chooser's icon names the kind, and with it the colours.
    void theChoosersIconColoursTheNewDocument_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("asembler") << "Image3" << Language::Assembler << "mov";
        QTest::newRow("pascal") << "Image4" << Language::Pascal << "begin";
        QTest::newRow("basic") << "Image5" << Language::Basic << "PRINT";
        QTest::newRow("c") << "Image6" << Language::C << "void";
        QTest::newRow("text") << "Image1" << Language::None << "";
        QTest::newRow("rich text") << "Image2" << Language::None << "";
    }
    // The first check holds when the editor's language matches the row, or when the editor is not
    // in plain mode, as happens for the rich text icon. Each of the four words must then carry the
    // keyword colour only if it is the row's keyword, so the text rows expect none of them to be
    // coloured.
    void theChoosersIconColoursTheNewDocument() {
        QFETCH(QString, image);
        QFETCH(Language, language);
        QFETCH(QString, keyword);
        ProgramUnderTest program;
        clickIcon(qPrintable(image));
        typeLines(Form1->re1->widget(), sourceOfEveryKind);
        QCOMPARE(Form1->re1->SourceLanguage() == language || !Form1->re1->PlainText(), true);
        for (const char* word : {"mov", "begin", "PRINT", "void"}) {
            QCOMPARE(drawnColourOf(*Form1->re1, word),
                     QString::fromLatin1(word) == keyword ? tokenColour(Token::Keyword) : QColor());
        }
    }

    // The HTML icon asks for confirmation. Yes opens the composer, where attributes are coloured,
    // and No keeps the main editor and colours the tags there.
    void theHtmlIconColoursTheComposerOrTheDocument() {
        ProgramUnderTest program;
        program.dialogs().confirmAnswers.push_back(DialogButton::Yes);
        clickIcon("Image7");
        QTRY_VERIFY(htm1->isVisible());
        QTest::keyClicks(htm1->re1->widget(), QStringLiteral("<b class=x>"));
        QCOMPARE(drawnColourOf(*htm1->re1, "class"), tokenColour(Token::Attribute));
        htm1->close();

        program.dialogs().confirmAnswers.push_back(DialogButton::No);
        clickIcon("Image7");
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("<i>"));
        QCOMPARE(drawnColourOf(*Form1->re1, "<i>"), tokenColour(Token::Tag));
    }

    // Open's entry names the kind; "All files" leaves it to the file's extension.
    void openColoursByTheEntryOrTheExtension_data() {
        // The entry decides the kind over the extension: prog.txt opened with the assembler entry
        // colours mov, and prog.c opened with the text entry colours nothing. Only "All files"
        // falls back to the extension, and ".ASM" shows that the extension's case does not matter.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("asembler entry") << "prog.txt" << entries::assembler << "mov";
        QTest::newRow("pascal entry") << "prog.pas" << entries::pascal << "begin";
        QTest::newRow("basic entry") << "prog.bas" << entries::basic << "PRINT";
        QTest::newRow("c entry") << "prog.c" << entries::c << "void";
        QTest::newRow("text entry") << "prog.c" << entries::text << "";
        QTest::newRow("all files, .c") << "prog.c" << entries::allFiles << "void";
        QTest::newRow("all files, .ASM") << "PROG.ASM" << entries::allFiles << "mov";
        QTest::newRow("all files, .txt") << "notes.txt" << entries::allFiles << "";
    }
    void openColoursByTheEntryOrTheExtension() {
        QFETCH(QString, file);
        QFETCH(int, entry);
        QFETCH(QString, keyword);
        ProgramUnderTest program;
        QVERIFY(writeBytes(program.scratch(file), sourceOfEveryKind.toUtf8()));
        open(program, program.scratch(file), entry);
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Quillon - ") + program.scratch(file));
        for (const char* word : {"mov", "begin", "PRINT", "void"}) {
            QCOMPARE(drawnColourOf(*Form1->re1, word),
                     QString::fromLatin1(word) == keyword ? tokenColour(Token::Keyword) : QColor());
        }
    }

    void anHtmlFileIsColouredInTheComposerAndBackInTheMainEditor() {
        ProgramUnderTest program;
        QVERIFY(writeBytes(program.scratch("page.html"), "<p title=\"t\">Hi</p>\r\n"));
        // The composer is modal: its colours are read while it is shown, and compared after.
        QColor inComposer;
        // Open does not return while the modal composer is shown. This zero-delay timer runs
        // inside the composer's loop, polls until the attribute "title" is drawn in its colour,
        // and then closes the composer so that open can return. The result of qWaitFor is ignored
        // because the value it leaves in inComposer is compared below.
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitFor([&] {
                inComposer = htm1->isVisible() ? drawnColourOf(*htm1->re1, "title") : QColor();
                return inComposer == tokenColour(Token::Attribute);
            });
            htm1->close();
        });
        program.dialogs().confirmAnswers.push_back(DialogButton::Yes);
        open(program, program.scratch("page.html"), entries::html);
        QCOMPARE(inComposer, tokenColour(Token::Attribute));
        // Once the composer is closed, the same file is in the main editor, where the attribute's
        // value is drawn in the string colour.
        QCOMPARE(drawnColourOf(*Form1->re1, "\"t\""), tokenColour(Token::String));
    }

    // Save As names the kind anew, from its entry or, with "All files", from the name.
    void saveAsColoursByItsEntry() {
        ProgramUnderTest program;
        typeLines(Form1->re1->widget(), sourceOfEveryKind);
        QCOMPARE(drawnColourOf(*Form1->re1, "void"), QColor());
        // "a" saved with the C entry colours void. "b.pas" saved with "All files" switches to
        // Pascal through its extension, and "c" saved with the text entry removes all colour.
        saveAs(program, program.scratch("a"), entries::c);
        QCOMPARE(drawnColourOf(*Form1->re1, "void"), tokenColour(Token::Keyword));
        saveAs(program, program.scratch("b.pas"), entries::allFiles);
        QCOMPARE(drawnColourOf(*Form1->re1, "void"), QColor());
        QCOMPARE(drawnColourOf(*Form1->re1, "begin"), tokenColour(Token::Keyword));
        saveAs(program, program.scratch("c"), entries::text);
        QCOMPARE(drawnColourOf(*Form1->re1, "begin"), QColor());
    }

    // Colours change nothing but the colours: the saved bytes, the Save and Undo items, the
    // menus, the mode and the caption are those of the same edits with the colouring off.
    void theColoursChangeNothingElse() {
        // One snapshot per run. A bool indexes the array, so seen[0] is the run with colouring
        // turned off and seen[1] the run with it on.
        struct Seen {
            QByteArray saved;
            bool save;
            bool undo;
            QStringList submenus;
            QString caption;
            bool plain;
            int undoSteps;
        };
        Seen seen[2];
        for (const bool coloured : {false, true}) {
            ProgramUnderTest program;
            clickIcon("Image6");
            if (!coloured) {
                Form1->re1->SetSourceLanguage(Language::None);
            }
            typeLines(Form1->re1->widget(),
                      QStringLiteral("/* a */ int main(void) {\r\n  return 0; // x\r\n}"));
            // An undo in the middle of the typing brings the undo history, and the number of steps
            // left, into the comparison.
            QTest::keyClick(Form1->re1->widget(), Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClicks(Form1->re1->widget(), QStringLiteral("\"s\";"));
            QCOMPARE(drawnColourOf(*Form1->re1, "int"),
                     coloured ? tokenColour(Token::Keyword) : QColor());
            saveAs(program, program.scratch("out"), entries::c);
            // The C entry adds ".c" to the name "out". The scratch folder differs from run to run,
            // so it is removed from the caption before the two runs are compared.
            seen[coloured] = {fileBytes(program.scratch("out.c")),
                              Form1->Save1->isEnabled(),
                              Form1->Undo1->isEnabled(),
                              quillon::test::enabledSubmenus(),
                              Form1->windowTitle().remove(program.scratch("")),
                              Form1->re1->PlainText(),
                              Form1->re1->document()->availableUndoSteps()};
        }
        QCOMPARE(seen[1].saved, seen[0].saved);
        QCOMPARE(seen[1].save, seen[0].save);
        QCOMPARE(seen[1].undo, seen[0].undo);
        QCOMPARE(seen[1].submenus, seen[0].submenus);
        QCOMPARE(seen[1].caption, seen[0].caption);
        QCOMPARE(seen[1].plain, seen[0].plain);
        QCOMPARE(seen[1].undoSteps, seen[0].undoSteps);
    }

    // The general options' rich mode takes the colours away, and plain mode brings them back.
    void richModeIsUncoloured() {
        ProgramUnderTest program;
        clickIcon("Image6");
        QTest::keyClicks(Form1->re1->widget(), QStringLiteral("int x;"));
        QCOMPARE(drawnColourOf(*Form1->re1, "int"), tokenColour(Token::Keyword));
        // Switching the save mode recolours the text straight away: rich mode draws "int"
        // uncoloured, and plain mode gives it the keyword colour again.
        Form1->SetSaveMode(quillon::SaveMode::Rich);
        QCOMPARE(drawnColourOf(*Form1->re1, "int"), QColor());
        Form1->SetSaveMode(quillon::SaveMode::Plain);
        QCOMPARE(drawnColourOf(*Form1->re1, "int"), tokenColour(Token::Keyword));
    }
};

QTEST_MAIN(ColouredSourcesTest)
#include "coloured_sources_test.moc"
