#pragma once

#include "merge/CsvReader.h"
#include "merge/DataTable.h"

#include <QString>

class QMimeData;

// Rows copied from a spreadsheet (LibreOffice Calc and others put them on the
// clipboard as an HTML table and as tab-separated text) as a data table. The HTML
// table is preferred, as it holds each cell's text as shown and its line breaks;
// the tab-separated text is read where there is none.
namespace ClipboardData {

// The table of the clipboard's data. Throws Failure "Cannot read the clipboard"
// with the reason "it holds no table or text" when there is nothing to read.
TDataTable Read(const QMimeData& data, CsvReader::Header header = CsvReader::Header::FirstRow);

// The first table of HTML as a data table: a row per tr, a cell per td or th (a
// cell spanning columns or rows leaves the others empty), the text as a browser
// shows it (blanks collapsed; br and paragraphs as line breaks; entities read).
// No rows and no columns when the HTML has no table.
TDataTable FromHtml(QStringView html, CsvReader::Header header = CsvReader::Header::FirstRow);

} // namespace ClipboardData
