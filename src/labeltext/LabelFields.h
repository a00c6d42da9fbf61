#pragma once

#include "rtf/LabelBarcode.h"
#include "rtf/LabelField.h"

#include <QList>
#include <QTextCharFormat>

#include <functional>
#include <optional>

class QTextCursor;
class QTextDocument;

// The merge fields of a label document, each one character of the text (see
// LabelDocumentFormat.h).
namespace LabelFields {

// The field a character format makes its character, if any.
std::optional<TLabelField> At(const QTextCharFormat& format);

// The character format of a field in the formatting of base.
QTextCharFormat Format(const TLabelField& field, QTextCharFormat base);
// The formatting of a field's character without the field, as its value is shown.
QTextCharFormat TextFormat(QTextCharFormat format);

// Puts a field in at the cursor (replacing its selection) in the cursor's character format.
void Insert(QTextCursor& cursor, const TLabelField& field);

// The document's fields in the order of the text, those in barcodes' data among them.
QList<TLabelField> In(const QTextDocument* document);

// The document's barcodes in the order of the text.
QList<TLabelBarcode> Barcodes(const QTextDocument* document);

// Replaces every field with the text value gives it, in the field's own formatting.
// Line breaks in the value (\n, \r\n, \r) start new paragraphs of the field's paragraph's
// formats; tabs stay tabs. A barcode's data becomes the text its fields are filled with.
void Fill(QTextDocument* document, const std::function<QString(const TLabelField&)>& value);

// Where Fill put the fields' text, in the order of the text: a document filled again
// and again (one record after another) has only the fields' text replaced.
struct TFilledField {
    int Position = 0;
    int Length = 0;
    TLabelField Field;
    QTextCharFormat Format;
    // The text made paragraphs of its own.
    bool Paragraphs = false;
    // A barcode whose data holds fields, as designed; its character stays.
    std::optional<TLabelBarcode> Barcode = std::nullopt;
};
using TFilled = QList<TFilledField>;
TFilled FillTelling(QTextDocument* document,
                    const std::function<QString(const TLabelField&)>& value);
// Replaces the text of the fields document was last filled with (by FillTelling or
// Refill, filled telling where, and unchanged since) with the values value gives, as
// Fill would fill a copy of the unfilled document. False, with the document left as it
// was, when a field's text makes or made paragraphs of its own: it is filled anew then.
bool Refill(QTextDocument* document, TFilled& filled,
            const std::function<QString(const TLabelField&)>& value);

} // namespace LabelFields
