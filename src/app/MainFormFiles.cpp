// The page file commands: New, Open, Save, Save As, Cancel Changes, Change Layout,
// Layout Info, the question about unsaved changes, and the recent files.

#include "MainForm.h"
#include "WindowOperations.h"
#include "base/Failure.h"
#include "base/NativeFileName.h"
#include "base/ProgramFolders.h"
#include "layouts/LayoutCheck.h"
#include "layouts/SelectLayout.h"
#include "page/FDXPagePanel.h"
#include "page/LabelFit.h"
#include "widgets/MRUFileList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QChar CR(QLatin1Char('\r'));

// The file dialog shows the page's own name as it reads; chosen unchanged, it is that
// name, whose bytes need not be UTF-8.
QString KeepOwnName(const QString& chosen, const QString& own) {
    const QFileInfo ownInfo(own);
    const QFileInfo chosenInfo(chosen);
    if (own.isEmpty() || chosenInfo.fileName() != NativeFileName::Display(ownInfo.fileName()))
        return chosen;
    return chosenInfo.path() + QLatin1Char('/') + ownInfo.fileName();
}
} // namespace

QString TMainForm::PageFolder() const {
    QStringList candidates;
    if (!CurrentFileName.isEmpty())
        candidates << QFileInfo(CurrentFileName).absolutePath();
    if (!MRUList->Files().isEmpty())
        candidates << QFileInfo(MRUList->Files().first()).absolutePath();
    if (ProgramFolders::IsSelfContained(ProgramFolder()))
        candidates << ProgramFolder();
    candidates << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
               << QDir::homePath();
    for (const QString& folder : std::as_const(candidates))
        if (ProgramFolders::IsWritableFolder(folder))
            return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return ProgramFolder();
}

TFileDialogRequest TMainForm::PageFileRequest(const QString& verb) const {
    TFileDialogRequest request;
    request.Title = verb + QLatin1Char(' ') + App::GlobalFileDescription;
    request.Folder = PageFolder();
    request.DefaultExtension = App::GlobalFileExtension;
    request.FilterName = App::GlobalFileDescription;
    request.FilterExtension = App::GlobalFileExtension;
    return request;
}

bool TMainForm::CheckSaveNeeded() {
    EndCellEdit();
    if (!Modified)
        return true;
    switch (UI().Ask(this, QStringLiteral("Save changes?"), QStringLiteral("Save"))) {
    case TUserInterface::TAnswer::No:
        return true; // the changes may go
    case TUserInterface::TAnswer::Cancel:
        return false;
    case TUserInterface::TAnswer::Yes:
        break;
    }
    // Yes: when the save does not happen after all (Save As cancelled, a failed write)
    // the caller keeps the page, still modified, rather than drop what the user just
    // asked to keep.
    return CurrentFileName.isEmpty() ? mnuSaveAsClick() : SaveFolioFile(CurrentFileName);
}

bool TMainForm::LayoutUsable(const QByteArray& name) {
    const TLabelLayoutRecord* layout = FolioPanel->Page().FindLayout(name);
    if (!layout)
        return true; // SetLayout keeps the page's own
    const QString problem = LayoutCheck::Problem(*layout);
    if (problem.isEmpty())
        return true;
    Inform(QStringLiteral("Unable to use the layout ") + ShownLayoutName(name, fontMetrics()) +
           QLatin1Char('.') + CR + QStringLiteral("(the layout's ") + problem + QLatin1Char(')'));
    return false;
}

bool TMainForm::TextShownWholeOrAccepted(const QByteArray& name) {
    const TLabelLayoutRecord* layout = FolioPanel->Page().FindLayout(name);
    if (!layout)
        return true;
    StoreCellEdit(); // the label being typed in counts as it stands
    const QList<int> cells = LabelFit::CellsBeyond(FolioPanel->Page(), *layout);
    return cells.isEmpty() ||
           UI().Warn(this, LabelFit::Warning(cells), QStringLiteral("Change Layout"));
}

