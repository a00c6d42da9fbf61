#include "SheetGeometry.h"

TSheetGrid TSheetGrid::Thousandths(const TLabelLayoutRecord& layout) {
    auto same = [](std::int32_t v) { return v; };
    return From(layout, same, same);
}

TCellRects TSheetGrid::Cell(int column, int row) const {
    // 64-bit sums, then wrapped like the 32-bit arithmetic of the stored geometry,
    // so absurd layouts from damaged files give odd rectangles rather than overflow.
    std::int64_t x = std::int64_t(MarginLeft) + std::int64_t(column) * PitchX;
    if (column + 1 > NumberAcross / 2 && GutterX > 0)
        x += GutterX;
    std::int64_t y = std::int64_t(MarginTop) + std::int64_t(row) * PitchY;
    if (row + 1 > NumberDown / 2 && GutterY > 0)
        y += GutterY;
    auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(std::uint32_t(v)); };
    TCellRects rects;
    rects.TotalRect = {wrap(x), wrap(y), wrap(x + LabelWidth), wrap(y + LabelHeight)};
    rects.FreeRect = {wrap(x + FreeLeft), wrap(y + FreeTop), wrap(x + FreeRight),
                      wrap(y + FreeBottom)};
    return rects;
}
