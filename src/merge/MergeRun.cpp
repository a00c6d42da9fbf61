#include "merge/MergeRun.h"

#include "labeltext/WPRtfStorage.h"
#include "merge/DataTable.h"
#include "page/FDXPage.h"

struct TMergeRun::Fit {
    QList<qsizetype> Beyond;
    QList<qsizetype> BeyondSmallest;
};

TMergeRun::TMergeRun(TFDXPage& page, const TDataTable* data, QString dataName,
                     TMergeSettings settings)
    : Page(page), Data(data), DataName(std::move(dataName)), Options(std::move(settings)) {}

TMergeRun::~TMergeRun() = default;

QString TMergeRun::Problem() const {
    return {};
}

qsizetype TMergeRun::LabelCount() const {
    return Chosen.size() * Options.Each;
}

int TMergeRun::SheetCount() const {
    return 0;
}

TMergeRun::TPlace TMergeRun::PlaceOf(qsizetype) const {
    return {};
}

std::unique_ptr<TWPRtfStorage> TMergeRun::Label(qsizetype) const {
    return std::make_unique<TWPRtfStorage>(Page.Fonts());
}

const QList<qsizetype>& TMergeRun::RecordsBeyond() const {
    if (!Found)
        Found = std::make_unique<Fit>();
    return Found->Beyond;
}

const QList<qsizetype>& TMergeRun::RecordsBeyondSmallest() const {
    RecordsBeyond();
    return Found->BeyondSmallest;
}

QString TMergeRun::FitReport() const {
    return {};
}

QString TMergeRun::ShrinkReport() const {
    return {};
}

std::unique_ptr<TFDXPage> TMergeRun::SheetPage(int) const {
    return std::make_unique<TFDXPage>(Page.Fonts());
}

void TMergeRun::Print(QPagedPaintDevice&, const std::function<void()>&, const TPrintRun&) const {}

QByteArray TMergeRun::PdfBytes(int) const {
    return {};
}

void TMergeRun::WritePdf(const QString&, int) const {}

QStringList TMergeRun::WritePages(const QString&, const QString&) const {
    return {};
}

SheetUse::TPositions TMergeRun::UsedAfterPrinting() const {
    return {};
}

std::optional<QList<qsizetype>> RecordsFromList(const QString&, qsizetype, QString&) {
    return std::nullopt;
}
