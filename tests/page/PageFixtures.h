#pragma once

#include "page/FDXPage.h"
#include "richtext/WPRtfStorage.h"

#include <QTextCursor>
#include <QTextDocument>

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

inline void SetText(TWPRtfStorage* cell, const QString& text) {
    cell->RtfText()->clear();
    QTextCursor(cell->RtfText()).insertText(text);
}

inline QString Text(const TWPRtfStorage* cell) {
    return cell->RtfText()->toPlainText();
}

// The layouts "Address 30" (3 x 10), "Ten" (2 x 5) and "Single" (1 x 1), for a page
// or a page panel.
template <typename Page>
void AddTestLayouts(Page& panel) {
    panel.AddLayout(GridLayout("Address 30", 3, 10));
    panel.AddLayout(GridLayout("Ten", 2, 5));
    panel.AddLayout(GridLayout("Single", 1, 1));
}
