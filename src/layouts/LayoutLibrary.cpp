#include "LayoutLibrary.h"

#include "ValueStream.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"

#include <QFile>

namespace LayoutLibrary {

bool IsUsable(const TLabelLayoutRecord& record) {
    // Two negative counts multiply to a positive count of cells that no view could
    // place, so each count is checked on its own.
    return record.NumberAcross >= 0 && record.NumberDown >= 0 && record.CellCount() <= MaxCells;
}

QList<TLabelLayoutRecord> ReadEntries(const QByteArray& bytes) {
    TValueReader reader(bytes);
    reader.ReadListBegin();
    reader.ReadInteger();
    reader.ReadInteger();
    reader.ReadListEnd();

    QList<TLabelLayoutRecord> entries;
    try {
        while (!reader.AtEnd()) {
            reader.ReadListBegin();
            TLabelLayoutRecord record;
            ReadLayoutRecord(reader, record);
            entries.append(record);
            reader.ReadListEnd();
        }
    } catch (const Failure&) {
        // Normally the end of the file where the next entry would start.
    }
    return entries;
}

void Read(const QByteArray& bytes, TLabelLayoutArray& layouts) {
    for (const TLabelLayoutRecord& record : ReadEntries(bytes)) {
        if (layouts.LayoutCount() >= TLabelLayoutArray::Capacity)
            break;
        if (IsUsable(record))
            layouts.AddLayout(record);
    }
}

QByteArray Write(const QList<TLabelLayoutRecord>& records) {
    TValueWriter writer;
    writer.WriteListBegin();
    writer.WriteInteger(1);
    writer.WriteInteger(1);
    writer.WriteListEnd();
    for (const TLabelLayoutRecord& record : records) {
        writer.WriteListBegin();
        WriteLayoutRecord(writer, record);
        writer.WriteListEnd();
    }
    return writer.Bytes();
}

} // namespace LayoutLibrary

void LoadLLOFile(const QString& programFolder, TLabelLayoutArray& layouts,
                 const std::function<void(const QString&)>& report) {
    LoadLayoutLibraryFile(programFolder + QLatin1String(LayoutLibrary::FileName), layouts, report);
}

void LoadLayoutLibraryFile(const QString& path, TLabelLayoutArray& layouts,
                           const std::function<void(const QString&)>& report) {
    QByteArray bytes;
    try {
        bytes = BoundedFile::Read(path, BoundedFile::LayoutLibraryLimit);
    } catch (const Failure& failure) {
        // A file that is there but cannot be used says why; a missing one does not.
        report(failure.text() + (QFile::exists(path) && !failure.reason().isEmpty()
                                     ? QStringLiteral(" (%1)").arg(failure.reason())
                                     : QString()));
        return;
    }
    try {
        LayoutLibrary::Read(bytes, layouts);
    } catch (const Failure& failure) {
        report(failure.text());
    }
}
