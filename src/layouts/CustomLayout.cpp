/*
 * Turns the measurements of a label sheet into a layout record and back, and words the first thing
 * wrong with them. The helpers convert and show lengths and match sheet sizes with named sheets;
 * they keep no state. Measurements are filled from a record by Of, may switch between pitch and
 * gap through SetSpacing, and become a record again in Layout. Problem does its plain range checks
 * first, then builds that same record and hands it to LayoutCheck, so what is judged is what
 * Layout gives. Callers should therefore ask Problem before they use Layout.
 */
#include "CustomLayout.h"

#include "LayoutCheck.h"
#include "base/LengthConversions.h"
#include "base/Windows1252.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace CustomLayout {

long double UnitsPerInch(TLengthUnit unit) {
    return unit == TLengthUnit::Inches ? 1.0L : Lengths::MillimetresPerInch;
}

int Decimals(TLengthUnit unit) {
    return unit == TLengthUnit::Inches ? 3 : 2;
}

QString UnitSuffix(TLengthUnit unit) {
    return unit == TLengthUnit::Inches ? QStringLiteral(" in") : QStringLiteral(" mm");
}

// The leading :: reaches the global function; without it the name would find this one, which takes
// no units per inch, and the call would not compile.
std::int32_t ToThousandths(double value, TLengthUnit unit) {
    return ::ToThousandths(value, UnitsPerInch(unit));
}

double InUnit(std::int32_t thousandths, TLengthUnit unit) {
    // Rounded half away from zero to the decimals shown, here rather than by the
    // field, whose double would round 66.675 down.
    const long double scale = std::pow(10.0L, Decimals(unit));
    // Scaling first puts the last decimal shown in the units place, where roundl works: 2625 in
    // millimetres is 66.675, scaled 6667.5, rounded 6668, and so 66.68.
    return double(std::roundl(FromThousandths(thousandths, UnitsPerInch(unit)) * scale) / scale);
}

QString LengthText(std::int64_t thousandths, TLengthUnit unit) {
    // Callers pass 64-bit pitches and edges that may lie beyond 32 bits. Clamping shows such a
    // length as the largest one that fits, where a plain cast could turn it into an unrelated,
    // even negative, number.
    const std::int32_t shown =
        std::int32_t(std::clamp<std::int64_t>(thousandths, INT32_MIN, INT32_MAX));
    // QLocale writes the decimal separator of the program's default locale, and the f format keeps
    // trailing zeros, so 2500 reads as 2.500 in where the separator is a point.
    return QLocale().toString(InUnit(shown, unit), 'f', Decimals(unit)) + UnitSuffix(unit);
}

TLengthUnit UnitOf(TSheetChoice sheet) {
    const bool metric = sheet == TSheetChoice::A4 || sheet == TSheetChoice::A4Landscape;
    return metric ? TLengthUnit::Millimetres : TLengthUnit::Inches;
}

TSheetSize SheetSize(TSheetChoice sheet) {
    switch (sheet) {
    case TSheetChoice::Letter:
        return {LetterWidth, LetterHeight};
    case TSheetChoice::A4:
        return {A4Width, A4Height};
    case TSheetChoice::LetterLandscape:
        return {LetterHeight, LetterWidth};
    case TSheetChoice::A4Landscape:
        return {A4Height, A4Width};
    case TSheetChoice::Other:
        break;
    }
    return {};
}

// The match is exact and depends on orientation: a sheet one thousandth off in either direction is
// Other. A size of 0 by 0 is Other too, since only the four named sheets are compared.
TSheetChoice SheetFor(std::int32_t width, std::int32_t height) {
    for (TSheetChoice sheet : {TSheetChoice::Letter, TSheetChoice::A4,
                               TSheetChoice::LetterLandscape, TSheetChoice::A4Landscape}) {
        const TSheetSize size = SheetSize(sheet);
        if (size.Width == width && size.Height == height)
            return sheet;
    }
    return TSheetChoice::Other;
}

} // namespace CustomLayout

