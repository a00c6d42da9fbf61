/*
 * Keeps layouts in the order they were added, counted from 1 for callers and from 0 in storage, so
 * that 0 can mean no match.
 */
#include "LabelLayoutArray.h"

bool TLabelLayoutArray::AddLayout(const TLabelLayoutRecord& record) {
    if (Count >= Capacity)
        return false;
    Slots[Count++] = record;
    return true;
}

const TLabelLayoutRecord& TLabelLayoutArray::operator[](int slot) const {
    Q_ASSERT(slot >= 1 && slot <= Count);
    return Slots[slot - 1];
}

void TLabelLayoutArray::ListLayoutNames(QByteArrayList& names) const {
    for (int i = 0; i < Count; ++i)
        names.append(Slots[i].LayoutName);
}

int TLabelLayoutArray::FindFirst(const QByteArray& name) const {
    for (int i = 0; i < Count; ++i)
        if (SameLayoutName(Slots[i].LayoutName, name))
            return i + 1;
    return 0;
}

// Walks down from the end: if slots 2 and 5 share a name, this returns 5 and FindFirst 2.
int TLabelLayoutArray::FindLast(const QByteArray& name) const {
    for (int i = Count; i > 0; --i)
        if (SameLayoutName(Slots[i - 1].LayoutName, name))
            return i;
    return 0;
}
