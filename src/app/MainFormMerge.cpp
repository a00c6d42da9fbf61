// Fill from List: labels made from the page's design label and a list, printed,
// previewed, exported or made into page files as the page's own labels are.

#include "MainForm.h"
#include "WindowOperations.h"
#include "base/Failure.h"
#include "base/NativeFileName.h"
#include "base/Windows1252.h"
#include "editor/WPToolBar.h"
#include "merge/FillFromListDialog.h"
#include "merge/MergeRun.h"
#include "page/FDXPagePanel.h"
#include "page/PageExport.h"
#include "printing/SheetUse.h"

#include <QFileInfo>

void TMainForm::mnuFillFromListClick() {
    // The design label's text as it stands in the editor.
    StoreCellEdit();
    std::optional<Failure> refusal;
    const TProfileFile::Snapshot ini = ReadSettings(refusal);
    TFillFromListRequest request;
    request.Page = &FolioPanel->Page();
    request.DesignLabel = CurrentCell > 0 ? CurrentCell : 1;
    request.Choices = TFillFromListChoices::Read(ini);
    const QString layoutName = Windows1252::Decode(FolioPanel->CurrentLayout.LayoutName);
    request.Used = SheetUse::Read(ini, layoutName, FolioPanel->LabelsPerPage());
    request.Run = [this](TMergeCommand command, const TMergeRun& run, TFillFromListDialog& dialog) {
        RunMerge(command, run, &dialog);
    };
    const TFillFromListChoices before = request.Choices;
    UI().FillFromList(this, request);
    if (request.Choices != before)
        request.Choices.Write(*Settings);
    // The toolbar's "Insert Field" list offers the columns of the data chosen.
    WPToolBar1->SetFieldNames(request.Columns);
    UpdateControls();
}

void TMainForm::RunMerge(TMergeCommand command, const TMergeRun& run, QWidget* dialog) {
    switch (command) {
    case TMergeCommand::Print: {
        if (!PrinterReady())
            return;
        UseFineTuning(TLabelsPrintCommand::Print);
        const bool printed =
            RunPrintJob(PrintJobTitle(),
                        [&run](QPagedPaintDevice& printer, const std::function<void()>& abort) {
                            run.Print(printer, abort, TPrintRun{.FineTuning = true});
                        });
        // The sheet the run ended on goes back into the drawer with its labels used.
        if (printed)
            SheetUse::Write(*Settings, Windows1252::Decode(FolioPanel->CurrentLayout.LayoutName),
                            run.UsedAfterPrinting(), FolioPanel->LabelsPerPage());
        return;
    }
    case TMergeCommand::Preview:
        if (!PrinterReady())
            return;
        UseFineTuning(TLabelsPrintCommand::Preview);
        UI().PreviewPrint(
            dialog, PrintJobTitle(),
            [&run](QPagedPaintDevice& printer, bool preview) {
                run.Print(printer, {}, TPrintRun{.FineTuning = true, .Outlines = preview});
            },
            [this](const TPrintJobOutcome& outcome) { TellJobOutcome(outcome); });
        return;
    case TMergeCommand::Export: {
        const std::optional<QString> name = UI().GetSaveFileName(dialog, PdfFileRequest());
        if (!name)
            return;
        WindowOperations::BeginBusy();
        try {
            run.WritePdf(*name, PageExport::DefaultResolution);
        } catch (const Failure& failure) {
            WindowOperations::EndBusy();
            UI().Inform(dialog, ExportFailure(*name, failure));
            return;
        }
        WindowOperations::EndBusy();
        return;
    }
    case TMergeCommand::MakePages: {
        // The pages take the page file's name with their numbers, in the folder chosen.
        TFileDialogRequest request = PageFileRequest(QStringLiteral("Make Pages as"));
        request.ProposedName = NativeFileName::Display(
            QFileInfo(CurrentFileName.isEmpty() ? DefaultPageFileName() : CurrentFileName)
                .fileName());
        const std::optional<QString> name = UI().GetSaveFileName(dialog, request);
        if (!name)
            return;
        QStringList made;
        WindowOperations::BeginBusy();
        try {
            made = run.WritePages(QFileInfo(*name).absolutePath(), *name);
        } catch (const Failure& failure) {
            WindowOperations::EndBusy();
            UI().Inform(dialog, failure.described());
            return;
        }
        WindowOperations::EndBusy();
        const auto shown = [](const QString& path) {
            return NativeFileName::Display(QFileInfo(path).fileName());
        };
        if (made.size() == 1)
            UI().Inform(dialog, QStringLiteral("1 page file made: %1").arg(shown(made.first())));
        else if (made.size() > 1)
            UI().Inform(dialog, QStringLiteral("%1 page files made: %2 to %3")
                                    .arg(made.size())
                                    .arg(shown(made.first()), shown(made.last())));
        return;
    }
    }
}
