/*
 * Converts between the model's paragraph and run formats and the Qt formats the editor's document
 * holds. Each converter sets what the widget can show (alignment, margins in pixels, fonts,
 * colours) and also stores the model's own values in user properties, so the reverse converter
 * returns exactly what went in. An island travels inside the format of its anchor character as an
 * IslandHandle, together with a number unique to that anchor. typingFormat and inSameField let the
 * editor keep typed text and search matches from spreading anchors, fields and links.
 */
#include "platform/richtext/RichFormats.h"

#include <QColor>
#include <QStringList>
#include <atomic>
#include <cmath>

namespace quillon {

namespace {

// Keys of the properties that carry model values through Qt formats. The readers below look them
// up by these keys, so a format with no such property reads back as the model's empty or zero
// value.
enum Property {
    alignmentProperty = QTextFormat::UserProperty + 1,
    leftIndentProperty,
    rightIndentProperty,
    firstLineIndentProperty,
    charsetProperty,
    paragraphExtraProperty = QTextFormat::UserProperty + 0x100,
    charExtraProperty,
    fieldProperty,
    linkTargetProperty,
    superscriptProperty,
    subscriptProperty,
    highlightProperty,
    backgroundProperty,
    linkUnderlineProperty, // the run's own underline, where the link's is shown in its place
    islandProperty,
    islandNumberProperty,
    shadingProperty,
};

// Raw RTF is bytes; Latin-1 holds each byte as one character and gives it back unchanged.
QString heldBytes(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// Undoes heldBytes: each character of the stored string is one byte, so toLatin1 returns the bytes
// unchanged. An absent property gives an empty string.
std::string bytesHeld(const QTextFormat& format, int property) {
    return format.stringProperty(property).toLatin1().toStdString();
}

// What the layout shows is in pixels at 96 dots per inch: 15 twips each.
constexpr qreal twipsPerPixel = 15;

// Unpacks a 0xRRGGBB value; 0x336699, for example, gives red 0x33, green 0x66, blue 0x99. Any bits
// above the lowest 24 are ignored.
QColor colorOf(std::uint32_t rgb) {
    return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

// Distinguishes an absent colour (nullopt) from black (0). A stored value is cut to its lowest 24
// bits.
std::optional<std::uint32_t> rgbHeld(const QTextFormat& format, int property) {
    if (!format.hasProperty(property)) {
        return std::nullopt;
    }
    return std::uint32_t(format.intProperty(property)) & 0xffffffu;
}

// Every anchor's format has a number of its own besides its island: the document's format
// collection hashes a property of our own type by its type name alone, but an int by value.
std::atomic<int> lastIslandNumber{0};

} // namespace

// QString::fromUtf8 drops a leading byte order mark. Here each leading UTF-8 byte order mark is
// kept as U+FEFF, one at a time through the recursion, so two leading marks give two U+FEFF
// characters.
QString textOfUtf8(std::string_view utf8) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (!utf8.starts_with(byteOrderMark)) {
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    return QChar(0xfeff) + textOfUtf8(utf8.substr(byteOrderMark.size()));
}

QTextBlockFormat blockFormatOf(const ParagraphFormat& format, const ColorTable& colors) {
    QTextBlockFormat block;
    // What the layout shows (pixels at 96 dots per inch: 15 twips each); the model's own values
    // ride beside, so that they come back exactly.
    switch (format.alignment) {
    case Alignment::Left:
        block.setAlignment(Qt::AlignLeft);
        break;
    case Alignment::Center:
        block.setAlignment(Qt::AlignHCenter);
        break;
    case Alignment::Right:
        block.setAlignment(Qt::AlignRight);
        break;
    case Alignment::Justified:
        block.setAlignment(Qt::AlignJustify);
        break;
    }
    // Twips are shown as pixels. A 720 twip indent, for example, becomes a 48 pixel margin.
    block.setLeftMargin(format.leftIndentTwips / twipsPerPixel);
    block.setRightMargin(format.rightIndentTwips / twipsPerPixel);
    block.setTextIndent(format.firstLineIndentTwips / twipsPerPixel);
    block.setProperty(alignmentProperty, static_cast<int>(format.alignment));
    block.setProperty(leftIndentProperty, format.leftIndentTwips);
    block.setProperty(rightIndentProperty, format.rightIndentTwips);
    block.setProperty(firstLineIndentProperty, format.firstLineIndentTwips);
    // The space around the paragraph, its line spacing and its shading are read only from the
    // extra control words. A paragraph without them keeps Qt's zero margins and default line
    // height.
    if (!format.extra.empty()) {
        block.setProperty(paragraphExtraProperty, heldBytes(format.extra.view()));
        showParagraphLook(block, paragraphLookOf(format.extra.view(), colors));
    }
    return block;
}

void showParagraphLook(QTextBlockFormat& block, const ParagraphLook& look) {
    if (look.spaceBeforeTwips > 0) {
        block.setTopMargin(look.spaceBeforeTwips / twipsPerPixel);
    }
    if (look.spaceAfterTwips > 0) {
        block.setBottomMargin(look.spaceAfterTwips / twipsPerPixel);
    }
    // A multiple is a percentage of 240: 360 gives 150 percent, 240 gives 100. A positive exact
    // value is a minimum height in pixels. A negative one is a fixed height of its magnitude, so
    // -300 gives 20 pixels. A value of 0 leaves the line height untouched.
    if (look.lineSpacing > 0 && look.lineSpacingMultiple) {
        block.setLineHeight(look.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    } else if (look.lineSpacing > 0) {
        block.setLineHeight(look.lineSpacing / twipsPerPixel, QTextBlockFormat::MinimumHeight);
    } else if (look.lineSpacing < 0) {
        block.setLineHeight(-look.lineSpacing / twipsPerPixel, QTextBlockFormat::FixedHeight);
    }
    if (look.shading) {
        block.setProperty(shadingProperty, int(*look.shading));
    }
}

QColor paragraphShadingOf(const QTextBlockFormat& block) {
    if (!block.hasProperty(shadingProperty)) {
        return {};
    }
    return colorOf(std::uint32_t(block.intProperty(shadingProperty)));
}

// Reads only the stored model values, never the shown alignment or margins. A block whose format
// was not built by blockFormatOf therefore reads as zero indents and no extra words.
ParagraphFormat paragraphFormatOf(const QTextBlockFormat& block) {
    ParagraphFormat format;
    format.alignment = static_cast<Alignment>(block.intProperty(alignmentProperty));
    format.leftIndentTwips = block.intProperty(leftIndentProperty);
    format.rightIndentTwips = block.intProperty(rightIndentProperty);
    format.firstLineIndentTwips = block.intProperty(firstLineIndentProperty);
    format.extra = RawRtf(bytesHeld(block, paragraphExtraProperty));
    return format;
}

QTextCharFormat charFormatOf(const CharFormat& format) {
    QTextCharFormat chars;
    if (!format.fontFamily.empty()) {
        chars.setFontFamilies({textOfUtf8(format.fontFamily)});
    }
    // Half points are halved: 23 half points become 11.5 points.
    chars.setFontPointSize(format.fontSizeHalfPoints / 2.0);
    chars.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    chars.setFontItalic(format.italic);
    chars.setFontUnderline(format.underline);
    chars.setFontStrikeOut(format.strikeOut);
    if (format.color) {
        chars.setForeground(colorOf(*format.color));
    }
    if (format.charset != 0) {
        chars.setProperty(charsetProperty, format.charset);
    }
    if (format.superscript) {
        chars.setProperty(superscriptProperty, true);
    }
    if (format.subscript) {
        chars.setProperty(subscriptProperty, true);
    }
    // When both flags are set, neither raised nor lowered text is shown, but both flags still come
    // back through their properties.
    if (format.superscript != format.subscript) {
        chars.setVerticalAlignment(format.superscript ? QTextCharFormat::AlignSuperScript
                                                      : QTextCharFormat::AlignSubScript);
    }
    if (format.background) {
        chars.setProperty(backgroundProperty, int(*format.background));
    }
    if (format.highlight) {
        chars.setProperty(highlightProperty, int(*format.highlight));
    }
    // The shown background is the highlight when there is one, otherwise the background colour.
    // Both stay stored separately so each is written back as it was.
    if (const auto shown = format.highlight ? format.highlight : format.background) {
        chars.setBackground(colorOf(*shown));
    }
    // A link is always shown underlined. The run's own underline is kept in linkUnderlineProperty,
    // and charFormatOf(QTextCharFormat) reads it from there instead of from the shown underline.
    if (!format.linkTarget.empty()) {
        chars.setProperty(linkTargetProperty, heldBytes(format.linkTarget));
        chars.setProperty(linkUnderlineProperty, format.underline);
        chars.setFontUnderline(true);
    }
    if (!format.field.empty()) {
        chars.setProperty(fieldProperty, heldBytes(format.field.view()));
    }
    if (!format.extra.empty()) {
        chars.setProperty(charExtraProperty, heldBytes(format.extra.view()));
    }
    return chars;
}

CharFormat charFormatOf(const QTextCharFormat& chars) {
    // What the characters do not say is the document's default: its default font at 12 points,
    // and no style. The font the editor shows such text in is the widget's, not the document's.
    CharFormat format;
    const QStringList families = chars.fontFamilies().toStringList();
    if (!families.isEmpty()) {
        format.fontFamily = families.constFirst().toStdString();
    }
    if (chars.hasProperty(QTextFormat::FontPointSize)) {
        // Rounds to whole half points: 11.5 points gives 23, and 11.3 gives 23 too, since 22.6
        // rounds up.
        format.fontSizeHalfPoints = int(std::lround(chars.fontPointSize() * 2));
    }
    // Bold only when the characters set a weight of at least QFont::Bold; a weight left unset
    // reads as not bold.
    format.bold = chars.hasProperty(QTextFormat::FontWeight) && chars.fontWeight() >= QFont::Bold;
    format.italic = chars.fontItalic();
    format.underline = chars.hasProperty(linkUnderlineProperty)
                           ? chars.boolProperty(linkUnderlineProperty)
                           : chars.fontUnderline();
    format.strikeOut = chars.fontStrikeOut();
    if (chars.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor color = chars.foreground().color();
        format.color = (std::uint32_t(color.red()) << 16) | (std::uint32_t(color.green()) << 8) |
                       std::uint32_t(color.blue());
    }
    format.charset = chars.intProperty(charsetProperty);
    format.superscript = chars.boolProperty(superscriptProperty);
    format.subscript = chars.boolProperty(subscriptProperty);
    format.highlight = rgbHeld(chars, highlightProperty);
    format.background = rgbHeld(chars, backgroundProperty);
    format.linkTarget = bytesHeld(chars, linkTargetProperty);
    format.field = RawRtf(bytesHeld(chars, fieldProperty));
    format.extra = RawRtf(bytesHeld(chars, charExtraProperty));
    return format;
}

// Every call draws a fresh number, so anchors holding equal islands still get distinct formats.
QTextCharFormat anchorFormatOf(const CharFormat& format, std::shared_ptr<const Island> island) {
    QTextCharFormat anchor = charFormatOf(format);
    anchor.setObjectType(islandObjectType);
    anchor.setProperty(islandProperty, QVariant::fromValue(IslandHandle{std::move(island)}));
    anchor.setProperty(islandNumberProperty, ++lastIslandNumber);
    return anchor;
}

// Keeps every other property of the given anchor format and replaces only the island. The fresh
// number makes the new format differ from the old one even though IslandHandle properties hash
// alike.
QTextCharFormat anchorFormatWith(QTextCharFormat anchor, std::shared_ptr<const Island> island) {
    anchor.setProperty(islandProperty, QVariant::fromValue(IslandHandle{std::move(island)}));
    anchor.setProperty(islandNumberProperty, ++lastIslandNumber);
    return anchor;
}

// Null for any format that is not an island anchor, before any property is read.
std::shared_ptr<const Island> islandOf(const QTextFormat& format) {
    if (format.objectType() != islandObjectType) {
        return nullptr;
    }
    return format.property(islandProperty).value<IslandHandle>().island;
}

// The island's own text comes first. Table cells then follow, joined by tabs within a row and by
// `lineBreak` between rows: rows {"a","b"} and {"c"} with "\n" give "a\tb\nc".
QString shownTextOf(const Island& island, const QString& lineBreak) {
    QString text = textOfUtf8(island.text);
    for (std::size_t row = 0; row < island.table.size(); ++row) {
        if (row > 0) {
            text += lineBreak;
        }
        const std::vector<TableCell>& cells = island.table[row].cells;
        for (std::size_t cell = 0; cell < cells.size(); ++cell) {
            if (cell > 0) {
                text += u'\t';
            }
            text += textOfUtf8(cells[cell].text);
        }
    }
    return text;
}

// Compares the stored field words. Two characters with no field both hold an invalid value, so
// they count as being in the same field.
bool inSameField(const QTextFormat& a, const QTextFormat& b) {
    return a.property(fieldProperty) == b.property(fieldProperty);
}

// Text typed after an anchor must not become another anchor, so the object type, island and number
// are always dropped. The field is dropped only when the character after has a different field,
// which is the case at a field's end. In that case the link goes too, and the run's own underline
// replaces the forced link underline.
QTextCharFormat typingFormat(QTextCharFormat before, const QTextCharFormat& after) {
    if (before.objectType() == islandObjectType) {
        before.clearProperty(QTextFormat::ObjectType);
    }
    before.clearProperty(islandProperty);
    before.clearProperty(islandNumberProperty);
    if (before.hasProperty(fieldProperty) &&
        before.property(fieldProperty) != after.property(fieldProperty)) {
        before.clearProperty(fieldProperty);
        if (before.hasProperty(linkTargetProperty)) {
            before.setFontUnderline(before.boolProperty(linkUnderlineProperty));
            before.clearProperty(linkTargetProperty);
            before.clearProperty(linkUnderlineProperty);
        }
    }
    return before;
}

} // namespace quillon
