#pragma once

#include "LabelLayoutArray.h"

#include <QLocale>
#include <QStringList>

// A length in thousandths of an inch as inches with exactly two decimals; a third
// decimal of 5 or more rounds away from zero (2625 gives 2.63, 5 gives 0.01). The
// decimal separator is the locale's.
QString InchesText(int thousandths, const QLocale& locale = QLocale());

// Fills lines with the description of the first layout of the table whose name
// matches: counts, label size, margins and, for the four known codes, the paper.
// When none matches the lines are left as they were and false is returned.
bool DescribeLayout(const TLabelLayoutArray& source, const QByteArray& name, QStringList& lines);
// The same lines for one layout.
void DescribeLayoutRecord(const TLabelLayoutRecord& layout, QStringList& lines);
