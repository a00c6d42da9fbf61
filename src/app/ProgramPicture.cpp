#include "ProgramPicture.h"

#include <QPainter>
#include <QPainterPath>

QPixmap ProgramPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 32.0;
    painter.scale(unit, unit);
    // The sheet.
    painter.setPen(QPen(QColor(96, 96, 96), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(5.5, 2.5, 21, 27), 1.5, 1.5);
    // Two columns of labels, the first one written on.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QRectF label(7.5 + column * 9.5, 5 + row * 6, 8, 4.5);
            painter.setPen(QPen(QColor(150, 150, 150), 0.6));
            painter.setBrush(row == 0 && column == 0 ? QColor(255, 236, 160)
                                                     : QColor(240, 244, 255));
            painter.drawRoundedRect(label, 1, 1);
            painter.setBrush(QColor(192, 192, 192));
            painter.setPen(Qt::NoPen);
            painter.drawRect(QRectF(label.left() + 0.5, label.top() + 0.6, label.width() - 1, 0.8));
        }
    }
    painter.setPen(QPen(QColor(30, 60, 150), 0.9));
    painter.drawLine(QPointF(8.8, 8.0), QPointF(13.8, 8.0));
    return picture;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(ProgramPicture(size));
    return icon;
}
