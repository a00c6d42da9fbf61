#pragma once

#include "LabelLayoutRecord.h"

#include <QString>

// Whether a layout describes a sheet the program can show and print: counts within
// what a page holds, sizes above 0, every label on the sheet and its text area inside
// the label. The layout tool refuses such a row and the page file such a layout, both
// with this reason.
namespace LayoutCheck {

// Empty for a usable layout, else the first problem, naming its field:
// "field LabelWidth: must be above 0".
QString Problem(const TLabelLayoutRecord& layout);

} // namespace LayoutCheck
