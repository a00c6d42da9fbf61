#pragma once

#include "LabelLayoutRecord.h"

#include <algorithm>
#include <cstdint>

// A rectangle in some unit; Right and Bottom lie just outside it.
struct TCellRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    bool Contains(std::int32_t x, std::int32_t y) const {
        return Left <= x && x < Right && Top <= y && y < Bottom;
    }
    bool operator==(const TCellRect&) const = default;
};

struct TCellRects {
    TCellRect TotalRect; // the whole label
    TCellRect FreeRect;  // its text area
};

// A layout's lengths in the unit of one view: thousandths of an inch as stored,
// screen pixels of the page view, printer pixels, or pixels of the mini page.
// Each view converts every length once with its own rounding and then places the
// labels with the one rule below, so the views cannot drift apart.
struct TSheetGrid {
    std::int32_t LabelWidth = 0;
    std::int32_t LabelHeight = 0;
    std::int32_t PitchX = 0;
    std::int32_t PitchY = 0;
    std::int32_t MarginLeft = 0;
    std::int32_t MarginTop = 0;
    std::int32_t GutterX = 0;
    std::int32_t GutterY = 0;
    std::int32_t FreeLeft = 0;
    std::int32_t FreeTop = 0;
    std::int32_t FreeRight = 0;
    std::int32_t FreeBottom = 0;
    std::int32_t NumberAcross = 0;
    std::int32_t NumberDown = 0;

    // convertX and convertY turn a horizontal or vertical length in thousandths of
    // an inch into the view's unit.
    template <typename ConvertX, typename ConvertY>
    static TSheetGrid From(const TLabelLayoutRecord& layout, ConvertX convertX, ConvertY convertY) {
        TSheetGrid grid;
        grid.LabelWidth = convertX(layout.LabelWidth);
        grid.LabelHeight = convertY(layout.LabelHeight);
        grid.PitchX = convertX(layout.HorizontalPitch);
        grid.PitchY = convertY(layout.VerticalPitch);
        grid.MarginLeft = convertX(layout.LeftMargin);
        grid.MarginTop = convertY(layout.TopMargin);
        grid.GutterX = convertX(layout.HorizontalGutter);
        grid.GutterY = convertY(layout.VerticalGutter);
        grid.FreeLeft = convertX(layout.FreeLeft);
        grid.FreeTop = convertY(layout.FreeTop);
        grid.FreeRight = convertX(layout.FreeRight);
        grid.FreeBottom = convertY(layout.FreeBottom);
        grid.NumberAcross = layout.NumberAcross;
        grid.NumberDown = layout.NumberDown;
        return grid;
    }

    // The layout's own lengths, thousandths of an inch.
    static TSheetGrid Thousandths(const TLabelLayoutRecord& layout);

    // Where the label in column c (row r), both counted from 0, starts: a positive
    // gutter moves the columns past NumberAcross div 2 (and the rows past NumberDown
    // div 2). 64-bit, so that no layout overflows.
    std::int64_t ColumnLeft(int column) const;
    std::int64_t RowTop(int row) const;

    // The label in column c and row r in the grid's unit; sums beyond 32 bits wrap,
    // so absurd layouts from damaged files give odd rectangles rather than overflow.
    TCellRects Cell(int column, int row) const;

    // The label in column c and row r with each of its edges, an exact position in
    // the grid's unit, converted once by convertX or convertY (64-bit in, 32-bit out).
    template <typename ConvertX, typename ConvertY>
    TCellRects CellEdges(int column, int row, ConvertX convertX, ConvertY convertY) const {
        const std::int64_t x = ColumnLeft(column);
        const std::int64_t y = RowTop(row);
        TCellRects rects;
        rects.TotalRect = {convertX(x), convertY(y), convertX(x + LabelWidth),
                           convertY(y + LabelHeight)};
        rects.FreeRect = {convertX(x + FreeLeft), convertY(y + FreeTop), convertX(x + FreeRight),
                          convertY(y + FreeBottom)};
        return rects;
    }
};

// A label's text area in twips (1/1440 inch), the width its text wraps at in the
// editor, on the page view at every zoom and on paper alike.
inline int FreeWidthTwips(const TLabelLayoutRecord& layout) {
    const std::int64_t thousandths = std::int64_t(layout.FreeRight) - layout.FreeLeft;
    return thousandths <= 0
               ? 0
               : int(std::min<std::int64_t>((thousandths * 1440 + 500) / 1000, INT32_MAX));
}
inline int FreeHeightTwips(const TLabelLayoutRecord& layout) {
    const std::int64_t thousandths = std::int64_t(layout.FreeBottom) - layout.FreeTop;
    return thousandths <= 0
               ? 0
               : int(std::min<std::int64_t>((thousandths * 1440 + 500) / 1000, INT32_MAX));
}

// Cell number n (1-based, row by row) of a layout with the given count across.
inline int CellNumber(int column, int row, int numberAcross) {
    return row * numberAcross + column + 1;
}
