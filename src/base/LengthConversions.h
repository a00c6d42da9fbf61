#pragma once

// Every conversion of a length to pixels. They are evaluated in 80-bit extended
// arithmetic: each product is rounded to the nearest extended value and the result
// truncated toward zero. The extended value of 0.001 lies just below one
// thousandth, so 1000 thousandths at 96 pixels per inch give 95 pixels; stored
// page and layout geometry was designed with that rounding, so it is kept exactly.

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

// Thousandths of an inch to printer pixels at the printer's resolution.
inline std::int32_t ToPrinterPixels(std::int32_t thousandths, int printerDotsPerInch) {
    return Lengths::TruncProduct(thousandths, Lengths::Thousandth, printerDotsPerInch);
}

// Thousandths of an inch to pixels of the print selection's mini page.
inline std::int32_t ToMiniPagePixels(std::int32_t thousandths, int screenPixelsPerInch) {
    return Lengths::TruncProduct(thousandths, Lengths::MiniPageScale, screenPixelsPerInch);
}
