#pragma once

#include "printing/SheetUse.h"

#include <QList>
#include <QString>

#include <optional>

// What a merge run prints: which records, which label of the page is the design, how
// many labels each record gets and where on the first sheet they start. Records are the
// rows of the data table, counted from 0 here; label positions are numbered from 1, as
// the program shows them.
struct TMergeSettings {
    enum class TRecords {
        All,   // every record, in the table's order
        Range, // records First to Last, both included
        List,  // the records of Indexes, in the order given
    };
    TRecords Records = TRecords::All;
    qsizetype First = 0;
    qsizetype Last = 0;
    QList<qsizetype> Indexes;

    // Numbering alone, without a data table: this many records of no columns.
    qsizetype Count = 0;

    // The page's label whose text every merged label takes (1 up to its label count).
    int Design = 1;
    // Labels per record; the copies of a record share its number.
    int Each = 1;
    // The first position filled on the first sheet, and the positions of that sheet
    // already used (SheetUse's positions: index p is position p + 1), which stay blank.
    int Start = 1;
    SheetUse::TPositions Used{};

    // What becomes of labels whose text does not fit: the run asks (the labels are
    // reported before anything prints), shrinks their text, or prints them cut off as
    // the page view shows them.
    enum class TOverflow { Ask, Shrink, Cut };
    TOverflow Overflow = TOverflow::Ask;
    // Shrinking stops at this size, in points.
    double SmallestPoints = 6.0;
    static constexpr double DefaultSmallestPoints = 6.0;
    // Shrinking goes down in steps of this many points.
    static constexpr double ShrinkStep = 0.5;
};

// The records a label list of the command line names ("1-3,7", numbered from 1), as
// row indexes; nothing with a reason in problem when the list cannot be read or names a
// record the table has not (rows: how many it has).
std::optional<QList<qsizetype>> RecordsFromList(const QString& list, qsizetype rows,
                                                QString& problem);
