/*
 * Turns a sheet's layout into mini-page rectangles and keeps three states per position: chosen,
 * used and holding text. The constructor chooses every label and works out the rectangles, which
 * Press and NumbersFit then read. A press or the keyboard flips either the choice or the used
 * marks, whichever MarkingUsed selects, and AnyChecked and Printed combine the two. A second class
 * at the end carries a choice over to the next dialog, as an array and a count of how many of its
 * entries are valid.
 */
#include "LabelSelection.h"

#include "SheetUse.h"
#include "base/LengthConversions.h"

#include <QList>
#include <QStringList>

#include <algorithm>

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
    // Width and height grow independently, each only past its own limit: a sheet exactly 8500 wide
    // keeps the design width. The height also makes room for the title and the button strip.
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
    // Multiplied in 64 bits so that a large grid cannot overflow before the cap below; a negative
    // number reads as 0. 3 across and 10 down give 30.
    const qint64 count =
        qint64(std::max(0, m_layout.NumberAcross)) * std::max(0, m_layout.NumberDown);
    return int(std::min<qint64>(count, Positions));
}

void TLabelSelection::DetermineRectangles() {
    // The sheet's one placement rule, at the mini page's scale, from its origin.
    TSheetGrid grid = TSheetGrid::From(
        m_layout, [this](std::int32_t v) { return S(v); }, [this](std::int32_t v) { return S(v); });
    // Shifted before the cells are computed, so that the rectangles share SheetRect's origin and
    // compare directly with the coordinates of a press.
    grid.MarginLeft += Origin;
    grid.MarginTop += Origin;
    for (int r = 0; r < grid.NumberDown; ++r)
        for (int c = 0; c < grid.NumberAcross; ++c) {
            const int p = CellNumber(c, r, grid.NumberAcross) - 1;
            if (p >= 0 && p < Positions)
                LabelRects[p] = grid.Cell(c, r).TotalRect;
        }
}

// A point where labels of two rows overlap changes both, so the result can hold more than one
// position.
QList<int> TLabelSelection::Press(int x, int y) {
    QList<int> changed;
    for (int r = 0; r < m_layout.NumberDown; ++r)
        for (int c = 0; c < m_layout.NumberAcross; ++c) {
            const int p = CellNumber(c, r, m_layout.NumberAcross) - 1;
            if (p < 0 || p >= Positions)
                continue;
            if (LabelRects[p].Contains(x, y)) {
                Toggled()[p] = !Toggled()[p];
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
        if (LabelSelected[p] && !Used[p])
            return true;
    return false;
}

// Covers the whole array, not just the grid: positions past PositionCount start chosen and can
// still read true here.
std::array<bool, TLabelSelection::Positions> TLabelSelection::Printed() const {
    std::array<bool, Positions> printed = LabelSelected;
    for (int p = 0; p < Positions; ++p)
        printed[p] = printed[p] && !Used[p];
    return printed;
}

void TLabelSelection::StartAt(int label) {
    for (int p = 0; p < PositionCount(); ++p)
        Used[p] = p < label - 1;
}

// The reverse of StartAt: on a grid of 30, StartAt(4) marks positions 0 to 2, and the search stops
// at 3 and returns 4. With all 30 used it returns 31.
int TLabelSelection::FirstFree() const {
    int p = 0;
    while (p < PositionCount() && Used[p])
        ++p;
    return p + 1;
}

void TLabelSelection::NewSheet() {
    Used.fill(false);
}

QString TLabelSelection::UsedTextMessage() const {
    return SheetUse::UsedTextMessage(HoldsText, Used, PositionCount());
}

std::array<bool, TLabelSelection::Positions>& TLabelSelection::Toggled() {
    return MarkingUsed ? Used : LabelSelected;
}

void TLabelSelection::MoveCurrent(int columns, int rows) {
    const int across = std::max(1, m_layout.NumberAcross);
    const int count = PositionCount();
    if (count < 1)
        return;
    // Rounded up, because the cap on positions can leave the last row partly filled. With 501
    // positions 10 across there are 51 rows; moving down from position 499 aims at 509, and the
    // last step brings it back to 500.
    const int down = (count + across - 1) / across;
    const int c = std::clamp(Current % across + columns, 0, across - 1);
    const int r = std::clamp(Current / across + rows, 0, down - 1);
    Current = std::min(r * across + c, count - 1);
}

void TLabelSelection::ToggleCurrent() {
    if (Current >= 0 && Current < PositionCount())
        Toggled()[Current] = !Toggled()[Current];
}

bool TLabelSelection::NumbersFit(QSize textSize) const {
    if (PositionCount() < 1)
        return false;
    for (int p = 0; p < PositionCount(); ++p) {
        // Inside the one-pixel outline on each side.
        const TCellRect& r = LabelRects[p];
        if (r.Right - r.Left - 2 < textSize.width() || r.Bottom - r.Top - 2 < textSize.height())
            return false;
    }
    return true;
}

namespace {

struct TMainButton {
    const char* Caption;
    const char* Hint;
};

// In the order of TLabelsPrintCommand.
constexpr TMainButton MainButtons[] = {
    {"&Print", "Click to print"},
    {"Pre&view", "Click to preview the chosen labels"},
    {"&Export", "Click to export the chosen labels as a PDF file"},
};

const TMainButton& MainButton(TLabelsPrintCommand command) {
    // A value outside the enum takes the nearest entry instead of reading past the table.
    return MainButtons[std::clamp(int(command), 0, int(std::size(MainButtons)) - 1)];
}

} // namespace

QString TLabelSelection::MainCaption(TLabelsPrintCommand command) {
    return QString::fromLatin1(MainButton(command).Caption);
}

QString TLabelSelection::MainHint(TLabelsPrintCommand command) {
    return QString::fromLatin1(MainButton(command).Hint);
}

QString TLabelSelection::PrintSettingsText(const QString& printer, const QString& paper,
                                           int copies) {
    QStringList lines;
    if (!printer.isEmpty())
        lines << QStringLiteral("Printer: %1").arg(printer);
    if (!paper.isEmpty())
        lines << QStringLiteral("Paper: %1").arg(paper);
    lines << QStringLiteral("Copies: %1").arg(copies);
    return lines.join(QLatin1Char('\n'));
}

void TLabelsPrintMemory::Remember(const std::array<bool, Positions>& selected, int positions) {
    m_selected = selected;
    // The whole array is stored, but only this many entries count in Start.
    m_positions = std::clamp(positions, 0, Positions);
}

void TLabelsPrintMemory::Forget() {
    m_positions = 0;
}

void TLabelsPrintMemory::KeepWithin(int positions) {
    // The count can only shrink here. After a choice for 30 labels, going to 20 and back to 30
    // leaves it at 20, so positions 20 to 29 start chosen.
    m_positions = std::clamp(positions, 0, m_positions);
}

std::array<bool, TLabelsPrintMemory::Positions> TLabelsPrintMemory::Start() const {
    std::array<bool, Positions> start;
    start.fill(true);
    std::copy_n(m_selected.begin(), m_positions, start.begin());
    return start;
}
