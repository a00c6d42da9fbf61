#pragma once

#include "merge/DataTable.h"

#include <QList>
#include <QStringList>

using Rows = QList<QStringList>;

// The rows as a table reads them, each padded to the columns.
inline Rows PaddedRows(const TDataTable& table) {
    Rows rows;
    for (qsizetype r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (qsizetype c = 0; c < table.Columns.size(); ++c)
            cells << table.Cell(r, c).toString();
        rows << cells;
    }
    return rows;
}
