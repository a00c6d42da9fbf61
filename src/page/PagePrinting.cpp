// Printing a page: the labels' rectangles in printer pixels, and the print run that
// draws the chosen cells into them with the one label layout.

#include "FDXPage.h"
#include "base/Failure.h"
#include "base/LengthConversions.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

// Corrects a copy of the layout, so CurrentLayout itself keeps its uncorrected lengths, from which
// PrintSheets also takes the text's page size.
TSheetGrid TFDXPage::PaperGrid(bool fineTuning) const {
    // A correction is added to its length, in thousandths, before any conversion.
    TLabelLayoutRecord corrected = CurrentLayout;
    // Added as unsigned numbers, because they wrap where a signed overflow would be undefined.
    // Negative corrections still come out right: 2750 and -5 give 2750 + 4294967291, which wraps
    // to 2745.
    const auto add = [fineTuning](std::int32_t length, std::int32_t correction) {
        return fineTuning ? std::int32_t(std::uint32_t(length) + std::uint32_t(correction))
                          : length;
    };
    corrected.HorizontalPitch = add(corrected.HorizontalPitch, HorizontalSpacingThousandthInches);
    corrected.VerticalPitch = add(corrected.VerticalPitch, VerticalSpacingThousandthInches);
    corrected.LeftMargin = add(corrected.LeftMargin, LeftMarginNudgeThousandthInches);
    corrected.TopMargin = add(corrected.TopMargin, TopMarginNudgeThousandthInches);
    return TSheetGrid::Thousandths(corrected);
}

