#pragma once

#include "rtf/LabelField.h"
#include "rtf/LabelPicture.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QTextFormat>

#include <functional>
#include <optional>

class QTextCharFormat;

// A barcode or QR code in a label's text. In RTF it is the field Word reads, with a
// picture of it as the field's result so that other programs show it:
//
//   {\field{\*\fldinst DISPLAYBARCODE "0123456789012" EAN13 \h 720 \t}{\fldrslt {\pict...}}}
//   {\field{\*\fldinst MERGEBARCODE Number QR \q 3}{\fldrslt {\pict...}}}
//   {\field{\*\fldinst DISPLAYBARCODE "CASE-{\field{\*\fldinst MERGEFIELD Number}...}" QR}...}
//
// Data of exactly one column is MERGEBARCODE; data of text and fields is DISPLAYBARCODE
// with the fields nested in its data, as Word nests fields. Word's switches are \h the
// height in twips, \s the scale in percent, \q the QR code's error correction level and
// \t the human-readable text; the quiet zone, which Word lacks, is \z in modules, and
// Data Matrix and PDF417 are named DATAMATRIX and PDF417, which Word leaves alone.
struct TLabelBarcode {
    enum class Symbology { Qr, DataMatrix, Code128, Code39, Ean13, UpcA, Itf14, Pdf417 };
    static constexpr int SymbologyCount = 8;

    // A piece of the data: text, or a field that a merge fills in.
    struct Part {
        QString text;
        std::optional<TLabelField> field;
        bool operator==(const Part&) const = default;
    };

    Symbology symbology = Symbology::Qr;
    QList<Part> data;
    // The bars' height in twips (linear symbologies; 0 is the symbology's own); two-
    // dimensional symbols are as high as their modules make them.
    int height = 0;
    // The module width in percent of BaseModuleTwips.
    int scale = 100;
    // The quiet zone on each side in modules; -1 is the symbology's standard one.
    int quietZone = -1;
    // QR code's error correction level, 0-3 (L, M, Q, H).
    int level = 1;
    bool showText = false;

    // A module of 15 twips (0.26 mm) at scale 100, which every scanner reads.
    static constexpr int BaseModuleTwips = 15;
    static constexpr int MinScale = 10;
    static constexpr int MaxScale = 1000;
    static constexpr int MaxHeight = 22 * 1440;
    static constexpr int MaxQuietZone = 100;

    // The module width in twips.
    qreal ModuleTwips() const { return BaseModuleTwips * scale / 100.0; }
    bool TwoDimensional() const;

    // The data with each field as value gives it.
    QString Text(const std::function<QString(const TLabelField&)>& value) const;
    // The data as a label shows it where no record fills it in.
    QString Shown() const;
    // The data's fields in order.
    QList<TLabelField> Fields() const;
    // The data parsed from text as typed: "CASE-«Number»" holds the column Number;
    // fields are those that can stand in it (a «Name» of none of them is text).
    static QList<Part> Parse(const QString& text, const QList<TLabelField>& fields);
    // The data as Parse reads it back.
    QString Typed() const;

    // The instruction as written in \fldinst: text, with the nested fields between.
    QList<Part> RtfInstruction() const;
    // The instruction as a label document keeps it, nested fields in braces.
    QString Instruction() const;
    // The barcode an instruction names; none for other fields.
    static std::optional<TLabelBarcode> FromInstruction(QStringView instruction);
    // Whether an instruction read so far is a barcode's, whose nested fields are kept.
    static bool IsBarcodeInstruction(QStringView start);
    // A character of a barcode's instruction in RTF, as the instruction keeps it.
    static QString InstructionCharacter(QChar c);
    // A field nested in a barcode's instruction in RTF, as the instruction keeps it.
    static QString NestedField(const TLabelField& field);

    // Word's name of a symbology, or ours where Word has none, and the symbology of one.
    static QString TypeName(Symbology symbology);
    static std::optional<Symbology> FromTypeName(QStringView name);
    // The name users read: "QR code", "EAN-13", ...
    static QString DisplayName(Symbology symbology);

    bool operator==(const TLabelBarcode&) const = default;
};

// Makes a picture of a barcode for the field's result in RTF. The label layout's
// barcode handler is one, so the writer finds it through the document it writes.
class TBarcodePictures {
public:
    virtual ~TBarcodePictures() = default;
    virtual std::optional<TLabelPicture> Picture(const TLabelBarcode& barcode) = 0;
};

namespace LabelDocument {
// A barcode is one character of the text, QChar::ObjectReplacementCharacter, of this
// object type, as a merge field and a picture are. Its character format is the
// human-readable text's and holds the barcode's instruction (a QString).
inline constexpr int BarcodeObjectType = QTextFormat::UserObject + 0x42;
inline constexpr int BarcodeInstructionProperty = QTextFormat::UserProperty + 0x4249;

// The barcode a character format makes its character, if any.
std::optional<TLabelBarcode> BarcodeAt(const QTextFormat& format);
// Makes format the character format of barcode (keeping its other properties).
void SetBarcode(QTextCharFormat& format, const TLabelBarcode& barcode);
} // namespace LabelDocument