bool TMainForm::OpenFolioFile(QString name) {
    // The page shown before, which stays when the file cannot be read.
    struct TShown {
        bool Page;
        QString FileName;
        TFileStamp Stamp;
        bool Modified;
        int Cell;
    } const shown{!FolioPanel->isHidden(), CurrentFileName, CurrentFileStamp, Modified,
                  CurrentCell};
    CurrentFileName.clear();
    EndCellEdit();
    bool opened = false;
    bool kept = false;
    if (!NativeFileName::Exists(name)) {
        Inform(QStringLiteral("File ") + NativeFileName::Display(name) +
               QStringLiteral(" no longer exists"));
    } else {
        bool cleared = false;
        try {
            WindowOperations::BeginBusy();
            // Over a page shown, read aside first, so that a file that cannot be read
            // leaves that page as it is. Labels are read only as deep as they are shown.
            if (shown.Page)
                TFDXPage(FolioPanel->Fonts()).LoadFromFile(name);
            cleared = true;
            FolioPanel->ClearAllCells();
            // Taken before reading: a change while it is read shows at the next save.
            const TFileStamp stamp = TFileStamp::Of(NativeFileName::Encode(name));
            FolioPanel->LoadFromFile(name);
            WindowOperations::EndBusy();
            CurrentFileName = name;
            CurrentFileStamp = stamp;
            opened = true;
            MRUList->AddFile(name);
            MRUList->SaveToSettings();
        } catch (const Failure& failure) {
            opened = false;
            kept = shown.Page && !cleared;
            CurrentFileName = kept ? shown.FileName : QString();
            CurrentFileStamp = kept ? shown.Stamp : TFileStamp();
            WindowOperations::EndBusy();
            // Where the file could not even be read (too large, not a file), why.
            Inform(QStringLiteral("Unable to open ") + NativeFileName::Display(name) +
                   QStringLiteral(". Possibly ") + CR +
                   QStringLiteral("corrupted, possibly not a ") + App::GlobalApplicationName +
                   QStringLiteral(" page file") +
                   (failure.reason().isEmpty()
                        ? QString()
                        : CR + QStringLiteral("(") + failure.reason() + QLatin1Char(')')));
        }
    }
    // Another page than the one open: its labels start chosen at Labels Print.
    if (!kept && name != shown.FileName)
        LabelsPrintChoice.Forget();
    ProcessPendingRepaints();
    UpdateControls();
    FolioPanel->setVisible(opened || kept);
    CurrentCell = kept ? std::max(shown.Cell, 1) : 1;
    FolioPanel->SetSelectedCell(CurrentCell);
    RepaintPage();
    ProcessPendingRepaints();
    // A failed read may have left part of the file in the cells: with the page hidden
    // the editor stays closed, or it would stand editable over the empty window.
    if (!FolioPanel->isHidden())
        FolioPanel->ClickCell(CurrentCell);
    SetModified(kept && shown.Modified);
    UpdateControls();
    WindowOperations::EndBusy();
    UpdateCaption();
    return opened;
}

bool TMainForm::SaveFolioFile(const QString& name) {
    if (name == CurrentFileName) {
        const TFileStamp now = TFileStamp::Of(NativeFileName::Encode(name));
        if (now.Exists && now != CurrentFileStamp &&
            !Confirm(NativeFileName::Display(name) +
                         QStringLiteral(" was changed by another program since it was opened. "
                                        "Save over it?"),
                     QStringLiteral("Save"))) {
            // The page stays unsaved and modified.
            UpdateControls();
            return false;
        }
    }
    bool written = false;
    try {
        WindowOperations::BeginBusy();
        EndCellEdit();
        FolioPanel->SaveToFile(name);
        WindowOperations::EndBusy();
        CurrentFileName = name;
        CurrentFileStamp = TFileStamp::Of(NativeFileName::Encode(name));
        SetModified(false);
        written = true;
    } catch (const Failure& failure) {
        // The page keeps its name and stays modified; the user is told why, since a
        // silent failure would look like success.
        WindowOperations::EndBusy();
        Inform(QStringLiteral("Unable to save ") + NativeFileName::Display(name) +
               QLatin1Char('.') + CR + failure.described());
    }
    ProcessPendingRepaints();
    UpdateControls();
    UpdateCaption();
    return written;
}

void TMainForm::New1Click() {
    const std::optional<QByteArray> name = UI().ChooseLayout(this, *FolioPanel);
    if (!name || !LayoutUsable(*name))
        return;
    if (!CheckSaveNeeded()) { // the question comes after the layout was chosen
        ReopenCurrentCell();
        return;
    }
    WindowOperations::BeginBusy();
    EndCellEdit();
    WindowOperations::EndBusy();
    SetModified(false);
    CurrentFileName.clear();
    LabelsPrintChoice.Forget();
    FolioPanel->ClearAllCells();
    FolioPanel->SetLayout(*name, false);
    FolioPanel->show();
    CurrentCell = 1;
    FolioPanel->SetSelectedCell(1);
    RepaintPage();
    ProcessPendingRepaints();
    FolioPanel->ClickCell(1);
    UpdateControls();
    UpdateCaption();
}

void TMainForm::Open1Click() {
    EndCellEdit();
    if (!CheckSaveNeeded()) {
        ReopenCurrentCell();
        return;
    }
    const std::optional<QString> name =
        UI().GetOpenFileName(this, PageFileRequest(QStringLiteral("Open")));
    if (name) {
        const qsizetype dot = name->lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : name->mid(dot).toUpper();
        if (extension != QLatin1Char('.') + App::GlobalFileExtension)
            Inform(QStringLiteral("Must be a ") + App::GlobalFileDescription +
                   QStringLiteral(" (*.") + App::GlobalFileExtension + QLatin1Char(')'));
        else
            OpenFolioFile(*name);
    } else {
        ReopenCurrentCell(); // the one closed above
    }
    UpdateControls();
}

