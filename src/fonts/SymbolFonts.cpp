#include "SymbolFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

namespace {

quint32 ReadU16(QByteArrayView data, qsizetype at) {
    return (quint32(quint8(data[at])) << 8) | quint8(data[at + 1]);
}

quint32 ReadU32(QByteArrayView data, qsizetype at) {
    return (ReadU16(data, at) << 16) | ReadU16(data, at + 2);
}

} // namespace

namespace SymbolFonts {

bool HasSymbolCharacterMap(QByteArrayView cmap) {
    // Header: version, numTables; then per table platformID, encodingID, offset.
    if (cmap.size() < 4)
        return false;
    const qsizetype tables = ReadU16(cmap, 2);
    for (qsizetype i = 0; i < tables; ++i) {
        const qsizetype record = 4 + 8 * i;
        if (record + 8 > cmap.size())
            return false;
        const quint32 platform = ReadU16(cmap, record);
        const quint32 encoding = ReadU16(cmap, record + 2);
        const quint32 offset = ReadU32(cmap, record + 4);
        // The subtable must at least hold its format field.
        if (platform == 3 && encoding == 0 && offset <= quint32(cmap.size()) - 2)
            return true;
    }
    return false;
}

} // namespace SymbolFonts

bool IsSymbolFontFamily(const QString& family) {
    // The database's list answers for names not installed without opening a font.
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        return false;
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.familyName().compare(family, Qt::CaseInsensitive) != 0)
        return false;
    const bool outlines = !raw.fontTable("glyf").isEmpty() || !raw.fontTable("CFF ").isEmpty() ||
                          !raw.fontTable("CFF2").isEmpty();
    return outlines && SymbolFonts::HasSymbolCharacterMap(raw.fontTable("cmap"));
}
