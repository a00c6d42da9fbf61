#pragma once

#include <QByteArray>

class QTextDocument;
class SymbolFontCache;

// Writes a document as standard RTF that word processors read: Windows-1252 text
// with \'hh escapes, \uN (with a '?' fallback) for other characters, a font table
// with character sets and families, a colour table, and per paragraph the alignment,
// indents, spacing, line spacing and tab stops with their leaders (twips) and per run
// the character attributes (font, size, bold, italic, underline, strike-out, colour,
// super- and subscript, capitals, shading and highlight). Each run is a group
// of its own that sets its attributes from the defaults, so no reader has to undo
// one (LibreOffice, for one, loses text after a superscript ended by \plain).
// Characters of symbol fonts are written as their byte in a font of the symbol
// character set. A merge field's character (LabelDocumentFormat.h) is written as a
// field with its instruction and, as its result, what it shows in its formatting.
//
// Every paragraph, the last one included, ends with \par, inside its last run's
// group (an empty paragraph's mark has a group of its own). symbolFonts answers
// which families are symbol fonts and of fixed pitch; without one, a cache for this
// call is used.
QByteArray WriteRtf(const QTextDocument* document, SymbolFontCache* symbolFonts = nullptr);
