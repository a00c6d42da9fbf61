// The page file: a header list (1, 33), the layout list, then one list per cell
// holding a component record whose only property is the cell's RTF.

#include "FDXPage.h"
#include "base/AtomicFile.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/NativeFileName.h"
#include "labeltext/LabelWorkers.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/LayoutCheck.h"
#include "layouts/ValueStream.h"

#include <QFile>

#include <new>

namespace {

// The thread that reads labels ahead of the first paint, for pages of so many labels.
// One keeps ahead of the paint; more cost the page's thread more than they save (the
// memory they fill the documents with, freed there, lies in more allocator arenas).
constexpr qsizetype LabelsPerReader = 16;
constexpr int MostReaders = 1;

const QByteArray Signature = QByteArrayLiteral("TPF0");
const QByteArray ClassName = QByteArrayLiteral("TWPRtfStorage");
const QByteArray RtfProperty = QByteArrayLiteral("RtfText.Data");
constexpr int HeaderVersion = 1;
constexpr int HeaderFormat = 33;

[[noreturn]] void Fail(const char* text) {
    throw Failure(QString::fromLatin1(text));
}

// label, when not 0, is the label's number, for a label too large to be read back:
// saving it would make a page file no one can open.
void WriteComponent(TValueWriter& writer, const TWPRtfStorage& cell, int label) {
    writer.WriteBytes(Signature);
    writer.WriteShortString(ClassName);
    writer.WriteShortString({});
    // A label no one edited since it was read is written as the bytes it was read
    // from, unread and whatever they hold (even RTF that reads as no text); only
    // edited and new labels are written anew.
    if (const QByteArrayView loaded = cell.LoadedRtf(); !loaded.isNull()) {
        writer.WriteShortString(RtfProperty);
        writer.WriteBinary(loaded);
    } else if (!cell.IsEmpty()) {
        const QByteArray rtf = cell.SaveRtf();
        if (label > 0 && rtf.size() > BoundedFile::LabelTextLimit)
            throw Failure(
                QStringLiteral("Label %1 holds more than a page file keeps").arg(label),
                QStringLiteral("its text is ") +
                    BoundedFile::BeyondLimitText(rtf.size(), BoundedFile::LabelTextLimit));
        writer.WriteShortString(RtfProperty);
        writer.WriteBinary(rtf + QByteArray(4, '\0'));
    }
    writer.WriteByte(0); // end of the property list
    writer.WriteByte(0); // end of the (empty) child list
}

// Reads one cell's component record into cell, its text on readers when given; false
// when it holds no text.
bool ReadComponent(TValueReader& reader, TWPRtfStorage& cell, TLabelWorkers* readers) {
    if (reader.ReadBytes(4) != Signature)
        Fail("Invalid stream format");
    reader.ReadShortString(); // class name, whatever it says
    reader.ReadShortString(); // component name
    bool filled = false;
    while (reader.PeekByte() != 0) {
        const QByteArray path = reader.ReadShortString();
        if (path.compare(RtfProperty, Qt::CaseInsensitive) != 0)
            Fail("Property does not exist");
        // The label reads from the file's bytes, which every label shares.
        const QByteArrayView rtf = reader.ReadBinaryInPlace();
        if (rtf.size() > BoundedFile::LabelTextLimit)
            throw Failure(
                QStringLiteral("Invalid property value"),
                QStringLiteral("a label's text is ") +
                    BoundedFile::BeyondLimitText(rtf.size(), BoundedFile::LabelTextLimit));
        cell.LoadRtf(reader.Bytes(), rtf, readers);
        filled = true;
    }
    reader.ReadByte();
    if (reader.ReadByte() != 0) // a page cell never has children
        Fail("Invalid property value");
    return filled;
}

} // namespace

QByteArray TFDXPage::SaveToBytes() const {
    return Bytes(false);
}

