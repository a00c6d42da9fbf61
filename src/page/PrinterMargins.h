#pragma once

#include <QPageLayout>

#include <cstdint>

// Where a printer's printable area lies on its paper, in printer pixels: Left and Top
// are its offsets from the paper's corner (the printer canvas starts there), Right and
// Bottom what is left beside and below it.
struct TPrinterMargins {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TPrinterMargins&) const = default;
};

// The margins of a printer's page layout at its resolution across and down.
TPrinterMargins PrinterMarginsOf(const QPageLayout& layout, int dotsPerInchX, int dotsPerInchY);

// A position on paper, thousandths of an inch from the paper's edge, in pixels of the
// printer canvas, which starts margin pixels in: rounded once to the nearest printer
// pixel (ToPaperPixels), then moved; beyond 32 bits it saturates.
std::int32_t CanvasPixels(std::int64_t paperThousandths, int dotsPerInch, std::int32_t margin);

// What a print run puts on the sheet besides the chosen labels' text.
struct TPrintRun {
    // The page's printer fine-tuning moves the labels; a PDF of the sheet itself has
    // none, the values belong to a printer.
    bool FineTuning = true;
    // Every label's outline, drawn faintly for orientation: for the print preview,
    // never for paper.
    bool Outlines = false;
};
