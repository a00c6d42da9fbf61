#pragma once

#include <QImage>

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

} // namespace InkImages
