#include "platform/richtext/IslandObjects.h"

#include "platform/richtext/KeptHeader.h"
#include "platform/richtext/RichFormats.h"
#include "platform/richtext/TableDrawing.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <algorithm>

namespace quillon {

namespace {

constexpr double twipsPerPixel = 15; // 1440 twips an inch, 96 pixels an inch
constexpr double largestSide = 2000;
// A picture with more pixels than this is not decoded at all; it is shown as a box.
constexpr qint64 largestDecodedPixels = 16'000'000;
constexpr int decodeLimitMegabytes = 64;
constexpr int cachedKilobytes = 64 * 1024;

QString kindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::Png:
        return QStringLiteral("PNG");
    case PictureKind::Jpeg:
        return QStringLiteral("JPEG");
    case PictureKind::Wmf:
        return QStringLiteral("WMF");
    case PictureKind::Emf:
        return QStringLiteral("EMF");
    case PictureKind::Dib:
        return QStringLiteral("DIB");
    case PictureKind::Bitmap:
        return QStringLiteral("bitmap");
    case PictureKind::Other:
        break;
    }
    return QStringLiteral("picture");
}

bool drawable(const Picture& picture) {
    return (picture.kind == PictureKind::Png || picture.kind == PictureKind::Jpeg) &&
           !picture.bytes.empty();
}

// Scales a size down, keeping its proportions, until no side is larger than `largest`.
QSizeF fitted(QSizeF size, double largest) {
    size = size.expandedTo(QSizeF(1, 1));
    const double scale = std::min({1.0, largest / size.width(), largest / size.height()});
    return size * scale;
}

QSize pixelSizeOf(const Picture& picture) {
    if (!drawable(picture))
        return {};
    QByteArray bytes =
        QByteArray::fromRawData(picture.bytes.data(), qsizetype(picture.bytes.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return reader.size();
}

QSizeF pictureSize(const Picture& picture) {
    QSizeF size(picture.widthTwips / twipsPerPixel, picture.heightTwips / twipsPerPixel);
    if (size.width() < 1 || size.height() < 1) {
        const QSize own = pixelSizeOf(picture);
        size = own.isValid() && !own.isEmpty() ? QSizeF(own) : QSizeF(32, 32);
    }
    return fitted(size, largestSide);
}

QImage decoded(const Picture& picture, QSize size) {
    QByteArray bytes =
        QByteArray::fromRawData(picture.bytes.data(), qsizetype(picture.bytes.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(decodeLimitMegabytes);
    const QSize own = reader.size();
    if (!own.isValid() || qint64(own.width()) * own.height() > largestDecodedPixels)
        return {};
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QString shownText(const Island& island) {
    return QString::fromStdString(island.text).replace(u'\t', QStringLiteral("  "));
}

void drawBox(QPainter& painter, const QRectF& rect, const QString& label) {
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, label);
}

// The font of a label in a box: the character's own, a little smaller, so that the box fits in
// the line.
QFont labelFontOf(QFont font) {
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(6, font.pixelSize() * 7 / 10));
    else
        font.setPointSizeF(std::max(5.0, font.pointSizeF() * 0.7));
    font.setBold(false);
    font.setItalic(false);
    return font;
}

QFont fontOf(const QTextDocument* document, const QTextFormat& format) {
    return format.toCharFormat().font().resolve(document ? document->defaultFont() : QFont());
}

// The decoded pictures and the tables' layouts, by island, as long as the island lives: a large
// table takes a while to measure, and it is measured at every layout and drawn at every paint.
struct CachedPicture {
    std::weak_ptr<const Island> island;
    QImage image;
};

bool showsText(const Island& island) {
    return !island.text.empty() && !island.picture && island.table.empty() && !island.hidden;
}

// A note's number is shown raised and smaller, as word processors show it; the note itself
// shows nowhere in the text (its number tells of it, and its text is shown on hover).
bool isNoteNumber(const Island& island) {
    return island.label == islandlabels::footnoteMark && showsText(island);
}
bool isNote(const Island& island) {
    return island.label == islandlabels::footnote;
}

QFont superscriptFontOf(QFont font) {
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(6, font.pixelSize() * 2 / 3));
    else
        font.setPointSizeF(std::max(5.0, font.pointSizeF() * 2 / 3));
    return font;
}

// How far above the baseline a superscript's baseline stands.
double superscriptRise(const QFont& font) {
    return QFontMetricsF(font).ascent() / 3;
}

// Whether the paragraph at `position` holds nothing but islands: the widget gives an object no
// descent, so such a line is as high as its objects alone.
bool standsAlone(const QTextDocument& document, int position) {
    constexpr int mostIslandsAlone = 64; // a longer paragraph is taken to hold text: cheap to ask
    const QTextBlock block = document.findBlock(position);
    if (block.length() > mostIslandsAlone) {
        return false;
    }
    const QString text = block.text();
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == QChar::ObjectReplacementCharacter; });
}

