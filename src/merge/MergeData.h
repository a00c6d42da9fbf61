#pragma once

#include "merge/DataTable.h"

#include <QString>

// The one entry point through which a merge reads its data file, whatever its kind.
namespace MergeData {

// The records of the data file at path: a plain text list (".txt", one record per
// line) or else CSV or TSV. sheet names a sheet of a spreadsheet; other files have
// none. Throws Failure "Cannot open file PATH" or "Cannot read file PATH" with the
// reason ("an unbalanced quote at line 47").
TDataTable Read(const QString& path, const QString& sheet = {});

} // namespace MergeData
