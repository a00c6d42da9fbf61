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

} // namespace LabelFields
