#pragma once

#include <QByteArray>
#include <QString>

// Strings stored in layout libraries and page files are bytes of the Windows-1252
// code page. They stay bytes inside the program and are decoded only for display.
namespace Windows1252 {

// Every byte decodes; the five bytes Windows-1252 leaves undefined map to the C1
// control characters of the same value, as Windows does, so decoding is reversible.
QString Decode(const QByteArray& bytes);

// The byte for a character, or -1 when the code page has none.
int ByteFor(char16_t ch);

// Characters without a byte become '?'; *lossless (when given) tells whether any did.
QByteArray Encode(const QString& text, bool* lossless = nullptr);

} // namespace Windows1252
