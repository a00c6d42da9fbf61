#pragma once

#include "merge/DataTable.h"

#include <QAbstractTableModel>

#include <vector>

// A data table's records for a table view: a tick column, then the table's columns.
// Rows come into the view in steps as it scrolls down (fetchMore), so a table of a
// hundred thousand records opens at once; cells are read only when the view shows
// them.
class TDataTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int TickColumn = 0;
    // Rows handed to the view at a time.
    static constexpr int FetchStep = 200;

    explicit TDataTableModel(QObject* parent = nullptr);

    // A new table; no record ticked.
    void SetTable(TDataTable table);
    const TDataTable& Table() const { return Data; }

    bool Ticked(qsizetype record) const;
    void SetTicked(qsizetype record, bool ticked);
    // The ticked records, 0-based, in order.
    QList<qsizetype> TickedRecords() const;
    qsizetype TickedCount() const { return TickCount; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void TicksChanged();

private:
    TDataTable Data;
    std::vector<bool> Ticks;
    qsizetype TickCount = 0;
    int Shown = 0; // rows handed to the view so far
};
