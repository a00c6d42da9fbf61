/*
 * Maps the byte codes of four symbol fonts to Unicode characters and rewrites a document's plain
 * text with them. Of turns a family name into a pointer into one fixed array, Unicode looks a
 * single code up in the table it is given, and PlainText joins the two over the document's text
 * fragments.
 */
#include "SymbolCodes.h"

#include "SymbolFonts.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

#include "SymbolCodeTables.inc"

const SymbolCodes::Table Tables[] = {
    {"Wingdings",
     WingdingsCodes,
     {QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Sans Symbols"),
      QStringLiteral("Symbola")}},
    {"Webdings",
     WebdingsCodes,
     {QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Sans Symbols"),
      QStringLiteral("Symbola")}},
    // Symbol's letters and signs are a serif text face's.
    {"Symbol",
     SymbolCodes,
     {QStringLiteral("DejaVu Serif"), QStringLiteral("Symbola"),
      QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Sans Symbols")}},
    {"Zapf Dingbats",
     ZapfDingbatsCodes,
     {QStringLiteral("Noto Sans Symbols2"), QStringLiteral("Noto Sans Symbols"),
      QStringLiteral("Symbola")}},
};

} // namespace

namespace SymbolCodes {

const Table* Of(const QString& family) {
    struct Alias {
        const char* name;
        const Table* table;
    };
    // The indexes repeat the order of Tables, so both arrays must change together. Names of one
    // font share one address, so the pointer can serve as the font's identity.
    static const Alias aliases[] = {
        {"Wingdings", &Tables[0]},    {"Webdings", &Tables[1]},
        {"Symbol", &Tables[2]},       {"Zapf Dingbats", &Tables[3]},
        {"ZapfDingbats", &Tables[3]}, {"ITC Zapf Dingbats", &Tables[3]},
    };
    for (const Alias& alias : aliases)
        if (family.compare(QLatin1StringView(alias.name), Qt::CaseInsensitive) == 0)
            return alias.table;
    return nullptr;
}

QStringList FontNames() {
    QStringList names;
    for (const Table& table : Tables)
        names.append(QString::fromLatin1(table.font));
    return names;
}

char32_t Unicode(const Table& table, char16_t code) {
    // SymbolByte gives -1 or 0x20..0xFF, which keeps the index within 0..223: U+0041 and U+F041
    // both give byte 0x41 and entry 33.
    const int byte = SymbolFonts::SymbolByte(code);
    return byte < 0 ? 0 : table.codes[byte - 0x20];
}

QString PlainText(const QTextDocument* document) {
    const QString plain = document->toPlainText();
    QString text;
    qsizetype copied = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QStringList families = fragment.charFormat().fontFamilies().toStringList();
            const Table* table = families.isEmpty() ? nullptr : Of(families.first());
            if (!table)
                continue;
            // Plain text keeps the document's positions, one character each.
            const QString codes = fragment.text();
            for (qsizetype i = 0; i < codes.size() && fragment.position() + i < plain.size(); ++i) {
                const qsizetype at = fragment.position() + i;
                const char32_t unicode = Unicode(*table, codes[i].unicode());
                // A code without a character stays as it is: copied does not move, so a later copy
                // takes it along.
                if (!unicode)
                    continue;
                // Positions count in plain, not in text, where a character above U+FFFF takes two
                // units. With copied at 2 and a code at 5, units 2..4 are copied, the character
                // follows, and copied becomes 6.
                text += QStringView(plain).mid(copied, at - copied);
                text += QString::fromUcs4(&unicode, 1);
                copied = at + 1;
            }
        }
    }
    text += QStringView(plain).mid(copied);
    return text;
}

} // namespace SymbolCodes
