#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The records of a data source: the names of its columns and, per record, its cells.
// Rows keep only the cells the source had: a row shorter than the header reads as
// padded with empty cells (Cell), so a ragged file costs no more than its own cells.
// No row is longer than Columns.
struct TDataTable {
    QStringList Columns;
    QList<QStringList> Rows;

    // The cell of a record in a column, empty where the record has none.
    QString Cell(qsizetype row, qsizetype column) const {
        const QStringList& cells = Rows.at(row);
        return column < cells.size() ? cells.at(column) : QString();
    }

    // The columns from names as a header row gives them, with blanks trimmed off.
    // An empty name becomes "Column N" after its position; a name taken before gets
    // the first free " (2)", " (3)", ... ("Name", "Name (2)").
    void SetColumns(const QStringList& names);
    // Adds "Column N" names (made unique as above) until there are count columns.
    void AddColumnsUpTo(qsizetype count);
};