void TFDXPage::DeterminePrinterRectangles(std::array<TCellRects, MaxCells + 1>& rectangles,
                                          const TPrinterMargins& margins, int dotsPerInchX,
                                          int dotsPerInchY, bool fineTuning) const {
    // Slot 0 and the slots of cells the layout does not have stay zero, and DrawOutlines skips
    // these.
    rectangles.fill({});
    const TSheetGrid grid = PaperGrid(fineTuning);
    // Every edge from its exact place on the paper, rounded once to a printer pixel,
    // then measured from the printable area's corner, where the printer canvas starts.
    const auto clamped = [](std::int64_t v) {
        // The sum is made in 64 bits and then cut to 32, so an edge already at the 32-bit limit
        // stays there instead of wrapping to the other side.
        return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const auto convertX = [&](std::int64_t t) {
        return CanvasPixels(t, dotsPerInchX, margins.Left);
    };
    const auto convertY = [&](std::int64_t t) {
        return CanvasPixels(t, dotsPerInchY, margins.Top);
    };
    for (int r = 0; r < grid.NumberDown; ++r) {
        for (int c = 0; c < grid.NumberAcross; ++c) {
            const int n = CellNumber(c, r, grid.NumberAcross);
            // The grid may hold more cells than the array has slots; those beyond MaxCells get no
            // rectangle.
            if (n < 1 || n > MaxCells)
                continue;
            TCellRects rects = grid.CellEdges(c, r, convertX, convertY);
            // On paper the text area reaches a tenth of an inch below the free area.
            rects.FreeRect.Bottom =
                clamped(std::int64_t(rects.FreeRect.Bottom) + dotsPerInchY / 10);
            rectangles[n] = rects;
        }
    }
}

namespace {

// The labels' outlines as a light grey line, for orientation only.
void DrawOutlines(QPainter& canvas, const std::array<TCellRects, MaxCells + 1>& rectangles,
                  int width) {
    // The pen and brush set here must not reach the label text drawn next on the same painter.
    canvas.save();
    canvas.setPen(QPen(QColor(200, 200, 200), width));
    canvas.setBrush(Qt::NoBrush);
    for (const TCellRects& rects : rectangles) {
        const TCellRect& r = rects.TotalRect;
        if (!r.IsZero())
            canvas.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
    }
    canvas.restore();
}

} // namespace

// The callback ignores the sheet number, so each copy is one more sheet with the same labels. A
// cell that is not selected or has no text gives null and leaves its place on the sheet blank; the
// others do not move up.
void TFDXPage::PrintLabels(QPagedPaintDevice& printer, int copies,
                           const std::function<void()>& abortJob, const TPrintRun& run) {
    PrintSheets(
        printer, copies,
        [this](int, int n) {
            return PrintSelection[n] && !Cells[n]->IsEmpty() ? Cells[n].get() : nullptr;
        },
        abortJob, run);
}

// The rectangles and the renderer's settings are made once and serve every sheet; only the label
// assigned changes. The labels callback gets the sheet counted from 0 but the label counted from
// 1, and the texts it returns are only borrowed.
void TFDXPage::PrintSheets(QPagedPaintDevice& printer, int sheets, const TSheetLabels& labels,
                           const std::function<void()>& abortJob, const TPrintRun& run) {
    QPainter canvas;
    if (!canvas.begin(&printer))
        throw Failure(QStringLiteral("Unable to print"),
                      QStringLiteral("the printer did not take the job"));
    const int dotsPerInchX = printer.logicalDpiX();
    const int dotsPerInchY = printer.logicalDpiY();
    std::array<TCellRects, MaxCells + 1> rectangles;
    DeterminePrinterRectangles(rectangles,
                               PrinterMarginsOf(printer.pageLayout(), dotsPerInchX, dotsPerInchY),
                               dotsPerInchX, dotsPerInchY, run.FineTuning);
    // The printer's own renderer: at 100 % and the printer's resolution, whatever the
    // page view shows.
    TWPRenderer renderer(Fonts());
    renderer.SetPaintOptions(TWPRenderer::PaintForPrinter);
    renderer.SetZooming(100);
    renderer.SetCanvasResolution(0);
    // The text's width comes from the uncorrected layout, as in the page view's RenderCell, so
    // fine-tuning moves a label without changing the width its lines are set to.
    renderer.SetPageLayout(0, 0, 0, 0, FreeWidthTwips(CurrentLayout),
                           FreeHeightTwips(CurrentLayout));
    // The job is aborted before the painter ends, since ending a painter normally completes the
    // document. The failure is returned, not thrown, so that the throw stays visible at each call.
    const auto failed = [&canvas, &abortJob](const QString& reason) {
        // The callback may be left empty, and calling an empty std::function would throw an error
        // of its own.
        if (abortJob)
            abortJob();
        if (canvas.isActive())
            canvas.end();
        return Failure(QStringLiteral("Unable to print"), reason);
    };
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        // Beginning the painter already opened the first page, so three sheets need two calls.
        if (sheet > 1 && !printer.newPage())
            throw failed(QStringLiteral("the printer stopped at sheet %1").arg(sheet));
        // Drawn before the labels, so the text lies over the lines. The width grows with the
        // resolution: 600 dots per inch give 4 pixels, and 96 give 0, raised to 1.
        if (run.Outlines)
            DrawOutlines(canvas, rectangles, std::max(1, dotsPerInchX / 150));
        for (int n = 1; n <= LabelCount; ++n) {
            TWPRtfStorage* label = labels(sheet - 1, n);
            if (!label)
                continue;
            const TCellRect& free = rectangles[n].FreeRect;
            renderer.Assign(*label);
            // Both edge pixels count: from 100 to 399 is 300 pixels wide.
            renderer.PaintToCanvas(&canvas, free.Left, free.Top, free.Right - free.Left + 1,
                                   free.Bottom - free.Top + 1, 0, TWPRenderer::PaintModeDraw);
        }
        if (!canvas.isActive())
            throw failed(QStringLiteral("the printer stopped at sheet %1").arg(sheet));
    }
    // Ended here and not left to the destructor, which could not report that the job failed.
    if (!canvas.end())
        throw Failure(QStringLiteral("Unable to print"),
                      QStringLiteral("the printer did not finish the job"));
}
