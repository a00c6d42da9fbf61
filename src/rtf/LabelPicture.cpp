/*
 * Carries a picture between its encoded bytes, the properties of a character format and an RTF
 * \pict group. FromData makes a picture from bytes after checking their signature and reading the
 * pixel size. SetPicture and PictureAt store and restore the same values under the same
 * properties, and Rtf writes the bytes as hexadecimal text. The encoded bytes are never changed on
 * the way.
 */
#include "rtf/LabelPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextCharFormat>

#include <cmath>

QByteArray TLabelPicture::Rtf() const {
    QByteArray out = "{\\pict";
    out += kind == Kind::Jpeg ? "\\jpegblip" : "\\pngblip";
    out += "\\picw" + QByteArray::number(pixels.width());
    out += "\\pich" + QByteArray::number(pixels.height());
    // RTF takes whole numbers here, so the size in twips is rounded to the nearest.
    out += "\\picwgoal" + QByteArray::number(qint64(std::lround(shown.width())));
    out += "\\pichgoal" + QByteArray::number(qint64(std::lround(shown.height())));
    // Lines of 128 hexadecimal digits, as Word and LibreOffice write them.
    const QByteArray hex = data.toHex();
    // Two characters for each full line's break, and 8 more for the break of a shorter last line
    // and the closing brace.
    out.reserve(out.size() + hex.size() + hex.size() / 128 * 2 + 8);
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out += "\r\n";
        // The last line takes what is left: 100 bytes are 200 digits, in lines of 128 and 72.
        out += QByteArrayView(hex).sliced(i, std::min<qsizetype>(128, hex.size() - i));
    }
    out += '}';
    return out;
}

std::optional<TLabelPicture> TLabelPicture::FromData(QByteArray data, QSizeF shown) {
    // The kind is what the bytes are, whatever a writer called them; only the PNG and
    // JPEG readers see them.
    TLabelPicture picture;
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        picture.kind = Kind::Png;
    else if (data.startsWith("\xff\xd8\xff"))
        picture.kind = Kind::Jpeg;
    else
        return std::nullopt;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, picture.kind == Kind::Png ? "png" : "jpeg");
    // Without this, Qt could try other formats' readers on the bytes.
    reader.setAutoDetectImageFormat(false);
    picture.pixels = reader.size();
    buffer.close();
    // Also covers the invalid size that the reader gives when it cannot read the header.
    if (picture.pixels.isEmpty())
        return std::nullopt;
    // The buffer reads from data itself, so the bytes are moved out only once reading is over.
    picture.data = std::move(data);
    picture.shown = shown;
    return picture;
}

namespace LabelDocument {

std::optional<TLabelPicture> PictureAt(const QTextFormat& format) {
    if (format.objectType() != PictureObjectType || !format.hasProperty(PictureDataProperty))
        return std::nullopt;
    TLabelPicture picture;
    // A missing or unknown kind counts as PNG.
    picture.kind = format.intProperty(PictureKindProperty) == int(TLabelPicture::Kind::Jpeg)
                       ? TLabelPicture::Kind::Jpeg
                       : TLabelPicture::Kind::Png;
    picture.data = format.property(PictureDataProperty).toByteArray();
    picture.pixels = format.property(PicturePixelsProperty).toSize();
    picture.shown = format.property(PictureShownProperty).toSizeF();
    return picture;
}

// PictureAt converts each property back by type, so a changed type or key must change there too.
void SetPicture(QTextCharFormat& format, const TLabelPicture& picture) {
    format.setObjectType(PictureObjectType);
    format.setProperty(PictureDataProperty, picture.data);
    format.setProperty(PictureKindProperty, int(picture.kind));
    format.setProperty(PicturePixelsProperty, picture.pixels);
    format.setProperty(PictureShownProperty, picture.shown);
}

} // namespace LabelDocument
