#pragma once

#include "PrinterCorrections.h"

#include <QString>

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

// A label of the sheet by its column and row, both counted from 0.
struct TLabelPlace {
    int Column = 0;
    int Row = 0;
    bool operator==(const TLabelPlace&) const = default;
};

// The user's name of a label: "column 1, row 2" for column 0, row 1.
QString PlaceName(const TLabelPlace& place);

// The two labels whose top-left corners carry the sheet's scales: the first nearest
// the sheet's top-left corner, the second nearest its bottom-right corner, both with
// their scales inside the printer's printable area. They are the same label on a
// sheet of one label.
struct TScalePlaces {
    TLabelPlace First;
    TLabelPlace Second{};
    bool operator==(const TScalePlaces&) const = default;
};

// Where the real label edges fall on the four scales, in thousandths of an inch;
// positive is right of or below the printed edge.
struct TEdgeReadings {
    int FirstTop = 0;
    int FirstLeft = 0;
    int SecondTop = 0;
    int SecondLeft = 0;
    bool operator==(const TEdgeReadings&) const = default;
};

// numerator / denominator rounded to the nearest integer, halves away from zero;
// denominator > 0.
int DivideRounded(long long numerator, long long denominator);

// Whether the readings give a vertical (horizontal) spacing: the two labels lie in
// different rows (columns).
inline bool MeasuresVertical(const TScalePlaces& places) {
    return places.First.Row != places.Second.Row;
}
inline bool MeasuresHorizontal(const TScalePlaces& places) {
    return places.First.Column != places.Second.Column;
}

// The corrections the readings call for. The sheet prints without fine-tuning, so
// the readings are what the fine-tuning must move each label by: the spacing is the
// difference of the two labels' readings shared among the rows (columns) between
// them, and the nudge the first label's reading less its row (column) times that
// spacing. Labels in the same row (column) have no pitch between them to measure,
// and keep current's spacing there. Every value is kept within the fine-tuning limit.
TPrinterCorrections CorrectionsFromReadings(const TEdgeReadings& readings,
                                            const TScalePlaces& places,
                                            const TPrinterCorrections& current);

// Prints the sheet for the page's layout: every label's outline, and two scales at
// each of the two labels' top-left corners, with 0 at the corner where the layout
// puts it, without fine-tuning; the instructions, naming the two labels, where no
// outline or scale crosses them. Returns the two labels. A printer that refuses or
// fails throws Failure "Unable to print" with the reason, after abortJob when given.
TScalePlaces PrintAlignmentSheet(QPagedPaintDevice& printer, const TFDXPage& page,
                                 const std::function<void()>& abortJob = {});

} // namespace Alignment
