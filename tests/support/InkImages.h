#pragma once

#include <QImage>
#include <QRect>

// Reading drawn text off an image in the rich-text tests.
namespace InkImages {

inline bool IsInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

// Rows holding dark pixels, as runs: one run per line of text.
inline int InkBands(const QImage& image) {
    int bands = 0;
    bool previous = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = IsInk(image.pixel(x, y));
        bands += ink && !previous;
        previous = ink;
    }
    return bands;
}

// The box of the pixels darker than a grey inside area; empty when there are none.
inline QRect InkIn(const QImage& image, const QRect& area, int darkerThan = 160) {
    QRect ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < darkerThan)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace InkImages
