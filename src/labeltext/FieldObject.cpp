#include "FieldObject.h"

#include "LabelFields.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

namespace {

// How far a super- or subscript field's text moves from the baseline, in its height
// (ascent and descent): up a half, down a sixth, as Qt's text engine moves text.
qreal Shift(const QTextCharFormat& format) {
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        return -0.5;
    case QTextCharFormat::AlignSubScript:
        return 1.0 / 6;
    default:
        return 0;
    }
}

// The field's text laid out in one line as the label layout lays out text: in the
// format's font (the family the layout chose for fonts not installed is in the format
// the text engine passes), with design metrics, on the layout's device. Super- and
// subscript are drawn at two thirds of the size, as Qt's text engine draws them, and
// take the line's height of their full size (asDrawn false), as it does.
std::unique_ptr<QTextLayout> Shown(const QTextDocument* document, const QTextCharFormat& format,
                                   bool asDrawn) {
    const std::optional<TLabelField> field = LabelFields::At(format);
    QFont font = format.font().resolve(document->defaultFont());
    // Qt makes small capitals at the screen's resolution, far too small on the
    // layout's device (see TWPLabelLayout::SetLayoutFormats).
    if (font.capitalization() == QFont::SmallCaps)
        font.setCapitalization(QFont::AllUppercase);
    if (asDrawn && Shift(format) != 0 && font.pointSize() > 0)
        font.setPointSize(font.pointSize() * 2 / 3);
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
    const std::unique_ptr<QTextLayout> drawn = Shown(document, format, true);
    const std::unique_ptr<QTextLayout> full =
        Shift(format) != 0 ? Shown(document, format, false) : nullptr;
    const QTextLayout& high = full ? *full : *drawn;
    if (drawn->lineCount() == 0 || high.lineCount() == 0)
        return {};
    const QTextLine line = high.lineAt(0);
    // The leading goes below, as the layout counts it for a line of text.
    return {drawn->lineAt(0).naturalTextWidth(), line.ascent(),
            line.descent() + std::max<qreal>(0, line.leading())};
}

QSizeF TFieldObject::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
    const Size size = Metrics(document, format.toCharFormat());
    return QSizeF(size.width, size.ascent + size.descent);
}

void TFieldObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                              const QTextFormat& format) {
    const QTextCharFormat charFormat = format.toCharFormat();
    const std::unique_ptr<QTextLayout> lines = Shown(document, charFormat, true);
    if (lines->lineCount() == 0)
        return;
    // rect's top is the line's baseline less the field's ascent, which is the drawn
    // text's own unless super- or subscript takes that of its full size.
    const qreal ascent =
        Shift(charFormat) != 0 ? Metrics(document, charFormat).ascent : lines->lineAt(0).ascent();
    const qreal baseline = rect.top() + ascent;
    painter->save();
    // A selection's format comes merged into the field's, as for text.
    if (charFormat.hasProperty(QTextFormat::BackgroundBrush) &&
        charFormat.background().style() != Qt::NoBrush)
        painter->fillRect(rect, charFormat.background());
    if (charFormat.hasProperty(QTextFormat::ForegroundBrush) &&
        charFormat.foreground().style() != Qt::NoBrush)
        painter->setPen(charFormat.foreground().color());
    const QTextLine line = lines->lineAt(0);
    const qreal shift = Shift(charFormat) * (line.ascent() + line.descent());
    lines->draw(painter, QPointF(rect.left(), baseline + shift - line.ascent()));
    painter->restore();
}
