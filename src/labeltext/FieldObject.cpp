#include "FieldObject.h"

#include "LabelFields.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

namespace {

// The field's text laid out in one line as the label layout lays out text: in the
// format's font (the family the layout chose for fonts not installed is in the format
// the text engine passes), with design metrics, on the layout's device.
std::unique_ptr<QTextLayout> Shown(const QTextDocument* document, const QTextCharFormat& format) {
    const std::optional<TLabelField> field = LabelFields::At(format);
    QFont font = format.font().resolve(document->defaultFont());
    // Qt makes small capitals at the screen's resolution, far too small on the
    // layout's device (see TWPLabelLayout::SetLayoutFormats).
    if (font.capitalization() == QFont::SmallCaps)
        font.setCapitalization(QFont::AllUppercase);
    auto lines = std::make_unique<QTextLayout>(field ? field->Shown() : QString(), font,
                                               document->documentLayout()->paintDevice());
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    lines->setTextOption(option);
    lines->beginLayout();
    QTextLine line = lines->createLine();
    if (line.isValid())
        line.setLeadingIncluded(false);
    lines->endLayout();
    return lines;
}

} // namespace

TFieldObject::Size TFieldObject::Metrics(const QTextDocument* document,
                                         const QTextCharFormat& format) {
    const std::unique_ptr<QTextLayout> lines = Shown(document, format);
    if (lines->lineCount() == 0)
        return {};
    const QTextLine line = lines->lineAt(0);
    // The leading goes below, as the layout counts it for a line of text.
    return {line.naturalTextWidth(), line.ascent(),
            line.descent() + std::max<qreal>(0, line.leading())};
}

QSizeF TFieldObject::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
    const Size size = Metrics(document, format.toCharFormat());
    return QSizeF(size.width, size.ascent + size.descent);
}

void TFieldObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                              const QTextFormat& format) {
    const QTextCharFormat charFormat = format.toCharFormat();
    const std::unique_ptr<QTextLayout> lines = Shown(document, charFormat);
    if (lines->lineCount() == 0)
        return;
    painter->save();
    // A selection's format comes merged into the field's, as for text.
    if (charFormat.hasProperty(QTextFormat::BackgroundBrush) &&
        charFormat.background().style() != Qt::NoBrush)
        painter->fillRect(rect, charFormat.background());
    if (charFormat.hasProperty(QTextFormat::ForegroundBrush) &&
        charFormat.foreground().style() != Qt::NoBrush)
        painter->setPen(charFormat.foreground().color());
    // rect's top is the line's baseline less the field's ascent, which is its text's.
    lines->draw(painter, rect.topLeft());
    painter->restore();
}
