#pragma once

#include "barcodes/BarcodeSymbol.h"
#include "rtf/LabelBarcode.h"

#include <QCache>
#include <QObject>
#include <QTextObjectInterface>

class QPainter;

// Draws a barcode's character (LabelBarcode.h) as its symbol: filled rectangles, each
// module a whole number of device pixels where the device's resolution allows, and the
// human-readable text in the barcode's character format. LabelDocument::Configure
// registers it with the label layout, so the editor, the page view, printing and PDF
// draw barcodes through the one layout, which gives a barcode its symbol's size.
// Data that cannot be encoded (a field's «Name» in EAN-13) shows as a grey sample of
// the symbology.
class TBarcodeObject : public QObject, public QTextObjectInterface, public TBarcodePictures {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    // The symbol of a barcode's data as a label shows it, encoded once.
    const TBarcodeSymbol& Symbol(const TLabelBarcode& barcode);
    // Data every barcode of a symbology encodes, drawn where its own cannot be.
    static QString SampleData(TLabelBarcode::Symbology symbology);

    // Draws symbol in rect (twips under painter's transform).
    static void Draw(QPainter* painter, const QRectF& rect, const TLabelBarcode& barcode,
                     const TBarcodeSymbol& symbol, const QFont& font, const QColor& color);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
    // A PNG of the barcode at 300 dots per inch of its size.
    std::optional<TLabelPicture> Picture(const TLabelBarcode& barcode) override;

private:
    // The symbol drawn for a barcode: its own, or the sample if it cannot be made.
    const TBarcodeSymbol& Drawn(const TLabelBarcode& barcode, bool* sample = nullptr);

    // Symbols by instruction, bounded: a merge's pages draw a new symbol for each label.
    QCache<QString, TBarcodeSymbol> symbols_{512};
};
