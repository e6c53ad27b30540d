#pragma once

#include <QTextCharFormat>
#include <QTextCursor>

class QPlainTextEdit;

namespace quillon {

// Makes text typed into `editor` take the typing format of RichFormats.h: typed right after an
// island's anchor it is text, not another anchor of the island, and typed at the end of a link
// it is outside the link.
void keepIslandsOutOfTyping(QPlainTextEdit& editor);

// Where text typed or pasted at the cursor goes: after the list label a list item starts with,
// as in a word processor, where the label belongs to the list and not to the text.
QTextCursor pastListLabel(QTextCursor cursor);

// The format of text typed or pasted at the cursor (at its selection's start): that of the text
// before it, stepping over islands, whose anchors carry no text's format; at a paragraph's start
// that of the text after it. A field or link the text only touches is left out.
QTextCharFormat typingFormatAt(const QTextCursor& cursor);

} // namespace quillon
