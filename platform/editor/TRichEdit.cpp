#include "platform/editor/TRichEdit.h"

#include "core/composer/AppendRule.h"
#include "platform/base/QtStrings.h"
#include "platform/editor/ColouredLines.h"
#include "platform/editor/EditorText.h"
#include "platform/editor/SourceColouring.h"
#include "platform/richtext/BlockBackgrounds.h"
#include "platform/richtext/IslandTyping.h"
#include "platform/richtext/KeptHeader.h"
#include "platform/richtext/ListJoining.h"
#include "platform/richtext/NoteTips.h"
#include "platform/richtext/ParagraphLayout.h"
#include "platform/richtext/RichClipboard.h"
#include "platform/richtext/TableCellEditing.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace quillon {

QString toEditorParagraphs(const QString& text) {
    QString paragraphs;
    paragraphs.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            paragraphs += u'\n';
        } else {
            paragraphs += c;
        }
    }
    return paragraphs;
}

TRichEdit::TRichEdit(QWidget* parent) : QPlainTextEdit(parent), font_(font()) {
    // Laid out as every document the editor loads is, so that it can be coloured.
    auto* initial = new QTextDocument(this);
    initial->setDocumentLayout(new ParagraphLayout(initial));
    setDocument(initial);
    setTabChangesFocus(true);
    setLineWrapMode(WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keepPieceBoundariesOutOfReach(*this);
    selectOneLineOnTripleClick(*this);
    keepIslandsOutOfTyping(*this);
    showNotesOnHover(*this);
    editTableCellsIn(*this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { ++changes_; });
}

void TRichEdit::setFile(const QString& fileName, const std::optional<FileStamp>& stamp) {
    fileName_ = fileName;
    fileStamp_ = stamp;
}

const QTextDocument& TRichEdit::documentToKeep() const {
    return replaced_ != nullptr ? *replaced_ : *document();
}

void TRichEdit::SetPlainText(bool plain) {
    const bool switched = plain != plainText_;
    plainText_ = plain;
    applyColouring();
    if (switched) {
        emit modeSignal_.changed();
    }
}

void TRichEdit::SetSourceLanguage(syntax::Language language) {
    language_ = language;
    applyColouring();
}

void TRichEdit::applyColouring() {
    // A document read from RTF is never coloured: its blocks' user states tell which paragraph of
    // the bytes each still holds (KeptHeader.h), and colouring keeps its states there.
    const syntax::Language shown =
        plainText_ && !keptSourceOf(*document()) ? language_ : syntax::Language::None;
    SourceColouring* colouring = SourceColouring::of(*document());
    if (colouring != nullptr) {
        colouring->setLanguage(shown);
    }
}

QString TRichEdit::Text() const {
    return editorText(*document());
}

void TRichEdit::SetText(const QString& text) {
    // A document read from RTF holds more than its text shows (pictures show nothing): it is
    // replaced whatever its text. Emptying a big text need not gather it to compare.
    if (!keptHeaderOf(*document()) &&
        (text.isEmpty() ? document()->isEmpty()
                        : toEditorParagraphs(text) == toEditorParagraphs(Text()))) {
        return;
    }
    setEditorText(*document(), text);
    moveCursor(QTextCursor::Start);
}

void TRichEdit::Clear() {
    SetText(QString());
    // An emptied editor holds a new document, which has no file yet and is written as UTF-8 with
    // CR LF.
    plainEncoding_ = TextEncoding::Utf8;
    plainLineBreak_ = LineBreak::CrLf;
    setFile({}, std::nullopt);
}

void TRichEdit::SelectAll() {
    selectAll();
}

void TRichEdit::ClearSelection() {
    textCursor().removeSelectedText();
}

void TRichEdit::CopyToClipboard() {
    copy();
}

void TRichEdit::CutToClipboard() {
    cut();
}

void TRichEdit::PasteFromClipboard() {
    paste();
}

void TRichEdit::Undo() {
    undo();
}

void TRichEdit::SetFont(const QFont& newFont) {
    font_ = newFont;
    showFont();
}

void TRichEdit::SetZoom(int step) {
    const int kept = std::clamp(step, smallestZoomStep, largestZoomStep);
    if (kept != zoomStep_) {
        zoomStep_ = kept;
        showFont();
    }
}

// Sizes in pixels grow by the zoom's factor, the widget's own font among them; sizes in points,
// which rich text has, grow with the screen the layout measures them on.
void TRichEdit::showFont() {
    const double factor = zoomFactor(zoomStep_);
    const std::unique_ptr<GrownScreen> previous = std::move(zoomScreen_);
    if (factor != 1.0) {
        zoomScreen_ = std::make_unique<GrownScreen>(*widget(), factor);
    }
    measureOnZoomScreen(*document());
    const QFont shown = grownFont(font_, factor);
    setFont(shown);
    // Lays the text out again, on the new screen too, without raising a change.
    document()->setDefaultFont(shown);
}

void TRichEdit::measureOnZoomScreen(QTextDocument& shown) {
    if (QAbstractTextDocumentLayout* layout = shown.documentLayout()) {
        layout->setPaintDevice(zoomScreen_.get());
    }
}

void TRichEdit::SetWordWrap(bool wrap) {
    // Only a real change of wrapping re-creates the control, which loses the undo history.
    const LineWrapMode mode = wrap ? WidgetWidth : NoWrap;
    if (lineWrapMode() == mode) {
        return;
    }
    setLineWrapMode(mode);
    document()->clearUndoRedoStacks();
}

void TRichEdit::fillNewDocument(std::unique_ptr<QTextDocument> newDocument,
                                const std::function<void(QTextDocument&)>& fill) {
    // The editor deletes only documents its own control made; this one is ours to delete or
    // to show again.
    std::unique_ptr<QTextDocument> previous(document());
    previous->setParent(nullptr);
    replaced_ = previous.get();
    const QTextCursor caret = textCursor();
    const int scrolled = verticalScrollBar()->value();
    const auto show = [this](QTextDocument* shown) {
        shown->setParent(this);
        setDocument(shown);
        measureOnZoomScreen(*shown);
        shown->setDefaultFont(font());
    };

    {
        // Until it is full, the window goes on showing the text it had, and no change is raised.
        const QSignalBlocker quiet(this);
        viewport()->setUpdatesEnabled(false);
        try {
            show(newDocument.get());
            fill(*newDocument.release());
        } catch (...) {
            std::unique_ptr<QTextDocument> filled(document());
            replaced_ = nullptr;
            show(previous.release());
            setTextCursor(caret);
            verticalScrollBar()->setValue(scrolled);
            viewport()->setUpdatesEnabled(true);
            throw;
        }
        viewport()->setUpdatesEnabled(true);
    }
    replaced_ = nullptr;
    // The fill moved the caret along with its text.
    setTextCursor(QTextCursor(document()));
    applyColouring();
    emit textChanged();
}

int TRichEdit::length() const {
    return document()->characterCount() - 1;
}

int TRichEdit::room() const {
    const QTextCursor cursor = textCursor();
    return maxLength_ - length() + (cursor.selectionEnd() - cursor.selectionStart());
}

void TRichEdit::keyPressEvent(QKeyEvent* event) {
    // The Tab key moves the focus at most; no tab character can be typed.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    const bool inserts = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool breaksLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (maxLength_ > 0 && (inserts || breaksLine) && room() < 1) {
        event->accept();
        QApplication::beep();
        return;
    }
    if (!plainText_ && joinListItemOnKey(*this, *event)) {
        event->accept();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TRichEdit::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        const QPointF offset = contentOffset();
        // The widget lays text out in its viewport's width; unwrapped lines may go beyond.
        const qreal width = std::max(qreal(viewport()->width()),
                                     document()->documentLayout()->documentSize().width());
        paintBlockBackgrounds(painter, firstVisibleBlock(), event->rect(), width,
                              [&](const QTextBlock& block) {
                                  return blockBoundingGeometry(block).translated(offset);
                              });
    }
    const SourceColouring* colouring = SourceColouring::of(*document());
    if (colouring != nullptr && colouring->language() != syntax::Language::None &&
        paintColouredText(event->rect())) {
        return;
    }
    QPlainTextEdit::paintEvent(event);
}

