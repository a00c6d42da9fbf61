/*
 * Stores cells by appending their text to one string and noting where each cell and each record
 * ends, so a cell is found from two neighbouring ends. A record's cells must all be added before
 * its EndRow, as later cells fall to the next record. Column names are kept apart from the cells
 * and made unique as they are set or added.
 */
#include "merge/DataTable.h"

#include <QHash>
#include <QSet>

namespace {

QString ColumnNumbered(qsizetype position) {
    return QStringLiteral("Column %1").arg(position + 1);
}

// Making names unique remembers, per name, the last suffix it tried, so many copies
// of one name cost no more than the names themselves.
class TUniqueNames {
public:
    explicit TUniqueNames(const QStringList& taken) : Taken(taken.cbegin(), taken.cend()) {}
    QString Take(const QString& name) {
        QString unique = name;
        if (Taken.contains(unique)) {
            int& suffix = Suffixes[name];
            if (suffix < 2)
                suffix = 2;
            // With "A (2)" already taken, a second "A" tries 2, then gets "A (3)"; the next "A"
            // starts at 4.
            do
                unique = QStringLiteral("%1 (%2)").arg(name).arg(suffix++);
            while (Taken.contains(unique));
        }
        Taken.insert(unique);
        return unique;
    }

private:
    QSet<QString> Taken;
    QHash<QString, int> Suffixes;
};

} // namespace

QStringView TDataTable::Cell(qsizetype row, qsizetype column) const {
    // Only the column may lie past the end; row must be below RowCount().
    if (column >= CellsIn(row))
        return {};
    const qsizetype cell = FirstCell(row) + column;
    return QStringView(Text).sliced(CellStart(cell), CellEnds[cell] - CellStart(cell));
}

qsizetype TDataTable::CellsIn(qsizetype row) const {
    return RowEnds[row] - FirstCell(row);
}

void TDataTable::AddCell(QStringView text) {
    Text += text;
    CellEnds << Text.size();
}

void TDataTable::EndRow() {
    RowEnds << CellEnds.size();
}

QStringList TDataTable::TakeFirstRow() {
    QStringList cells;
    if (RowEnds.isEmpty())
        return cells;
    for (qsizetype c = 0; c < CellsIn(0); ++c)
        cells << Cell(0, c).toString();
    // The header's text and cell ends stay in place; only the start moves. Records of 2 and 3
    // cells have RowEnds {2, 5}; afterwards it is {5} with FirstRowStart 2, so row 0 is cells 2 to
    // 4.
    FirstRowStart = RowEnds.takeFirst();
    return cells;
}

void TDataTable::SetColumns(const QStringList& names) {
    Columns.clear();
    TUniqueNames unique({});
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names[i].trimmed();
        Columns << unique.Take(name.isEmpty() ? ColumnNumbered(i) : name);
    }
}

void TDataTable::AddColumnsUpTo(qsizetype count) {
    if (Columns.size() >= count)
        return;
    // Names already present count as taken: a lone header "Column 2" widened to two columns gains
    // "Column 2 (2)".
    TUniqueNames unique(Columns);
    while (Columns.size() < count)
        Columns << unique.Take(ColumnNumbered(Columns.size()));
}
