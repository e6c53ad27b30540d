#pragma once

#include "core/rtf/ParagraphLook.h"
#include "core/rtf/RichDocument.h"

#include <QFont>
#include <QMetaType>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <memory>

namespace quillon {

// An island held in the format of its anchor character. Formats compare their properties, so
// two anchors compare equal only when they hold the same island.
struct IslandHandle {
    std::shared_ptr<const Island> island;
    bool operator==(const IslandHandle& other) const { return island == other.island; }
};

// The object type of an island's anchor: the document's layout asks the handler registered for
// it (IslandObjects.h) for the anchor's size and drawing.
inline constexpr int islandObjectType = QTextFormat::UserObject + 0xfffc;

// The model's UTF-8 text as a QString. Unlike QString::fromUtf8, it keeps a U+FEFF at the start.
QString textOfUtf8(std::string_view utf8);

// How a paragraph's format is held by a block: alignment and indents the widget does not show
// and the control words the model does not hold ride along as properties. What those words say
// of the space around the paragraph, its line spacing and its shading (with the colours of
// `colors`) is shown too.
QTextBlockFormat blockFormatOf(const ParagraphFormat& format, const ColorTable& colors = {});
ParagraphFormat paragraphFormatOf(const QTextBlockFormat& block);

// Shows a paragraph's look with a block: its spacing as the block's top and bottom margins and
// line height, its shading as paragraphShadingOf tells it.
void showParagraphLook(QTextBlockFormat& block, const ParagraphLook& look);
// The colour a block's paragraph is shaded in; invalid when it is not.
QColor paragraphShadingOf(const QTextBlockFormat& block);

// How a run's format is held by its characters: what the widget can show (fonts, colours,
// superscript and subscript, highlight, the underline of a link) is shown, and everything that
// writing back needs is kept in properties.
QTextCharFormat charFormatOf(const CharFormat& format);
// What the characters do not say (text typed in a new document) is the document's default: its
// default font at 12 points and no style, never the font the editor shows it in.
CharFormat charFormatOf(const QTextCharFormat& chars);

// The format of an island's anchor character: the run's format and the island.
QTextCharFormat anchorFormatOf(const CharFormat& format, std::shared_ptr<const Island> island);
// An anchor's format holding another island in its place: an edited one.
QTextCharFormat anchorFormatWith(QTextCharFormat anchor, std::shared_ptr<const Island> island);
// The island whose anchor has this format; null for any other character.
std::shared_ptr<const Island> islandOf(const QTextFormat& format);

// The text shown in an island's place, as the editor's text holds it: a list label's or a
// footnote mark's text, a table's cells separated by tabs and its rows by `lineBreak`, and nothing
// for most islands (pictures, and what is hidden: bookmarks, index entries).
QString shownTextOf(const Island& island, const QString& lineBreak);

// Whether two characters are both in the text of one field (a link's), or both in no field's: a
// search's match never goes from one to the other, so that what replaces it stays where it was.
bool inSameField(const QTextFormat& a, const QTextFormat& b);

// The format text typed at a caret takes, from the format of the character before it
// (`before`) and of the one after it (`after`): never an island, and outside a field (a link)
// when the caret is at the field's end.
QTextCharFormat typingFormat(QTextCharFormat before, const QTextCharFormat& after);

} // namespace quillon

Q_DECLARE_METATYPE(quillon::IslandHandle)
