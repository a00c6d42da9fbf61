#include "InstalledFonts.h"

#include "SymbolCodes.h"
#include "SymbolStandIns.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>

namespace {

// Qt names a family that several foundries make "Family [Foundry]".
QString WithoutFoundry(const QString& family) {
    if (family.endsWith(u']')) {
        const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
        if (open > 0)
            return family.left(open);
    }
    return family;
}

} // namespace

namespace InstalledFonts {

QStringList FontFamilies() {
    // Qt lists fontconfig's generic families under these names; they are no
    // family of their own, and other programs do not know them.
    const QSet<QString> generic = {QStringLiteral("serif"), QStringLiteral("sans serif"),
                                   QStringLiteral("monospace")};
    QStringList families;
    QSet<QString> seen = generic;
    for (const QString& listed : QFontDatabase::families()) {
        const QString family = WithoutFoundry(listed);
        if (QFontDatabase::isPrivateFamily(listed) || SymbolStandIns::IsStandIn(family))
            continue;
        if (!seen.contains(family.toCaseFolded())) {
            seen.insert(family.toCaseFolded());
            families.append(family);
        }
    }
    return families;
}

QString DrawnFamily(const QString& name) {
    // The symbol fonts with a stand-in are drawn under their own name.
    if (name.isEmpty() || SymbolCodes::Of(name) || QFontDatabase::hasFamily(name))
        return name;
    const QString drawn = WithoutFoundry(QFontInfo(QFont(name)).family());
    // A name fontconfig knows nothing of gets its default family, which stands in
    // for no font in particular: such a name is shown as it is.
    const QString unknown =
        WithoutFoundry(QFontInfo(QFont(QStringLiteral("Tabwright No Such Family"))).family());
    return drawn.compare(unknown, Qt::CaseInsensitive) != 0 ? drawn : name;
}

} // namespace InstalledFonts
