#pragma once

#include "AppGlobals.h"
#include "ProgramContext.h"
#include "UserInterface.h"
#include "base/FileStamp.h"
#include "base/ProfileFile.h"
#include "editor/WPRichText.h"

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QScopeGuard>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QScrollArea;
class QToolButton;
class QPushButton;
class QKeyEvent;
class QWheelEvent;
class QLabel;
class TFDXPagePanel;
class THelpViewer;
class TMRUFileList;
class TWPRtfStorage;
class TWPToolBar;
struct TCellRect;

// The main window: menus, tool strip, formatting toolbar, and the scroll box
// holding the page view with the label editor laid over it.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(const TProgramContext& context, QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- state ---------------------------------------------------------------
    // The window's and the page's, shared by the command groups.
    bool FirstActivation = true;
    TDefaultFont DefaultFont;
    bool HintsOn = true;
    bool Modified = false;
    QString CurrentFileName;
    int CurrentCell = 0;
    TMRUFileList* MRUList = nullptr;
    // The page view's zooms: 60 % to 200 %, in steps of 10 from the zoom shown.
    static constexpr int ZoomStep = 10;
    static constexpr int SmallestZoom = 60;
    static constexpr int LargestZoom = 200;
    int ZoomMain = 100;
    int ZoomProp = 30;
    bool PrinterAvailable = false;
    // The program-wide fine-tuning; a printer may have values of its own in the
    // settings file (CorrectionsFor).
    TPrinterCorrections Corrections;
    // The fine-tuning of a printer: its own values, else the program-wide ones.
    TPrinterCorrections CorrectionsFor(const QString& queue) const;
    // Keeps values for the printer alone, or as the program-wide values (the printer
    // then has none of its own), in the settings file at once.
    void StoreCorrections(const QString& queue, bool printerOnly,
                          const TPrinterCorrections& values);

    // The page file commands' own (MainFormFiles.cpp).
    // CurrentFileName as it was when the page last read or wrote it.
    TFileStamp CurrentFileStamp;

    // Cell editing's own (MainFormEditing.cpp); the other groups go through its
    // operations (EndCellEdit, StoreCellEdit, ReopenCurrentCell, KeepEditorPlace).
    bool InChange = false;
    bool EditorLoaded = false;
    TWPRtfStorage* EditCellStorage = nullptr;
    // The editor's TextChanges when its text was last the cell's: an unchanged label
    // is not copied back, and keeps the bytes it was read from.
    quint64 EditorChangesStored = 0;
    int SavedCaretPosition = 0;
    TWPWritingAttr SavedAttributes;
    bool Editing = false;
    // The last change in the editor did not fit the label and was taken back.
    bool LastEditTakenBack = false;

    // --- parts ----------------------------------------------------------------
    TFDXPagePanel* FolioPanel = nullptr;
    TWPRichText* WPRichText1 = nullptr;
    TWPToolBar* WPToolBar1 = nullptr;
    QScrollArea* ScrollBox2 = nullptr;
    QWidget* ScrollContents = nullptr;
    // Stands in the empty page area until a page is shown.
    QLabel* PageHint = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* mnuOnline = nullptr;
    QMenu* WPPopupMenu = nullptr;

    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* mnuChangeLayout = nullptr;
    QAction* mnuLayoutInfo = nullptr;
    QAction* mnuSave = nullptr;
    QAction* SaveKey = nullptr; // Ctrl+S while "&Save " is disabled
    QAction* mnuSaveAs = nullptr;
    QAction* mnuCancelChanges = nullptr;
    QAction* mnuClearAllCellContents = nullptr;
    QAction* DefaultEditorFont1 = nullptr;
    QAction* mnuPrintPage = nullptr;
    QAction* mnuPrintPreview = nullptr;
    QAction* mnuExportPdf = nullptr;
    QAction* mnuFillFromList = nullptr;
    QAction* mnuPrintSetup = nullptr;
    QAction* mnuPrinterFindtuning = nullptr;
    QAction* mnuPrintAlignmentSheet = nullptr;
    QAction* Exit1 = nullptr;
    QAction* mnuZoomIn = nullptr;
    QAction* mnuZoomOut = nullptr;
    QAction* mnuFitWidth = nullptr;
    QAction* Contents1 = nullptr;
    QAction* SearchforHelpOn1 = nullptr;
    QAction* HelponHelp1 = nullptr;
    QAction* mnuShowHint = nullptr;
    QAction* About1 = nullptr;
    QAction* VisitOurInternetWebsite1 = nullptr;
    QAction* ClearContents1 = nullptr;
    QAction* CopyToNext1 = nullptr;
    QAction* CopyToAll1 = nullptr;
    QAction* InsertBarcode1 = nullptr;
    QAction* InsertPicture1 = nullptr;

    QToolButton* ZoomPlusButton = nullptr;
    QToolButton* ZoomMinusButton = nullptr;
    QToolButton* Printbutton = nullptr;
    QToolButton* ReplicateOnebutton = nullptr;
    QToolButton* ReplicateAllbutton = nullptr;
    QToolButton* GetSymbolbutton = nullptr;
    QPushButton* Savebutton = nullptr;
    QPushButton* CancelButton = nullptr;

    // --- shared operations -----------------------------------------------------
    const QString& ProgramFolder() const { return Context.ProgramFolder; }
    // Where page files are opened and new ones proposed: the current page's folder,
    // else the last one used, else the program folder (a copy that holds its data
    // beside itself, never an installed one), else the documents folder; never one
    // that cannot be written. Ends in a separator.
    QString PageFolder() const;
    QString SettingsFileName() const;
    // The folder of the help pages.
    QString HelpFolder() const;
    int ScreenPixelsPerInch() const { return ScreenPpi; }
    const QRect& ScreenRect() const { return Screen; }
    TUserInterface& UI() const { return *Context.UI; }
    void Inform(const QString& text);
    bool Confirm(const QString& text, const QString& caption,
                 TUserInterface::TPreset preset = TUserInterface::TPreset::Yes);
    bool CheckPrinter(bool report);
    void CentreDialog(QWidget* form);
    void ShowContextHelp(int contextNumber);

    void SetModified(bool flag);
    void UpdateControls();
    void UpdateCaption();
    void LoadPreferences();
    // The settings file read once; a refusal is handed back, with the defaults.
    const TProfileFile& SettingsFile() const { return *Settings; }
    TProfileFile::Snapshot ReadSettings(std::optional<Failure>& refusal) const;
    void SavePreferences();
    void LoadWindowPlacement();
    void SaveWindowPlacement();

    // The start and end of the window's life.
    void FormActivate();
    bool FormCloseQuery();
    bool FormClose();

    // Menu commands.
    void mnushowHintClick();
    void Contents1Click();
    void SearchforHelpOn1Click();
    void HelponHelp1Click();
    void About1Click();
    void VisitOurInternetWebsite1Click();
    void DefaultEditorFont1Click();

    // Cell editing.
    void FolioPanelClickedInCellEvent(QWidget* canvas, TCellRect rTotal, TCellRect rFree,
                                      int iNumber, TWPRtfStorage& rtfstorage);
    void EndCellEdit();
    void StoreCellEdit();
    void WPRichText1Change();
    void WPRichText1Click();
    void WPRichText1Enter();
    void WPRichText1KeyPress(QChar& key);
    // The editor's word on an edit that went differently than asked, in the status bar
    // for a while; the bar shows only while it holds a message.
    void WPRichText1Notice(const QString& text);
    // A short word in the status bar about the edit just made.
    void ShowEditNotice(const QString& text);
    void SetDefaultFontNow();
    // The application-wide key hook: true when the key was handled.
    bool AppMessage(QKeyEvent* key);
    void ZoomPlusButtonClick();
    void ZoomMinusButtonClick();
    // Sets the zoom once to the largest one at which the sheet's width fits the page
    // area without a horizontal scroll bar (at least the smallest zoom). It is not kept
    // as a mode: resizing the window leaves the zoom as it is, and a step goes on from it.
    void mnuFitWidthClick();
    // The zoom Fit Width sets for the page area as it is now.
    int FitWidthZoom() const;
    void ReplicateOnebuttonClick();
    void ReplicateAllbuttonClick();
    void Clear1Click();
    void mnuClearAllCellContentsClick();

    // Page file commands.
    // False when the user cancelled, or wanted the page saved and it was not (Save As
    // cancelled, a failed write): the caller must then stop and keep the page.
    bool CheckSaveNeeded();
    // name by value: callers pass CurrentFileName, which this empties first. True when
    // the page was read; a file that cannot be read leaves the page shown before as it
    // was.
    bool OpenFolioFile(QString name);
    // True when the page was written. Over a page file another program changed since
    // the page read or wrote it, only when the user agrees.
    bool SaveFolioFile(const QString& name);
    void New1Click();
    void Open1Click();
    void mnuSaveClick();
    // True when the page was written.
    bool mnuSaveAsClick();
    void CancelButtonClick();
    void mnuCancelChangesClick();
    void SavebuttonClick();
    void mnuChangeLayoutClick();
    void mnuLayoutInfoClick();
    QString DefaultPageFileName() const;
    void MRUItemClick(QAction* Sender, const QString& AFilename);
    // A page to open from outside the window (the command line, a second copy of the
    // program): after the save question, as Open does.
    void OpenPageFromOutside(const QString& path);
    // A page handed over by a later copy of the program. It waits until no command
    // and no modal dialog is running (a question, Labels Print), so that it never
    // replaces the page under a dialog, then opens as OpenPageFromOutside does.
    void HandOverPage(const QString& path);
    // Pages handed over and not opened yet, oldest first.
    QStringList PendingHandOvers;

    // Commands that come with printing and symbols.
    void mnuPrinterFindtuningClick();
    void GetSymbolbuttonClick();
    void AddBarcodeItem();
    // Insert Picture: a PNG, JPEG or SVG file chosen, at the caret of the label edited.
    void InsertPicture1Click();
    TFileDialogRequest PictureFileRequest() const;
    // Labels Print for command: the chosen labels and the fine-tuning handed to the
    // page; false when cancelled.
    bool ChooseLabelsToPrint(TLabelsPrintCommand command, int& copies);
    // The labels chosen at the page's last Labels Print.
    TLabelsPrintMemory LabelsPrintChoice;
    // The sheet's used positions once the labels chosen at the last Labels Print are
    // printed; kept for the layout when a print job is accepted.
    std::array<bool, 501> SheetAfterPrint{};
    // Whether there is a printer to print on; when not, the user is told why.
    bool PrinterReady();
    // Runs a job named title on the program's printer under the busy cursor; a failed
    // job is told with the printer and CUPS's reason, a job waiting on a paused
    // printer is told too. False when it failed.
    bool RunPrintJob(const QString& title, const TPrintJob& job);
    // Tells the user of a failed job or one waiting on a paused printer; false when
    // the job failed.
    bool TellJobOutcome(const TPrintJobOutcome& outcome);
    // The name print jobs of the page carry: its file's name.
    QString PrintJobTitle() const;
    void mnuPrintPageClick();
    void mnuPrintPreviewClick();
    void mnuExportPdfClick();
    // Fill from List: the dialog, its choices kept for next time, and its commands.
    void mnuFillFromListClick();
    void RunMerge(TMergeCommand command, const TMergeRun& run, QWidget* dialog);
    // The save dialog's settings for a PDF of the page.
    TFileDialogRequest PdfFileRequest() const;
    // "Unable to export NAME (reason)".
    static QString ExportFailure(const QString& name, const Failure& failure);
    // The fine-tuning a print, preview or export uses, handed to the page.
    void UseFineTuning(TLabelsPrintCommand command);
    void PrintbuttonClick();
    void mnuPrintSetupClick();
    void mnuPrintAlignmentSheetClick();

    // The address "Visit Our Internet Website" opens: section "Online", key "Address".
    QString WebsiteAddress() const;

    THelpViewer* HelpViewer();

    // The application-wide hook: tool tips off, keys to AppMessage.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateMenus();
    void CreateToolStrip();
    void CreateEditorArea();
    void ApplyHints();
    void ProcessPendingRepaints();
    void RepaintPage();
    void ZoomBy(int step);
    // Shows the page at zoom, with the open label reopened at its new size.
    void ZoomTo(int zoom);
    // Ctrl+wheel over the page area: one step per notch, finer wheels summed.
    bool WheelZoom(QWheelEvent* wheel);
    int WheelZoomRest = 0;
    TFileDialogRequest PageFileRequest(const QString& verb) const;
    void RunGuarded(const std::function<void()>& command);
    // Opens the pages handed over, one at a time, when nothing else is running.
    void OpenHandedOverPages();
    void ScheduleHandOvers();
    // Counts a command as running until the result goes out of scope.
    auto EnterCommand() {
        ++CommandDepth;
        return qScopeGuard([this] {
            if (--CommandDepth == 0)
                ScheduleHandOvers();
        });
    }
    QString PlacementSection() const;
    QMargins FrameMargins() const;
    // Back to the label that was open, after a command stopped short.
    void ReopenCurrentCell();
    // Notes the editor's text as the cell's (copying it only where the editor holds a
    // text of its own).
    void CopyEditorToCell();
    // The open label's caret and writing attributes, kept over a command that closes
    // the label, and the label opened again with them.
    struct TEditorPlace {
        int Caret = 0;
        TWPWritingAttr Attributes;
    };
    TEditorPlace KeepEditorPlace();
    void ReturnToEditorPlace(const TEditorPlace& place);
    // Whether the page can take the named layout of the table; when not, the user is
    // told why (LayoutCheck's reason).
    bool LayoutUsable(const QByteArray& name);
    // Whether the labels of the named layout show the page's text whole, or the user,
    // told which do not, goes on all the same.
    bool TextShownWholeOrAccepted(const QByteArray& name);

    TProgramContext Context;
    // Commands running now (RunGuarded, the first activation), nested ones counted.
    int CommandDepth = 0;
    // A close was held back once because the settings could not be written.
    bool SettingsRefusedAtClose = false;
    int ScreenPpi = 96;
    QRect Screen;
    // Where windows may stand: the available areas of the screens.
    QList<QRect> Screens;
    std::unique_ptr<TProfileFile> Settings;
    // No parent: see THelpViewer. Owned here, so it ends with the main window.
    std::unique_ptr<THelpViewer> Help;
};