QByteArray TFDXPage::Bytes(bool refuseOversize) const {
    TValueWriter writer;
    // The labels kept as read are most of a page opened and saved: room for them is
    // made at once.
    qsizetype kept = 0;
    for (int n = 1; n <= LabelCount; ++n)
        kept += Cells[n]->LoadedRtf().size();
    writer.Reserve(kept + 64 * (LabelCount + 1));
    writer.WriteListBegin();
    writer.WriteInteger(HeaderVersion);
    writer.WriteInteger(HeaderFormat);
    writer.WriteListEnd();

    writer.WriteListBegin();
    WriteLayoutRecord(writer, CurrentLayout);
    writer.WriteListEnd();

    for (int n = 1; n <= LabelCount; ++n) {
        writer.WriteListBegin();
        WriteComponent(writer, *Cells[n], refuseOversize ? n : 0);
        writer.WriteListEnd();
    }
    return writer.Bytes();
}

void TFDXPage::SaveToFile(const QString& path) const {
    SaveToNativeFile(NativeFileName::Encode(path));
}

void TFDXPage::SaveToNativeFile(const QByteArray& nativePath) const {
    WriteNativeFileOrThrow(nativePath, Bytes(true));
}

void TFDXPage::LoadFromBytes(QByteArray bytes) {
    // The old page is gone whether or not the rest succeeds: every cell the file did
    // not fill is emptied on the way out, also after a failure. (Cells the file fills
    // are not emptied first; reading replaces them whole.)
    LabelCount = 0;
    int filled = 0;
    // The old page's labels not read ahead yet are not read.
    if (Readers)
        Readers->Cancel();
    struct EmptyTheRest {
        TFDXPage& page;
        const int& filled;
        ~EmptyTheRest() {
            for (int n = filled + 1; n <= MaxCells; ++n)
                if (page.Cells[n])
                    page.Cells[n]->Clear();
            if (page.Readers)
                page.Readers->Go();
            emit page.SheetChanged();
        }
    } emptyTheRest{*this, filled};

    // The labels are read later from these bytes, kept once for all of them: bytes
    // another owns (QByteArray::fromRawData) or shares are copied first.
    bytes.detach();
    TValueReader reader(bytes);
    reader.ReadListBegin();
    reader.ReadInteger(); // the header's integers are not checked
    reader.ReadInteger();
    reader.ReadListEnd();

    reader.ReadListBegin();
    TLabelLayoutRecord layout;
    ReadLayoutRecord(reader, layout);
    reader.ReadListEnd();
    // A layout the page cannot hold or show (a negative count, more than 200 labels,
    // labels off the sheet) makes the file a damaged one, and the reason is told.
    if (const QString problem = LayoutCheck::Problem(layout); !problem.isEmpty())
        throw Failure(QStringLiteral("Invalid property value"),
                      QStringLiteral("the layout's ") + problem);
    CurrentLayout = layout;

    LabelCount = int(CurrentLayout.CellCount());
    EnsureCells();
    if (ReadsAhead && !Readers)
        if (const int threads = TLabelWorkers::CountFor(LabelCount, LabelsPerReader, MostReaders))
            Readers = std::make_unique<TLabelWorkers>(threads);
    for (int n = 1; n <= LabelCount; ++n) {
        reader.ReadListBegin();
        if (!ReadComponent(reader, *Cells[n], Readers.get()))
            Cells[n]->Clear();
        reader.ReadListEnd();
        filled = n;
    }
    // Bytes after the last cell list are not read.
}

void TFDXPage::LoadFromFile(const QString& path) {
    LoadFromNativeFile(NativeFileName::Encode(path));
}

void TFDXPage::LoadFromNativeFile(const QByteArray& nativePath) {
    QByteArray bytes;
    try {
        bytes = BoundedFile::ReadNative(nativePath, BoundedFile::PageFileLimit,
                                        ReadableFileName(nativePath));
    } catch (const Failure&) {
        LabelCount = 0;
        ReleaseCells();
        throw;
    }
    try {
        LoadFromBytes(std::move(bytes));
    } catch (const std::bad_alloc&) {
        throw Failure(QStringLiteral("Stream read error"), QStringLiteral("not enough memory"));
    }
}
