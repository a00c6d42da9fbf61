#pragma once

#include "labeltext/LabelFields.h"
#include "merge/MergeSettings.h"
#include "page/FDXPage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class TDataTable;
struct TLabelField;
class TWPRenderer;
class TWPRtfStorage;

// One merge: the design label of a page filled in from the records of a data table
// (or numbered alone), label after label on the page's positions from the start label
// on, in the page's label order, sheet after sheet; the first sheet's used positions
// stay blank and the page's other labels are not printed.
//
// A merged label's document is made when it is asked for and not kept: a run of a
// thousand labels holds one label's document at a time while it prints.
//
// Labels whose text does not fit their label by the page's fit rule are found before
// anything prints. Shrinking lowers every character's size by the same step, half a
// point at a time, none below the smallest size (text already smaller keeps its size),
// until the fit rule says the text fits or every character is at the smallest size;
// what still does not fit then prints cut off, as cut labels do.
//
// The page and the table must stay while the run exists.
class TMergeRun {
public:
    // dataName: the data file's name as messages show it.
    TMergeRun(TFDXPage& page, const TDataTable* data, QString dataName, TMergeSettings settings);
    ~TMergeRun();
    TMergeRun(const TMergeRun&) = delete;
    TMergeRun& operator=(const TMergeRun&) = delete;

    const TMergeSettings& Settings() const { return Options; }

    // Empty when every field of the design names a column of the data and the settings
    // can be used, else what is wrong: "the label uses the field «Adress», which
    // clients.csv has not: its columns are Name, Address, City".
    QString Problem() const;

    // The records merged, as row indexes (numbering alone: 0 to Count - 1).
    const QList<qsizetype>& Records() const { return Chosen; }
    // How many labels the run prints and on how many sheets.
    qsizetype LabelCount() const;
    int SheetCount() const;

    // Where merged label n (from 0) goes: its sheet (from 0) and position (from 1).
    struct TPlace {
        int Sheet = 0;
        int Position = 0;
        bool operator==(const TPlace&) const = default;
    };
    TPlace PlaceOf(qsizetype label) const;
    // The record (its place in Records()) that merged label n shows.
    qsizetype RecordOf(qsizetype label) const { return label / Options.Each; }

    // Merged label n's document as it prints: the design with its fields filled in, its
    // text shrunk when the run shrinks it. Made anew on each call.
    std::unique_ptr<TWPRtfStorage> Label(qsizetype label) const;

    // The fit check, over every record (copies of a record are alike): the records
    // (places in Records()) whose label's text does not fit as it stands. Runs once;
    // later calls give what it found.
    const QList<qsizetype>& RecordsBeyond() const;
    // Of those, the ones whose text does not fit even at the smallest size.
    const QList<qsizetype>& RecordsBeyondSmallest() const;
    // "3 of 120 labels do not fit: record 17 (Hernández-Oyarzábal, María José), ..."
    // for the records of RecordsBeyond, each named by its number in the table (from 1)
    // and its first cells; empty when every label fits.
    QString FitReport() const;
    // The same for RecordsBeyondSmallest: "2 of 120 labels do not fit even at 6 pt: ..."
    QString ShrinkReport() const;

    // The records (places in Records()) whose label holds a barcode that cannot be made
    // from their data, each with libzint's reason. Runs once, before anything prints.
    struct TBarcodeFailure {
        qsizetype Record = 0;
        QString Reason;
    };
    const QList<TBarcodeFailure>& BarcodeFailures() const;
    // "2 of 120 labels have a barcode that cannot be made: record 3 (Ann) (Invalid check
    // digit '8', expecting '7') and ..."; empty when every barcode can be made.
    QString BarcodeReport() const;

    // The labels of sheet s (from 0) as a page of the run's layout: each merged label in
    // its position and chosen for printing, every other label empty and not chosen.
    std::unique_ptr<TFDXPage> SheetPage(int sheet) const;

    // Prints every sheet of the run as one job of SheetCount pages on the page's
    // printing path, with the page's fine-tuning values, after the fit check. Throws
    // Failure "Unable to print" as the page's printing does.
    void Print(QPagedPaintDevice& printer, const std::function<void()>& abortJob = {},
               const TPrintRun& run = {}) const;
    // One PDF of every sheet, as the page's PDF export makes one of a page, and written
    // to path whole or not at all. It is made in memory, and the fit check, when it has
    // not run, runs on the labels as they are drawn: what does not fit is known before
    // anything is written.
    QByteArray PdfBytes(int dotsPerInch) const;
    void WritePdf(const QString& path, int dotsPerInch) const;

    // One page file per sheet in folder, named after pageFile with the sheet's number
    // ("Clients.FDX": "Clients 1.FDX", "Clients 2.FDX", ...). All are written or none:
    // a failure removes the ones written and throws Failure naming the file. Returns the
    // files' paths.
    QStringList WritePages(const QString& folder, const QString& pageFile) const;

    // The first sheet's positions a merged label printed on, and the used positions of
    // the sheet the run ends on, as a print of the page leaves them (SheetUse): a run of
    // more than one sheet ends on a new sheet.
    SheetUse::TPositions UsedAfterPrinting() const;

    // The page file of sheet s (from 0) of a run from pageFile: "Clients 1.FDX".
    static QString PageName(const QString& pageFile, int sheet);

private:
    struct Fit;
    // What the fit check found of one record.
    struct TRecordFit {
        bool Fits = true;
        bool FitsSmallest = true;
        int Steps = 0;
    };
    class LabelsAhead;
    const Fit& Check() const;
    // Checks the next record, on label (left as it prints) with the fit rule's renderer.
    void CheckRecord(qsizetype record, TWPRtfStorage& label, TWPRenderer& fit) const;
    // The same for label already filled with the record, without noting what it finds,
    // which Note adds to the check's findings.
    TRecordFit FitRecord(qsizetype record, TWPRtfStorage& label, TWPRenderer& fit) const;
    void Note(qsizetype record, const TRecordFit& fit) const;
    // A document filled with record after record: where its fields' text is, so that
    // only that is replaced while the document is not changed otherwise.
    struct TFilling {
        LabelFields::TFilled Fields;
        quint64 Changes = 0;
        bool Filled = false;
    };
    // Fills label with a record's text / with merged label n as it prints. A copy of the
    // design may be given to copy from instead of the page's.
    void Fill(qsizetype record, TWPRtfStorage& label, TFilling* filling = nullptr,
              const TWPRtfStorage* design = nullptr) const;
    // What a field of the design shows for a record.
    QString Value(qsizetype record, const TLabelField& field) const;
    void FillLabel(qsizetype label, TWPRtfStorage& into) const;
    QString RecordName(qsizetype record) const;
    // why, when given, says what is wrong with each record named.
    QString Report(const QList<qsizetype>& records, const QString& what,
                   const std::function<QString(qsizetype)>& why = {}) const;
    qsizetype FirstLabelOn(int sheet) const;
    TFDXPage::TSheetLabels SheetLabels() const;

    TFDXPage& Page;
    const TDataTable* Data;
    QString DataName;
    TMergeSettings Options;
    QList<qsizetype> Chosen;
    // The positions labels go to on the first sheet and on the sheets after it.
    QList<int> FirstSheetPositions;
    QList<int> SheetPositions;
    mutable std::unique_ptr<Fit> Found;
    mutable std::optional<QList<TBarcodeFailure>> Barcodes;
};
