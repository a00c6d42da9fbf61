#pragma once

#include "rtf/LabelPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTextCharFormat>
#include <QTextCursor>

// Pictures for tests: real PNG and JPEG bytes of a given size, and their characters.
namespace TestPictures {

// An image of width x height pixels: a solid colour with a one-pixel black frame, so
// that a drawing shows where its edges are.
inline QImage Framed(int width, int height, QColor fill = QColor(255, 0, 0)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    for (int x = 0; x < width; ++x) {
        image.setPixel(x, 0, 0xff000000u);
        image.setPixel(x, height - 1, 0xff000000u);
    }
    for (int y = 0; y < height; ++y) {
        image.setPixel(0, y, 0xff000000u);
        image.setPixel(width - 1, y, 0xff000000u);
    }
    return image;
}

// The image encoded as format ("PNG" or "JPEG").
inline QByteArray Encoded(const QImage& image, const char* format = "PNG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return bytes;
}

// A PNG or JPEG picture of width x height pixels shown at shown twips.
inline TLabelPicture Picture(int width, int height, QSizeF shown, const char* format = "PNG") {
    return *TLabelPicture::FromData(Encoded(Framed(width, height), format), shown);
}

// Inserts the picture's character at the cursor in the cursor's character format.
inline void Insert(QTextCursor& cursor, const TLabelPicture& picture) {
    QTextCharFormat format = cursor.charFormat();
    LabelDocument::SetPicture(format, picture);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

} // namespace TestPictures
