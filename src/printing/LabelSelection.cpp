#include "LabelSelection.h"

#include "base/LengthConversions.h"

#include <QList>

TLabelSelection::TLabelSelection(const TLabelLayoutRecord& layout, int screenPixelsPerInch)
    : m_layout(layout), m_ppi(screenPixelsPerInch) {
    LabelSelected.fill(true);
    DetermineRectangles();
}

std::int32_t TLabelSelection::S(std::int32_t thousandths) const {
    return ToMiniPagePixels(thousandths, m_ppi);
}

TCellRect TLabelSelection::SheetRect() const {
    return {Origin, Origin, Origin + S(m_layout.PageWidth), Origin + S(m_layout.PageHeight)};
}

QSize TLabelSelection::PanelSize() const {
    // The design sizes are a 96-pixels-per-inch screen's.
    QSize size(DesignToScreen(DesignPanel.width(), m_ppi),
               DesignToScreen(DesignPanel.height(), m_ppi));
    if (m_layout.PageWidth > 8500)
        size.setWidth(S(m_layout.PageWidth) + 2 * Origin);
    if (m_layout.PageHeight > 11000)
        size.setHeight(S(m_layout.PageHeight) + 2 * Origin + StripHeight(TitleHeight) +
                       StripHeight(ButtonStripHeight));
    return size;
}

int TLabelSelection::StripHeight(int designPixels) const {
    return DesignToScreen(designPixels, m_ppi);
}

int TLabelSelection::PositionCount() const {
    const qint64 count =
        qint64(std::max(0, m_layout.NumberAcross)) * std::max(0, m_layout.NumberDown);
    return int(std::min<qint64>(count, Positions));
}

void TLabelSelection::DetermineRectangles() {
    // The sheet's one placement rule, at the mini page's scale, from its origin.
    TSheetGrid grid = TSheetGrid::From(
        m_layout, [this](std::int32_t v) { return S(v); }, [this](std::int32_t v) { return S(v); });
    grid.MarginLeft += Origin;
    grid.MarginTop += Origin;
    for (int r = 0; r < grid.NumberDown; ++r)
        for (int c = 0; c < grid.NumberAcross; ++c) {
            const int p = CellNumber(c, r, grid.NumberAcross) - 1;
            if (p >= 0 && p < Positions)
                LabelRects[p] = grid.Cell(c, r).TotalRect;
        }
}

QList<int> TLabelSelection::Press(int x, int y) {
    QList<int> changed;
    for (int r = 0; r < m_layout.NumberDown; ++r)
        for (int c = 0; c < m_layout.NumberAcross; ++c) {
            const int p = CellNumber(c, r, m_layout.NumberAcross) - 1;
            if (p < 0 || p >= Positions)
                continue;
            if (LabelRects[p].Contains(x, y)) {
                LabelSelected[p] = !LabelSelected[p];
                changed.append(p);
                break; // on with the next row
            }
        }
    return changed;
}

void TLabelSelection::SelectAll(bool selected) {
    for (int p = 0; p < PositionCount(); ++p)
        LabelSelected[p] = selected;
}

bool TLabelSelection::AnyChecked() const {
    for (int p = 0; p < PositionCount(); ++p)
        if (LabelSelected[p])
            return true;
    return false;
}
