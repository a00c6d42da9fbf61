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
