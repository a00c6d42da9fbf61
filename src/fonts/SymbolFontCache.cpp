#include "SymbolFontCache.h"

#include "InstalledFonts.h"
#include "SymbolFonts.h"
#include "SymbolStandIns.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <fontconfig/fontconfig.h>

bool SymbolFontCache::Listed(const QString& family) {
    if (!listedRead_) {
        listedRead_ = true;
        for (const QString& listed : QFontDatabase::families()) {
            listed_.insert(listed.toCaseFolded());
            // Qt names a family that several foundries make "Family [Foundry]".
            if (const qsizetype open = listed.lastIndexOf(QLatin1String(" ["));
                open > 0 && listed.endsWith(u']'))
                listed_.insert(listed.left(open).toCaseFolded());
        }
    }
    return listed_.contains(family.toCaseFolded());
}

SymbolFontCache::Facts& SymbolFontCache::Ask(const QString& family, Fact fact) {
    Facts& facts = known_[family.toCaseFolded()];
    if (!(facts.known & fact)) {
        if (fact != Layout)
            ++queries_;
        facts.known |= fact;
        // A symbol font's own family name must match, and isFixedPitch knows only
        // listed families: neither can hold for a name that is not listed.
        if (fact == Symbol)
            facts.symbol = Listed(family) && IsSymbolFontFamily(family);
        else if (fact == FixedPitch)
            facts.fixedPitch = Listed(family) && QFontDatabase::hasFamily(family) &&
                               QFontDatabase::isFixedPitch(family);
        else if (fact == Drawn) {
            if (const QString drawn = InstalledFonts::DrawnFamily(family);
                drawn.compare(family, Qt::CaseInsensitive) != 0)
                facts.drawn = drawn; // empty: drawn under the name itself
        } else if (const QString standIn = SymbolStandIns::Family(family); !standIn.isEmpty()) {
            facts.layout = standIn;
        } else if (!family.isEmpty() && !Listed(family)) {
            // Every name fontconfig has no rule for is drawn in the same family, found
            // once; a name it has a rule for (Arial) the database finds by that rule.
            if (unknownFamily_.isEmpty()) {
                const QString none = QStringLiteral("Tabwright No Such Family");
                unknownSubstitutes_ = Substitutes(none);
                unknownFamily_ = QFontInfo(QFont(none)).family();
            }
            ++layoutQueries_;
            if (Substitutes(family) == unknownSubstitutes_)
                facts.layout = unknownFamily_;
        }
    }
    return facts;
}

QStringList SymbolFontCache::Substitutes(const QString& name) {
    QStringList families;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return families;
    const QByteArray utf8 = name.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        const QString family = QString::fromUtf8(reinterpret_cast<const char*>(value));
        if (family.compare(name, Qt::CaseInsensitive) != 0)
            families.append(family);
    }
    FcPatternDestroy(pattern);
    return families;
}

QString SymbolFontCache::LayoutFamily(const QString& name) {
    // Asked for every paragraph of every label, mostly about the name asked last:
    // that one costs no case folding and no hash.
    if (!lastLayoutName_.isNull() && name == lastLayoutName_)
        return lastLayout_;
    lastLayout_ = Ask(name, Layout).layout;
    lastLayoutName_ = name;
    return lastLayout_;
}

bool SymbolFontCache::IsSymbol(const QString& family) {
    return Ask(family, Symbol).symbol;
}

bool SymbolFontCache::IsFixedPitch(const QString& family) {
    return Ask(family, FixedPitch).fixedPitch;
}

QString SymbolFontCache::DrawnFamily(const QString& name) {
    const QString& drawn = Ask(name, Drawn).drawn;
    return drawn.isEmpty() ? name : drawn;
}
