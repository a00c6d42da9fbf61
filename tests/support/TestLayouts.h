#pragma once

#include "layouts/LabelLayoutRecord.h"

// A layout of across x down labels on a Letter sheet.
inline TLabelLayoutRecord GridLayout(const QByteArray& name, int across, int down) {
    TLabelLayoutRecord r;
    r.LayoutName = name;
    r.LabelWidth = 2625;
    r.LabelHeight = 1000;
    r.HorizontalPitch = 2750;
    r.VerticalPitch = 1000;
    r.LeftMargin = 188;
    r.TopMargin = 500;
    r.PageWidth = 8500;
    r.PageHeight = 11000;
    r.FreeTop = 62;
    r.FreeLeft = 62;
    r.FreeBottom = 938;
    r.FreeRight = 2563;
    r.NumberAcross = across;
    r.NumberDown = down;
    return r;
}

// A layout of across x down labels of a size at pitches and margins on a Letter sheet,
// its free area inset all round.
inline TLabelLayoutRecord SheetLayout(const QByteArray& name, int across, int down, int width,
                                      int height, int pitchX, int pitchY, int left, int top,
                                      int inset = 62) {
    TLabelLayoutRecord r = GridLayout(name, across, down);
    r.LabelWidth = width;
    r.LabelHeight = height;
    r.HorizontalPitch = pitchX;
    r.VerticalPitch = pitchY;
    r.LeftMargin = left;
    r.TopMargin = top;
    r.FreeTop = inset;
    r.FreeLeft = inset;
    r.FreeBottom = height - inset;
    r.FreeRight = width - inset;
    return r;
}

// The shipped library's "Return Address 1/2 x 1-3/4 in, 80 per sheet (5167, 8167)".
inline TLabelLayoutRecord ReturnAddress80() {
    return SheetLayout("Return 80", 4, 20, 1750, 500, 2063, 500, 281, 500);
}

// 200 labels, the most a page holds.
inline TLabelLayoutRecord Tiny200() {
    return SheetLayout("Tiny 200", 10, 20, 750, 500, 800, 500, 250, 500, 40);
}

// Gutters after half the columns and half the rows.
inline TLabelLayoutRecord WithGutters() {
    TLabelLayoutRecord r = SheetLayout("Gutters", 4, 6, 1900, 1333, 1950, 1333, 188, 500);
    r.HorizontalGutter = 333;
    r.VerticalGutter = 167;
    return r;
}
