#pragma once

#include <QList>
#include <QString>

class TFDXPage;
class TWPRenderer;
class TWPRtfStorage;
struct TLabelLayoutRecord;

namespace LabelFit {

// The fit rule: a label's text fits the labels of a layout when its lines, laid out at
// the text area's width, end within its height. Prepare sets a renderer up for the
// layout; Fits applies the rule to a label with it.
void Prepare(TWPRenderer& renderer, const TLabelLayoutRecord& layout);
bool Fits(TWPRenderer& prepared, TWPRtfStorage& label);

// The cells of the page, among those another layout keeps (1 up to its label count),
// whose text the labels of that layout cannot show whole: its lines laid out at the
// new text area's width end below its height. Printing shows only the lines that fit.
QList<int> CellsBeyond(const TFDXPage& page, const TLabelLayoutRecord& layout);

// What to tell of such cells: "Labels 2, 5 and 9 hold more text than the new labels can
// show. It is kept, but only what fits is printed." Long lists name the first labels
// and how many more.
QString Warning(const QList<int>& cells);

} // namespace LabelFit
