// The print commands of the main window: Print Page (and the Print button), Print
// Preview, Export PDF, Print Setup and Print Alignment Sheet.

#include "MainForm.h"
#include "WindowOperations.h"
#include "base/Failure.h"
#include "base/NativeFileName.h"
#include "base/Windows1252.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/SelectLayout.h"
#include "page/FDXPagePanel.h"
#include "page/PageExport.h"
#include "printing/AlignmentSheet.h"
#include "printing/ProgramPrinter.h"
#include "printing/SheetUse.h"

#include <QFileInfo>

bool TMainForm::ChooseLabelsToPrint(TLabelsPrintCommand command, int& copies) {
    std::array<bool, 501> selected = LabelsPrintChoice.Start();
    // The labels printing would put text on.
    std::array<bool, 501> holdsText{};
    for (int p = 0; p < int(holdsText.size()); ++p)
        if (const TWPRtfStorage* cell = FolioPanel->CellRtfText(p + 1))
            holdsText[p] = !cell->IsEmpty();
    // The sheet's used positions as the last print on this layout left them.
    const QString layoutName = Windows1252::Decode(FolioPanel->CurrentLayout.LayoutName);
    const int positions = FolioPanel->LabelsPerPage();
    std::optional<Failure> refusal;
    std::array<bool, 501> used = SheetUse::Read(ReadSettings(refusal), layoutName, positions);
    copies = 1;
    const int result = UI().ChooseLabelsToPrint(this, FolioPanel->CurrentLayout, command, holdsText,
                                                selected, used, copies);
    if (result != App::ResultPrint || copies < 1)
        return false;
    LabelsPrintChoice.Remember(selected, positions);
    // Nothing prints on a used position.
    std::array<bool, 501> printed{};
    for (int p = 0; p < int(selected.size()); ++p) {
        printed[p] = selected[p] && !used[p];
        FolioPanel->PrintSelection[p + 1] = printed[p];
    }
    SheetAfterPrint = SheetUse::AfterPrinting(used, printed, holdsText, positions);
    // The fine-tuning of the printer chosen, which Labels Print may have changed.
    UseFineTuning(command);
    return true;
}

void TMainForm::UseFineTuning(TLabelsPrintCommand command) {
    const TPrinterCorrections corrections =
        command == TLabelsPrintCommand::Export ? Corrections : CorrectionsFor(UI().PrinterName());
    FolioPanel->TopMarginNudgeThousandthInches = corrections.TopMarginNudge;
    FolioPanel->LeftMarginNudgeThousandthInches = corrections.LeftMarginNudge;
    FolioPanel->VerticalSpacingThousandthInches = corrections.VerticalSpacing;
    FolioPanel->HorizontalSpacingThousandthInches = corrections.HorizontalSpacing;
}

bool TMainForm::PrinterReady() {
    PrinterAvailable = CheckPrinter(true);
    UpdateControls();
    return PrinterAvailable;
}

QString TMainForm::PrintJobTitle() const {
    return CurrentFileName.isEmpty()
               ? QStringLiteral("Untitled")
               : NativeFileName::Display(QFileInfo(CurrentFileName).fileName());
}

void TMainForm::mnuPrintPageClick() {
    if (!PrinterReady())
        return;
    int copies = 1;
    if (!ChooseLabelsToPrint(TLabelsPrintCommand::Print, copies))
        return;
    const bool printed =
        RunPrintJob(PrintJobTitle(),
                    [this, copies](QPagedPaintDevice& printer, const std::function<void()>& abort) {
                        FolioPanel->Page().PrintLabels(printer, copies, abort);
                    });
    // The sheet goes back into the drawer with these positions used.
    if (printed)
        SheetUse::Write(*Settings, Windows1252::Decode(FolioPanel->CurrentLayout.LayoutName),
                        SheetAfterPrint, FolioPanel->LabelsPerPage());
}

bool TMainForm::RunPrintJob(const QString& title, const TPrintJob& job) {
    WindowOperations::BeginBusy();
    const TPrintJobOutcome outcome = UI().PrintJob(title, job);
    WindowOperations::EndBusy();
    return TellJobOutcome(outcome);
}

