/*
 * Routes a file to the spreadsheet, list or CSV parser. Both public readers go through ReadWith,
 * which loads the bytes, has KindOf classify them and passes both to a callback. As that callback
 * runs inside ReadDataFile, a Failure from a parser comes out with the path in its text.
 */
#include "merge/DataSource.h"

#include "merge/SpreadsheetReader.h"

#include <QFileInfo>

namespace DataSource {

namespace {

// Reads the file once and hands its bytes and kind to read.
template <typename Reader>
auto ReadWith(const QString& path, Reader read) {
    return CsvReader::ReadDataFile(
        path, [&](const QByteArray& bytes) { return read(bytes, KindOf(path, bytes)); });
}

} // namespace

Kind KindOf(const QString& path, const QByteArray& bytes) {
    if (SpreadsheetReader::LooksLikeSpreadsheet(bytes))
        return Kind::Spreadsheet;
    // Only the part after the last dot counts, in either case: "Prices.XLSX" gives xlsx,
    // "list.txt.csv" gives csv.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ods") || suffix == QLatin1String("fods") ||
        suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm") ||
        suffix == QLatin1String("xls"))
        return Kind::Spreadsheet;
    return suffix == QLatin1String("txt") ? Kind::List : Kind::Csv;
}

TDataTable Read(const QString& path, const Options& options) {
    return ReadWith(path, [&options](const QByteArray& bytes, Kind kind) {
        switch (kind) {
        case Kind::Spreadsheet:
            return SpreadsheetReader::Parse(bytes,
                                            {options.Sheet, options.HeaderRow, options.Locale});
        // A list has no header row, so HeaderRow is not used and the first line is a record.
        case Kind::List:
            return CsvReader::ParseList(CsvReader::Decode(bytes));
        case Kind::Csv:
            break;
        }
        // Separator stays null, which makes Parse find it from the text.
        CsvReader::Options csv;
        csv.HeaderRow = options.HeaderRow;
        return CsvReader::Parse(CsvReader::Decode(bytes), csv);
    });
}

QStringList SheetNames(const QString& path) {
    return ReadWith(path, [](const QByteArray& bytes, Kind kind) {
        return kind == Kind::Spreadsheet ? SpreadsheetReader::SheetNames(bytes) : QStringList();
    });
}

} // namespace DataSource
