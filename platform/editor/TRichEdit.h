#pragma once

#include "core/syntax/Tokens.h"
#include "core/text/PlainText.h"
#include "platform/base/HandlerGuard.h"
#include "platform/editor/TextZoom.h"
#include "platform/files/FileStamps.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quillon {

class TRichEdit;

// Raised when an editor's mode switches between plain and rich.
class EditorModeSignal final : public QObject {
    Q_OBJECT

signals:
    void changed();
};

// The editor's lines: whole-file loading and saving, and appending a line.
class RichEditLines final {
public:
    explicit RichEditLines(TRichEdit& editor) : editor_(editor) {}

    // Replaces the whole text with the file's contents, read as plain text or as RTF according
    // to the editor's mode. Fails with "Cannot open file %s" or "Failed to Load Stream". A long
    // load shows its progress; false when a person cancelled it, with the editor as it was.
    [[nodiscard]] bool LoadFromFile(const QString& fileName);
    // Writes the whole text, replacing the file only once the new one is complete. Fails with
    // "Cannot create file %s" or "Failed to Save Stream". A long save shows its progress; false
    // when a person cancelled it, with the file as it was.
    [[nodiscard]] bool SaveToFile(const QString& fileName);
    // Appends `line` as a new last line: never at the caret, leaving the selection as it is,
    // and beyond the reach of Undo.
    void Add(const QString& line);

private:
    TRichEdit& editor_;
};

// The rich edit control: a text editor that reads and writes plain text or RTF and shows
// per-character formatting. Its text separates lines with CR LF.
//
// The Qt control it is built on is a private base, so that its setPlainText(QString) cannot be
// called in place of SetPlainText(bool), nor its text, wrapping or font be set past the members
// below. widget() is the control as a widget, for layouts, focus, events and tests.
class TRichEdit : private QPlainTextEdit {
    Q_OBJECT

public:
    explicit TRichEdit(QWidget* parent = nullptr);

    QWidget* widget() { return this; }
    const QWidget* widget() const { return this; }

    // Plain mode reads and writes files as plain text, rich mode as RTF. Switching changes
    // nothing that is shown.
    bool PlainText() const { return plainText_; }
    void SetPlainText(bool plain);

    // The language the text is coloured as, in plain mode only: the colours are for display
    // and change nothing else.
    syntax::Language SourceLanguage() const { return language_; }
    void SetSourceLanguage(syntax::Language language);

    QString Text() const;
    // Replaces the whole text; the same text again changes nothing and raises no change.
    void SetText(const QString& text);
    // Empties the editor for a new document.
    void Clear();
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();

    QFont Font() const { return font_; }
    void SetFont(const QFont& font);

    // How large the text is shown, as a step of TextZoom.h's table: a view only, which changes
    // nothing the editor holds or writes, Font() included.
    int Zoom() const { return zoomStep_; }
    void SetZoom(int step);

    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    // Switching re-creates the control: the text stays, the undo history is lost.
    void SetWordWrap(bool wrap);

    // Typing and pasting stop at this many characters (a line break counts as one); text the
    // program puts in is never cut. 0 means no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int maxLength) { maxLength_ = maxLength; }

    RichEditLines& Lines() { return lines_; }

    // The encoding of the plain file last loaded, used again when saving as plain text.
    TextEncoding plainEncoding() const { return plainEncoding_; }
    void setPlainEncoding(TextEncoding encoding) { plainEncoding_ = encoding; }
    // The line break of the plain file last loaded, used again when saving as plain text: LF or
    // CR for a file that used only that, CR LF for any other file and for a new document. An
    // editor that writes CR LF always ignores what it loaded.
    LineBreak plainLineBreak() const {
        return writesCrLfAlways_ ? LineBreak::CrLf : plainLineBreak_;
    }
    void setPlainLineBreak(LineBreak lineBreak) { plainLineBreak_ = lineBreak; }
    void setWritesCrLfAlways(bool always) { writesCrLfAlways_ = always; }

    // The number of characters, counting each line break as one.
    int length() const;

    // Shows `document`, new and empty, in place of the current one, and lets `fill` fill it
    // where it is shown, which spares laying the whole text out once more; one change is raised
    // when it is full, and the document shown before is deleted with its undo history. When
    // `fill` throws, the document shown before comes back as it was (its text, undo history,
    // caret and scrolling) with no change raised, and the exception goes on.
    void fillNewDocument(std::unique_ptr<QTextDocument> document,
                         const std::function<void(QTextDocument&)>& fill);

