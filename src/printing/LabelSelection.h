#pragma once

#include "layouts/LabelLayoutRecord.h"
#include "layouts/SheetGeometry.h"

#include <QSize>

#include <array>

// The rules of the "Labels Print" dialog, without the dialog: the mini page (the sheet
// at one fifth of its size on screen, from (10, 10) of its paint box), which labels
// are chosen, and what a press on the mini page does.
class TLabelSelection {
public:
    static constexpr int Positions = 501;
    static constexpr int Origin = 10;
    // The sheet panel's design size, and the heights of its title and button strip.
    static constexpr QSize DesignPanel{204, 294};
    static constexpr int TitleHeight = 14;
    static constexpr int ButtonStripHeight = 44;

    TLabelSelection(const TLabelLayoutRecord& layout, int screenPixelsPerInch);

    const TLabelLayoutRecord& Layout() const { return m_layout; }
    int ScreenPixelsPerInch() const { return m_ppi; }

    // Mini-page rectangle and print flag of position p = r * NumberAcross + c (cell
    // p + 1). Every position starts chosen.
    std::array<TCellRect, Positions> LabelRects{};
    std::array<bool, Positions> LabelSelected;

    // The sheet's rectangle on the mini page.
    TCellRect SheetRect() const;
    // The sheet panel, its design size on this screen; it grows for sheets wider
    // than 8.5 or taller than 11 inches.
    QSize PanelSize() const;
    // The title's or the button strip's height on this screen.
    int StripHeight(int designPixels) const;
    // Positions of the grid, rows first.
    int PositionCount() const;

    void DetermineRectangles();
    // A press at a point of the paint box: in every row the first label holding it
    // changes state. The positions changed, in order.
    QList<int> Press(int x, int y);
    void SelectAll(bool selected);
    // At least one position of the grid is chosen.
    bool AnyChecked() const;

private:
    std::int32_t S(std::int32_t thousandths) const;

    TLabelLayoutRecord m_layout;
    int m_ppi;
};
