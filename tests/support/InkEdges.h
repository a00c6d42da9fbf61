#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

// Where a bar of solid ink starts and ends on an image, to a fraction of a pixel: a
// row of lower half blocks (U+2584, which fill their advance without side bearings,
// and leave white between lines) shows
// where a line of text begins and ends, and the part of a pixel it covers says how far
// into that pixel the edge lies, on screens and in rasterised PDF alike.
namespace InkEdges {

// One paragraph of lower half blocks in Liberation Sans, with the paragraph's
// alignment control word (\ql, \qr, \qc, \qj), in the given count of words of three
// blocks (many words wrap), at a size in half points, after the RTF in before (a tab).
inline QByteArray BlocksRtf(const QByteArray& alignment, int words, int halfPoints,
                            const QByteArray& before = {}) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard" + alignment +
                     "\\f0\\fs" + QByteArray::number(halfPoints) + " " + before;
    for (int i = 0; i < words; ++i)
        rtf += (i ? " " : "") + QByteArray("\\u9604?\\u9604?\\u9604?");
    return rtf + "\\par}";
}

struct Edges {
    double Left = 0;
    double Right = 0; // the right edge itself: one past the last inked pixel's column
};

// How dark a pixel is, 0 (white) to 1 (black).
inline double Darkness(QRgb pixel) {
    return (255 - qGray(pixel)) / 255.0;
}

// The rows of ink bands inside area, top to bottom: each band's middle row.
inline QList<int> BandMiddles(const QImage& image, const QRect& area) {
    QList<int> middles;
    int start = -1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom() + 1; ++y) {
        bool ink = false;
        for (int x = inside.left(); y <= inside.bottom() && x <= inside.right() && !ink; ++x)
            ink = Darkness(image.pixel(x, y)) > 0.5;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            middles.append((start + y - 1) / 2);
            start = -1;
        }
    }
    return middles;
}

// The edges of the ink on row y between the columns of area: the first and last
// pixels with ink, less their parts that the ink does not cover.
inline std::optional<Edges> RowEdges(const QImage& image, const QRect& area, int y) {
    const QRect inside = area.intersected(image.rect());
    int first = -1;
    int last = -1;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        if (Darkness(image.pixel(x, y)) <= 0.02)
            continue;
        if (first < 0)
            first = x;
        last = x;
    }
    if (first < 0)
        return std::nullopt;
    return Edges{first + 1 - Darkness(image.pixel(first, y)),
                 last + Darkness(image.pixel(last, y))};
}

} // namespace InkEdges
