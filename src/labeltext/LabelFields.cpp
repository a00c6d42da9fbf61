/*
 * Merge fields and barcodes are found by walking the text, and field characters are then swapped
 * for the text a callback gives. A field is one object replacement character whose format holds
 * its instruction, so the format is all that is needed to read it back. Filling first lists the
 * places in text order, edits from the last to the first, then corrects the recorded positions for
 * the changed lengths. The record that results lets Refill go straight to the filled text; it
 * holds only while no other edit moves that text.
 */
#include "labeltext/LabelFields.h"

#include "rtf/LabelBarcode.h"
#include "rtf/LabelDocumentFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace LabelFields {

std::optional<TLabelField> At(const QTextCharFormat& format) {
    if (format.objectType() != LabelDocument::FieldObjectType)
        return std::nullopt;
    return TLabelField::FromInstruction(
        format.stringProperty(LabelDocument::FieldInstructionProperty));
}

QTextCharFormat Format(const TLabelField& field, QTextCharFormat base) {
    base.setObjectType(LabelDocument::FieldObjectType);
    base.setProperty(LabelDocument::FieldInstructionProperty, field.Instruction());
    return base;
}

// Both properties go, since At would still take the format of a filled-in value for a field's if
// the object type stayed.
QTextCharFormat TextFormat(QTextCharFormat format) {
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(LabelDocument::FieldInstructionProperty);
    return format;
}

void Insert(QTextCursor& cursor, const TLabelField& field) {
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      Format(field, TextFormat(cursor.charFormat())));
}

namespace {

// The position is the character's own in the document. The format is kept whole, object properties
// included, so that the value's formatting can be derived from it at each filling.
struct Place {
    int position;
    TLabelField field;
    QTextCharFormat format;
    // A barcode, whose data holds fields; field is then unused.
    std::optional<TLabelBarcode> barcode = std::nullopt;
};

// A barcode's character for each in a fragment.
void AddBarcodes(const QTextFragment& fragment, QList<Place>& places) {
    const QTextCharFormat format = fragment.charFormat();
    const std::optional<TLabelBarcode> barcode = LabelDocument::BarcodeAt(format);
    // A barcode without fields has nothing to fill and gets no place, though Barcodes does list
    // it.
    if (!barcode || barcode->Fields().isEmpty())
        return;
    const QString text = fragment.text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QChar::ObjectReplacementCharacter)
            places.append({fragment.position() + int(i), TLabelField(), format, barcode});
    }
}

// Blocks and their fragments are walked forwards, so the places come in rising position, which the
// filling from the end and the sum of moves after it rely on.
QList<Place> Places(const QTextDocument* document) {
    QList<Place> places;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == LabelDocument::BarcodeObjectType)
                AddBarcodes(fragment, places);
            if (format.objectType() != LabelDocument::FieldObjectType)
                continue;
            const std::optional<TLabelField> field = At(format);
            // A field whose instruction cannot be read gets no place, so filling leaves its
            // character in the text.
            if (!field)
                continue;
            // Neighbouring fields of one format share a fragment.
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] == QChar::ObjectReplacementCharacter)
                    places.append({fragment.position() + int(i), *field, format});
            }
        }
    }
    return places;
}

// A barcode's data filled in is text: its character stays, of the barcode of that text.
void FillBarcode(QTextCursor& cursor, int position, const TLabelBarcode& barcode,
                 QTextCharFormat format, const std::function<QString(const TLabelField&)>& value) {
    // The filling goes into a copy, so the barcode passed in keeps its fields for the next Refill.
    TLabelBarcode filled = barcode;
    filled.data = {{barcode.Text(value), std::nullopt}};
    LabelDocument::SetBarcode(format, filled);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    cursor.setCharFormat(format);
}

// A field's text as it goes in: line breaks all \n, each starting a paragraph.
QString ValueText(QString text) {
    // The pair is replaced before the lone \r: the other way round, "a\r\nb" would become
    // "a\n\nb", with an empty paragraph between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text;
}

// A paragraph separator counts too, as insertText starts a new paragraph there and ValueText
// leaves it in.
bool MakesParagraphs(const QString& text) {
    return text.contains(u'\n') || text.contains(QChar::ParagraphSeparator);
}

} // namespace

