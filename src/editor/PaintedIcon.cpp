/*
 * Paints the same drawing at one and two device pixels a pixel; the pixmap's ratio lets paint use
 * the same coordinates both times.
 */
#include "PaintedIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon PaintedIcon(int size, const std::function<void(QPainter&)>& paint) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
