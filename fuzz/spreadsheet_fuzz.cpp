#include "TableCheck.h"
#include "base/Failure.h"
#include "merge/ClipboardData.h"
#include "merge/SpreadsheetReader.h"
#include "merge/ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>
// Inputs are spreadsheet files as they are (a zip archive, an OLE file, flat ODS or
// HTML), or else the members of a zip archive the target packs, so that mutations
// reach the XML inside rather than failing the archive's checksums: members apart by
// a line "--", each a line with its name and then its bytes.

namespace {

QByteArray Packed(const QByteArray& members) {
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    for (qsizetype at = 0; at <= members.size();) {
        const qsizetype end = members.indexOf("\n--\n", at);
        const QByteArray part = members.sliced(at, (end < 0 ? members.size() : end) - at);
        const qsizetype newline = part.indexOf('\n');
        parts.emplace_back(newline < 0 ? part : part.first(newline),
                           newline < 0 ? QByteArray() : part.sliced(newline + 1));
        if (end < 0)
            break;
        at = end + 4;
    }
    return TZipArchive::Pack(parts);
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
        CheckTable(SpreadsheetReader::Parse(bytes, options), false);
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
            CheckTable(ClipboardData::FromHtml(QString::fromUtf8(bytes)), false);
        } catch (const Failure&) {
        }
    } else {
        Read(Packed(bytes));
    }
    return 0;
}
