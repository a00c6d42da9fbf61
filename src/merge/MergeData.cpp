/*
 * Chooses a reader by the file name's last suffix alone, ignoring case, and refuses a sheet name
 * before opening anything.
 */
#include "merge/MergeData.h"

#include "base/Failure.h"
#include "merge/CsvReader.h"

#include <QFileInfo>

namespace MergeData {

TDataTable Read(const QString& path, const QString& sheet) {
    if (!sheet.isEmpty())
        throw Failure(QStringLiteral("Cannot read file %1").arg(path),
                      QStringLiteral("only a spreadsheet has sheets"));
    if (QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        return CsvReader::ReadListFile(path);
    // Any other suffix, or none, is read as delimited data.
    return CsvReader::ReadFile(path);
}

} // namespace MergeData
