#pragma once

#include "LabelLayoutRecord.h"

#include <QByteArrayList>

#include <array>

// The layout table: 50 slots indexed 1..50, filled in library order.
class TLabelLayoutArray {
public:
    static constexpr int Capacity = 50;

    int LayoutCount() const { return Count; }

    // Copies the record into the next slot; false (and nothing stored) when full.
    bool AddLayout(const TLabelLayoutRecord& record);

    // Slot 1..LayoutCount.
    const TLabelLayoutRecord& operator[](int slot) const;

    // Appends the names of slots 1..LayoutCount in table order.
    void ListLayoutNames(QByteArrayList& names) const;

    // Slot of the first or last layout whose name matches (ASCII case folded), 0 for none.
    // Making a layout the page's layout takes the last match; describing it the first.
    int FindFirst(const QByteArray& name) const;
    int FindLast(const QByteArray& name) const;

private:
    std::array<TLabelLayoutRecord, Capacity> Slots;
    int Count = 0;
};