QList<TLabelField> In(const QTextDocument* document) {
    QList<TLabelField> fields;
    // A barcode adds each field in its data, so this list can be longer than that of the places,
    // and its indexes need not match those of a TFilled.
    for (const Place& place : Places(document))
        fields.append(place.barcode ? place.barcode->Fields() : QList<TLabelField>{place.field});
    return fields;
}

QList<TLabelBarcode> Barcodes(const QTextDocument* document) {
    QList<TLabelBarcode> barcodes;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const std::optional<TLabelBarcode> barcode =
                LabelDocument::BarcodeAt(fragment.charFormat());
            for (qsizetype i = 0;
                 barcode && i < fragment.text().count(QChar::ObjectReplacementCharacter); ++i)
                barcodes.append(*barcode);
        }
    }
    return barcodes;
}

void Fill(QTextDocument* document, const std::function<QString(const TLabelField&)>& value) {
    FillTelling(document, value);
}

TFilled FillTelling(QTextDocument* document,
                    const std::function<QString(const TLabelField&)>& value) {
    const QList<Place> places = Places(document);
    TFilled filled;
    if (places.isEmpty())
        return filled;
    // Sized beforehand because the loop below stores its results from the last index down.
    filled.resize(places.size());
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // From the end, so that the places before stay where they are.
    for (qsizetype i = places.size() - 1; i >= 0; --i) {
        const Place& place = places[i];
        if (place.barcode) {
            FillBarcode(cursor, place.position, *place.barcode, place.format, value);
            filled[i] = {place.position, 1, place.field, place.format, false, place.barcode};
            continue;
        }
        const QString text = ValueText(value(place.field));
        cursor.setPosition(place.position);
        cursor.setPosition(place.position + 1, QTextCursor::KeepAnchor);
        // insertText makes a new paragraph of each \n, in the paragraph's formats.
        cursor.insertText(text, TextFormat(place.format));
        // The position is still that of the unfilled document here. The length can be the
        // string's, as a \n takes one position in the document, like any other character.
        filled[i] = {place.position, int(text.size()), place.field, place.format,
                     MakesParagraphs(text)};
    }
    cursor.endEditBlock();
    // The places after a field's text moved by what it is longer than its character.
    int moved = 0;
    // Fields at 3 and 8 filled with "Anna" and an empty text: the first stays at 3 and moves the
    // rest by 3, so the second ends at 11 with length 0.
    for (TFilledField& field : filled) {
        field.Position += moved;
        moved += field.Length - 1;
    }
    return filled;
}

bool Refill(QTextDocument* document, TFilled& filled,
            const std::function<QString(const TLabelField&)>& value) {
    // The texts are all gathered and tested before the first edit, so that a return of false
    // leaves both document and filled untouched. By then value may already have been called for
    // some fields.
    QStringList texts;
    for (const TFilledField& field : filled) {
        // A barcode stays one character, so a single character stands in for its text and the
        // lengths below come out unchanged; FillBarcode asks for its values later.
        texts << (field.Barcode ? QString(QChar::ObjectReplacementCharacter)
                                : ValueText(value(field.Field)));
        if (field.Paragraphs || MakesParagraphs(texts.last()))
            return false;
    }
    if (filled.isEmpty())
        return true;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (qsizetype i = filled.size() - 1; i >= 0; --i) {
        const TFilledField& field = filled[i];
        if (field.Barcode) {
            FillBarcode(cursor, field.Position, *field.Barcode, field.Format, value);
            continue;
        }
        // An earlier empty value leaves an empty selection, and the text goes in at its position.
        // Two such fields side by side share a position; working from the end puts the first one's
        // text in front of the second's.
        cursor.setPosition(field.Position);
        cursor.setPosition(field.Position + field.Length, QTextCursor::KeepAnchor);
        cursor.insertText(texts[i], TextFormat(field.Format));
    }
    cursor.endEditBlock();
    int moved = 0;
    for (qsizetype i = 0; i < filled.size(); ++i) {
        filled[i].Position += moved;
        // The move is measured against the length of the last filling, so it must be taken before
        // Length is overwritten. With lengths 4 at 3 and 0 at 11, new texts "Jo" and "X" leave the
        // first at 3 and bring the second to 9.
        moved += int(texts[i].size()) - filled[i].Length;
        filled[i].Length = int(texts[i].size());
    }
    return true;
}

} // namespace LabelFields
