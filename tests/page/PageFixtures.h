#pragma once

#include "TestLayouts.h"
#include "labeltext/WPRtfStorage.h"
#include "page/FDXPage.h"

#include <QTextCursor>
#include <QTextDocument>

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
