/*
 * Holds characters the document would misread as marks: an object replacement character whose
 * format carries the code point, drawn by a registered handler as a grey labelled box. markFormat
 * builds such a format, markedCode reads the code back, and withoutMark and restoredText undo it.
 * A document draws its marks only once showMarksIn has run on it.
 */
#include "platform/editor/EditorMarks.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace quillon {

namespace {

constexpr int markObjectType = QTextFormat::UserObject + 0x2028;
constexpr int markCodeProperty = QTextFormat::UserProperty + 0x2028;
constexpr char16_t objectReplacement = 0xfffc;

// LS and PS for the two separators, else the code in upper-case hex, so 0xfdd0 gives "FDD0".
QString labelOf(char16_t code) {
    switch (code) {
    case 0x2028:
        return QStringLiteral("LS");
    case 0x2029:
        return QStringLiteral("PS");
    default:
        return QString::number(code, 16).toUpper();
    }
}

// The label's font: the character's own, a little smaller.
QFont labelFont(const QTextDocument* document, const QTextCharFormat& format) {
    // Attributes the format leaves unset come from the document's default font, or from a default
    // QFont without a document.
    QFont font = format.font().resolve(document ? document->defaultFont() : QFont());
    // The font sets either a pixel or a point size; each is scaled to 70% with a floor: 20 px
    // gives 14 px, 12 pt gives 8.4 pt.
    if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(6, font.pixelSize() * 7 / 10));
    } else {
        font.setPointSizeF(std::max(5.0, font.pointSizeF() * 0.7));
    }
    font.setBold(false);
    return font;
}

class MarkPainter final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override {
        const QTextCharFormat chars = format.toCharFormat();
        const QFontMetricsF label(labelFont(document, chars));
        const QFontMetricsF text(chars.font().resolve(document->defaultFont()));
        // Four more than the label's advance leaves room for the outline; the box is as tall as
        // the text's ascent.
        return {label.horizontalAdvance(labelOf(markedCode(chars))) + 4, text.ascent()};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                    const QTextFormat& format) override {
        const QTextCharFormat chars = format.toCharFormat();
        // Saving and restoring keeps this pen and font from reaching the rest of the layout's
        // drawing.
        painter->save();
        painter->setPen(QColor(128, 128, 128));
        painter->setFont(labelFont(document, chars));
        // Half a pixel in on each side keeps the one-pixel outline inside the rectangle.
        painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->drawText(rect, Qt::AlignCenter, labelOf(markedCode(chars)));
        painter->restore();
    }
};

} // namespace

bool needsMark(QChar c, bool plainText) {
    switch (c.unicode()) {
    case 0x2029:
    case 0xfdd0:
    case 0xfdd1:
        return true;
    case 0x2028:
    case objectReplacement:
        return plainText;
    default:
        return false;
    }
}

QTextCharFormat markFormat(const QTextCharFormat& base, char16_t code) {
    QTextCharFormat mark = base;
    mark.setObjectType(markObjectType);
    mark.setProperty(markCodeProperty, int(code));
    return mark;
}

QTextCharFormat withoutMark(QTextCharFormat format) {
    // The object type is cleared only when it is a mark's, so another object type survives.
    if (format.objectType() == markObjectType) {
        format.clearProperty(QTextFormat::ObjectType);
    }
    format.clearProperty(markCodeProperty);
    return format;
}

char16_t markedCode(const QTextCharFormat& format) {
    return char16_t(format.intProperty(markCodeProperty));
}

QString restoredText(const QString& fragmentText, const QTextCharFormat& format) {
    const char16_t code = markedCode(format);
    if (code == 0) {
        return fragmentText;
    }
    QString text = fragmentText;
    // Only the object characters are marks; text typed after a mark shares its format.
    text.replace(QChar(objectReplacement), QChar(code));
    return text;
}

void showMarksIn(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Checking first keeps repeated calls from registering a second painter; the layout owns the
    // painter.
    if (layout->handlerForObject(markObjectType) == nullptr) {
        layout->registerHandler(markObjectType, new MarkPainter(layout));
    }
}

} // namespace quillon

#include "EditorMarks.moc"
