#pragma once

#include "rtf/LabelBarcode.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A barcode encoded by libzint: its dark modules as rectangles and its human-readable
// text, in modules (one module is the barcode's module width), or libzint's reason why
// the data cannot be encoded.
struct TBarcodeSymbol {
    struct Text {
        QString text;
        // The baseline's point the text is aligned at: its centre, left or right end.
        QPointF anchor;
        Qt::Alignment align = Qt::AlignHCenter;
        // The font's size and the width the text is to fill (0 for any), in modules.
        qreal size = 0;
        qreal width = 0;
        bool operator==(const Text&) const = default;
    };

    // The whole symbol with its quiet zone and text.
    QSizeF size;
    QList<QRectF> bars;
    QList<Text> texts;
    // Why the data cannot be encoded; empty for a symbol.
    QString error;

    bool Valid() const { return error.isEmpty(); }
    // The symbol's size in twips.
    QSizeF Twips(const TLabelBarcode& barcode) const;

    // Encodes data, the barcode's data filled in, as the barcode's symbology and settings say.
    static TBarcodeSymbol Make(const TLabelBarcode& barcode, const QString& data);
};
