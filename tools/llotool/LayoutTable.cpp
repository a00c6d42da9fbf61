/*
 * Turns layout records into tab-separated text and back. Parse skips blank and comment lines,
 * requires the header first, then passes the cells of each row to CheckRow; the first problem ends
 * the run with its file and line. Format and FormatFound build their rows from RecordCells.
 * Reading and writing share HeaderRow, so Parse accepts the header Format writes but not that of
 * FormatFound, which has a Source column in front.
 */
#include "LayoutTable.h"

#include "base/Windows1252.h"
#include "layouts/LabelLayoutArray.h"
#include "layouts/LayoutCheck.h"

namespace {

constexpr int FieldCount = 1 + TLabelLayoutRecord::IntegerFieldCount;

QString HeaderRow() {
    QStringList names;
    for (const char* name : TLabelLayoutRecord::FieldNames)
        names << QLatin1String(name);
    return names.join(QLatin1Char('\t'));
}

// Returns an empty string for a valid row. After a problem the record may be half filled, and
// Parse drops it. The count comes first because the code below indexes the cells.
QString CheckRow(const QStringList& cells, TLabelLayoutRecord& record) {
    if (cells.size() != FieldCount)
        return QStringLiteral("has %1 fields, a layout needs %2").arg(cells.size()).arg(FieldCount);
    // The call also stores the name in the record, and the TooLong message takes its byte count
    // from there.
    switch (LayoutCheck::NameFault(cells[0], &record.LayoutName)) {
    case LayoutCheck::TNameFault::None:
        break;
    case LayoutCheck::TNameFault::Empty:
        return QStringLiteral("field LayoutName: is empty");
    case LayoutCheck::TNameFault::NotWindows1252:
        return QStringLiteral("field LayoutName: has characters outside Windows-1252");
    case LayoutCheck::TNameFault::TooLong:
        return QStringLiteral("field LayoutName: is %1 bytes long, at most %2 are allowed")
            .arg(record.LayoutName.size())
            .arg(LayoutCheck::LongestName);
    }
    for (int i = 1; i < FieldCount; ++i) {
        bool ok = false;
        // Spaces around a number are allowed, but "12.5", an empty cell and 2147483648, one above
        // the largest int, are refused.
        const int value = cells[i].trimmed().toInt(&ok, 10);
        if (!ok)
            return QStringLiteral("field %1: \"%2\" is not a 32-bit integer")
                .arg(QLatin1String(TLabelLayoutRecord::FieldNames[i]), cells[i]);
        record.Field(i) = value;
    }
    return LayoutCheck::Problem(record);
}

} // namespace

namespace LayoutTable {

ParseResult Parse(const QByteArray& text, const QString& fileName) {
    ParseResult result;
    // Splitting keeps empty pieces, so i + 1 is the true line number even after skipped lines.
    const QList<QByteArray> lines = text.split('\n');
    bool header = false;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // A CR left from a CRLF line end would stick to the last cell and make the header
        // comparison fail.
        if (line.endsWith('\r'))
            line.chop(1);
        // A row of nothing but tabs counts as blank too.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QString where = QStringLiteral("%1:%2: ").arg(fileName).arg(i + 1);
        const QString row = QString::fromUtf8(line);
        if (!header) {
            if (row != HeaderRow()) {
                result.error =
                    where + QStringLiteral("the header row must name the fields: ") + HeaderRow();
                return result;
            }
            header = true;
            continue;
        }
        TLabelLayoutRecord record;
        const QString problem = CheckRow(row.split(QLatin1Char('\t')), record);
        if (!problem.isEmpty()) {
            result.error = where + problem;
            return result;
        }
        // Tested before appending, so exactly Capacity layouts still pass. Rows read before an
        // error stay in the result, so callers must look at error first.
        if (result.records.size() == TLabelLayoutArray::Capacity) {
            result.error = where + QStringLiteral("the program holds at most %1 layouts")
                                       .arg(TLabelLayoutArray::Capacity);
            return result;
        }
        result.records.append(record);
    }
    if (!header)
        result.error = fileName + QStringLiteral(": no header row");
    return result;
}

namespace {

// The name and, unless left empty, the integer fields.
QStringList RecordCells(const TLabelLayoutRecord& record, bool integers = true) {
    QStringList cells{Windows1252::Decode(record.LayoutName)};
    // Blank cells still take their columns, so a Refused cell added after them lines up with its
    // header.
    for (int i = 1; i <= TLabelLayoutRecord::IntegerFieldCount; ++i)
        cells << (integers ? QString::number(record.Field(i)) : QString());
    return cells;
}

} // namespace

QByteArray Format(const QList<TLabelLayoutRecord>& records) {
    QByteArray out = HeaderRow().toUtf8() + '\n';
    for (const TLabelLayoutRecord& record : records)
        out += RecordCells(record).join(QLatin1Char('\t')).toUtf8() + '\n';
    return out;
}

QByteArray FormatFound(const QList<FoundRow>& rows, bool withRefusals) {
    QByteArray out = "Source\t" + HeaderRow().toUtf8() + (withRefusals ? "\tRefused\n" : "\n");
    for (const FoundRow& row : rows) {
        QStringList cells = RecordCells(row.Record, row.IsLayout);
        cells.prepend(row.Source);
        if (withRefusals)
            cells << row.Refusal;
        out += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    return out;
}

} // namespace LayoutTable
