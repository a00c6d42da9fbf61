#pragma once

#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "merge/DataTable.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <new>

// Reads CSV and TSV files and plain text lists into a data table.
//
// CSV as RFC 4180 has it: fields apart by one separator (comma, semicolon or tab),
// quoted fields holding separators, line breaks and doubled quotes; records end at
// CRLF, LF or CR, the last one also at the end of the file. As spreadsheets do, a
// quote inside an unquoted field is kept as it stands, and text after a closing
// quote is added to the field; line breaks inside quotes read as LF. A line with
// nothing on it is no record (an empty field on its own is written ""). A row longer
// than the header adds columns named "Column N"; a shorter one reads as padded with
// empty cells.
//
// Text is UTF-8 (with or without its byte order mark), UTF-16 with a byte order mark,
// or else Windows-1252 when the bytes are not UTF-8.
//
// Errors throw Failure whose reason names the problem ("an unbalanced quote at line
// 47"); the file readers put the file name into the text.
namespace CsvReader {

// The largest data file read: far more records than any run of labels.
inline constexpr std::int64_t DataFileLimit = 64ll << 20;

// The most fields a record may have: as many columns as spreadsheets have.
inline constexpr qsizetype MaxColumns = 16384;

enum class Header { FirstRow, None };

struct Options {
    // Comma, semicolon or tab; null to find it from the first lines.
    QChar Separator;
    // Without a header row, the columns are named "Column 1", "Column 2", ...
    Header HeaderRow = Header::FirstRow;
};

// The text of a data file, its encoding found as above.
QString Decode(const QByteArray& bytes);

// The separator the first lines use most consistently outside quotes: the one that
// occurs on the first line and as often on the most lines after it; a comma when
// none occurs.
QChar FindSeparator(const QString& text);

// Calls read with the bytes of the data file at path, read through the bounded
// reader; a Failure of read, or running out of memory, is thrown as "Cannot read
// file <path>" with its reason.
template <typename Reader>
auto ReadDataFile(const QString& path, Reader read) {
    const QByteArray bytes = BoundedFile::Read(path, DataFileLimit);
    try {
        return read(bytes);
    } catch (const Failure& failure) {
        throw Failure(QStringLiteral("Cannot read file %1").arg(path), failure.reason());
    } catch (const std::bad_alloc&) {
        throw Failure(QStringLiteral("Cannot read file %1").arg(path),
                      QStringLiteral("not enough memory"));
    }
}

// The table of CSV text; throws Failure for an unbalanced quote or a record of more
// than MaxColumns fields.
TDataTable Parse(const QString& text, const Options& options = {});
// Reads and parses the file at path (through the bounded reader). Throws Failure
// "Cannot open file <path>" with BoundedFile's reasons, or "Cannot read file <path>"
// with the reason of the text.
TDataTable ReadFile(const QString& path, const Options& options = {});

// The lines of a plain text list: one per line end (CRLF or LF), a blank line an
// empty line, and no empty line after a final line end.
QStringList Lines(const QString& text);
// A plain text list as a table of one column, "Column 1", with a record per line.
TDataTable ParseList(const QString& text);
TDataTable ReadListFile(const QString& path);

} // namespace CsvReader
