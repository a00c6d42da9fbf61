// The print commands of the main window: Print Page (and the Print button) and
// Print Setup.

#include "MainForm.h"
#include "WindowOperations.h"
#include "base/Failure.h"
#include "page/FDXPagePanel.h"
#include "printing/AlignmentSheet.h"

void TMainForm::mnuPrintPageClick() {
    PrinterAvailable = CheckPrinter(false);
    std::array<bool, 501> selected{};
    int copies = 1;
    const int result = UI().ChooseLabelsToPrint(this, FolioPanel->CurrentLayout, selected, copies);
    if (result != App::ResultPrint || copies < 1)
        return;
    for (int p = 0; p < int(selected.size()); ++p)
        FolioPanel->PrintSelection[p + 1] = selected[p];
    WindowOperations::BeginBusy();
    FolioPanel->TopMarginNudgeThousandthInches = Corrections.TopMarginNudge;
    FolioPanel->LeftMarginNudgeThousandthInches = Corrections.LeftMarginNudge;
    FolioPanel->VerticalSpacingThousandthInches = Corrections.VerticalSpacing;
    FolioPanel->HorizontalSpacingThousandthInches = Corrections.HorizontalSpacing;
    try {
        FolioPanel->Page().PrintLabels(UI().Printer(), copies, [this] { UI().AbortPrinting(); });
    } catch (const Failure& failure) {
        // The job has ended; the user hears of it, with the printer and the reason,
        // rather than taking the labels for printed.
        WindowOperations::EndBusy();
        Inform(
            QStringLiteral("Unable to print on %1 (%2)").arg(UI().PrinterName(), failure.reason()));
        return;
    }
    WindowOperations::EndBusy();
}

void TMainForm::PrintbuttonClick() {
    mnuPrintPageClick();
}

void TMainForm::mnuPrintSetupClick() {
    UI().PrinterSetup(this);
    PrinterAvailable = CheckPrinter(false);
    UpdateControls();
}

// The alignment sheet for the page's layout, then its readings as the fine-tuning,
// stored at once as the fine-tuning dialog's values are.
void TMainForm::mnuPrintAlignmentSheetClick() {
    PrinterAvailable = CheckPrinter(false);
    WindowOperations::BeginBusy();
    try {
        Alignment::PrintAlignmentSheet(UI().Printer(), FolioPanel->Page(),
                                       [this] { UI().AbortPrinting(); });
    } catch (const Failure& failure) {
        WindowOperations::EndBusy();
        Inform(
            QStringLiteral("Unable to print on %1 (%2)").arg(UI().PrinterName(), failure.reason()));
        return;
    }
    WindowOperations::EndBusy();
    if (UI().ReadAlignment(this, FolioPanel->CurrentLayout, Corrections))
        SavePreferences();
}
