/*
 * Supplies tests with one filled-in layout record, varied only by name, whose lengths are in
 * thousandths of an inch, as 8500 by 11000 for Letter shows.
 */
#pragma once

#include "layouts/LabelLayoutRecord.h"

// A 30-label file-folder sheet: 2 across, 15 down on Letter paper.
inline TLabelLayoutRecord FolderLayout(const QByteArray& name = "File Folder 30") {
    TLabelLayoutRecord r;
    r.LayoutName = name;
    r.LabelWidth = 3438;
    r.LabelHeight = 667;
    r.HorizontalPitch = 4000;
    r.VerticalPitch = 667;
    r.LeftMargin = 531;
    r.TopMargin = 500;
    r.PaperSize = 0;
    r.PageWidth = 8500;
    r.PageHeight = 11000;
    r.FreeTop = 62;
    r.FreeLeft = 62;
    // The free area ends 62 inside the label: 667 - 62 = 605 and 3438 - 62 = 3376.
    r.FreeBottom = 605;
    r.FreeRight = 3376;
    r.NumberAcross = 2;
    r.NumberDown = 15;
    r.Reserved1 = 11;
    r.OutlineStyle = 1;
    r.Reserved2 = -22;
    r.Reserved3 = 40000;
    r.Reserved4 = -40000;
    return r;
}
