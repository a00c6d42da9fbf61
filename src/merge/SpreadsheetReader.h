#pragma once

#include "merge/CsvReader.h"
#include "merge/DataTable.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

// Reads the sheets of spreadsheets into data tables: OpenDocument (.ods, and flat
// .fods) and Office Open XML (.xlsx), told apart by their content.
//
// Cells read as the spreadsheet shows them: ODS keeps the shown text of every cell
// beside its value and that text is taken; XLSX keeps values and number formats, and
// NumberFormat shows them. Formulas give the results the file keeps. A sheet is read
// from its first row with anything in it; empty rows and cells inside it are kept as
// empty cells, empty rows after the last filled one are dropped, and a record ends
// at its last filled cell (the table reads the rest as empty).
//
// Damaged input is bounded: the file is at most CsvReader::DataFileLimit bytes, no
// more than TZipArchive::UnpackedLimit bytes are unpacked, a table has at most
// MaxCells cells (repeated rows and cells count as many as they show), and the XML
// reader expands no external entities and internal ones only up to its limit.
//
// Errors throw Failure "Cannot read the spreadsheet" with the reason (DataSource puts
// the file's name in the text): "the file is damaged (...)", "it is protected by a password; save
// it without one and choose it again", "it has no sheet named "Taxes"; its sheets are Clients,
// Orders", "the sheet Clients is empty".
namespace SpreadsheetReader {

// More cells than any run of labels takes, and far fewer than would exhaust memory.
inline constexpr qsizetype MaxCells = qsizetype(1) << 24;

struct Options {
    // The sheet to read; empty for the first.
    QString Sheet;
    CsvReader::Header HeaderRow = CsvReader::Header::FirstRow;
    // Decimal point, thousands separator and month names for XLSX numbers.
    QLocale Locale;
};

// Whether the bytes start as a spreadsheet this reader takes or knows to refuse:
// a zip archive, an OLE compound file (.xls and encrypted .xlsx) or flat ODS XML.
bool LooksLikeSpreadsheet(const QByteArray& bytes);

QStringList SheetNames(const QByteArray& bytes);
TDataTable Parse(const QByteArray& bytes, const Options& options = {});

} // namespace SpreadsheetReader
