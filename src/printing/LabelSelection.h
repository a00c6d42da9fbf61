#pragma once

#include "layouts/LabelLayoutRecord.h"
#include "layouts/SheetGeometry.h"

#include <QSize>
#include <QString>

#include <array>

// The command that asks for the labels, which the dialog's main button names.
enum class TLabelsPrintCommand { Print, Preview, Export };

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
    // Positions whose label holds text; they are marked on the mini page.
    std::array<bool, Positions> HoldsText{};
    // Positions already used on the sheet: greyed on the mini page, nothing prints
    // there.
    std::array<bool, Positions> Used{};
    // Presses and Space mark positions used or free instead of choosing labels.
    bool MarkingUsed = false;
    // The position the keyboard works on.
    int Current = 0;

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
    // At least one position of the grid is chosen and free.
    bool AnyChecked() const;
    // The positions that print: chosen and not used.
    std::array<bool, Positions> Printed() const;
    // "Start at label N": the positions before N are used, the others free.
    void StartAt(int label);
    // The number of the sheet's first free label; one past the last when all are used.
    int FirstFree() const;
    // "New sheet": no position is used.
    void NewSheet();
    // Labels that hold text on used positions, named; empty when there are none.
    QString UsedTextMessage() const;

    // The arrow keys: the current position moves by columns and rows, stopping at the
    // grid's edges.
    void MoveCurrent(int columns, int rows);
    // Space: the current position changes state.
    void ToggleCurrent();
    // Numbers of textSize fit inside the outline of every label of the grid.
    bool NumbersFit(QSize textSize) const;
    // The main button's caption and tool tip for a command.
    static QString MainCaption(TLabelsPrintCommand command);
    static QString MainHint(TLabelsPrintCommand command);
    // "Printer: Office", "Paper: A4", "Copies: 2", a line each; without a printer
    // (a PDF file) only the paper and the copies.
    static QString PrintSettingsText(const QString& printer, const QString& paper, int copies);

private:
    std::int32_t S(std::int32_t thousandths) const;
    // What a press or Space changes: the choice of labels, or the used positions.
    std::array<bool, Positions>& Toggled();

    TLabelLayoutRecord m_layout;
    int m_ppi;
};

// The labels chosen at a page's last Labels Print, offered at its next one while the
// program runs. A new or another page forgets them. When the page's layout changes,
// the labels that remain keep their state and the ones it drops are forgotten, so
// that labels the layout adds later start chosen.
class TLabelsPrintMemory {
public:
    static constexpr int Positions = TLabelSelection::Positions;

    // The choice made for a grid of positions labels.
    void Remember(const std::array<bool, Positions>& selected, int positions);
    void Forget();
    // The page now has positions labels.
    void KeepWithin(int positions);
    // Where a Labels Print starts: the remembered states, every other label chosen.
    std::array<bool, Positions> Start() const;

private:
    std::array<bool, Positions> m_selected{};
    int m_positions = 0;
};
