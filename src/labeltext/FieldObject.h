#pragma once

#include <QObject>
#include <QTextObjectInterface>

class QPaintDevice;
class QTextCharFormat;
class QTextDocument;

// Draws a merge field's character (LabelDocumentFormat.h) as what the field shows,
// «Name» or its first number, in the field's own character format and on the line's
// baseline. LabelDocument::Configure registers it with the label layout, so the
// editor, the page view, printing and PDF all draw fields through the one layout; the
// layout gives a field the ascent and descent of its text (see Metrics).
class TFieldObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    struct Size {
        qreal width = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };
    // The size of a field's text in format, laid out on the document's layout device.
    static Size Metrics(const QTextDocument* document, const QTextCharFormat& format);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
};
