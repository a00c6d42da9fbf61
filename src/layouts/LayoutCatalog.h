#pragma once

#include "LabelLayoutArray.h"
#include "LabelTemplates.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every layout the program offers: the library's first, in library order, then those
// of the template databases that the library does not hold.
namespace LayoutCatalog {

// The product numbers in the last brackets of a library name:
// "Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)" gives "5160, 8160".
QString NumbersInName(const QByteArray& name);

// Shipped, or Own for the user's own library file (ProgramFolders::UserLayoutLibrary).
TLayoutOrigin LibraryOrigin(const QString& libraryPath);

// The library's layouts, offered as layouts of origin (shipped or the user's own).
QList<TOfferedLayout> FromLibrary(const TLabelLayoutArray& library, TLayoutOrigin origin);

// The database layouts as offered beside the library: one the library holds too (a
// library name lists its product number, and the counts are the same) gets that
// LibrarySlot; of layouts whose names repeat an earlier name (any case) only the first
// stays, so that a name names one layout.
QList<TOfferedLayout> BesideLibrary(const TLabelLayoutArray& library,
                                    QList<TOfferedLayout> databases);

// "2.625 x 1 in" and "66.7 x 25.4 mm": the label's size, inches to three decimals and
// millimetres to one, without trailing zeros.
QString InchSizeText(const TLabelLayoutRecord& record);
QString MillimetreSizeText(const TLabelLayoutRecord& record);
// "gLabels · 2.625 x 1 in · 66.7 x 25.4 mm · 30 labels".
QString DetailsText(const TOfferedLayout& layout);

// What a search looks through, case folded: origin, maker, numbers, description,
// name and the size in both units.
QString SearchText(const TOfferedLayout& layout);

// What a list offers: the library's layouts, then the database layouts the library
// does not hold, with their search texts. A library layout is found by the makers and
// numbers of the database layouts it stands for too ("Avery 5160").
struct TListed {
    QList<TOfferedLayout> Entries;
    QStringList SearchTexts;
};
TListed Listed(const QList<TOfferedLayout>& library, const QList<TOfferedLayout>& databases);

// The query's words, case folded; a size ("63.5 x 38.1", "63.5x38.1") is one word
// " 63.5 x 38.1", matched as a whole after a space (the search text has one before
// each size).
QStringList SearchWords(const QString& query);

// Whether every word stands somewhere in the search text.
inline bool Matches(const QString& searchText, const QStringList& words) {
    for (const QString& word : words)
        if (!searchText.contains(word))
            return false;
    return true;
}

// The positions in searchTexts that match every word of the query, in order.
QList<int> Matching(const QStringList& searchTexts, const QString& query);

// The offered layout a user names: by its name (any case), else by its maker and
// product number ("Avery 5160"). A database layout the library holds too gives the
// library's. nullptr for none.
const TOfferedLayout* Find(const QList<TOfferedLayout>& library,
                           const QList<TOfferedLayout>& databases, const QString& text);

} // namespace LayoutCatalog

// The template databases a page may take its layout from, read once when first
// wanted (Select Layout's first opening), so that starting costs nothing.
class TLayoutDatabases {
public:
    // Where the databases are read from; empty: no databases.
    QStringList Folders;

    // Reads the databases beside library once; later calls change nothing.
    void Load(const TLabelLayoutArray& library);
    bool IsLoaded() const { return Loaded; }

    // The layouts beside the library (LayoutCatalog::BesideLibrary).
    const QList<TOfferedLayout>& Layouts() const { return Offered; }
    // The refused templates and the problems of the reading.
    const TTemplateReading& Reading() const { return Read; }

    // The offered database layout of that name (ASCII case folded), or nullptr.
    const TLabelLayoutRecord* Find(const QByteArray& name) const;

private:
    bool Loaded = false;
    TTemplateReading Read;
    QList<TOfferedLayout> Offered;
};
