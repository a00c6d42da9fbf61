/*
 * Places labels on a sheet from a layout's lengths: column and row positions are summed in 64
 * bits, and Cell narrows the finished edges to 32.
 */
#include "SheetGeometry.h"

TSheetGrid TSheetGrid::Thousandths(const TLabelLayoutRecord& layout) {
    auto same = [](std::int32_t v) { return v; };
    return From(layout, same, same);
}

std::int64_t TSheetGrid::ColumnLeft(int column) const {
    std::int64_t x = std::int64_t(MarginLeft) + std::int64_t(column) * PitchX;
    // With 5 across, 5 / 2 is 2, so columns 0 and 1 stay and 2 to 4 move.
    if (column + 1 > NumberAcross / 2 && GutterX > 0)
        x += GutterX;
    return x;
}

std::int64_t TSheetGrid::RowTop(int row) const {
    std::int64_t y = std::int64_t(MarginTop) + std::int64_t(row) * PitchY;
    if (row + 1 > NumberDown / 2 && GutterY > 0)
        y += GutterY;
    return y;
}

TCellRects TSheetGrid::Cell(int column, int row) const {
    // Wrapped like the 32-bit arithmetic of the stored geometry.
    const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(std::uint32_t(v)); };
    return CellEdges(column, row, wrap, wrap);
}
