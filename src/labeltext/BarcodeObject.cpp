#include "BarcodeObject.h"

#include "rtf/LabelDocumentFormat.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextDocument>

#include <cmath>

using Symbology = TLabelBarcode::Symbology;

QString TBarcodeObject::SampleData(Symbology symbology) {
    switch (symbology) {
    case Symbology::Ean13:
        return QStringLiteral("0000000000000");
    case Symbology::UpcA:
        return QStringLiteral("000000000000");
    case Symbology::Itf14:
        return QStringLiteral("0000000000000");
    default:
        return QStringLiteral("0000");
    }
}

namespace {

// Device pixels per twip along one axis of a transform without rotation.
struct Grid {
    bool exact = false;
    qreal x = 1;
    qreal y = 1;
};

Grid GridOf(const QTransform& transform) {
    Grid grid;
    grid.exact =
        transform.type() <= QTransform::TxScale && transform.m11() > 0 && transform.m22() > 0;
    grid.x = transform.m11();
    grid.y = transform.m22();
    return grid;
}

// A bar's edge in device pixels: the nearest pixel boundary, a half rounding down
// whatever the last bits of the scale, so that the editor and the page view, which
// come to the same scale by different products, draw the same pixels.
qreal Edge(qreal pixels) {
    return std::floor(pixels + 0.5 - 1e-6);
}

// A module's size in device pixels: the nearest whole number, so that every bar is as
// wide as every other, unless the device is too coarse for one pixel a module. A half
// rounds down: a 15-twip module at 1200 dpi, Export PDF's, is 12 pixels rather than a
// symbol 4 % wider than the room the layout gave it.
qreal Snapped(qreal pixels) {
    return pixels >= 1 ? Edge(pixels) : pixels;
}

} // namespace

const TBarcodeSymbol& TBarcodeObject::Symbol(const TLabelBarcode& barcode) {
    const QString key = barcode.Instruction();
    if (TBarcodeSymbol* symbol = symbols_.object(key))
        return *symbol;
    auto* symbol = new TBarcodeSymbol(TBarcodeSymbol::Make(barcode, barcode.Shown()));
    symbols_.insert(key, symbol);
    return *symbol;
}

const TBarcodeSymbol& TBarcodeObject::Drawn(const TLabelBarcode& barcode, bool* sample) {
    const TBarcodeSymbol& symbol = Symbol(barcode);
    if (sample)
        *sample = !symbol.Valid();
    if (symbol.Valid())
        return symbol;
    TLabelBarcode settings = barcode;
    settings.data = {{SampleData(barcode.symbology), std::nullopt}};
    return Symbol(settings);
}

void TBarcodeObject::Draw(QPainter* painter, const QRectF& rect, const TLabelBarcode& barcode,
                          const TBarcodeSymbol& symbol, const QFont& font, const QColor& color) {
    if (symbol.size.isEmpty())
        return;
    painter->save();
    const QTransform toDevice = painter->deviceTransform();
    const Grid grid = GridOf(toDevice);
    const qreal module = barcode.ModuleTwips();
    QPointF origin = rect.topLeft();
    qreal moduleX = module, moduleY = module;
    if (grid.exact) {
        // Drawn in device pixels from a pixel's corner, each module whole pixels.
        const QPointF device = toDevice.map(origin);
        origin = QPointF(std::round(device.x()), std::round(device.y()));
        moduleX = Snapped(module * grid.x);
        moduleY = Snapped(module * grid.y);
        // Device pixels are the painter's units from here. The world transform is not
        // all of the device's: a widget drawn into its window's backing store is offset
        // by where it lies, so the world transform undoes just the rest.
        painter->setTransform(toDevice.inverted() * painter->transform());
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->setRenderHint(QPainter::Antialiasing, !grid.exact);
    for (const QRectF& bar : symbol.bars) {
        const QRectF shape(origin.x() + bar.x() * moduleX, origin.y() + bar.y() * moduleY,
                           bar.width() * moduleX, bar.height() * moduleY);
        if (!grid.exact) {
            painter->drawRect(shape);
            continue;
        }
        // Modules of less than a pixel (a screen at a small zoom) end between pixels:
        // each bar gets whole pixels, at least one.
        const qreal left = Edge(shape.left()), top = Edge(shape.top());
        painter->drawRect(QRectF(left, top, std::max<qreal>(1, Edge(shape.right()) - left),
                                 std::max<qreal>(1, Edge(shape.bottom()) - top)));
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(color);
    for (const TBarcodeSymbol::Text& text : symbol.texts) {
        QFont shown = font;
        shown.setPixelSize(std::max(1, int(std::lround(text.size * moduleY))));
        painter->setFont(shown);
        const QFontMetricsF metrics(shown, painter->device());
        const qreal width = metrics.horizontalAdvance(text.text);
        qreal x = origin.x() + text.anchor.x() * moduleX;
        if (text.align == Qt::AlignHCenter)
            x -= width / 2;
        else if (text.align == Qt::AlignRight)
            x -= width;
        painter->drawText(QPointF(x, origin.y() + text.anchor.y() * moduleY), text.text);
    }
    painter->restore();
}

QSizeF TBarcodeObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    const std::optional<TLabelBarcode> barcode = LabelDocument::BarcodeAt(format);
    if (!barcode)
        return {};
    return Drawn(*barcode).Twips(*barcode);
}

void TBarcodeObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                const QTextFormat& format) {
    const std::optional<TLabelBarcode> barcode = LabelDocument::BarcodeAt(format);
    if (!barcode)
        return;
    const QTextCharFormat charFormat = format.toCharFormat();
    // A selection's format comes merged into the barcode's, as for text.
    if (charFormat.hasProperty(QTextFormat::BackgroundBrush) &&
        charFormat.background().style() != Qt::NoBrush)
        painter->fillRect(rect, charFormat.background());
    QColor color = Qt::black;
    if (charFormat.hasProperty(QTextFormat::ForegroundBrush) &&
        charFormat.foreground().style() != Qt::NoBrush)
        color = charFormat.foreground().color();
    bool sample = false;
    const TBarcodeSymbol& symbol = Drawn(*barcode, &sample);
    if (sample)
        color = Qt::gray;
    Draw(painter, rect, *barcode, symbol, charFormat.font().resolve(document->defaultFont()),
         color);
}

std::optional<TLabelPicture> TBarcodeObject::Picture(const TLabelBarcode& barcode) {
    constexpr int DotsPerInch = 300;
    const TBarcodeSymbol& symbol = Drawn(barcode);
    const QSizeF twips = symbol.Twips(barcode);
    const QSize pixels(
        std::max(1, int(std::ceil(twips.width() * DotsPerInch / LabelDocument::TwipsPerInch))),
        std::max(1, int(std::ceil(twips.height() * DotsPerInch / LabelDocument::TwipsPerInch))));
    if (twips.isEmpty() || pixels.width() > 20000 || pixels.height() > 20000)
        return std::nullopt;
    QImage image(pixels, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    const int dotsPerMetre = int(std::lround(DotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        QPainter painter(&image);
        painter.scale(qreal(DotsPerInch) / LabelDocument::TwipsPerInch,
                      qreal(DotsPerInch) / LabelDocument::TwipsPerInch);
        QFont font(QStringLiteral("Arial"));
        Draw(&painter, QRectF(QPointF(), twips), barcode, symbol, font, Qt::black);
    }
    TLabelPicture picture;
    picture.kind = TLabelPicture::Kind::Png;
    QBuffer buffer(&picture.data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.pixels = pixels;
    picture.shown = twips;
    return picture;
}
