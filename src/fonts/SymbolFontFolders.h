#pragma once

#include <QStringList>

// Symbol fonts kept where fontconfig does not look (Wine's fonts in
// /usr/share/wine/fonts) or in the user's own font folders, made usable by this
// program for its run: in the font lists, the editor, the page view and print. No
// system file changes.
namespace SymbolFontFolders {

// The folders a user would expect symbol fonts in: Wine's font folder and the user's
// own font folders ($XDG_DATA_HOME/fonts, ~/.fonts).
QStringList Expected();

// Registers with the application every outline font file (.ttf, .otf) in the folders
// whose character map holds a Microsoft Symbol subtable, unless its family is
// installed already; the families it added. Needs a QGuiApplication.
QStringList Register(const QStringList& folders);

} // namespace SymbolFontFolders
