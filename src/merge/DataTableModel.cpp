/*
 * Shows a table to a view while keeping one tick per record. Shown limits the rows the view knows
 * of, but ticks cover the whole table, so records not yet fetched can be ticked too. Ticks set in
 * the view and ticks set by code both end in SetTicked, which keeps the count in step and emits
 * TicksChanged.
 */
#include "merge/DataTableModel.h"

TDataTableModel::TDataTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDataTableModel::SetTable(TDataTable table) {
    // Table, ticks and row count change together between the begin and end calls, so the view
    // never sees new records with old ticks.
    beginResetModel();
    Data = std::move(table);
    Ticks.assign(std::size_t(Data.RowCount()), false);
    TickCount = 0;
    Shown = int(std::min<qsizetype>(Data.RowCount(), FetchStep));
    endResetModel();
    emit TicksChanged();
}

bool TDataTableModel::Ticked(qsizetype record) const {
    return record >= 0 && record < qsizetype(Ticks.size()) && Ticks[std::size_t(record)];
}

void TDataTableModel::SetTicked(qsizetype record, bool ticked) {
    // Leaving when nothing changes keeps TickCount equal to the ticks set, and sends no signal for
    // a repeated call.
    if (record < 0 || record >= qsizetype(Ticks.size()) || Ticked(record) == ticked)
        return;
    Ticks[std::size_t(record)] = ticked;
    TickCount += ticked ? 1 : -1;
    // A row not yet handed to the view has no cell to refresh; its tick is read from Ticks once it
    // is fetched.
    if (record < Shown) {
        const QModelIndex cell = index(int(record), TickColumn);
        emit dataChanged(cell, cell, {Qt::CheckStateRole});
    }
    emit TicksChanged();
}

QList<qsizetype> TDataTableModel::TickedRecords() const {
    QList<qsizetype> records;
    records.reserve(TickCount);
    for (std::size_t r = 0; r < Ticks.size(); ++r)
        if (Ticks[r])
            records.append(qsizetype(r));
    return records;
}

int TDataTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : Shown;
}

int TDataTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Data.Columns.size()) + 1;
}

QVariant TDataTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Shown)
        return {};
    if (index.column() == TickColumn) {
        if (role == Qt::CheckStateRole)
            return Ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("Record %1").arg(index.row() + 1);
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // Line breaks in a cell would make rows of different heights.
        QString text = Data.Cell(index.row(), index.column() - 1).toString();
        // The tooltip keeps the real line breaks; only the cell's own text shows an arrow in their
        // place.
        if (role == Qt::DisplayRole)
            text.replace(QLatin1Char('\n'), QChar(0x21B5));
        return text;
    }
    return {};
}

bool TDataTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != TickColumn || role != Qt::CheckStateRole)
        return false;
    // Any state other than Checked, a partial one included, clears the tick. The result is true
    // even if the tick was already so.
    SetTicked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags TDataTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == TickColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TDataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == TickColumn)
        return QStringLiteral("Print");
    // The tick column comes first, so section 1 is the table's column 0.
    return section - 1 < Data.Columns.size() ? Data.Columns[section - 1] : QVariant();
}

bool TDataTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && Shown < Data.RowCount();
}

void TDataTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const int more = int(std::min<qsizetype>(Data.RowCount() - Shown, FetchStep));
    // The last row given here is inclusive, and Shown may grow only after this call. With 450
    // records, 200 are shown at first, then rows 200 to 399 are added, then 400 to 449.
    beginInsertRows({}, Shown, Shown + more - 1);
    Shown += more;
    endInsertRows();
}