// The view's own painting, block by block, with each block's text drawn in its colours.
bool TRichEdit::paintColouredText(const QRect& exposed) {
    const QTextCursor caret = textCursor();
    // Text being composed by an input method is no part of the block's text: the view's own
    // painting shows it, without colours for as long as it lasts.
    if (document()->isEmpty() || !caret.block().layout()->preeditAreaText().isEmpty()) {
        return false;
    }
    SourceColouring* colouring = SourceColouring::of(*document());
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    const QColor plain = context.palette.text().color();
    const bool showsCaret = !isReadOnly() || (textInteractionFlags() & Qt::TextSelectableByKeyboard);
    const std::vector<syntax::Span> none;
    std::vector<ShownSelection> selections;

    QPainter painter(viewport());
    QPointF offset = contentOffset();
    QRect shown = exposed;
    // Full-width selections end where the text's width does.
    const qreal textWidth = std::max<qreal>(viewport()->width(),
                                            document()->documentLayout()->documentSize().width());
    shown.setRight(std::min(shown.right(),
                            int(offset.x() + textWidth - document()->documentMargin())));
    painter.setClipRect(shown);
    painter.setBrushOrigin(offset);
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingRect(block).translated(offset);
        if (block.isVisible() && rect.bottom() >= shown.top() && rect.top() <= shown.bottom()) {
            const int position = block.position();
            const int length = block.length();
            selections.clear();
            for (const QAbstractTextDocumentLayout::Selection& selection : context.selections) {
                const int start = selection.cursor.selectionStart() - position;
                const int end = selection.cursor.selectionEnd() - position;
                const bool fullWidth =
                    selection.format.boolProperty(QTextFormat::FullWidthSelection);
                if (start < length && end > 0 && end > start) {
                    selections.push_back({start, end, selection.format.background(),
                                          selection.format.foreground(), fullWidth});
                } else if (!selection.cursor.hasSelection() && fullWidth &&
                           block.contains(selection.cursor.position())) {
                    const QTextLine line = block.layout()->lineForTextPosition(
                        selection.cursor.position() - position);
                    selections.push_back({line.textStart(),
                                          line.textStart() + line.textLength(),
                                          selection.format.background(),
                                          selection.format.foreground(), true});
                }
            }
            const int caretAt = context.cursorPosition - position;
            const bool caretHere = showsCaret && caretAt >= 0 && caretAt < length;
            // Overwriting shows the caret as the character it stands on, in reversed colours.
            const bool caretAsCharacter = caretHere && overwriteMode() && caretAt < length - 1;
            if (caretAsCharacter) {
                selections.push_back({caretAt, caretAt + 1, palette().text(), palette().base()});
            }
            const std::vector<syntax::Span>* spans = colouring->coloursOf(block);
            drawColouredBlock(painter, block, offset, shown, spans != nullptr ? *spans : none,
                              plain, selections);
            if (caretHere && !caretAsCharacter) {
                painter.setPen(plain);
                block.layout()->drawCursor(&painter, offset, caretAt, cursorWidth());
            }
        }
        offset.ry() += rect.height();
        if (offset.y() > viewport()->height()) {
            break;
        }
    }
    return true;
}

