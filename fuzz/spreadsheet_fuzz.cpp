#include "base/Failure.h"
#include "merge/ClipboardData.h"
#include "merge/SpreadsheetReader.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <zip.h>

// Inputs are spreadsheet files as they are (a zip archive, an OLE file, flat ODS or
// HTML), or else the members of a zip archive the target packs, so that mutations
// reach the XML inside rather than failing the archive's checksums: members apart by
// a line "--", each a line with its name and then its bytes.

namespace {

// What every table must be: unique column names, no row longer than the columns.
void Check(const TDataTable& table) {
    const QSet<QString> names(table.Columns.cbegin(), table.Columns.cend());
    if (names.size() != table.Columns.size())
        __builtin_trap();
    for (qsizetype row = 0; row < table.RowCount(); ++row)
        if (table.CellsIn(row) > table.Columns.size() ||
            table.Cell(row, table.CellsIn(row)).size() != 0)
            __builtin_trap();
}

QByteArray Packed(const QByteArray& members) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return {};
    }
    zip_source_keep(source);
    // Each member's bytes must stay until the archive is written.
    QList<QByteArray> parts;
    for (qsizetype at = 0; at <= members.size();) {
        const qsizetype end = members.indexOf("\n--\n", at);
        parts << members.sliced(at, (end < 0 ? members.size() : end) - at);
        if (end < 0)
            break;
        at = end + 4;
    }
    for (const QByteArray& part : std::as_const(parts)) {
        const qsizetype newline = part.indexOf('\n');
        const QByteArray name = newline < 0 ? part : part.first(newline);
        const QByteArray bytes = newline < 0 ? QByteArray() : part.sliced(newline + 1);
        void* copy = malloc(std::size_t(bytes.size()) + 1);
        memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
        zip_source_t* member = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        if (!member || zip_file_add(archive, name.constData(), member, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(member);
            if (!member)
                free(copy);
        }
    }
    QByteArray packed;
    if (zip_close(archive) < 0) {
        zip_discard(archive);
    } else if (zip_source_open(source) == 0) {
        char buffer[65536];
        zip_int64_t got = 0;
        while ((got = zip_source_read(source, buffer, sizeof buffer)) > 0)
            packed.append(buffer, qsizetype(got));
        zip_source_close(source);
    }
    zip_source_free(source);
    return packed;
}

void Read(const QByteArray& bytes) {
    QStringList names;
    try {
        names = SpreadsheetReader::SheetNames(bytes);
    } catch (const Failure&) {
    }
    SpreadsheetReader::Options options;
    options.HeaderRow = bytes.size() % 2 ? CsvReader::Header::None : CsvReader::Header::FirstRow;
    if (!names.isEmpty())
        options.Sheet = names.last();
    try {
        Check(SpreadsheetReader::Parse(bytes, options));
    } catch (const Failure&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (SpreadsheetReader::LooksLikeSpreadsheet(bytes)) {
        Read(bytes);
    } else if (bytes.startsWith('<')) {
        try {
            Check(ClipboardData::FromHtml(QString::fromUtf8(bytes)));
        } catch (const Failure&) {
        }
    } else {
        Read(Packed(bytes));
    }
    return 0;
}
