#include "LayoutCheck.h"

#include "SheetGeometry.h"

namespace LayoutCheck {

namespace {

QString CountProblem(const TLabelLayoutRecord& r) {
    if (r.NumberAcross < 0 || r.NumberAcross > MaxCells)
        return QStringLiteral("field NumberAcross: must be within 0..%1").arg(MaxCells);
    if (r.NumberDown < 0 || r.NumberDown > MaxCells)
        return QStringLiteral("field NumberDown: must be within 0..%1").arg(MaxCells);
    if (r.CellCount() > MaxCells)
        return QStringLiteral("field NumberDown: %1 across by %2 down is %3 labels, at most %4")
            .arg(r.NumberAcross)
            .arg(r.NumberDown)
            .arg(r.CellCount())
            .arg(MaxCells);
    return {};
}

QString SizeProblem(const TLabelLayoutRecord& r) {
    if (r.PageWidth <= 0)
        return QStringLiteral("field PageWidth: must be above 0");
    if (r.PageHeight <= 0)
        return QStringLiteral("field PageHeight: must be above 0");
    if (r.LabelWidth <= 0)
        return QStringLiteral("field LabelWidth: must be above 0");
    if (r.LabelHeight <= 0)
        return QStringLiteral("field LabelHeight: must be above 0");
    if (r.FreeLeft < 0 || r.FreeLeft >= r.FreeRight)
        return QStringLiteral("field FreeLeft: must be at least 0 and below FreeRight");
    if (r.FreeRight > r.LabelWidth)
        return QStringLiteral("field FreeRight: the free area is wider than the label");
    if (r.FreeTop < 0 || r.FreeTop >= r.FreeBottom)
        return QStringLiteral("field FreeTop: must be at least 0 and below FreeBottom");
    if (r.FreeBottom > r.LabelHeight)
        return QStringLiteral("field FreeBottom: the free area is taller than the label");
    return {};
}

// Every label inside the sheet, its edges exact (64-bit), in the order the labels
// are numbered; at most 200 of them once the counts are checked.
QString PlacementProblem(const TLabelLayoutRecord& r) {
    const TSheetGrid grid = TSheetGrid::Thousandths(r);
    for (int row = 0; row < r.NumberDown; ++row) {
        for (int column = 0; column < r.NumberAcross; ++column) {
            const std::int64_t left = grid.ColumnLeft(column);
            const std::int64_t top = grid.RowTop(row);
            const std::int64_t right = left + r.LabelWidth;
            const std::int64_t bottom = top + r.LabelHeight;
            const QString where =
                QStringLiteral("the label in column %1, row %2").arg(column + 1).arg(row + 1);
            if (left < 0)
                return QStringLiteral("field LeftMargin: %1 starts left of the sheet").arg(where);
            if (top < 0)
                return QStringLiteral("field TopMargin: %1 starts above the sheet").arg(where);
            if (right > r.PageWidth)
                return QStringLiteral("field PageWidth: %1 ends at %2, beyond the sheet's %3")
                    .arg(where)
                    .arg(right)
                    .arg(r.PageWidth);
            if (bottom > r.PageHeight)
                return QStringLiteral("field PageHeight: %1 ends at %2, beyond the sheet's %3")
                    .arg(where)
                    .arg(bottom)
                    .arg(r.PageHeight);
        }
    }
    return {};
}

} // namespace

QString Problem(const TLabelLayoutRecord& layout) {
    for (QString (*check)(const TLabelLayoutRecord&) :
         {&CountProblem, &SizeProblem, &PlacementProblem}) {
        const QString problem = check(layout);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace LayoutCheck
