#pragma once

#include <QString>
#include <QStringList>

// The font families of this system, as the font lists show them and as text in them
// is drawn.
namespace InstalledFonts {

// The installed font families, each once, under the name other programs know it by:
// without the foundry Qt adds where several foundries make a family ("C059 [urw]").
QStringList FontFamilies();

// The family a font name is drawn in: the name itself when it is installed, the
// family fontconfig puts in for it where it has one (Arial: Liberation Sans), and
// otherwise the name as it is. Documents keep the name; this is only for showing.
QString DrawnFamily(const QString& name);

} // namespace InstalledFonts
