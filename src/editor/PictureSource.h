#pragma once

#include "rtf/LabelPicture.h"

#include <QSizeF>
#include <QString>

#include <optional>

class QMimeData;

// Pictures the user puts into a label: from a file chosen with Insert Picture, or
// pasted. PNG and JPEG keep their bytes as they come; SVG is drawn into a PNG at
// SvgDotsPerInch for its size. A picture comes at its size at 96 pixels per inch, as
// other programs insert one.
namespace PictureSource {

// The file types Insert Picture offers, as one list (TFileDialogRequest).
inline constexpr const char* FilterName = "Pictures";
inline constexpr const char* FilterExtensions = "png jpg jpeg svg";
inline constexpr int SvgDotsPerInch = 600;

// The picture of a file; none, with error "Cannot read the picture FILE: why", when it
// cannot be read or is no PNG, JPEG or SVG picture.
std::optional<TLabelPicture> FromFile(const QString& path, QString& error);

// The picture the clipboard offers, if any: image/png or image/jpeg bytes as they come,
// else its image as PNG.
std::optional<TLabelPicture> FromMimeData(const QMimeData& data);

// A shown size made no larger than area, its aspect kept.
QSizeF Fitted(QSizeF shown, QSizeF area);

} // namespace PictureSource
