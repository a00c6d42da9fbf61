#include "ProgramPrinter.h"

#include "layouts/LabelLayoutRecord.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <optional>

std::unique_ptr<QPrinter> MakeProgramPrinter(const QString& printerName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer->setPrinterName(printerName);
    const QPrinterInfo info(*printer);
    if (!info.isNull() && info.defaultPageSize().isValid())
        printer->setPageSize(info.defaultPageSize());
    return printer;
}

namespace {

// Qt's CUPS engine takes its job options (name, value, name, value ...) through this
// property; the print dialog puts its own there too (page set, pages per sheet).
const auto CupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

} // namespace

void SetJobOptions(QPrinter& printer, const QString& title) {
    printer.setDocName(title);
    // Asked for explicitly, Qt sends sides=one-sided rather than the queue's default.
    printer.setDuplex(QPrinter::DuplexNone);
    QPrintEngine* engine = printer.printEngine();
    if (!engine || printer.outputFormat() != QPrinter::NativeFormat)
        return;
    const QStringList given = engine->property(CupsOptionsProperty).toStringList();
    QStringList options;
    for (int i = 0; i + 1 < given.size(); i += 2) {
        const QString& name = given[i];
        if (name == QLatin1String("sides") || name == QLatin1String("number-up") ||
            name == QLatin1String("number-up-layout") || name == QLatin1String("page-set") ||
            name == QLatin1String("page-ranges") || name == QLatin1String("print-scaling") ||
            name == QLatin1String("fit-to-page") || name == QLatin1String("fitplot"))
            continue;
        options << name << given[i + 1];
    }
    options << QStringLiteral("number-up") << QStringLiteral("1");
    options << QStringLiteral("print-scaling") << QStringLiteral("none");
    options << QStringLiteral("fit-to-page") << QStringLiteral("false");
    engine->setProperty(CupsOptionsProperty, options);
}

namespace {

QSizeF SheetInches(const TLabelLayoutRecord& layout) {
    return QSizeF(layout.PageWidth / 1000.0, layout.PageHeight / 1000.0);
}

// A standard paper by its short name ("Letter", not Qt's "Letter / ANSI A"), another
// by its size.
QString PaperName(const QPageSize& paper, const QSizeF& inches) {
    if (paper.id() != QPageSize::Custom)
        return QPageSize(paper.id()).name().section(QStringLiteral(" / "), 0, 0);
    return QStringLiteral("%1 x %2 in")
        .arg(QString::number(inches.width(), 'g', 4), QString::number(inches.height(), 'g', 4));
}

} // namespace

QPageSize SheetPaper(const TLabelLayoutRecord& layout) {
    return QPageSize(SheetInches(layout), QPageSize::Inch, QString(),
                     QPageSize::FuzzyOrientationMatch);
}

QString PaperQuestion(const QPageLayout& page, const TLabelLayoutRecord& layout) {
    const QSizeF sheet = SheetInches(layout);
    const QSizeF printer = page.fullRect(QPageLayout::Inch).size();
    constexpr double Tolerance = 0.02;
    if (sheet.isEmpty() || (std::abs(printer.width() - sheet.width()) <= Tolerance &&
                            std::abs(printer.height() - sheet.height()) <= Tolerance))
        return {};
    const QString sheetName = PaperName(SheetPaper(layout), sheet);
    return QStringLiteral("The printer's paper is %1; this layout is for %2. Print on %2?")
        .arg(PaperName(page.pageSize(), page.pageSize().size(QPageSize::Inch)), sheetName);
}

void UseLayoutPaper(QPrinter& printer, const TLabelLayoutRecord& layout) {
    printer.setPageSize(SheetPaper(layout));
    printer.setPageOrientation(layout.PageWidth > layout.PageHeight ? QPageLayout::Landscape
                                                                    : QPageLayout::Portrait);
}

TPrintJobOutcome RunPrinterJob(QPrinter& printer, const QString& title, const TPrintJob& job) {
    SetJobOptions(printer, title);
    std::optional<TPrintJobCheck> check;
    if (printer.outputFormat() == QPrinter::NativeFormat)
        check.emplace(printer.printerName(), title);
    return RunPrintJob(
        printer, [&printer] { printer.abort(); }, job, check ? &*check : nullptr);
}

TProgramPrinter::TProgramPrinter() = default;
TProgramPrinter::~TProgramPrinter() = default;

TPrinterState TProgramPrinter::Refresh() {
    // A printer told to print into a file prints without a queue.
    if (Object && Object->outputFormat() == QPrinter::PdfFormat &&
        !Object->outputFileName().isEmpty())
        return TPrinterState::Ready;
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty())
        return TPrinterState::NoPrinters;
    if (!ChosenName.isEmpty() && !printers.contains(ChosenName))
        ChosenName.clear();
    const QString target = ChosenName.isEmpty() ? QPrinterInfo::defaultPrinterName() : ChosenName;
    if (target.isEmpty())
        return TPrinterState::NoDefault;
    // Asking the print system for a printer object costs time: the start's check only
    // notes the printer. A print command's dialog makes it, and the job sent later goes
    // to it under its name even when the print system has gone away in between.
    TargetName = target;
    if (Object && Object->printerName() != target)
        Object = MakeProgramPrinter(target);
    return TPrinterState::Ready;
}

QPrinter& TProgramPrinter::Printer() {
    if (!Object)
        Object = MakeProgramPrinter(TargetName.isEmpty() ? ChosenName : TargetName);
    return *Object;
}

QString TProgramPrinter::Name() {
    return Printer().printerName();
}

void TProgramPrinter::Choose(const QString& name) {
    if (name.isEmpty())
        return;
    ChosenName = name;
    TargetName = name;
    if (!Object || Object->printerName() != name)
        Object = MakeProgramPrinter(name);
}
