/*
 * Finds symbol fonts in given folders and adds them to the application's fonts. Expected names the
 * usual folders; Register reads the font files in the folders it is given, keeps those with a
 * symbol character map, and returns the families added.
 */
#include "SymbolFontFolders.h"

#include "base/BoundedFile.h"
#include "fonts/SymbolFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QRawFont>
#include <QStandardPaths>

namespace SymbolFontFolders {

QStringList Expected() {
    QStringList folders{QStringLiteral("/usr/share/wine/fonts")};
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        folders << data + QStringLiteral("/fonts");
    folders << QDir::homePath() + QStringLiteral("/.fonts");
    return folders;
}

QStringList Register(const QStringList& folders) {
    // A font file is read whole; none a user would install is near this.
    constexpr qint64 FontFileLimit = 64ll << 20;
    QStringList added;
    // Taken once, before anything is added, so it does not show this call's own fonts; the check
    // against added covers those. Of two files with one family, the first in folder and then name
    // order wins.
    const QStringList installed = QFontDatabase::families();
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf"),
                                                 QStringLiteral("*.TTF"), QStringLiteral("*.OTF")},
                                                QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : files) {
            QByteArray bytes;
            try {
                bytes = BoundedFile::Read(dir.filePath(name), FontFileLimit);
            } catch (...) {
                continue; // unreadable or too large: not one of ours to add
            }
            // The size does not matter here, as only the family name and the cmap table are read.
            const QRawFont raw(bytes, 12);
            if (!raw.isValid() || !SymbolFonts::HasSymbolCharacterMap(raw.fontTable("cmap")))
                continue;
            if (installed.contains(raw.familyName(), Qt::CaseInsensitive) ||
                added.contains(raw.familyName(), Qt::CaseInsensitive))
                continue;
            // The id is negative when the font is refused, and then no family is reported.
            const int id = QFontDatabase::addApplicationFontFromData(bytes);
            if (id >= 0)
                added << QFontDatabase::applicationFontFamilies(id);
        }
    }
    return added;
}

} // namespace SymbolFontFolders
