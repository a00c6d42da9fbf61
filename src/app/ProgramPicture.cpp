#include "ProgramPicture.h"

#include "editor/PaintedIcon.h"

#include <QPainter>
#include <QPainterPath>

QPixmap ProgramPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    DrawProgramPicture(painter, size);
    return picture;
}

void DrawProgramPicture(QPainter& painter, qreal size) {
    painter.save();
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
    painter.restore();
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(ProgramPicture(size));
    return icon;
}

namespace {

void DrawTool(QPainter& p, TToolPicture picture) {
    const QColor ink(40, 60, 120);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (picture) {
    case TToolPicture::ZoomIn:
    case TToolPicture::ZoomOut:
        p.setBrush(QColor(230, 240, 255));
        p.drawEllipse(QPointF(9, 9), 5.5, 5.5);
        p.drawLine(QPointF(13, 13), QPointF(18, 18));
        p.drawLine(QPointF(6.5, 9), QPointF(11.5, 9));
        if (picture == TToolPicture::ZoomIn)
            p.drawLine(QPointF(9, 6.5), QPointF(9, 11.5));
        break;
    case TToolPicture::Print:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 2.5, 8, 6));
        p.setBrush(QColor(200, 205, 215));
        p.drawRoundedRect(QRectF(2.5, 8, 15, 7), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 12, 8, 6));
        break;
    case TToolPicture::CloneNext:
        p.setBrush(QColor(255, 236, 160));
        p.drawRoundedRect(QRectF(2.5, 3, 6, 5), 1, 1);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(11.5, 12, 6, 5), 1, 1);
        p.drawLine(QPointF(6, 9), QPointF(12, 14));
        p.drawLine(QPointF(12, 14), QPointF(12, 11));
        p.drawLine(QPointF(12, 14), QPointF(9, 14));
        break;
    case TToolPicture::CloneAll:
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column) {
                p.setBrush(row == 0 && column == 0 ? QColor(255, 236, 160)
                                                   : QColor(255, 236, 160, 120));
                p.drawRoundedRect(QRectF(2.5 + column * 8, 2.5 + row * 5.5, 6.5, 4), 1, 1);
            }
        break;
    case TToolPicture::Symbol: {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QString(QChar(0x03A9)));
        break;
    }
    }
}

} // namespace

QIcon ToolIcon(TToolPicture picture) {
    return PaintedIcon(20, [picture](QPainter& painter) { DrawTool(painter, picture); });
}
