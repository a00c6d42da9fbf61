#include "LabelDocument.h"

#include "SymbolCodes.h"
#include "SymbolStandIns.h"
#include "WPLabelLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPaintDevice>
#include <QSet>

namespace {

// A paint device that only answers metrics: the label layout's resolution. The
// layout asks it for dots per inch and never paints on it.
class TwipDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return LabelDocument::TwipsPerInch;
        case PdmWidth:
        case PdmHeight:
            return 1 << 24;
        case PdmWidthMM:
        case PdmHeightMM:
            return int((1 << 24) / LabelDocument::TwipsPerInch * 25.4);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

// Immutable and stateless, so one instance serves every document.
TwipDevice& LayoutDevice() {
    static TwipDevice device;
    return device;
}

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

namespace LabelDocument {

QFont DefaultFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    return font;
}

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

void SetFontFamily(QTextCharFormat& format, const QString& family) {
    // Only a hash key, a number Qt hashes cheaply: nothing reads it.
    constexpr int FamilyKeyProperty = QTextFormat::UserProperty + 0x464b;
    format.setFontFamilies(QStringList{family});
    format.setProperty(FamilyKeyProperty, int(qHash(family)));
}

void Configure(QTextDocument* document) {
    document->setUseDesignMetrics(true);
    document->setDocumentMargin(0);
    document->setDefaultFont(DefaultFont());
    // Long words break anywhere rather than run out of the label.
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    TWPLabelLayout::Of(document)->setPaintDevice(&LayoutDevice());
}

QTextDocument* Create(QObject* parent) {
    auto* document = new QTextDocument(parent);
    Configure(document);
    return document;
}

} // namespace LabelDocument
