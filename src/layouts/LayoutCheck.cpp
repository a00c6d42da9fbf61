/*
 * Tests the numbers of a layout record and words the first fault as a sentence naming the field.
 * Problem runs counts, sizes and placement in that order, and the later checks lean on what the
 * earlier ones let through. PlacementProblem puts the result of FirstLabelOffSheet into words,
 * while FirstOverlap asks a separate question of the same grid and NameFault looks at a name
 * alone. Both geometry functions clamp the counts themselves, so they can also be called with a
 * record that Problem has not passed.
 */
#include "LayoutCheck.h"

#include "SheetGeometry.h"
#include "base/Windows1252.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace LayoutCheck {

namespace {

QString CountProblem(const TLabelLayoutRecord& r) {
    if (r.NumberAcross < 0 || r.NumberAcross > MaxCells)
        return QStringLiteral("field NumberAcross: must be within 0..%1").arg(MaxCells);
    if (r.NumberDown < 0 || r.NumberDown > MaxCells)
        return QStringLiteral("field NumberDown: must be within 0..%1").arg(MaxCells);
    // Both counts can be in range and their product still too large: at a limit of 200, 20 across
    // by 11 down is 220. A count of 0 passes, so a sheet without labels is no problem here.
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
    // The free area is held as edges measured inside the label: 0 <= FreeLeft < FreeRight <=
    // LabelWidth. For a label 2625 wide, 0 and 2625 pass, while 100 and 100 are refused as an
    // empty area.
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
    const std::optional<TOffSheet> off = FirstLabelOffSheet(r);
    if (!off)
        return {};
    const QString where =
        QStringLiteral("the label in column %1, row %2").arg(off->Column).arg(off->Row);
    // A label off the left or top is put down to the margin, one off the right or bottom to the
    // page size, and there the text also gives how far the label reaches.
    switch (off->Edge) {
    case TOffSheet::Left:
        return QStringLiteral("field LeftMargin: %1 starts left of the sheet").arg(where);
    case TOffSheet::Top:
        return QStringLiteral("field TopMargin: %1 starts above the sheet").arg(where);
    case TOffSheet::Right:
        return QStringLiteral("field PageWidth: %1 ends at %2, beyond the sheet's %3")
            .arg(where)
            .arg(off->Reaches)
            .arg(r.PageWidth);
    case TOffSheet::Bottom:
        return QStringLiteral("field PageHeight: %1 ends at %2, beyond the sheet's %3")
            .arg(where)
            .arg(off->Reaches)
            .arg(r.PageHeight);
    }
    return {};
}

// Whether two of the starts (columns' lefts or rows' tops) lie closer than size: the
// first such pair, from 1, in the order of their numbers.
std::optional<std::pair<int, int>> CloserThan(QList<std::pair<std::int64_t, int>> starts,
                                              std::int64_t size) {
    // Once sorted by position, neighbours are enough to tell whether two starts are too close:
    // starts further apart in the list lie at least as far apart as the neighbours between them.
    std::sort(starts.begin(), starts.end());
    std::optional<std::pair<int, int>> first;
    for (qsizetype i = 1; i < starts.size(); ++i) {
        // A gap of exactly size means the labels touch, which is no overlap: starts 0 and 2750
        // pass for a width of 2750 but not for 2751.
        if (starts[i].first - starts[i - 1].first >= size)
            continue;
        // The sort may put the higher number first, so minmax restores number order; the declared
        // type copies the values out of the references it returns.
        const std::pair<int, int> pair = std::minmax(starts[i - 1].second, starts[i].second);
        if (!first || pair < *first)
            first = pair;
    }
    return first;
}

} // namespace

// Cells are walked row by row, and a label crossing several edges is reported for the first in the
// order left, top, right, bottom. An edge lying exactly on the sheet's edge is inside: on a page
// 8500 wide, a label 2625 wide fits at 5875, and at 5876 it reaches 8501.
std::optional<TOffSheet> FirstLabelOffSheet(const TLabelLayoutRecord& r) {
    const TSheetGrid grid = TSheetGrid::Thousandths(r);
    // The clamp bounds the loops for unchecked counts; a negative count becomes 0 and yields no
    // labels.
    const int down = std::clamp(r.NumberDown, 0, MaxCells);
    const int across = std::clamp(r.NumberAcross, 0, MaxCells);
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column) {
            const std::int64_t left = grid.ColumnLeft(column);
            const std::int64_t top = grid.RowTop(row);
            // left is 64-bit, so the sum cannot wrap as an int sum could near its limit.
            const std::int64_t right = left + r.LabelWidth;
            const std::int64_t bottom = top + r.LabelHeight;
            if (left < 0)
                return TOffSheet{column + 1, row + 1, TOffSheet::Left, left};
            if (top < 0)
                return TOffSheet{column + 1, row + 1, TOffSheet::Top, top};
            if (right > r.PageWidth)
                return TOffSheet{column + 1, row + 1, TOffSheet::Right, right};
            if (bottom > r.PageHeight)
                return TOffSheet{column + 1, row + 1, TOffSheet::Bottom, bottom};
        }
    }
    return std::nullopt;
}

std::optional<TOverlap> FirstOverlap(const TLabelLayoutRecord& r) {
    // Two labels overlap when their columns and their rows do; every two columns meet
    // in each row, so the sheet has overlapping labels exactly when two columns or two
    // rows do.
    const TSheetGrid grid = TSheetGrid::Thousandths(r);
    const int across = std::clamp(r.NumberAcross, 0, MaxCells);
    const int down = std::clamp(r.NumberDown, 0, MaxCells);
    // The position comes first in the pair, so sorting orders by position and keeps the number,
    // from 1, beside it.
    const auto starts = [](int count, auto start) {
        QList<std::pair<std::int64_t, int>> list;
        for (int i = 0; i < count; ++i)
            list.append({start(i), i + 1});
        return list;
    };
    // Without a row there are no labels, so close columns overlap nothing; the rows are guarded
    // likewise below. Columns are tested first and win when both overlap.
    if (down > 0)
        if (const auto pair = CloserThan(
                starts(across, [&](int column) { return grid.ColumnLeft(column); }), r.LabelWidth))
            return TOverlap{true, pair->first, pair->second};
    if (across > 0)
        if (const auto pair =
                CloserThan(starts(down, [&](int row) { return grid.RowTop(row); }), r.LabelHeight))
            return TOverlap{false, pair->first, pair->second};
    return std::nullopt;
}

TNameFault NameFault(const QString& name, QByteArray* bytes) {
    bool lossless = false;
    const QByteArray encoded = Windows1252::Encode(name, &lossless);
    // The bytes are handed out before the tests, so a caller gets them for a refused name too.
    if (bytes)
        *bytes = encoded;
    if (name.isEmpty())
        return TNameFault::Empty;
    if (!lossless)
        return TNameFault::NotWindows1252;
    // The limit counts encoded bytes, not the bytes of a UTF-8 form: 255 pass, 256 do not.
    if (encoded.size() > LongestName)
        return TNameFault::TooLong;
    return TNameFault::None;
}

QString Problem(const TLabelLayoutRecord& layout) {
    // The first check to object ends the run. PlacementProblem has to stay last: by then the grid
    // has at most MaxCells labels, and their sizes are above 0.
    for (QString (*check)(const TLabelLayoutRecord&) :
         {&CountProblem, &SizeProblem, &PlacementProblem}) {
        const QString problem = check(layout);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace LayoutCheck
