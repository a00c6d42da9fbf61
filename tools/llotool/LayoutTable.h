#pragma once

#include "layouts/LabelLayoutRecord.h"

#include <QList>
#include <QString>

// The layout library's source table: tab-separated, UTF-8, one header row naming
// the 23 fields in record order, then one row per layout. Blank lines and lines
// starting with '#' are ignored.
namespace LayoutTable {

struct ParseResult {
    QList<TLabelLayoutRecord> records;
    QString error; // "file:line: field Name: problem", empty when all rows are valid
};

ParseResult Parse(const QByteArray& text, const QString& fileName);

// The table of records, names decoded from Windows-1252.
QByteArray Format(const QList<TLabelLayoutRecord>& records);

// A row of the table find prints: where the layout comes from and, for one not
// offered, why; a template that is no layout has its integer fields left empty.
struct FoundRow {
    QString Source;
    TLabelLayoutRecord Record;
    QString Refusal;
    bool IsLayout = true;
};

// The same table with a first column "Source" and, withRefusals, a last one "Refused".
QByteArray FormatFound(const QList<FoundRow>& rows, bool withRefusals);

} // namespace LayoutTable
