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

// What the font database says about a family name, asked once per name (compared
// without regard to case) and remembered for as long as the cache lives: give one
// cache to everything that writes documents during a program run. Needs a
// QGuiApplication.
class SymbolFontCache {
public:
    bool IsSymbol(const QString& family);
    // Installed and of fixed pitch.
    bool IsFixedPitch(const QString& family);

    // How many times the font database was asked about a name.
    int Queries() const { return queries_; }

private:
    struct Facts {
        int known = 0; // the Fact bits below that have been asked
        bool symbol = false;
        bool fixedPitch = false;
    };
    enum Fact { Symbol = 1, FixedPitch = 2 };
    Facts& Ask(const QString& family, Fact fact);

    QHash<QString, Facts> known_;
    int queries_ = 0;
};
