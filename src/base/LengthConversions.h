#pragma once

// Every conversion of a length to pixels. Those of the screen and the mini page are
// evaluated in 80-bit extended arithmetic: each product is rounded to the nearest
// extended value and the result truncated toward zero. The extended value of 0.001 lies just below
// one thousandth, so 1000 thousandths at 96 pixels per inch give 95 pixels; stored page and layout
// geometry was designed with that rounding, so it is kept exactly. Paper positions are rounded to
// the nearest printer pixel instead (ToPaperPixels).

#include <cfloat>
#include <cstdint>
#include <limits>

static_assert(LDBL_MANT_DIG == 64, "the length conversions need the x87 80-bit long double");

namespace Lengths {

using Extended = long double;

inline constexpr Extended Thousandth = 0.001L;
inline constexpr Extended Percent = 0.01L;
inline constexpr Extended DesignPixel = 1.0L / 96.0L;
inline constexpr Extended MiniPageScale = 0.0002L; // one fifth of full size
inline constexpr int DesignPixelsPerInch = 96;

// Truncation toward zero; results beyond 32 bits (only absurd settings values
// get there) saturate instead of being undefined.
inline std::int32_t Trunc(Extended value) {
    if (value >= 2147483647.0L)
        return INT32_MAX;
    if (value <= -2147483648.0L)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Trunc((a * b) * c), each product rounded to an extended value.
inline std::int32_t TruncProduct(Extended a, Extended b, Extended c) {
    const Extended ab = a * b;
    return Trunc(ab * c);
}

} // namespace Lengths

// Twips (1/1440 inch, the label document's unit) to thousandths of an inch and back,
// unrounded.
inline constexpr double TwipsToThousandths(double twips) {
    return twips * 1000.0 / 1440.0;
}
inline constexpr double ThousandthsToTwips(double thousandths) {
    return thousandths * 1440.0 / 1000.0;
}

// Thousandths of an inch to screen pixels at 100 %.
inline std::int32_t ToScreenPixels(std::int32_t thousandths, int screenPixelsPerInch) {
    return Lengths::TruncProduct(thousandths, Lengths::Thousandth, screenPixelsPerInch);
}

// Screen pixels at 100 % to pixels at a magnification in percent.
inline std::int32_t Magnify(std::int32_t pixels, std::int32_t magnification) {
    const Lengths::Extended factor = magnification * Lengths::Percent;
    return Lengths::Trunc(pixels * factor);
}

// A length drawn for a 96-pixels-per-inch screen to this screen.
inline std::int32_t DesignToScreen(std::int32_t designPixels, int screenPixelsPerInch) {
    if (screenPixelsPerInch == Lengths::DesignPixelsPerInch)
        return designPixels;
    return Lengths::TruncProduct(designPixels, Lengths::DesignPixel, screenPixelsPerInch);
}

// A position on paper, thousandths of an inch from the paper's edge, to the nearest
// printer pixel: floor(t * dpi / 1000 + 1/2), exact in integers (halves go toward
// +infinity, negative positions alike). Each label edge is converted once from its
// exact position, so no rounding of a pitch adds up down or across the sheet.
// Results beyond 32 bits saturate.
inline std::int32_t ToPaperPixels(std::int64_t thousandths, int printerDotsPerInch) {
    // t = 1000 q + m with 0 <= m < 1000, so t * dpi / 1000 = q * dpi + m * dpi / 1000
    // and neither product can overflow for any stored length.
    std::int64_t q = thousandths / 1000;
    std::int64_t m = thousandths % 1000;
    if (m < 0) {
        m += 1000;
        --q;
    }
    const std::int64_t part = m * printerDotsPerInch + 500;
    std::int64_t fraction = part / 1000;
    if (part % 1000 < 0)
        --fraction;
    std::int64_t whole = 0;
    std::int64_t pixels = 0;
    if (__builtin_mul_overflow(q, std::int64_t(printerDotsPerInch), &whole) ||
        __builtin_add_overflow(whole, fraction, &pixels))
        return (q < 0) == (printerDotsPerInch < 0) ? INT32_MAX : INT32_MIN;
    if (pixels > INT32_MAX)
        return INT32_MAX;
    if (pixels < INT32_MIN)
        return INT32_MIN;
    return std::int32_t(pixels);
}

// Thousandths of an inch to pixels of the print selection's mini page.
inline std::int32_t ToMiniPagePixels(std::int32_t thousandths, int screenPixelsPerInch) {
    return Lengths::TruncProduct(thousandths, Lengths::MiniPageScale, screenPixelsPerInch);
}

namespace Lengths {
inline constexpr Extended MillimetresPerInch = 25.4L;
} // namespace Lengths

// A length given in a unit (unitsPerInch of them to the inch: 1 for inches, 25.4 for
// millimetres) to thousandths of an inch, rounded half away from zero; each length is
// converted on its own, so no rounding adds up. Beyond 32 bits it saturates.
inline std::int32_t ToThousandths(Lengths::Extended value, Lengths::Extended unitsPerInch) {
    const Lengths::Extended thousandths = value * 1000.0L / unitsPerInch;
    if (!(thousandths == thousandths))
        return 0; // not a number
    return Lengths::Trunc(thousandths < 0 ? thousandths - 0.5L : thousandths + 0.5L);
}

// Thousandths of an inch in a unit, unrounded: what a field in that unit shows.
inline Lengths::Extended FromThousandths(std::int32_t thousandths, Lengths::Extended unitsPerInch) {
    return Lengths::Extended(thousandths) * unitsPerInch / 1000.0L;
}
