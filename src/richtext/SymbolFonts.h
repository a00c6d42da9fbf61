#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QSet>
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
// without regard to case) and remembered for as long as the cache lives. The program
// keeps one for its run and hands it to everything that writes documents or shows
// fonts; what is given none makes its own. Needs a QGuiApplication.
class SymbolFontCache {
public:
    bool IsSymbol(const QString& family);
    // Installed and of fixed pitch.
    bool IsFixedPitch(const QString& family);
    // LabelDocument::DrawnFamily of the name.
    QString DrawnFamily(const QString& name);

    // How many times the font database was asked about a name.
    int Queries() const { return queries_; }

private:
    struct Facts {
        int known = 0; // the Fact bits below that have been asked
        bool symbol = false;
        bool fixedPitch = false;
        QString drawn;
    };
    enum Fact { Symbol = 1, FixedPitch = 2, Drawn = 4 };
    Facts& Ask(const QString& family, Fact fact);
    // A name the database does not list cannot be an installed family; asking
    // fontconfig about it (QFontDatabase::hasFamily) costs a substitution per name.
    bool Listed(const QString& family);

    QHash<QString, Facts> known_;
    QSet<QString> listed_; // installed families, case-folded, with and without foundry
    bool listedRead_ = false;
    int queries_ = 0;
};
