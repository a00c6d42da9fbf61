#pragma once

#include <QString>

// Text in the symbol fonts of Windows documents (Wingdings, Webdings, Symbol, Zapf
// Dingbats) is drawn in a stand-in font made for this program's run: the glyphs of
// the installed font of that name where it is a symbol font and has them, and for
// the other bytes the glyph of the Unicode character the byte stands for, from the
// free fonts that have it. Documents keep the name and the bytes.
namespace SymbolStandIns {

// The family to draw text of a font name in: the stand-in for the symbol fonts with a
// code table, made and added to the application's fonts the first time it is asked
// for; empty for other names, or where no font could give a single glyph. Needs a
// QGuiApplication, on its thread.
QString Family(const QString& name);

// True for the families of stand-ins, which no font list shows.
bool IsStandIn(const QString& family);

} // namespace SymbolStandIns
