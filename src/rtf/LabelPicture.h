#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QTextFormat>

#include <optional>

class QTextCharFormat;

// A picture in a label's text, kept as RTF keeps it: the encoded PNG or JPEG bytes as
// they were read or inserted, so that it prints from its source pixels and is written
// back unchanged.
//
//   {\pict\pngblip\picw640\pich480\picwgoal2880\pichgoal2160 89504e47...}
struct TLabelPicture {
    enum class Kind { Png, Jpeg };
    Kind kind = Kind::Png;
    // The encoded image, PNG or JPEG as kind says.
    QByteArray data;
    // The image's own size in pixels, from its data.
    QSize pixels;
    // The size it is shown at, in twips (the label document's unit).
    QSizeF shown;

    // The \pict group that holds the picture.
    QByteArray Rtf() const;
    // The picture of PNG or JPEG bytes, shown at shown twips; none for other data.
    // The pixel size is read from the data's header, without decoding the image. An
    // empty shown size is the caller's to set.
    static std::optional<TLabelPicture> FromData(QByteArray data, QSizeF shown);
    bool operator==(const TLabelPicture&) const = default;
};

namespace LabelDocument {
// A picture is one character of the text, QChar::ObjectReplacementCharacter, of this
// object type, as a merge field is (LabelDocumentFormat.h): the editor moves over it and
// deletes it as one character, and the layout gives it its shown size. Its character
// format holds the picture in these properties:
inline constexpr int PictureObjectType = QTextFormat::UserObject + 0x50;
inline constexpr int PictureDataProperty = QTextFormat::UserProperty + 0x5044;   // QByteArray
inline constexpr int PictureKindProperty = QTextFormat::UserProperty + 0x504b;   // int (Kind)
inline constexpr int PicturePixelsProperty = QTextFormat::UserProperty + 0x5050; // QSize
inline constexpr int PictureShownProperty = QTextFormat::UserProperty + 0x5053;  // QSizeF, twips

// The picture a character format makes its character, if any.
std::optional<TLabelPicture> PictureAt(const QTextFormat& format);
// Makes format the character format of picture (keeping its other properties).
void SetPicture(QTextCharFormat& format, const TLabelPicture& picture);
} // namespace LabelDocument
