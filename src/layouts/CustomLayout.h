#pragma once

#include "LabelLayoutRecord.h"

#include <QString>

#include <cstdint>

// A layout as a user measures it on a sheet or reads it off the label box: the sheet,
// the labels across and down, their size, the margins and the spacing, in inches or
// millimetres. Lengths are kept in thousandths of an inch, as the layout holds them;
// the unit only says how they are typed and shown.
enum class TLengthUnit { Inches, Millimetres };

// How the distance between labels is given: from one label's left (top) edge to the
// next one's, or the gap between the two.
enum class TSpacing { Pitch, Gap };

// The sheets offered by name; any other size is the user's own.
enum class TSheetChoice { Letter, A4, LetterLandscape, A4Landscape, Other };

namespace CustomLayout {

// The text area of a custom label: a sixteenth of an inch inside every edge, as on
// the shipped layouts.
inline constexpr std::int32_t FreeInset = 62;
// The longest length a field takes: a sheet of a hundred inches.
inline constexpr std::int32_t LongestLength = 100000;

long double UnitsPerInch(TLengthUnit unit);
// The decimals a length is shown with: thousandths of an inch, hundredths of a
// millimetre (either round-trips every stored length).
int Decimals(TLengthUnit unit);
QString UnitSuffix(TLengthUnit unit); // " in", " mm"
std::int32_t ToThousandths(double value, TLengthUnit unit);
// Thousandths of an inch in the unit, to its decimals (half away from zero).
double InUnit(std::int32_t thousandths, TLengthUnit unit);
// "2.625 in", "66.68 mm".
QString LengthText(std::int64_t thousandths, TLengthUnit unit);

// The size of a named sheet; Other gives none (0 by 0).
struct TSheetSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};
TSheetSize SheetSize(TSheetChoice sheet);
// The named sheet of that size, else Other.
TSheetChoice SheetFor(std::int32_t width, std::int32_t height);
// The unit lengths are shown in for a sheet: millimetres for A4, else inches.
TLengthUnit UnitOf(TSheetChoice sheet);

} // namespace CustomLayout

struct TLayoutMeasurements {
    QString Name;
    std::int32_t PageWidth = 8500;
    std::int32_t PageHeight = 11000;
    int NumberAcross = 1;
    int NumberDown = 1;
    std::int32_t LabelWidth = 0;
    std::int32_t LabelHeight = 0;
    std::int32_t TopMargin = 0;
    std::int32_t LeftMargin = 0;
    TSpacing Spacing = TSpacing::Pitch;
    std::int32_t SpacingAcross = 0; // the pitch or the gap, as Spacing says
    std::int32_t SpacingDown = 0;
    std::int32_t OutlineStyle = 0; // carried from the layout it started from

    // The measurements of a layout, its spacing as pitches.
    static TLayoutMeasurements Of(const TLabelLayoutRecord& layout);

    // The same spacing given the other way.
    void SetSpacing(TSpacing spacing);
    std::int64_t HorizontalPitch() const;
    std::int64_t VerticalPitch() const;

    // The layout they describe, its text area FreeInset inside the label (less on a
    // label too small for it). Meaningful when Problem() is empty.
    TLabelLayoutRecord Layout() const;

    // Empty when the measurements make a sheet, else the first problem in plain
    // words, its lengths in unit.
    QString Problem(TLengthUnit unit) const;
};