// How wide the line being laid out at `position` is.
double lineRoom(const QTextDocument& document, int position) {
    const QTextLayout* layout = document.findBlock(position).layout();
    if (layout == nullptr || layout->lineCount() == 0) {
        return 0;
    }
    return layout->lineAt(layout->lineCount() - 1).width();
}

class IslandPainter final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* document, int position,
                         const QTextFormat& format) override {
        const auto island = islandOf(format);
        if (!island)
            return {};
        const QFont font = fontOf(document, format);
        if (!island->table.empty() && !island->hidden)
            return tableObjectSize(*tableOf(*document, island, font),
                                   lineRoom(*document, position));
        QSizeF size = islandSize(*island, font);
        if (showsText(*island) && !isNoteNumber(*island) && standsAlone(*document, position))
            size.setHeight(QFontMetricsF(font).height()); // the line is as high as one of text
        return size;
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override {
        const auto island = islandOf(format);
        if (!island || island->hidden || isNote(*island))
            return;
        const QFont font = fontOf(document, format);
        painter->save();
        painter->setFont(font);
        if (island->picture) {
            const QImage image = pictureOf(island, rect.size().toSize());
            if (!image.isNull())
                painter->drawImage(rect, image);
            else
                drawBox(*painter, rect, kindName(island->picture->kind));
        } else if (!island->table.empty()) {
            const std::shared_ptr<const TableView> table = tableOf(*document, island, font);
            const std::optional<CellCaret> caret = cellCaretOf(*document);
            table->draw(*painter, rect.topLeft() + QPointF(tableLeft(*table, rect.width()), 0),
                        caret && caret->table == island.get()
                            ? std::optional<CellPlace>(caret->place)
                            : std::nullopt);
        } else if (isNoteNumber(*island)) {
            painter->setFont(superscriptFontOf(font));
            painter->setPen(format.toCharFormat().foreground().color());
            painter->drawText(QPointF(rect.left(), rect.bottom() - superscriptRise(font)),
                              shownText(*island));
        } else if (showsText(*island)) {
            // On the line's baseline, which is the object's bottom, unless the object is the
            // line's only content and holds the line's descent as well.
            const double baseline = standsAlone(*document, position)
                                        ? rect.top() + QFontMetricsF(font).ascent()
                                        : rect.bottom();
            painter->setPen(format.toCharFormat().foreground().color());
            painter->drawText(QPointF(rect.left(), baseline), shownText(*island));
        } else {
            painter->setFont(labelFontOf(font));
            drawBox(*painter, rect, QString::fromStdString(island->label));
        }
        painter->restore();
    }

private:
    QImage pictureOf(const std::shared_ptr<const Island>& island, QSize size) {
        if (!drawable(*island->picture) || size.isEmpty())
            return {};
        if (const CachedPicture* cached = pictures_.object(island.get());
            cached && cached->island.lock() == island && cached->image.size() == size)
            return cached->image;
        QImage image = decoded(*island->picture, size);
        pictures_.insert(island.get(), new CachedPicture{island, image},
                         std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        return image;
    }

    static std::shared_ptr<const TableView> tableOf(const QTextDocument& document,
                                                    const std::shared_ptr<const Island>& island,
                                                    const QFont& font) {
        const std::shared_ptr<const DocumentHeader> header = keptHeaderOf(document);
        return tableViewOf(island, header ? header->colors : ColorTable{}, font,
                           document.documentLayout()->paintDevice());
    }

    QCache<const Island*, CachedPicture> pictures_{cachedKilobytes};
};

} // namespace

QSizeF islandSize(const Island& island, const QFont& font) {
    if (island.hidden || isNote(island))
        return {0, 0};
    if (island.picture)
        return pictureSize(*island.picture);
    if (!island.table.empty())
        return TableView(island, {}, font).size();
    const QFontMetricsF metrics(font);
    if (isNoteNumber(island))
        return {QFontMetricsF(superscriptFontOf(font)).horizontalAdvance(shownText(island)),
                metrics.ascent()};
    if (!island.text.empty())
        return {metrics.horizontalAdvance(shownText(island)), metrics.ascent()};
    const QFontMetricsF label(labelFontOf(font));
    return {label.horizontalAdvance(QString::fromStdString(island.label)) + 6, metrics.ascent()};
}

void showIslandsIn(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    if (layout->handlerForObject(islandObjectType) == nullptr)
        layout->registerHandler(islandObjectType, new IslandPainter(layout));
}

} // namespace quillon

#include "IslandObjects.moc"
