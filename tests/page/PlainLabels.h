#pragma once

// Label contents that put the page view and printing to the test, and a plain
// renderer to hold them against: each label's document read afresh from its RTF, laid
// out whole at the label's width, every line whose bottom lies inside the depth drawn.

#include "labeltext/WPLabelLayout.h"
#include "labeltext/WPRtfStorage.h"
#include "labeltext/WPTextLines.h"
#include "page/FDXPage.h"

#include <QByteArray>
#include <QList>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <memory>

namespace PlainLabels {

// Empty, short, overflowing, about 10 KB, symbol fonts, alignment, and labels whose
// visible lines hold more text than a view reads of a label at first.
inline QList<QByteArray> Contents() {
    QByteArray big = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}";
    while (big.size() < 10000)
        big += "\\f0\\fs20 Accounts payable \\b 2026\\b0  \\f1\\fs16\\i receipts\\i0\\par ";
    big += "}";
    // Tiny type: the lines a label shows hold more text than a view reads of a label
    // at first, in short paragraphs with space above and below.
    QByteArray tiny = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs4 ";
    for (int i = 0; i < 300; ++i)
        tiny += "\\pard\\sb" + QByteArray::number(i % 3 * 4) + "\\sa" +
                QByteArray::number(i % 5 * 3) + (i % 4 ? "\\f0 " : "\\f1\\qc ") + "Paragraph " +
                QByteArray::number(i) +
                " of many, set small: alpha bravo charlie delta echo foxtrot golf hotel "
                "india juliet kilo lima mike november oscar papa quebec romeo\\par ";
    tiny += "\\pard\\fs40 Large type at the end\\par}";
    return {
        {}, // empty
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Short}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 one\\par two\\par three\\par "
        "four\\par five\\par six\\par seven\\par eight}", // more lines than fit
        big,
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}{\\f2\\fcharset2 "
        "Symbol;}}\\f0\\fs24 Done \\f1\\'fc\\'21\\f2  \\'d6\\'c5}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\qc\\f0\\fs72 Big\\par\\qr\\fs12 right "
        "aligned and long enough to wrap over the label's width twice}",
        tiny,
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}}", // RTF without text
    };
}

// Loads the contents into the page's first cells; the page must have room for them.
inline QList<QByteArray> LoadInto(TFDXPage& page) {
    const QList<QByteArray> labels = Contents();
    for (int n = 1; n <= labels.size() && n <= page.LabelsPerPage(); ++n)
        if (!labels[n - 1].isEmpty())
            page.CellRtfText(n)->LoadRtf(labels[n - 1]);
    return labels;
}

// Whether the RTF holds text a label shows.
inline bool HasText(const QByteArray& rtf) {
    if (rtf.isEmpty())
        return false;
    TWPRtfStorage label;
    label.LoadRtf(rtf);
    return !label.IsEmpty();
}

// Draws the label's lines from the painter's origin (the free area's top left), at
// scaleX and scaleY device pixels per twip, wrapped at wrapTwips, down to depthTwips,
// right-aligned paragraphs moved to end at widthPixels and centred ones to be centred
// in them. The painter's clip and hints are the caller's.
inline void Draw(QPainter& painter, const QByteArray& rtf,
                 const std::shared_ptr<SymbolFontCache>& fonts, qreal wrapTwips, qreal depthTwips,
                 qreal scaleX, qreal scaleY, int widthPixels) {
    TWPRtfStorage label(fonts);
    label.LoadRtf(rtf);
    if (label.IsEmpty())
        return;
    QTextDocument* document = label.RtfText();
    TWPTextLines lines(document);
    document->setTextWidth(wrapTwips);
    lines.SetDepthLimit(std::numeric_limits<qreal>::infinity());
    painter.save();
    painter.scale(scaleX, scaleY);
    painter.setPen(Qt::black);
    TWPLabelLayout* layout = TWPLabelLayout::Of(document);
    const qreal slack = widthPixels / scaleX - wrapTwips;
    for (const TWPLine& line : lines.Lines()) {
        if (line.Bottom > depthTwips + 1e-6)
            break;
        const Qt::Alignment alignment = line.Block.blockFormat().alignment();
        qreal shift = 0;
        if (alignment & Qt::AlignRight)
            shift = slack;
        else if (alignment & Qt::AlignHCenter)
            shift = slack / 2;
        // In the text engine's 1/64 units, as lines are placed.
        shift = std::round(shift * 64) / 64;
        line.Block.layout()
            ->lineAt(line.LineInBlock)
            .draw(&painter, layout->blockBoundingRect(line.Block).topLeft() + QPointF(shift, 0));
        painter.save();
        painter.translate(shift, 0);
        layout->DrawLeaders(&painter, line.Block, line.LineInBlock);
        painter.restore();
    }
    painter.restore();
}

} // namespace PlainLabels
