#pragma once

#include "merge/DataTable.h"

#include <QSet>

// What every table a reader makes must be: unique column names, no record longer
// than the columns; with cellsInEveryRecord, none without a cell either.
inline void CheckTable(const TDataTable& table, bool cellsInEveryRecord) {
    const QSet<QString> names(table.Columns.cbegin(), table.Columns.cend());
    if (names.size() != table.Columns.size())
        __builtin_trap();
    for (qsizetype row = 0; row < table.RowCount(); ++row)
        if (table.CellsIn(row) > table.Columns.size() ||
            (cellsInEveryRecord && table.CellsIn(row) < 1) ||
            table.Cell(row, table.CellsIn(row)).size() != 0)
            __builtin_trap();
}
