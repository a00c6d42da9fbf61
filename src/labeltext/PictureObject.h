#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QTextObjectInterface>

#include <list>

// Draws a picture's character (LabelPicture.h) at its shown size, sitting on the
// line's baseline. LabelDocument::Configure registers it with the label layout, so the
// editor, the page view, printing and PDF all draw pictures through the one layout.
// The picture is drawn from its decoded source pixels, scaled by the painter, so a
// printer or PDF gets every pixel of it, not a copy at the screen's resolution.
class TPictureObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

    // The picture data decoded, from the cache when it was drawn lately; a null image for
    // data that does not decode.
    QImage Decoded(const QByteArray& data);

    // The cache's bounds: a label holds a few pictures, each decoded once.
    static constexpr size_t CachedPictures = 8;
    static constexpr qsizetype CachedBytes = 256 * 1024 * 1024;

private:
    struct Entry {
        QByteArray data; // keeps the bytes, and so their address, alive
        QImage image;
    };
    std::list<Entry> cache_; // the most recently drawn first
};
