/*
 * Turns a picture file or clipboard contents into a TLabelPicture whose shown size is in twips.
 * Data that TLabelPicture reads itself is passed on as it is; an SVG or a bare clipboard image is
 * first made into a PNG. Failure gives no picture, and FromFile also tells the reason in error.
 */
#include "PictureSource.h"

#include "base/BoundedFile.h"
#include "base/LengthConversions.h"
#include "base/NativeFileName.h"
#include "rtf/LabelDocumentFormat.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace PictureSource {

namespace {

// 1440 twips over 96 pixels to the inch: 15.
constexpr qreal TwipsPerPixel = qreal(LabelDocument::TwipsPerInch) / Lengths::DesignPixelsPerInch;
// An SVG drawn larger than this on a side is damage (or a poster, not a label).
constexpr int MostSvgPixels = 12000;

// The size comes from the pixel count alone: 200 x 100 pixels are shown as 3000 x 1500 twips.
std::optional<TLabelPicture> AtItsSize(QByteArray data) {
    std::optional<TLabelPicture> picture = TLabelPicture::FromData(std::move(data), {});
    if (picture)
        picture->shown = QSizeF(picture->pixels) * TwipsPerPixel;
    return picture;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The size an SVG's root gives in absolute units (in, mm, cm, pt, pc), in pixels of
// 96 per inch: Qt's renderer gives it in whole pixels of 90 per inch.
std::optional<QSizeF> AbsoluteSize(const QByteArray& data) {
    // Reads no further than the first start tag, the root, whose attributes the lambda below looks
    // up.
    QXmlStreamReader xml(data);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    const auto pixels = [&xml](const QString& name) -> std::optional<qreal> {
        const QString value = xml.attributes().value(name).trimmed().toString();
        static const std::pair<const char*, qreal> Units[] = {
            {"in", 1}, {"mm", 25.4}, {"cm", 2.54}, {"pt", 72}, {"pc", 6}};
        for (const auto& [unit, perInch] : Units) {
            // A bare number, "px" or "%" matches no unit and gives nothing; the caller then uses
            // the renderer's default size.
            if (!value.endsWith(QLatin1String(unit)))
                continue;
            bool ok = false;
            // Each unit in the table is two letters long, hence chopped(2). "50.8mm" gives 50.8 /
            // 25.4 * 96 = 192 pixels.
            const qreal length = value.chopped(2).trimmed().toDouble(&ok);
            if (ok && length > 0)
                return length / perInch * Lengths::DesignPixelsPerInch;
        }
        return std::nullopt;
    };
    const std::optional<qreal> width = pixels(QStringLiteral("width"));
    const std::optional<qreal> height = pixels(QStringLiteral("height"));
    if (!width || !height)
        return std::nullopt;
    return QSizeF(*width, *height);
}

std::optional<TLabelPicture> FromSvg(const QByteArray& data) {
    QSvgRenderer svg(data);
    // In pixels of 96 per inch.
    const QSizeF size = AbsoluteSize(data).value_or(QSizeF(svg.defaultSize()));
    if (!svg.isValid() || size.isEmpty())
        return std::nullopt;
    const qreal scale = qreal(SvgDotsPerInch) / Lengths::DesignPixelsPerInch;
    // Each side is limited by itself: a hairline still gets one pixel, and a huge side stops at
    // MostSvgPixels.
    const QSize pixels(std::clamp(int(std::lround(size.width() * scale)), 1, MostSvgPixels),
                       std::clamp(int(std::lround(size.height() * scale)), 1, MostSvgPixels));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the drawing need not cover them all.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    std::optional<TLabelPicture> picture = TLabelPicture::FromData(Png(image), {});
    // Taken from the SVG's own size, not from the pixels drawn, which are at SvgDotsPerInch and
    // may have been limited: 192 pixels of 96 per inch are 2880 twips.
    if (picture)
        picture->shown = size * TwipsPerPixel;
    return picture;
}

} // namespace

// The size is checked before reading, so an oversized file is never loaded; half the text limit,
// as each byte takes two digits. SVG is tried last, when the data is no picture TLabelPicture
// reads. error is set only on failure.
std::optional<TLabelPicture> FromFile(const QString& path, QString& error) {
    const QString cannot =
        QStringLiteral("Cannot read the picture %1: ").arg(NativeFileName::Display(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = cannot + file.errorString();
        return std::nullopt;
    }
    // Its hexadecimal digits are what a label holds.
    if (file.size() > BoundedFile::LabelTextLimit / 2) {
        error = cannot + QStringLiteral("it is larger than a label can hold");
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    if (std::optional<TLabelPicture> picture = AtItsSize(data))
        return picture;
    if (std::optional<TLabelPicture> picture = FromSvg(data))
        return picture;
    error = cannot + QStringLiteral("it is no PNG, JPEG or SVG picture");
    return std::nullopt;
}

// Encoded data comes first, so that a JPEG is kept as it is and not made into a PNG. A type that
// is offered but cannot be read falls through to the next, and at last to the decoded image.
std::optional<TLabelPicture> FromMimeData(const QMimeData& data) {
    for (const QString& type : {QStringLiteral("image/png"), QStringLiteral("image/jpeg")})
        if (data.hasFormat(type))
            if (std::optional<TLabelPicture> picture = AtItsSize(data.data(type)))
                return picture;
    if (!data.hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return std::nullopt;
    return AtItsSize(Png(image));
}

// Only shrinks: 3000 x 1500 in an area of 1500 x 1500 becomes 1500 x 750, while a size that fits,
// or an empty size or area, leaves shown unchanged.
QSizeF Fitted(QSizeF shown, QSizeF area) {
    if (shown.isEmpty() || area.isEmpty() ||
        (shown.width() <= area.width() && shown.height() <= area.height()))
        return shown;
    return shown.scaled(area, Qt::KeepAspectRatio);
}

} // namespace PictureSource
