#pragma once

#include <QString>
#include <memory>
#include <optional>

class QMimeData;
class QPlainTextEdit;
class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;
class QWidget;

namespace quillon {

// The editor's text (lines separated by CR LF) and the widget's document that shows it.
//
// Two things keep the document from holding the text as it is. Some characters would be read
// back as something else; they are held as marks (EditorMarks.h). And a very long line would be
// laid out as a whole at every change, which takes seconds; it is held as several blocks, each
// after the first marked as continuing the line of the block before, and they join again without
// a line break.
//
// A continuation block carries a number in its block format that no other piece has. The widget
// gives a block it splits off at Enter the format of the block it came from, so a block with the
// same number as the one before it starts a new line: that is what the user typed.
//
// A big text may hold many lines in one block, separated by U+2028, which the widget lays out as a
// line break within the block, as it does the one Shift+Enter types: every block costs the
// document memory and time of its own, and a text of many short lines is mostly blocks. Such a
// document says so (linesAreGrouped); its U+2028 are line breaks like its blocks' ends.

// Replaces the whole document with `text`, in the default formats, and clears its undo history.
// What it holds is a new document: the RTF header it was read with is forgotten.
void setEditorText(QTextDocument& document, const QString& text);

// Fills a document with editor text given a part at a time, for a long load that shows its
// progress: the document is emptied when the fill starts, and when it ends it holds what
// setEditorText would have put there for the parts joined. A part must end after a line break,
// or be the last.
// Keeps a document's undo history out of what is done meanwhile: a loaded text is where undoing
// stops, not something undoing takes away.
class WithoutUndo final {
public:
    explicit WithoutUndo(QTextDocument& document);
    ~WithoutUndo();
    WithoutUndo(const WithoutUndo&) = delete;
    WithoutUndo& operator=(const WithoutUndo&) = delete;

private:
    QTextDocument& document_;
    bool undoable_;
};

class EditorTextFill final {
public:
    enum class Lines {
        OneBlockEach,
        Grouped, // several lines to a block, for a big text
    };

    explicit EditorTextFill(QTextDocument& document, Lines lines = Lines::OneBlockEach);
    ~EditorTextFill();
    EditorTextFill(const EditorTextFill&) = delete;
    EditorTextFill& operator=(const EditorTextFill&) = delete;

    void append(const QString& part);

private:
    QTextDocument& document_;
    WithoutUndo withoutUndo_;
    Lines lines_;
    std::unique_ptr<QTextCursor> cursor_;
};

// Whether lines of the document share blocks, separated by U+2028 (EditorTextFill::Grouped).
bool linesAreGrouped(const QTextDocument& document);

// The whole text a part at a time, for a long save that shows its progress: lines separated by
// '\n', each part about `partLength` characters and ending where a block ends. Islands are as in
// editorText().
class EditorTextParts final {
public:
    explicit EditorTextParts(const QTextDocument& document, int partLength = 1 << 18);

    // The next part; nullopt after the last.
    std::optional<QString> next();
    // How many of the document's characters the parts given so far hold, and how many it has.
    int position() const { return position_; }
    int length() const { return end_; }

private:
    const QTextDocument& document_;
    int partLength_;
    int position_ = 0;
    int end_;
    bool done_ = false;
};

// Inserts editor text at the cursor as one undo step, in the cursor's character format or the
// one given. Lines are separated by CR LF, a lone CR or a lone LF.
void insertEditorText(QTextCursor& cursor, const QString& text);
void insertEditorText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format);

// Inserts the text of one formatted run of a rich paragraph. U+2028 in it stays a line break
// within the paragraph, U+FFFC an anchor.
void insertRunText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format);

// The whole text, lines separated by CR LF, as a reader sees it: in an island's place what is
// shown there (RichFormats.h shownTextOf), which for most is nothing.
QString editorText(const QTextDocument& document);

// The text between two positions, lines separated by `lineBreak`: one character for each position,
// an island as its anchor U+FFFC.
QString editorText(const QTextDocument& document, int from, int to, const QString& lineBreak);

// The text of the selection, as the clipboard is given it: an island (RichFormats.h) as the text
// shown in its place, since the clipboard cannot carry the island itself.
QMimeData* editorMimeData(const QTextCursor& selection);

// Whether the block continues the line of the block before it.
bool continuesLine(const QTextBlock& block);

// The position of a column of a line, both counted from 1, as a tool names them: a line past the
// last is the last, a column past the end of its line is that end.
int positionOfLine(const QTextDocument& document, int line, int column);

// Whether the last line of the text is empty, that is, the text ends with a line break or is
// empty.
bool lastLineIsEmpty(const QTextDocument& document);

// Splits every block too long to lay out at once into pieces. Text put in by the functions above
// is split as it goes in; this is for a document filled otherwise.
void splitLongBlocks(QTextDocument& document);

// Makes Backspace and Delete at the boundary of two pieces of a line delete the character
// beyond it, as they would within the line. `editor` is a QPlainTextEdit or a QTextEdit.
void keepPieceBoundariesOutOfReach(QWidget& editor);

// Makes a triple click on lines that share a block select the line alone, not the block.
void selectOneLineOnTripleClick(QPlainTextEdit& editor);

} // namespace quillon
