/*
 * Works out a page's unprintable edges and moves paper positions onto the printer canvas, each
 * axis at its own resolution.
 */
#include "PrinterMargins.h"

#include "base/LengthConversions.h"

#include <QRect>

#include <algorithm>

TPrinterMargins PrinterMarginsOf(const QPageLayout& layout, int dotsPerInchX, int dotsPerInchY) {
    const QRect paperX = layout.fullRectPixels(dotsPerInchX);
    const QRect printableX = layout.paintRectPixels(dotsPerInchX);
    const QRect paperY = layout.fullRectPixels(dotsPerInchY);
    const QRect printableY = layout.paintRectPixels(dotsPerInchY);
    TPrinterMargins margins;
    margins.Left = printableX.left() - paperX.left();
    margins.Top = printableY.top() - paperY.top();
    // Taken as the remainder, so the parts add up to the paper exactly: 5100 across with 4900
    // printable and Left 120 leaves 80.
    margins.Right = paperX.width() - (printableX.width() + margins.Left);
    margins.Bottom = paperY.height() - (printableY.height() + margins.Top);
    return margins;
}

std::int32_t CanvasPixels(std::int64_t paperThousandths, int dotsPerInch, std::int32_t margin) {
    return std::int32_t(std::clamp<std::int64_t>(
        std::int64_t(ToPaperPixels(paperThousandths, dotsPerInch)) - margin, INT32_MIN, INT32_MAX));
}
