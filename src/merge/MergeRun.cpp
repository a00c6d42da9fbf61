#include "merge/MergeRun.h"

#include "barcodes/BarcodeSymbol.h"
#include "base/AtomicFile.h"
#include "base/Failure.h"
#include "base/NativeFileName.h"
#include "fonts/SymbolFontCache.h"
#include "labeltext/LabelFields.h"
#include "labeltext/LabelWorkers.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"
#include "merge/DataTable.h"
#include "page/FDXPage.h"
#include "page/LabelFit.h"
#include "page/PageExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// A report names this many records, then says how many more.
constexpr int MostNamed = 10;
constexpr int NamedOfMany = 8;
// A record is named by its first cells that hold text, each cut to a length.
constexpr int NamingCells = 2;
constexpr int NamingLength = 40;

// The point size a character format gives its text in document.
double SizeOf(const QTextCharFormat& format, const QTextDocument& document) {
    return format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                          : document.defaultFont().pointSizeF();
}

// Every character's size steps half-points smaller, none below smallest.
void Shrink(QTextDocument& document, int steps, double smallest) {
    struct Run {
        int start;
        int length;
        double size;
    };
    QList<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const double size = SizeOf(fragment.charFormat(), document);
            if (size > smallest)
                runs.append({fragment.position(), fragment.length(),
                             std::max(smallest, size - steps * TMergeSettings::ShrinkStep)});
        }
        // The paragraph's own character format sets an empty line's height.
        const double mark = SizeOf(block.charFormat(), document);
        if (mark > smallest)
            runs.append({block.position(), -1,
                         std::max(smallest, mark - steps * TMergeSettings::ShrinkStep)});
    }
    QTextCursor cursor(&document);
    for (const Run& run : runs) {
        QTextCharFormat size;
        size.setFontPointSize(run.size);
        cursor.setPosition(run.start);
        if (run.length < 0) {
            cursor.mergeBlockCharFormat(size);
            continue;
        }
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(size);
    }
}

// How many steps bring the document's largest text to the smallest size.
int StepsToSmallest(const QTextDocument& document, double smallest) {
    double largest = smallest;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        largest = std::max(largest, SizeOf(block.charFormat(), document));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            largest = std::max(largest, SizeOf(it.fragment().charFormat(), document));
    }
    return int(std::ceil((largest - smallest) / TMergeSettings::ShrinkStep - 1e-9));
}

