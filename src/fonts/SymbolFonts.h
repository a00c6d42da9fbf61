#pragma once

#include <QByteArrayView>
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

// The byte a character of a symbol font stands for: the code itself for
// U+0020..U+00FF, the low byte of the font's private-use copy U+F020..U+F0FF; -1
// for any other character. Codes below 0x20 are no symbols (they are controls).
inline int SymbolByte(char16_t c) {
    if (c >= 0x20 && c <= 0xFF)
        return c;
    if (c >= 0xF020 && c <= 0xF0FF)
        return c & 0xFF;
    return -1;
}

// True when the bytes of a font's 'cmap' table hold a (3,0) subtable.
bool HasSymbolCharacterMap(QByteArrayView cmap);

} // namespace SymbolFonts

// True when the installed font of this family has outlines and a Microsoft Symbol
// character map. A family that is not installed (the font database would substitute
// another) is not a symbol font. Needs a QGuiApplication.
bool IsSymbolFontFamily(const QString& family);
