#pragma once

#include "merge/CsvReader.h"
#include "merge/DataTable.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// Opens any data source by its file name, for the merge dialog and the command line
// alike: spreadsheets (ODS, flat ODS, XLSX; XLS and encrypted files are refused with
// their reason) through SpreadsheetReader, plain text lists (.txt) and CSV or TSV
// (anything else) through CsvReader. The content decides first: a zip archive, an
// OLE compound file or flat ODS XML is a spreadsheet whatever its name; then a name
// ending in .ods, .fods, .xlsx, .xlsm or .xls is one too, so a damaged spreadsheet is
// reported as one rather than read as text.
//
// The file is read once, through the bounded reader (at most CsvReader::DataFileLimit
// bytes). Errors throw Failure "Cannot open file <path>" (BoundedFile's reasons) or
// "Cannot read file <path>" with the reader's reason.
namespace DataSource {

enum class Kind { Csv, List, Spreadsheet };

struct Options {
    // The sheet of a spreadsheet; empty for the first.
    QString Sheet;
    CsvReader::Header HeaderRow = CsvReader::Header::FirstRow;
    // How XLSX numbers and dates are shown.
    QLocale Locale;
};

Kind KindOf(const QString& path, const QByteArray& bytes);

TDataTable Read(const QString& path, const Options& options = {});

// The names of a spreadsheet's sheets, in order; empty for other sources.
QStringList SheetNames(const QString& path);

} // namespace DataSource
