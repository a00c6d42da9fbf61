#pragma once

#include <QString>
#include <QStringList>

class QTextDocument;

// The published correspondence of the byte codes of the symbol fonts documents from
// Windows use (Wingdings, Webdings, Symbol, Zapf Dingbats) to Unicode characters.
// Documents keep the bytes and the font name; the characters are for showing the
// pictograms where the font lacks them and for plain text.
namespace SymbolCodes {

struct Table {
    const char* font;      // the font's name
    const char32_t* codes; // the character of each byte 0x20..0xFF, 0 where none
    QStringList drawnFrom; // the free fonts whose look suits it best, best first
};

// The table of a font name (compared without regard to case, with the names the
// font is also known by); null for other fonts.
const Table* Of(const QString& family);

// The names of the fonts with a table, under their usual names.
QStringList FontNames();

// The Unicode character a byte of the table's font stands for (given as the byte's
// code or its private-use copy U+F0xx), 0 where it has none.
char32_t Unicode(const Table& table, char16_t code);

// The document's plain text (as QTextDocument::toPlainText gives it) with the
// characters of text in these symbol fonts replaced by the Unicode characters they
// show.
QString PlainText(const QTextDocument* document);

} // namespace SymbolCodes
