/*
 * Encodes text with libzint and copies the resulting vector drawing into plain Qt values. Make
 * does the whole job: it checks a 14-digit ITF-14 number itself, hands the barcode's settings to
 * libzint, encodes, then walks libzint's linked lists of rectangles and strings. Measures stay in
 * modules until Twips scales the size by the barcode's module width. A failure returns early with
 * a non-empty error, the only thing Valid tests, and with no bars or texts.
 */
#include "barcodes/BarcodeSymbol.h"

#include <QRegularExpression>

#include <memory>
#include <zint.h>

namespace {

using Symbology = TLabelBarcode::Symbology;

int ZintSymbology(Symbology symbology) {
    switch (symbology) {
    case Symbology::Qr:
        return BARCODE_QRCODE;
    case Symbology::DataMatrix:
        return BARCODE_DATAMATRIX;
    case Symbology::Code128:
        return BARCODE_CODE128;
    case Symbology::Code39:
        return BARCODE_CODE39;
    case Symbology::Ean13:
        return BARCODE_EANX;
    case Symbology::UpcA:
        return BARCODE_UPCA;
    case Symbology::Itf14:
        return BARCODE_ITF14;
    case Symbology::Pdf417:
        return BARCODE_PDF417;
    }
    return BARCODE_QRCODE;
}

struct ZintDelete {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// libzint's message without its number: "Error 284: Invalid character..." says
// "Invalid character...".
QString Reason(const char* text) {
    // Static, so the pattern is compiled once; a message without such a prefix passes unchanged.
    static const QRegularExpression number(QStringLiteral("^(Error|Warning) \\d+: "));
    return QString::fromUtf8(text).remove(number);
}

// libzint takes ITF-14's thirteen digits and adds the check digit; fourteen digits
// typed are checked here, as it checks EAN-13's.
QString ItfCheck(QString& data) {
    // Any other length, or a non-digit below, leaves the data as typed for libzint to judge.
    if (data.size() != 14)
        return {};
    // Weights 3 and 1 alternate from the left. For 1234567890123 the sum is 29 * 3 + 22 = 109, so
    // the check digit is 10 - 9 = 1. The outer % 10 turns the 10 of a sum ending in 0 into 0.
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        if (!data[i].isDigit())
            return {};
        sum += data[i].digitValue() * (i % 2 == 0 ? 3 : 1);
    }
    const QChar expected = QChar(u'0' + (10 - sum % 10) % 10);
    if (data[13] != expected)
        return QStringLiteral("Invalid check digit '%1', expecting '%2'").arg(data[13], expected);
    // The check digit is right and libzint will add it again, so only thirteen digits go on.
    data.chop(1);
    return {};
}

} // namespace

QSizeF TBarcodeSymbol::Twips(const TLabelBarcode& barcode) const {
    return size * barcode.ModuleTwips();
}

TBarcodeSymbol TBarcodeSymbol::Make(const TLabelBarcode& barcode, const QString& data) {
    TBarcodeSymbol made;
    QString input = data;
    if (barcode.symbology == Symbology::Itf14) {
        made.error = ItfCheck(input);
        if (!made.Valid())
            return made;
    }
    // Frees the symbol on every return. The vector belongs to it, so bars and texts are copied out
    // before Make ends.
    const std::unique_ptr<zint_symbol, ZintDelete> symbol(ZBarcode_Create());
    if (!symbol) {
        made.error = QStringLiteral("Out of memory");
        return made;
    }
    symbol->symbology = ZintSymbology(barcode.symbology);
    symbol->input_mode = UNICODE_MODE;
    // One unit of the vector is one module.
    symbol->scale = 0.5f;
    symbol->show_hrt = barcode.showText ? 1 : 0;
    // A negative quiet zone means libzint's default for the symbology; 0 or more replaces it with
    // that many modules, above and below only for two-dimensional codes.
    if (barcode.quietZone < 0) {
        symbol->output_options |= BARCODE_QUIET_ZONES;
    } else {
        symbol->output_options |= BARCODE_NO_QUIET_ZONES;
        symbol->whitespace_width = barcode.quietZone;
        if (barcode.TwoDimensional())
            symbol->whitespace_height = barcode.quietZone;
    }
    // Dividing by the module width turns twips into modules: 1440 twips at 20 per module give 72.
    // A height of 0 or less keeps libzint's own.
    if (barcode.height > 0 && !barcode.TwoDimensional())
        symbol->height = float(barcode.height / barcode.ModuleTwips());
    // libzint counts QR error correction levels from 1, so a level of 0 is passed as 1.
    if (barcode.symbology == Symbology::Qr)
        symbol->option_1 = barcode.level + 1;
    // UNICODE_MODE expects UTF-8, and the length passed is in bytes, not characters.
    const QByteArray bytes = input.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()),
        0);
    // Results below ZINT_ERROR include warnings, which still give a usable symbol.
    if (result >= ZINT_ERROR || !symbol->vector) {
        made.error = Reason(symbol->errtxt);
        // An empty error would make the failure look valid.
        if (made.error.isEmpty())
            made.error = QStringLiteral("The data cannot be encoded");
        return made;
    }
    const zint_vector& vector = *symbol->vector;
    made.size = QSizeF(vector.width, vector.height);
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next) {
        // Colour other than the foreground is the background's (white bars of a box).
        if (rect->colour <= 0 || rect->colour == 7)
            made.bars.append(QRectF(rect->x, rect->y, rect->width, rect->height));
    }
    for (const zint_vector_string* string = vector.strings; string; string = string->next) {
        Text text;
        text.text = QString::fromUtf8(reinterpret_cast<const char*>(string->text), string->length);
        text.anchor = QPointF(string->x, string->y);
        text.align = string->halign == 1   ? Qt::AlignLeft
                     : string->halign == 2 ? Qt::AlignRight
                                           : Qt::AlignHCenter;
        text.size = string->fsize;
        text.width = string->width;
        made.texts.append(text);
    }
    return made;
}
