#include "PictureObject.h"

#include "rtf/LabelPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

QSizeF TPictureObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    const std::optional<TLabelPicture> picture = LabelDocument::PictureAt(format);
    return picture ? picture->shown : QSizeF();
}

void TPictureObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document,
                                int position, const QTextFormat& format) {
    if (!format.hasProperty(LabelDocument::PictureDataProperty))
        return;
    const QImage image = Decoded(format.property(LabelDocument::PictureDataProperty).toByteArray());
    painter->save();
    if (image.isNull()) {
        // Damaged data: where the picture would be stays visible.
        painter->fillRect(rect, QColor(0xd0, 0xd0, 0xd0));
    } else {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, image);
    }
    // A selection's format comes merged into the picture's: its background, which the
    // picture's own character does not have, lies over it half-transparent.
    if (format.hasProperty(QTextFormat::BackgroundBrush) && document) {
        QTextCursor own(document);
        own.setPosition(std::min(position + 1, document->characterCount() - 1));
        const QBrush selection = format.background();
        if (selection.style() != Qt::NoBrush && own.charFormat().background() != selection) {
            QColor veil = selection.color();
            veil.setAlpha(128);
            painter->fillRect(rect, veil);
        }
    }
    painter->restore();
}

QImage TPictureObject::Decoded(const QByteArray& data) {
    // The document's formats share the bytes, so the same picture comes at the same
    // address; equal bytes elsewhere (a copy pasted) are compared only on a miss.
    auto found = std::find_if(cache_.begin(), cache_.end(), [&](const Entry& entry) {
        return entry.data.constData() == data.constData() && entry.data.size() == data.size();
    });
    if (found == cache_.end())
        found = std::find_if(cache_.begin(), cache_.end(),
                             [&](const Entry& entry) { return entry.data == data; });
    if (found != cache_.end()) {
        cache_.splice(cache_.begin(), cache_, found);
        return cache_.front().image;
    }
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImage image;
    if (buffer.open(QIODevice::ReadOnly)) {
        // Only the PNG and JPEG readers see the data; Qt's allocation limit refuses
        // images too large to decode.
        QImageReader reader(&buffer, data.startsWith("\x89PNG") ? "png" : "jpeg");
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    cache_.push_front(Entry{data, image});
    qsizetype bytesHeld = 0;
    size_t count = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        bytesHeld += it->image.sizeInBytes();
        ++count;
        if (it != cache_.begin() && (count > CachedPictures || bytesHeld > CachedBytes))
            it = cache_.erase(it);
        else
            ++it;
    }
    return image;
}