QMimeData* TRichEdit::createMimeDataFromSelection() const {
    QMimeData* copied = editorMimeData(textCursor());
    if (!plainText_) {
        addRichSelection(*copied, textCursor());
    }
    return copied;
}

void TRichEdit::insertFromMimeData(const QMimeData* source) {
    if (source->hasText() && insertIntoEditedCell(*this, source->text())) {
        return;
    }
    if (!plainText_ && maxLength_ <= 0) {
        QTextCursor cursor = pastListLabel(textCursor());
        if (insertRichSelection(cursor, *source)) {
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        }
    }
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = toEditorParagraphs(source->text());
    if (maxLength_ > 0) {
        text.truncate(std::max(0, room()));
    }
    // Pasted text is formatted as typed text would be.
    QTextCursor cursor = pastListLabel(textCursor());
    insertEditorText(cursor, text, typingFormatAt(cursor));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QStringList TRichEdit::droppedFiles(const QDropEvent& event) const {
    QStringList files;
    if (filesDroppedContext_ == nullptr || event.mimeData() == nullptr) {
        return files;
    }
    for (const QUrl& url : event.mimeData()->urls()) {
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    return files;
}

namespace {

// A drop of files takes a copy, or a link, never a move: a move would let the program the files
// come from delete them once they are "moved" here.
bool acceptWithoutMoving(QDropEvent& event) {
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event.possibleActions().testFlag(action)) {
            event.setDropAction(action);
            event.accept();
            return true;
        }
    }
    event.ignore();
    return false;
}

} // namespace

void TRichEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFiles(*event).isEmpty()) {
        QPlainTextEdit::dragEnterEvent(event);
        return;
    }
    acceptWithoutMoving(*event);
}

void TRichEdit::dragMoveEvent(QDragMoveEvent* event) {
    // Files go to no place in the text, so no drop caret follows the mouse.
    if (droppedFiles(*event).isEmpty()) {
        QPlainTextEdit::dragMoveEvent(event);
        return;
    }
    acceptWithoutMoving(*event);
}

void TRichEdit::dropEvent(QDropEvent* event) {
    const QStringList files = droppedFiles(*event);
    if (files.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    if (acceptWithoutMoving(*event)) {
        QMetaObject::invokeMethod(
            filesDroppedContext_, [handler = filesDropped_, files] { handler(files); },
            Qt::QueuedConnection);
    }
}

void toggleWordWrap(QAction& item, TRichEdit& editor) {
    if (item.isChecked()) {
        editor.SetWordWrap(false);
        item.setChecked(false);
    } else {
        item.setChecked(true);
        editor.SetWordWrap(true);
    }
}

void RichEditLines::Add(const QString& line) {
    // The text ends with a line break when its last line is empty.
    const std::string insertion =
        appendInsertion(lastLineIsEmpty(*editor_.document()), toUtf8String(line));
    QTextCursor end(editor_.document());
    end.movePosition(QTextCursor::End);
    insertEditorText(end, toQString(insertion));
    editor_.document()->clearUndoRedoStacks();
}

} // namespace quillon
