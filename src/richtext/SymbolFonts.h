#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QTextFormat>

// Symbol fonts (pictograms, dingbats) number their glyphs by byte, not by Unicode
// character: a Microsoft Symbol character map (platform 3, encoding 0). Text in such
// a font is kept as the byte's code (U+0000..U+00FF) with the font's family set,
// which Qt draws from the font's symbol map.
namespace SymbolFonts {

// Character-format property set on text read from a font of the symbol character
// set (\fcharset2), so the symbol set survives when the font is not installed here.
inline constexpr int SymbolCharsetProperty = QTextFormat::UserProperty + 0x5953;

// True when the bytes of a font's 'cmap' table hold a (3,0) subtable.
bool HasSymbolCharacterMap(QByteArrayView cmap);

} // namespace SymbolFonts

// True when the installed font of this family has outlines and a Microsoft Symbol
// character map. A family that is not installed (the font database would substitute
// another) is not a symbol font. Needs a QGuiApplication.
bool IsSymbolFontFamily(const QString& family);

// Remembers IsSymbolFontFamily per family (compared without regard to case) for the
// life of one job, such as writing one document.
class SymbolFontCache {
public:
    bool IsSymbol(const QString& family);

private:
    QHash<QString, bool> known_;
};
