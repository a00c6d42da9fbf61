#include "LabelDocument.h"

#include "BarcodeObject.h"
#include "FieldObject.h"
#include "PictureObject.h"
#include "WPLabelLayout.h"
#include "rtf/LabelPicture.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>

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

// The handler that draws one type of a label's objects, owned by the layout.
template <class Handler>
void Register(QAbstractTextDocumentLayout* layout, int objectType) {
    if (!layout->handlerForObject(objectType))
        layout->registerHandler(objectType, new Handler(layout));
}

} // namespace

namespace LabelDocument {

QFont DefaultFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    return font;
}

void Configure(QTextDocument* document) {
    document->setUseDesignMetrics(true);
    document->setDocumentMargin(0);
    // A document refilled keeps these through QTextDocument::clear: setting them again
    // would cost each label of a page opened as much as reading its text.
    if (const QFont font = DefaultFont(); document->defaultFont() != font)
        document->setDefaultFont(font);
    // Long words break anywhere rather than run out of the label.
    QTextOption option = document->defaultTextOption();
    if (option.wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere) {
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document->setDefaultTextOption(option);
    }
    TWPLabelLayout* layout = TWPLabelLayout::Of(document);
    layout->setPaintDevice(&LayoutDevice());
    Register<TFieldObject>(layout, FieldObjectType);
    Register<TBarcodeObject>(layout, BarcodeObjectType);
    Register<TPictureObject>(layout, PictureObjectType);
}

QTextDocument* Create(QObject* parent) {
    auto* document = new QTextDocument(parent);
    Configure(document);
    return document;
}

} // namespace LabelDocument