    // Runs `handler` through the application's guard each time the text changes, by typing or by
    // a command, for as long as `context` lives.
    template <typename Handler> void OnChange(QObject* context, Handler handler) {
        onEvent(static_cast<QPlainTextEdit*>(this), &QPlainTextEdit::textChanged, context,
                std::move(handler));
    }
    // The same each time the mode switches between plain and rich.
    template <typename Handler> void OnModeChange(QObject* context, Handler handler) {
        onEvent(&modeSignal_, &EditorModeSignal::changed, context, std::move(handler));
    }

    // The file the text was last read from or written to, as it was then: a save replaces it
    // without keeping a copy while it is still so.
    const QString& fileName() const { return fileName_; }
    const std::optional<FileStamp>& fileStamp() const { return fileStamp_; }
    void setFile(const QString& fileName, const std::optional<FileStamp>& stamp);

    // Whether the text changed since a copy of it was last kept, and marking it kept.
    bool changedSinceKept() const { return !keptAt_ || *keptAt_ != changes_; }
    void markKept() { keptAt_ = changes_; }
    // The document a copy of the text is made of: the one shown, or, while a load fills the one
    // that will be shown, the one it replaces.
    const QTextDocument& documentToKeep() const;

    // Runs `handler` through the application's guard with the local files of each drop that
    // brings some, for as long as `context` lives; the files' names are then not inserted. It
    // runs once the drop is over, so that it may ask questions while the program that the files
    // came from goes on. Text dragged within or between editors is moved or copied as before.
    template <typename Handler> void OnFilesDropped(QObject* context, Handler handler) {
        filesDroppedContext_ = context;
        filesDropped_ = [handler](const QStringList& files) { guard([&] { handler(files); }); };
    }

    // The caret, the document and the view, which the forms and tests read and place.
    using QPlainTextEdit::cursorForPosition;
    using QPlainTextEdit::cursorRect;
    using QPlainTextEdit::document;
    using QPlainTextEdit::ensureCursorVisible;
    using QPlainTextEdit::extraSelections;
    using QPlainTextEdit::moveCursor;
    using QPlainTextEdit::setExtraSelections;
    using QPlainTextEdit::setTextCursor;
    using QPlainTextEdit::textCursor;
    using QPlainTextEdit::verticalScrollBar;
    using QPlainTextEdit::viewport;
    // What a form's designer file and its handlers do with the widget.
    using QPlainTextEdit::setFocus;
    using QPlainTextEdit::setGeometry;
    using QPlainTextEdit::setObjectName;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int room() const;
    // The local files a drag brings, when a handler takes them; empty otherwise.
    QStringList droppedFiles(const QDropEvent& event) const;
    // Colours the document shown as the language in plain mode, and not at all in rich mode.
    void applyColouring();
    // Paints the view with the text in its colours in place of the control's own painting, when
    // it can; false when the control is to paint it.
    bool paintColouredText(const QRect& exposed);
    // Shows the text in Font() at the zoom's size.
    void showFont();
    // Lets the document's layout measure sizes in points on the zoom's screen.
    void measureOnZoomScreen(QTextDocument& document);

    bool plainText_ = true;
    QFont font_;
    int zoomStep_ = 0;
    std::unique_ptr<GrownScreen> zoomScreen_;
    int maxLength_ = 0;
    QString fileName_;
    std::optional<FileStamp> fileStamp_;
    std::uint64_t changes_ = 0;
    std::optional<std::uint64_t> keptAt_;
    const QTextDocument* replaced_ = nullptr;
    EditorModeSignal modeSignal_;
    TextEncoding plainEncoding_ = TextEncoding::Utf8;
    syntax::Language language_ = syntax::Language::None;
    LineBreak plainLineBreak_ = LineBreak::CrLf;
    bool writesCrLfAlways_ = false;
    RichEditLines lines_{*this};
    QPointer<QObject> filesDroppedContext_;
    std::function<void(const QStringList&)> filesDropped_;
};

// The WordWrap menu rule: a checked item switches wrapping off and is unchecked; an unchecked
// one is checked and switches wrapping on.
void toggleWordWrap(QAction& item, TRichEdit& editor);

// Editor text (CR LF, lone CR or LF between lines) with each line break as one LF.
QString toEditorParagraphs(const QString& text);

} // namespace quillon
