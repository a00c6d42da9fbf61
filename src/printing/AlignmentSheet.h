#pragma once

#include "PrinterCorrections.h"

#include <functional>

class QPagedPaintDevice;
class TFDXPage;

// The alignment sheet: printed on plain paper and laid on a label sheet, its scales
// show where the real label edges fall, so one sheet gives all four corrections.
namespace Alignment {

// The scales read from -Reach to +Reach thousandths of an inch, a tick every
// MinorStep, a longer numbered tick every MajorStep.
inline constexpr int Reach = 200;
inline constexpr int MinorStep = 10;
inline constexpr int MajorStep = 50;

// Perpendicular to a scale, in thousandths of an inch from its baseline: the ticks'
// lengths, and how far inside the label the baseline lies from the corner.
inline constexpr int MinorTick = 30;
inline constexpr int MajorTick = 60;
inline constexpr int Inset = 250;

// Where the real label edges fall on the four scales, in thousandths of an inch;
// positive is right of or below the printed edge.
struct TEdgeReadings {
    int FirstTop = 0;
    int FirstLeft = 0;
    int LastBottom = 0;
    int LastRight = 0;
    bool operator==(const TEdgeReadings&) const = default;
};

// numerator / denominator rounded to the nearest integer, halves away from zero;
// denominator > 0.
int DivideRounded(long long numerator, long long denominator);

// The corrections the readings call for. The sheet prints without fine-tuning, so
// the first label's readings are the margin nudges themselves; the spacing is the
// last label's extra offset shared among the pitches between the two. A layout of one
// row (or column) has no pitch to measure, and keeps current's spacing there. Every
// value is kept within the fine-tuning limit.
TPrinterCorrections CorrectionsFromReadings(const TEdgeReadings& readings, int numberAcross,
                                            int numberDown, const TPrinterCorrections& current);

// Prints the sheet for the page's layout: every label's outline, and the two scales at
// the first label's top-left corner and at the last label's bottom-right corner, with
// 0 at the corner where the layout puts it, without fine-tuning. A printer that
// refuses or fails throws Failure "Unable to print" with the reason, after abortJob
// when given.
void PrintAlignmentSheet(QPagedPaintDevice& printer, const TFDXPage& page,
                         const std::function<void()>& abortJob = {});

} // namespace Alignment
