#pragma once

#include <QString>
#include <QTextCharFormat>

class QTextDocument;

namespace quillon {

// Characters the widget's document cannot hold as they are: it starts a new block at U+2029,
// U+FDD0 and U+FDD1 (its paragraph and frame markers), breaks the line at U+2028 and lays out
// U+FFFC as an invisible object. Each of them is held as a mark instead: an object replacement
// character whose format carries the code point it stands for and draws it as a small labelled
// box. In rich text U+2028 is a line break within the paragraph and U+FFFC the anchor of what
// the paragraph holds besides text, so there they stay as they are.
bool needsMark(QChar c, bool plainText);

// The format of a mark standing for `code`, otherwise like `base`.
QTextCharFormat markFormat(const QTextCharFormat& base, char16_t code);

// `format` without what makes a character a mark; text typed after a mark takes its format, and
// this keeps what is inserted by the program from looking like a mark.
QTextCharFormat withoutMark(QTextCharFormat format);

// The character a mark of this format stands for, or 0 when the format is no mark's.
char16_t markedCode(const QTextCharFormat& format);

// The text of one fragment with its marks turned back into the characters they stand for.
QString restoredText(const QString& fragmentText, const QTextCharFormat& format);

// Lets the document's layout draw marks. Safe to call again.
void showMarksIn(QTextDocument& document);

} // namespace quillon
