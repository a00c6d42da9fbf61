#pragma once

#include <QByteArray>

class QTextDocument;
class SymbolFontCache;

// Writes a document as standard RTF that word processors read: Windows-1252 text
// with \'hh escapes, \uN (with a '?' fallback) for other characters, a font table
// with character sets and families, a colour table, and per run and paragraph the
// character attributes (font, size, bold, italic, underline, strike-out, colour,
// super- and subscript) and the alignment and indents (twips). Characters of symbol
// fonts are written as their byte in a font of the symbol character set.
//
// Every paragraph, the last one included, ends with \par. symbolFonts answers which
// families are symbol fonts; without one, a cache for this call is used.
QByteArray WriteRtf(const QTextDocument* document, SymbolFontCache* symbolFonts = nullptr);
