#include "base/Failure.h"
#include "merge/CsvReader.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

namespace {

// What every table must be: unique column names, no row longer than the columns.
void Check(const TDataTable& table) {
    const QSet<QString> names(table.Columns.cbegin(), table.Columns.cend());
    if (names.size() != table.Columns.size())
        __builtin_trap();
    for (qsizetype row = 0; row < table.RowCount(); ++row)
        if (table.CellsIn(row) > table.Columns.size() || table.CellsIn(row) < 1 ||
            table.Cell(row, table.CellsIn(row)).size() != 0)
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = CsvReader::Decode(bytes);
    // The first byte picks the separator (found, comma, semicolon, tab) and the header.
    CsvReader::Options options;
    const int choice = size > 0 ? data[0] : 0;
    const QChar separators[] = {QChar(), QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    options.Separator = separators[choice & 3];
    options.HeaderRow = choice & 4 ? CsvReader::Header::None : CsvReader::Header::FirstRow;
    try {
        Check(CsvReader::Parse(text, options));
    } catch (const Failure&) {
    }
    Check(CsvReader::ParseList(text));
    return 0;
}