void TMainForm::mnuSaveClick() {
    const TEditorPlace place = KeepEditorPlace();
    bool written = false;
    if (!CurrentFileName.isEmpty())
        written = SaveFolioFile(CurrentFileName);
    if (CurrentCell >= 1) {
        ReturnToEditorPlace(place);
        // Restoring the attributes raised a change, which marked the page again.
        if (written)
            SetModified(false);
    }
    UpdateControls();
}

QString TMainForm::DefaultPageFileName() const {
    for (int n = 0;; ++n) {
        const QString name = PageFolder() +
                             QStringLiteral("LF%1.").arg(n, 6, 10, QLatin1Char('0')) +
                             App::GlobalFileExtension;
        if (!NativeFileName::Exists(name))
            return name;
    }
}

bool TMainForm::mnuSaveAsClick() {
    for (;;) {
        TFileDialogRequest request = PageFileRequest(QStringLiteral("Save"));
        request.ProposedName = CurrentFileName.isEmpty()
                                   ? DefaultPageFileName()
                                   : NativeFileName::Display(QFileInfo(CurrentFileName).fileName());
        std::optional<QString> name = UI().GetSaveFileName(this, request);
        if (!name) {
            UpdateControls();
            return false;
        }
        const qsizetype dot = name->lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : name->mid(dot + 1, 3).toUpper();
        if (extension != App::GlobalFileExtension) {
            Inform(QStringLiteral("File extension must be: ") + App::GlobalFileExtension);
            continue;
        }
        *name = KeepOwnName(*name, CurrentFileName);
        const bool written = SaveFolioFile(*name);
        if (written) {
            MRUList->AddFile(*name);
            MRUList->SaveToSettings();
        }
        UpdateControls();
        return written;
    }
}

void TMainForm::CancelButtonClick() {
    if (!Confirm(QStringLiteral("Cancel all changes?"), QStringLiteral("CANCEL")))
        return;
    // A reload that fails keeps the page as it was, changes and all.
    if (CurrentFileName.isEmpty() || OpenFolioFile(CurrentFileName))
        SetModified(false);
    UpdateControls();
}

void TMainForm::mnuCancelChangesClick() {
    if (!Confirm(QStringLiteral("Cancel all changes?"), QStringLiteral("CANCEL")))
        return;
    WindowOperations::BeginBusy();
    if (CurrentFileName.isEmpty() || OpenFolioFile(CurrentFileName))
        SetModified(false);
    WindowOperations::EndBusy();
    UpdateControls();
}

void TMainForm::SavebuttonClick() {
    if (mnuSave->isEnabled())
        mnuSaveClick();
    else
        mnuSaveAsClick();
}

void TMainForm::mnuChangeLayoutClick() {
    const std::optional<QByteArray> name = UI().ChooseLayout(this, *FolioPanel);
    if (!name || !LayoutUsable(*name) || !TextShownWholeOrAccepted(*name))
        return;
    if (!CheckSaveNeeded()) {
        ReopenCurrentCell();
        return;
    }
    WindowOperations::BeginBusy();
    EndCellEdit();
    WindowOperations::EndBusy();
    SetModified(true);
    CurrentFileName.clear(); // an unsaved, untitled page from now on
    FolioPanel->SetLayout(*name, true);
    LabelsPrintChoice.KeepWithin(FolioPanel->LabelsPerPage());
    FolioPanel->show();
    RepaintPage();
    UpdateControls();
    UpdateCaption();
}

void TMainForm::mnuLayoutInfoClick() {
    Inform(QStringLiteral("Current layout is: ") + CR + CR +
           ShownLayoutName(FolioPanel->LayoutDescription(), fontMetrics()));
}

void TMainForm::OpenPageFromOutside(const QString& path) {
    if (!CheckSaveNeeded()) {
        ReopenCurrentCell();
        return;
    }
    const QString full = NativeFileName::Absolute(path);
    if (NativeFileName::Exists(full))
        OpenFolioFile(full);
    else
        Inform(QStringLiteral("File: ") + NativeFileName::Display(full) + CR +
               QStringLiteral("does not exist"));
    UpdateControls();
}

void TMainForm::MRUItemClick(QAction*, const QString& AFilename) {
    if (!CheckSaveNeeded()) {
        // The click took the entry off the list; the file was not opened, so it goes
        // back (at the top, where a reopened file goes too).
        MRUList->AddFile(AFilename);
        ReopenCurrentCell();
        return;
    }
    if (NativeFileName::Exists(AFilename))
        OpenFolioFile(AFilename);
    else
        Inform(QStringLiteral("File: ") + NativeFileName::Display(AFilename) + CR +
               QStringLiteral("no longer exists"));
    UpdateControls();
}
