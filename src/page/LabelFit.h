#pragma once

#include <QList>
#include <QString>

class TFDXPage;
struct TLabelLayoutRecord;

namespace LabelFit {

// The cells of the page, among those another layout keeps (1 up to its label count),
// whose text the labels of that layout cannot show whole: its lines laid out at the
// new text area's width end below its height. Printing shows only the lines that fit.
QList<int> CellsBeyond(const TFDXPage& page, const TLabelLayoutRecord& layout);

// What to tell of such cells: "Labels 2, 5 and 9 hold more text than the new labels can
// show. It is kept, but only what fits is printed." Long lists name the first labels
// and how many more.
QString Warning(const QList<int>& cells);

} // namespace LabelFit