// A field's column: the one of its name, else one whose name differs only in case.
qsizetype ColumnOf(const TDataTable& data, const QString& name) {
    const qsizetype exact = data.Columns.indexOf(name);
    if (exact >= 0)
        return exact;
    for (qsizetype c = 0; c < data.Columns.size(); ++c)
        if (data.Columns[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Threads that make labels ahead of the drawing: none for a few labels, where starting
// them costs more than they save.
constexpr qsizetype LabelsPerWorker = 60;
constexpr int MostWorkers = 3;

QString Joined(const QStringList& items) {
    if (items.size() <= 1)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.last();
}

} // namespace

struct TMergeRun::Fit {
    // The records checked so far, from the first on.
    qsizetype Checked = 0;
    QList<qsizetype> Beyond;
    QList<qsizetype> BeyondSmallest;
    // Shrinking: the steps each record's text goes down.
    QHash<qsizetype, int> Steps;
};

TMergeRun::TMergeRun(TFDXPage& page, const TDataTable* data, QString dataName,
                     TMergeSettings settings)
    : Page(page), Data(data), DataName(std::move(dataName)), Options(std::move(settings)) {
    const qsizetype rows = Data ? Data->RowCount() : std::max<qsizetype>(Options.Count, 0);
    switch (Options.Records) {
    case TMergeSettings::TRecords::All:
        for (qsizetype r = 0; r < rows; ++r)
            Chosen << r;
        break;
    case TMergeSettings::TRecords::Range:
        for (qsizetype r = std::max<qsizetype>(Options.First, 0);
             r <= std::min(Options.Last, rows - 1); ++r)
            Chosen << r;
        break;
    case TMergeSettings::TRecords::List:
        for (qsizetype r : Options.Indexes)
            if (r >= 0 && r < rows)
                Chosen << r;
        break;
    }
    const int positions = Page.LabelsPerPage();
    for (int p = 1; p <= positions; ++p) {
        SheetPositions << p;
        if (p >= Options.Start && !Options.Used[p - 1])
            FirstSheetPositions << p;
    }
    Options.Each = std::max(Options.Each, 1);
}

TMergeRun::~TMergeRun() = default;

QString TMergeRun::Problem() const {
    const int positions = Page.LabelsPerPage();
    if (positions < 1)
        return QStringLiteral("the page has no labels");
    if (Options.Design < 1 || Options.Design > positions)
        return QStringLiteral("there is no label %1 on the page to take as the design: it has "
                              "labels 1 to %2")
            .arg(Options.Design)
            .arg(positions);
    if (Options.Start < 1 || Options.Start > positions)
        return QStringLiteral("there is no label %1 to start at: the sheet has labels 1 to %2")
            .arg(Options.Start)
            .arg(positions);
    if (FirstSheetPositions.isEmpty())
        return QStringLiteral("no label from %1 on is free on the sheet").arg(Options.Start);
    const qsizetype rows = Data ? Data->RowCount() : Options.Count;
    const QString source = Data ? DataName : QStringLiteral("the numbering");
    if (Options.Records == TMergeSettings::TRecords::Range &&
        (Options.First < 0 || Options.Last < Options.First || Options.Last >= rows))
        return QStringLiteral("%1 has no records %2 to %3: it has %4")
            .arg(source)
            .arg(Options.First + 1)
            .arg(Options.Last + 1)
            .arg(rows);
    if (Options.Records == TMergeSettings::TRecords::List)
        for (qsizetype r : Options.Indexes)
            if (r < 0 || r >= rows)
                return QStringLiteral("%1 has no record %2: it has %3")
                    .arg(source)
                    .arg(r + 1)
                    .arg(rows);
    const QList<TLabelField> fields = LabelFields::In(Page.CellRtfText(Options.Design)->RtfText());
    for (const TLabelField& field : fields) {
        if (field.kind != TLabelField::Kind::Column)
            continue;
        if (!Data)
            return QStringLiteral("the label uses the field «%1», which needs a data file")
                .arg(field.name);
        if (!Data->Columns.contains(field.name, Qt::CaseInsensitive))
            return QStringLiteral("the label uses the field «%1», which %2 has not: its columns "
                                  "are %3")
                .arg(field.name, DataName, Data->Columns.join(QStringLiteral(", ")));
    }
    if (Chosen.isEmpty())
        return QStringLiteral("%1 has no records").arg(source);
    return {};
}

qsizetype TMergeRun::LabelCount() const {
    return Chosen.size() * Options.Each;
}

int TMergeRun::SheetCount() const {
    const qsizetype labels = LabelCount();
    if (labels == 0 || SheetPositions.isEmpty())
        return 0;
    const qsizetype first = FirstSheetPositions.size();
    if (labels <= first)
        return 1;
    const qsizetype perSheet = SheetPositions.size();
    return int(1 + (labels - first + perSheet - 1) / perSheet);
}

TMergeRun::TPlace TMergeRun::PlaceOf(qsizetype label) const {
    const qsizetype first = FirstSheetPositions.size();
    if (label < first)
        return {0, FirstSheetPositions[label]};
    const qsizetype after = label - first;
    const qsizetype perSheet = SheetPositions.size();
    return {int(1 + after / perSheet), SheetPositions[after % perSheet]};
}

void TMergeRun::Fill(qsizetype record, TWPRtfStorage& label, TFilling* filling,
                     const TWPRtfStorage* design) const {
    const auto value = [&](const TLabelField& field) { return Value(record, field); };
    // Without a width the document is not laid out while it is filled: the fit rule and
    // the printing lay it out once, at theirs.
    label.RtfText()->setPageSize(QSizeF(0, 0));
    if (filling && filling->Filled && label.Changes() == filling->Changes &&
        LabelFields::Refill(label.RtfText(), filling->Fields, value)) {
        filling->Changes = label.Changes();
        return;
    }
    label.Assign(design ? *design : *Page.CellRtfText(Options.Design));
    if (!filling) {
        LabelFields::Fill(label.RtfText(), value);
        return;
    }
    filling->Fields = LabelFields::FillTelling(label.RtfText(), value);
    filling->Changes = label.Changes();
    filling->Filled = true;
}

QString TMergeRun::Value(qsizetype record, const TLabelField& field) const {
    if (field.kind == TLabelField::Kind::Number)
        return field.Number(record);
    if (!Data)
        return QString();
    const qsizetype column = ColumnOf(*Data, field.name);
    return column < 0 ? QString() : Data->Cell(Chosen[record], column).toString();
}

const QList<TMergeRun::TBarcodeFailure>& TMergeRun::BarcodeFailures() const {
    if (Barcodes)
        return *Barcodes;
    Barcodes.emplace();
    if (!Problem().isEmpty())
        return *Barcodes;
    const QList<TLabelBarcode> barcodes =
        LabelFields::Barcodes(Page.CellRtfText(Options.Design)->RtfText());
    for (qsizetype record = 0; record < Chosen.size() && !barcodes.isEmpty(); ++record) {
        for (const TLabelBarcode& barcode : barcodes) {
            const TBarcodeSymbol symbol = TBarcodeSymbol::Make(
                barcode,
                barcode.Text([&](const TLabelField& field) { return Value(record, field); }));
            if (!symbol.Valid()) {
                Barcodes->append({record, symbol.error});
                break;
            }
        }
    }
    return *Barcodes;
}

QString TMergeRun::BarcodeReport() const {
    const QList<TBarcodeFailure>& failures = BarcodeFailures();
    if (failures.isEmpty())
        return {};
    QList<qsizetype> records;
    for (const TBarcodeFailure& failure : failures)
        records << failure.Record;
    // The reason of each record named.
    QHash<qsizetype, QString> reasons;
    for (const TBarcodeFailure& failure : failures)
        reasons.insert(failure.Record, failure.Reason);
    return Report(records, QStringLiteral("have a barcode that cannot be made"),
                  [&](qsizetype record) { return reasons.value(record); });
}

void TMergeRun::FillLabel(qsizetype label, TWPRtfStorage& into) const {
    const qsizetype record = RecordOf(label);
    Fill(record, into);
    if (Options.Overflow == TMergeSettings::TOverflow::Shrink) {
        const int steps = (Found && record < Found->Checked ? *Found : Check()).Steps.value(record);
        if (steps > 0)
            Shrink(*into.RtfText(), steps, Options.SmallestPoints);
    }
}

std::unique_ptr<TWPRtfStorage> TMergeRun::Label(qsizetype label) const {
    auto document = std::make_unique<TWPRtfStorage>(Page.Fonts());
    FillLabel(label, *document);
    return document;
}

TMergeRun::TRecordFit TMergeRun::FitRecord(qsizetype record, TWPRtfStorage& label,
                                           TWPRenderer& fit) const {
    TRecordFit found;
    if (LabelFit::Fits(fit, label))
        return found;
    found.Fits = false;
    if (Options.Overflow != TMergeSettings::TOverflow::Shrink)
        return found;
    // The fewest steps that make it fit; the last brings every character to the
    // smallest size.
    const int most = StepsToSmallest(*label.RtfText(), Options.SmallestPoints);
    int steps = 1;
    for (; steps <= most; ++steps) {
        Fill(record, label);
        Shrink(*label.RtfText(), steps, Options.SmallestPoints);
        if (LabelFit::Fits(fit, label))
            break;
    }
    if (steps > most) {
        steps = most;
        found.FitsSmallest = false;
    }
    found.Steps = steps;
    return found;
}

void TMergeRun::Note(qsizetype record, const TRecordFit& fit) const {
    ++Found->Checked;
    if (fit.Fits)
        return;
    Found->Beyond << record;
    if (Options.Overflow != TMergeSettings::TOverflow::Shrink)
        return;
    if (!fit.FitsSmallest)
        Found->BeyondSmallest << record;
    Found->Steps.insert(record, fit.Steps);
}

void TMergeRun::CheckRecord(qsizetype record, TWPRtfStorage& label, TWPRenderer& fit) const {
    Fill(record, label);
    Note(record, FitRecord(record, label, fit));
}

const TMergeRun::Fit& TMergeRun::Check() const {
    if (!Found)
        Found = std::make_unique<Fit>();
    if (Found->Checked >= Chosen.size())
        return *Found;
    if (!Problem().isEmpty()) {
        Found->Checked = Chosen.size();
        return *Found;
    }
    TWPRenderer fit(Page.Fonts());
    LabelFit::Prepare(fit, Page.CurrentLayout);
    // One document, filled for each record in turn.
    TWPRtfStorage label(Page.Fonts());
    while (Found->Checked < Chosen.size())
        CheckRecord(Found->Checked, label, fit);
    return *Found;
}

const QList<qsizetype>& TMergeRun::RecordsBeyond() const {
    return Check().Beyond;
}

const QList<qsizetype>& TMergeRun::RecordsBeyondSmallest() const {
    return Check().BeyondSmallest;
}

QString TMergeRun::RecordName(qsizetype record) const {
    const qsizetype row = Chosen[record];
    QStringList cells;
    for (qsizetype c = 0; Data && c < Data->CellsIn(row) && cells.size() < NamingCells; ++c) {
        QString cell = Data->Cell(row, c).toString().simplified();
        if (cell.isEmpty())
            continue;
        if (cell.size() > NamingLength)
            cell = cell.left(NamingLength - 1) + QChar(0x2026);
        cells << cell;
    }
    const QString number = QStringLiteral("record %1").arg(row + 1);
    return cells.isEmpty()
               ? number
               : QStringLiteral("%1 (%2)").arg(number, cells.join(QStringLiteral(", ")));
}

QString TMergeRun::Report(const QList<qsizetype>& records, const QString& what,
                          const std::function<QString(qsizetype)>& why) const {
    if (records.isEmpty())
        return {};
    const qsizetype named = records.size() > MostNamed ? NamedOfMany : records.size();
    QStringList names;
    for (qsizetype i = 0; i < named; ++i)
        names << (why ? QStringLiteral("%1 (%2)").arg(RecordName(records[i]), why(records[i]))
                      : RecordName(records[i]));
    if (named < records.size())
        names << QStringLiteral("%1 more").arg(records.size() - named);
    return QStringLiteral("%1 of %2 labels %3: %4")
        .arg(records.size() * Options.Each)
        .arg(LabelCount())
        .arg(what, Joined(names));
}

QString TMergeRun::FitReport() const {
    return Report(RecordsBeyond(), QStringLiteral("do not fit"));
}

QString TMergeRun::ShrinkReport() const {
    return Report(RecordsBeyondSmallest(),
                  QStringLiteral("do not fit even at %1 pt").arg(Options.SmallestPoints));
}

qsizetype TMergeRun::FirstLabelOn(int sheet) const {
    if (sheet <= 0)
        return 0;
    return FirstSheetPositions.size() + qsizetype(sheet - 1) * SheetPositions.size();
}

// Merged labels filled ahead of the drawing on worker threads, while the drawing
// thread checks and draws them in order. Worker w fills labels w, w + Workers, ... in
// documents of its own, made and filled on its thread and handed to the drawing thread
// at the end, each filled again only once the label drawn from it is let go. Each
// worker copies its labels from a copy of the design of its own, made here before it
// starts: a document is no one's to read while another thread reads it too. The
// workers only fill (TLabelWorkers): laying out, and with it every font, stays on the
// drawing thread. They fill with the documents' signals blocked, so that nothing the
// drawing thread made (a renderer's watch of a document it drew) is called from their
// threads; the layout's own count of changes tells views to look again.
class TMergeRun::LabelsAhead {
public:
    LabelsAhead(const TMergeRun& run, int workers)
        : Run(run), End(run.LabelCount()), Workers(workers), Ring(workers * DocumentsEach),
          Steps(run.Found->Steps), Made(size_t(Ring)), Wanted(size_t(workers), -1),
          WorkerGoesOn(size_t(workers)), Documents(size_t(Ring)),
          DrawingThread(QThread::currentThread()), Pool(workers) {
        for (int w = 0; w < Workers; ++w) {
            Designs.push_back(std::make_unique<TWPRtfStorage>(Run.Page.Fonts()));
            Designs.back()->Assign(*Run.Page.CellRtfText(Run.Options.Design));
        }
        for (int w = 0; w < Workers; ++w)
            Pool.Post([this, w] { Work(w); });
        Pool.Go();
    }
    ~LabelsAhead() {
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            Stop = true;
        }
        for (std::condition_variable& goesOn : WorkerGoesOn)
            goesOn.notify_one();
        Pool.Cancel();
    }
    LabelsAhead(const LabelsAhead&) = delete;
    LabelsAhead& operator=(const LabelsAhead&) = delete;

    // The labels come in order from 0: the one before is let go.
    qsizetype Next() const { return Taken; }
    // How far the workers shrink a record's labels.
    int StepsFilled(qsizetype record) const { return Steps.value(record); }

    // Label Next(), filled with its record, shrunk as far as the check had found when
    // the workers started; it stays until the next call.
    TWPRtfStorage* Take() {
        const qsizetype label = Taken++;
        TLabel made;
        std::vector<int> woken;
        {
            std::unique_lock<std::mutex> lock(Mutex);
            Released = label;
            for (int w = 0; w < Workers; ++w) {
                if (Wanted[size_t(w)] >= 0 && Released >= Wanted[size_t(w)]) {
                    Wanted[size_t(w)] = -1;
                    woken.push_back(w);
                }
            }
            const TLabel& slot = Made[size_t(label % Ring)];
            if (slot.Label != label) {
                DrawingWants = label;
                for (int w : woken)
                    WorkerGoesOn[size_t(w)].notify_one();
                woken.clear();
                Filled.wait(lock, [&] { return slot.Label == label; });
                DrawingWants = -1;
            }
            made = slot;
        }
        for (int w : woken)
            WorkerGoesOn[size_t(w)].notify_one();
        if (made.Failure)
            std::rethrow_exception(made.Failure);
        return made.Document;
    }

private:
    // Documents per worker; a worker that has filled them all goes on once the drawing
    // has let half of them go, not at every label.
    static constexpr int DocumentsEach = 32;
    struct TLabel {
        qsizetype Label = -1;
        TWPRtfStorage* Document = nullptr;
        std::exception_ptr Failure;
    };

    void Work(int worker) {
        // Worker w's documents are Documents[w * DocumentsEach] on.
        const auto documents = Documents.begin() + qsizetype(worker) * DocumentsEach;
        std::vector<TFilling> fillings(DocumentsEach);
        std::condition_variable& goesOn = WorkerGoesOn[size_t(worker)];
        for (qsizetype label = worker, round = 0; label < End; label += Workers, ++round) {
            {
                std::unique_lock<std::mutex> lock(Mutex);
                // The label this document held Ring labels before is let go.
                if (!Stop && Released <= label - Ring) {
                    Wanted[size_t(worker)] = label - Ring / 2 + 1;
                    goesOn.wait(lock, [&] { return Stop || Wanted[size_t(worker)] < 0; });
                }
                if (Stop)
                    break;
            }
            TLabel made;
            made.Label = label;
            try {
                // Made as first needed: the first labels are filled at once.
                std::unique_ptr<TWPRtfStorage>& document = documents[round % DocumentsEach];
                if (!document) {
                    document = std::make_unique<TWPRtfStorage>(Run.Page.Fonts());
                    // Refilled in place, label after label: nothing to take back.
                    document->RtfText()->setUndoRedoEnabled(false);
                }
                made.Document = document.get();
                const QSignalBlocker quiet(made.Document->ReadSoFar());
                const qsizetype record = Run.RecordOf(label);
                TFilling& filling = fillings[size_t(round % DocumentsEach)];
                Run.Fill(record, *made.Document, &filling, Designs[size_t(worker)].get());
                if (const int steps = Steps.value(record); steps > 0) {
                    Shrink(*made.Document->RtfText(), steps, Run.Options.SmallestPoints);
                    // Changed beyond its fields' text: filled anew next time. (With
                    // the signals blocked, the document's count of changes stays.)
                    filling.Filled = false;
                }
                // The document makes its root frame when first asked, as a child: here,
                // on the document's thread.
                made.Document->RtfText()->rootFrame();
            } catch (...) {
                made.Failure = std::current_exception();
            }
            bool wanted = false;
            {
                const std::lock_guard<std::mutex> lock(Mutex);
                Made[size_t(label % Ring)] = made;
                wanted = DrawingWants == label;
            }
            if (wanted)
                Filled.notify_one();
        }
        // The documents stay until the drawing is done with them, and go with the
        // drawing thread, where those who watch them see them go.
        std::unique_lock<std::mutex> lock(Mutex);
        goesOn.wait(lock, [&] { return Stop; });
        for (int d = 0; d < DocumentsEach; ++d)
            if (documents[d])
                documents[d]->RtfText()->moveToThread(DrawingThread);
    }

    const TMergeRun& Run;
    const qsizetype End;
    const int Workers;
    const qsizetype Ring;
    // The shrinking the check found before the workers started.
    const QHash<qsizetype, int> Steps;
    qsizetype Taken = 0;
    std::mutex Mutex;
    std::vector<TLabel> Made;
    // The labels before this one are let go.
    qsizetype Released = 0;
    // The label the drawing waits for, and what each worker waits for Released to
    // reach (-1: none).
    qsizetype DrawingWants = -1;
    std::vector<qsizetype> Wanted;
    std::condition_variable Filled;
    std::vector<std::condition_variable> WorkerGoesOn;
    bool Stop = false;
    std::vector<std::unique_ptr<TWPRtfStorage>> Documents;
    // Worker w's copy of the design, which only it reads.
    std::vector<std::unique_ptr<TWPRtfStorage>> Designs;
    QThread* const DrawingThread;
    // Last: stopped before anything its jobs use goes.
    TLabelWorkers Pool;
};

TFDXPage::TSheetLabels TMergeRun::SheetLabels() const {
    // One label's document, filled for each position in turn as it is drawn. A record
    // not checked yet is checked on the way, on the document drawn. Labels asked for in
    // order are filled ahead on worker threads.
    struct Drawing {
        explicit Drawing(const std::shared_ptr<SymbolFontCache>& fonts)
            : label(fonts), fit(fonts) {}
        // Made first: the documents it holds outlive those who watch them.
        std::unique_ptr<LabelsAhead> ahead;
        TWPRtfStorage label;
        TWPRenderer fit;
        qsizetype next = -1;
        int sheet = -1;
    };
    if (!Found)
        Found = std::make_unique<Fit>();
    auto drawing = std::make_shared<Drawing>(Page.Fonts());
    LabelFit::Prepare(drawing->fit, Page.CurrentLayout);
    if (const int workers = TLabelWorkers::CountFor(LabelCount(), LabelsPerWorker, MostWorkers);
        workers > 0)
        drawing->ahead = std::make_unique<LabelsAhead>(*this, workers);
    return [this, drawing](int sheet, int n) -> TWPRtfStorage* {
        if (sheet != drawing->sheet) {
            drawing->sheet = sheet;
            drawing->next = FirstLabelOn(sheet);
        }
        if (drawing->next >= LabelCount() || PlaceOf(drawing->next) != TPlace{sheet, n})
            return nullptr;
        const qsizetype label = drawing->next++;
        const qsizetype record = RecordOf(label);
        TWPRtfStorage* made = nullptr;
        if (drawing->ahead && drawing->ahead->Next() == label) {
            // A label the check shrinks is shrunk here, in the drawing's own document:
            // the workers' documents change on their threads only.
            made = drawing->ahead->Take();
            if (record == Found->Checked) {
                if (LabelFit::Fits(drawing->fit, *made)) {
                    Note(record, {});
                } else {
                    made = &drawing->label;
                    CheckRecord(record, *made, drawing->fit);
                }
            } else if (Found->Steps.value(record) != drawing->ahead->StepsFilled(record)) {
                made = &drawing->label;
                FillLabel(label, *made);
            }
        } else {
            // Out of order: filled here.
            drawing->ahead.reset();
            made = &drawing->label;
            if (record == Found->Checked)
                CheckRecord(record, *made, drawing->fit);
            else
                FillLabel(label, *made);
        }
        return made->IsEmpty() ? nullptr : made;
    };
}

std::unique_ptr<TFDXPage> TMergeRun::SheetPage(int sheet) const {
    auto page = std::make_unique<TFDXPage>(Page.Fonts());
    page->CurrentLayout = Page.CurrentLayout;
    page->SetLayout(Page.CurrentLayout.LayoutName, false);
    page->TopMarginNudgeThousandthInches = Page.TopMarginNudgeThousandthInches;
    page->LeftMarginNudgeThousandthInches = Page.LeftMarginNudgeThousandthInches;
    page->VerticalSpacingThousandthInches = Page.VerticalSpacingThousandthInches;
    page->HorizontalSpacingThousandthInches = Page.HorizontalSpacingThousandthInches;
    for (qsizetype label = FirstLabelOn(sheet);
         label < LabelCount() && PlaceOf(label).Sheet == sheet; ++label) {
        const int n = PlaceOf(label).Position;
        page->CellRtfText(n)->Assign(*Label(label));
        page->PrintSelection[n] = true;
    }
    return page;
}

void TMergeRun::Print(QPagedPaintDevice& printer, const std::function<void()>& abortJob,
                      const TPrintRun& run) const {
    // Every label is checked before anything goes to the printer.
    Check();
    Page.PrintSheets(printer, SheetCount(), SheetLabels(), abortJob, run);
}

QByteArray TMergeRun::PdfBytes(int dotsPerInch) const {
    // The PDF is made in memory: its labels are checked as they are drawn.
    return PageExport::SheetsPdfBytes(
        Page, dotsPerInch, [this](QPagedPaintDevice& writer, const TPrintRun& run) {
            Page.PrintSheets(writer, SheetCount(), SheetLabels(), {}, run);
        });
}

void TMergeRun::WritePdf(const QString& path, int dotsPerInch) const {
    WriteNativeFileOrThrow(NativeFileName::Encode(path), PdfBytes(dotsPerInch));
}

QString TMergeRun::PageName(const QString& pageFile, int sheet) {
    const QFileInfo info(pageFile.isEmpty() ? QStringLiteral("Labels.FDX") : pageFile);
    const QString base =
        info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("FDX") : info.suffix();
    return QStringLiteral("%1 %2.%3").arg(base).arg(sheet + 1).arg(suffix);
}

QStringList TMergeRun::WritePages(const QString& folder, const QString& pageFile) const {
    QStringList written;
    const QDir dir(folder);
    try {
        for (int sheet = 0; sheet < SheetCount(); ++sheet) {
            const QString path = dir.filePath(PageName(pageFile, sheet));
            SheetPage(sheet)->SaveToFile(path);
            written << path;
        }
    } catch (const Failure&) {
        for (const QString& path : written)
            QFile::remove(path);
        throw;
    }
    return written;
}

SheetUse::TPositions TMergeRun::UsedAfterPrinting() const {
    const int count = Page.LabelsPerPage();
    const int last = SheetCount() - 1;
    SheetUse::TPositions used{};
    if (last < 0)
        return Options.Used;
    if (last == 0)
        used = Options.Used;
    SheetUse::TPositions printed{};
    for (qsizetype label = FirstLabelOn(last); label < LabelCount(); ++label)
        printed[PlaceOf(label).Position - 1] = true;
    return SheetUse::AfterPrinting(used, printed, printed, count);
}

std::optional<QList<qsizetype>> RecordsFromList(const QString& list, qsizetype rows,
                                                QString& problem) {
    const auto ranges = SheetUse::ParseLabelList(list.toLatin1());
    if (!ranges || ranges->isEmpty()) {
        problem = QStringLiteral("\"%1\" is no list of records (such as 1-3,7)").arg(list);
        return std::nullopt;
    }
    QList<qsizetype> records;
    for (const auto& [first, last] : *ranges) {
        for (long long r = first; r <= last; ++r) {
            if (r < 1 || r > rows) {
                problem = QStringLiteral("there is no record %1: the data has records 1 to %2")
                              .arg(r)
                              .arg(rows);
                return std::nullopt;
            }
            records << qsizetype(r - 1);
        }
    }
    return records;
}
