#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The records of a data source: the names of its columns and, per record, its cells.
// The cells' text is kept in one string, so a table costs a few bytes per cell beyond
// its text however small the cells are. A record keeps only the cells the source had:
// one shorter than the columns reads as padded with empty cells; none is longer.
class TDataTable {
public:
    QStringList Columns;

    qsizetype RowCount() const { return RowEnds.size(); }
    // The cell of a record in a column, empty where the record has none.
    QStringView Cell(qsizetype row, qsizetype column) const;
    // How many cells the source gave the record.
    qsizetype CellsIn(qsizetype row) const;

    // Building the records: cells in order, each record closed by EndRow.
    void AddCell(QStringView text);
    void EndRow();
    // Takes the first record away, as the names of a header row.
    QStringList TakeFirstRow();

    // The columns from names as a header row gives them, with blanks trimmed off.
    // An empty name becomes "Column N" after its position; a name taken before gets
    // the first free " (2)", " (3)", ... ("Name", "Name (2)").
    void SetColumns(const QStringList& names);
    // Adds "Column N" names (made unique as above) until there are count columns.
    void AddColumnsUpTo(qsizetype count);

private:
    qsizetype FirstCell(qsizetype row) const { return row == 0 ? FirstRowStart : RowEnds[row - 1]; }
    qsizetype CellStart(qsizetype cell) const { return cell == 0 ? 0 : CellEnds[cell - 1]; }

    QString Text;
    QList<qsizetype> CellEnds;   // where in Text each cell ends
    QList<qsizetype> RowEnds;    // after which cell each record ends
    qsizetype FirstRowStart = 0; // the first cell of the records left after TakeFirstRow
};