bool TMainForm::TellJobOutcome(const TPrintJobOutcome& outcome) {
    switch (outcome.Kind) {
    case TPrintJobOutcome::TKind::Failed:
        // The user hears of it, with the printer and the reason, rather than taking
        // the labels for printed.
        Inform(PrintFailureMessage(UI().PrinterName(), outcome.Reason));
        return false;
    case TPrintJobOutcome::TKind::Paused:
        Inform(PrinterPausedMessage(UI().PrinterName()));
        break;
    case TPrintJobOutcome::TKind::Accepted:
        break;
    }
    return true;
}

void TMainForm::mnuPrintPreviewClick() {
    if (!PrinterReady())
        return;
    int copies = 1;
    if (!ChooseLabelsToPrint(TLabelsPrintCommand::Preview, copies))
        return;
    // The preview draws what printing draws, on the printer's paper, with the
    // outlines for orientation; printed from the preview, the outlines stay off.
    UI().PreviewPrint(
        this, PrintJobTitle(),
        [this, copies](QPagedPaintDevice& printer, bool preview) {
            FolioPanel->Page().PrintLabels(printer, copies, {},
                                           TPrintRun{.FineTuning = true, .Outlines = preview});
        },
        [this](const TPrintJobOutcome& outcome) { TellJobOutcome(outcome); });
}

void TMainForm::mnuExportPdfClick() {
    int copies = 1;
    if (!ChooseLabelsToPrint(TLabelsPrintCommand::Export, copies))
        return;
    const std::optional<QString> name = UI().GetSaveFileName(this, PdfFileRequest());
    if (!name)
        return;
    WindowOperations::BeginBusy();
    try {
        PageExport::WritePdf(FolioPanel->Page(), *name, PageExport::DefaultResolution, copies);
    } catch (const Failure& failure) {
        WindowOperations::EndBusy();
        Inform(ExportFailure(*name, failure));
        return;
    }
    WindowOperations::EndBusy();
}

TFileDialogRequest TMainForm::PdfFileRequest() const {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Export PDF");
    request.Folder = PageFolder();
    request.DefaultExtension = QStringLiteral("pdf");
    request.FilterName = QStringLiteral("PDF Document");
    request.FilterExtension = QStringLiteral("pdf");
    request.ProposedName =
        NativeFileName::Display(QFileInfo(PageExport::ProposedName(CurrentFileName)).fileName());
    return request;
}

QString TMainForm::ExportFailure(const QString& name, const Failure& failure) {
    return QStringLiteral("Unable to export %1 (%2)")
        .arg(name, failure.reason().isEmpty() ? failure.text() : failure.reason());
}

void TMainForm::PrintbuttonClick() {
    mnuPrintPageClick();
}

void TMainForm::mnuPrintSetupClick() {
    UI().PrinterSetup(this);
    PrinterAvailable = CheckPrinter(false);
    UpdateControls();
}

// The print dialog, the alignment sheet for the page's layout, then its readings as
// the fine-tuning of the printer it was printed on, stored at once as the fine-tuning
// dialog's values are. Cancelled in the print dialog, nothing is printed or asked.
void TMainForm::mnuPrintAlignmentSheetClick() {
    if (!PrinterReady() || !UI().ChoosePrinter(this))
        return;
    // The job's name, as print queues list it.
    const QString title =
        QStringLiteral("Alignment sheet for %1")
            .arg(ShownLayoutName(FolioPanel->CurrentLayout.LayoutName, fontMetrics()));
    Alignment::TScalePlaces places;
    const bool printed = RunPrintJob(
        title, [this, &places](QPagedPaintDevice& printer, const std::function<void()>& abort) {
            places = Alignment::PrintAlignmentSheet(printer, FolioPanel->Page(), abort);
        });
    // The readings are the printer's the sheet came out of.
    const QString printer = UI().PrinterName();
    TPrinterCorrections values = CorrectionsFor(printer);
    if (printed && UI().ReadAlignment(this, FolioPanel->CurrentLayout, places, values))
        StoreCorrections(printer, true, values);
}