namespace {

std::int32_t Clamped(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The inset of the text area on a label of that size: FreeInset, or less on a label
// too small to keep some text area inside it.
std::int32_t InsetFor(std::int32_t size) {
    // Taking one off before halving leaves at least one thousandth between the two insets of a
    // label with a size above 0: 125 gives 62 and leaves 1, 100 gives 49 and leaves 2, and 1 gives
    // 0. A size of 0 also gives 0.
    return std::clamp((size - 1) / 2, 0, CustomLayout::FreeInset);
}

} // namespace

// Spacing stays at its default, Pitch, which is why the record's pitches can be copied as they
// are. The text area and paper code are not taken over: Layout works them out anew from the sizes.
TLayoutMeasurements TLayoutMeasurements::Of(const TLabelLayoutRecord& layout) {
    TLayoutMeasurements m;
    m.Name = Windows1252::Decode(layout.LayoutName);
    m.PageWidth = layout.PageWidth;
    m.PageHeight = layout.PageHeight;
    m.NumberAcross = layout.NumberAcross;
    m.NumberDown = layout.NumberDown;
    m.LabelWidth = layout.LabelWidth;
    m.LabelHeight = layout.LabelHeight;
    m.TopMargin = layout.TopMargin;
    m.LeftMargin = layout.LeftMargin;
    m.SpacingAcross = layout.HorizontalPitch;
    m.SpacingDown = layout.VerticalPitch;
    m.OutlineStyle = layout.OutlineStyle;
    return m;
}

// A pitch is the gap plus the label's size, so switching adds or subtracts that size: with a label
// 2625 wide, a pitch of 2750 becomes a gap of 125, and back. Asking for the form already held must
// change nothing, or the size would be taken off or added twice.
void TLayoutMeasurements::SetSpacing(TSpacing spacing) {
    if (spacing == Spacing)
        return;
    const int sign = spacing == TSpacing::Gap ? -1 : 1;
    SpacingAcross = Clamped(std::int64_t(SpacingAcross) + sign * std::int64_t(LabelWidth));
    SpacingDown = Clamped(std::int64_t(SpacingDown) + sign * std::int64_t(LabelHeight));
    Spacing = spacing;
}

// Widened before adding, so that a large gap plus a large label cannot overflow; Layout narrows
// the result.
std::int64_t TLayoutMeasurements::HorizontalPitch() const {
    return Spacing == TSpacing::Pitch ? SpacingAcross : std::int64_t(SpacingAcross) + LabelWidth;
}

std::int64_t TLayoutMeasurements::VerticalPitch() const {
    return Spacing == TSpacing::Pitch ? SpacingDown : std::int64_t(SpacingDown) + LabelHeight;
}

// Can be called on measurements that do not make a sheet, as it reports nothing itself. NameFault
// is called here for the name it writes into the record, its verdict being left to Problem.
TLabelLayoutRecord TLayoutMeasurements::Layout() const {
    TLabelLayoutRecord r;
    LayoutCheck::NameFault(Name, &r.LayoutName);
    r.LabelWidth = LabelWidth;
    r.LabelHeight = LabelHeight;
    // A single column or row has no next label: its pitch is the label's own size,
    // as on the shipped sheets.
    r.HorizontalPitch = NumberAcross > 1 ? Clamped(HorizontalPitch()) : LabelWidth;
    r.VerticalPitch = NumberDown > 1 ? Clamped(VerticalPitch()) : LabelHeight;
    r.LeftMargin = LeftMargin;
    r.TopMargin = TopMargin;
    r.PaperSize = PaperCodeFor(PageWidth, PageHeight);
    r.PageWidth = PageWidth;
    r.PageHeight = PageHeight;
    const std::int32_t insetX = InsetFor(LabelWidth);
    const std::int32_t insetY = InsetFor(LabelHeight);
    r.FreeLeft = insetX;
    r.FreeTop = insetY;
    // Right and bottom are positions from the label's left and top edges, not insets: a width of
    // 2625 gives a text area from 62 to 2563.
    r.FreeRight = LabelWidth - insetX;
    r.FreeBottom = LabelHeight - insetY;
    r.NumberAcross = NumberAcross;
    r.NumberDown = NumberDown;
    r.OutlineStyle = OutlineStyle;
    return r;
}

QString TLayoutMeasurements::Problem(TLengthUnit unit) const {
    const auto length = [unit](std::int64_t thousandths) {
        return CustomLayout::LengthText(thousandths, unit);
    };
    switch (LayoutCheck::NameFault(Name)) {
    case LayoutCheck::TNameFault::None:
        break;
    case LayoutCheck::TNameFault::Empty:
        return QStringLiteral("Give the layout a name.");
    case LayoutCheck::TNameFault::NotWindows1252:
        return QStringLiteral("The name holds a character a layout name cannot have: use "
                              "Western European letters only.");
    case LayoutCheck::TNameFault::TooLong:
        return QStringLiteral("The name is too long: a layout name has at most %1 characters.")
            .arg(LayoutCheck::LongestName);
    }
    const struct {
        std::int32_t value;
        const char* what;
    } sizes[] = {{PageWidth, "sheet width"},
                 {PageHeight, "sheet height"},
                 {LabelWidth, "label width"},
                 {LabelHeight, "label height"}};
    for (const auto& size : sizes)
        if (size.value <= 0)
            return QStringLiteral("The %1 must be above 0.").arg(QLatin1String(size.what));
    if (NumberAcross < 1)
        return QStringLiteral("There must be at least one label across.");
    if (NumberDown < 1)
        return QStringLiteral("There must be at least one label down.");
    // Multiplied in 64 bits, since two large counts can overflow an int before the limit is
    // compared.
    const std::int64_t labels = std::int64_t(NumberAcross) * NumberDown;
    if (labels > MaxCells)
        return QStringLiteral("A sheet holds at most %1 labels: %2 across by %3 down are %4.")
            .arg(MaxCells)
            .arg(NumberAcross)
            .arg(NumberDown)
            .arg(labels);
    if (LeftMargin < 0)
        return QStringLiteral("The left margin must not be below 0.");
    if (TopMargin < 0)
        return QStringLiteral("The top margin must not be below 0.");
    // A gap may be 0, and a negative one shows up below as an overlap, so only pitches are tested
    // here. With a single column or row the spacing is not used and may hold anything.
    if (Spacing == TSpacing::Pitch) {
        if (NumberAcross > 1 && SpacingAcross <= 0)
            return QStringLiteral("The horizontal pitch must be above 0.");
        if (NumberDown > 1 && SpacingDown <= 0)
            return QStringLiteral("The vertical pitch must be above 0.");
    }

    // Built only now that sizes and counts are known to be positive.
    const TLabelLayoutRecord layout = Layout();
    if (const auto overlap = LayoutCheck::FirstOverlap(layout)) {
        if (overlap->Across)
            return QStringLiteral("The labels overlap: from one column to the next is %1, less "
                                  "than the label width of %2.")
                .arg(length(layout.HorizontalPitch), length(LabelWidth));
        return QStringLiteral("The labels overlap: from one row to the next is %1, less than "
                              "the label height of %2.")
            .arg(length(layout.VerticalPitch), length(LabelHeight));
    }
    if (const auto off = LayoutCheck::FirstLabelOffSheet(layout)) {
        const QString where =
            QStringLiteral("the label in column %1, row %2").arg(off->Column).arg(off->Row);
        if (off->Edge == LayoutCheck::TOffSheet::Right)
            return QStringLiteral("The labels run off the sheet: %1 ends %2 from the sheet's "
                                  "left edge, beyond its width of %3.")
                .arg(where, length(off->Reaches), length(PageWidth));
        if (off->Edge == LayoutCheck::TOffSheet::Bottom)
            return QStringLiteral("The labels run off the sheet: %1 ends %2 from the sheet's "
                                  "top edge, beyond its height of %3.")
                .arg(where, length(off->Reaches), length(PageHeight));
        return QStringLiteral("The labels run off the sheet: %1 starts outside it.").arg(where);
    }
    // Whatever else the program would refuse to show or print.
    if (const QString problem = LayoutCheck::Problem(layout); !problem.isEmpty())
        return QStringLiteral("The layout cannot be used: %1.").arg(problem);
    return {};
}
