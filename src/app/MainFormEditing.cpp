// Editing a label in place: the editor laid over the label's text area, the fit
// guard, the default font, zooming, moving between labels and copying and clearing
// labels.

#include "MainForm.h"
#include "WindowOperations.h"
#include "editor/PictureSource.h"
#include "editor/WPToolBar.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/CustomLayout.h"
#include "layouts/SheetGeometry.h"
#include "page/FDXPagePanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

void TMainForm::ProcessPendingRepaints() {
    QCoreApplication::processEvents();
}

void TMainForm::RepaintPage() {
    FolioPanel->update();
    FolioPanel->repaint();
}

void TMainForm::ReopenCurrentCell() {
    // Without a page shown there is no label to go back to.
    if (CurrentCell >= 1 && !FolioPanel->isHidden()) {
        // The editor still holds the label it closed on, with the caret where it was.
        const bool same =
            EditCellStorage && EditCellStorage == FolioPanel->CellRtfText(CurrentCell);
        const int caret = WPRichText1->GetCaretPosition();
        FolioPanel->ClickCell(CurrentCell);
        if (same) {
            WPRichText1->SetCaretPosition(caret);
            SavedCaretPosition = WPRichText1->GetCaretPosition();
        }
    }
    UpdateControls();
}

TMainForm::TEditorPlace TMainForm::KeepEditorPlace() {
    SavedCaretPosition = WPRichText1->GetCaretPosition();
    SavedAttributes = WPRichText1->GetWritingAttr();
    return {SavedCaretPosition, SavedAttributes};
}

void TMainForm::ReturnToEditorPlace(const TEditorPlace& place) {
    FolioPanel->ClickCell(CurrentCell);
    WPRichText1->SetCaretPosition(place.Caret);
    WPRichText1->SetWritingAttr(place.Attributes);
    SavedCaretPosition = place.Caret;
    SavedAttributes = place.Attributes;
}

void TMainForm::FolioPanelClickedInCellEvent(QWidget*, TCellRect, TCellRect rFree, int iNumber,
                                             TWPRtfStorage& rtfstorage) {
    CurrentCell = iNumber;
    FolioPanel->SetSelectedCell(iNumber);
    EditorLoaded = false; // the change events of loading do not count
    EndCellEdit();
    EditCellStorage = &rtfstorage;
    Editing = true;
    const int w = rFree.Right - rFree.Left + 1;
    const int h = rFree.Bottom - rFree.Top + 1;
    // The page is the label's text area taken from the layout itself, not from its
    // zoomed pixels, so the text breaks into the same lines at every zoom, on the page
    // view and on paper.
    WPRichText1->SetPageLayout(0, 0, 0, 0, FreeWidthTwips(FolioPanel->CurrentLayout),
                               FreeHeightTwips(FolioPanel->CurrentLayout));
    WPRichText1->SetLengthUnit(CustomLayout::UnitOf(CustomLayout::SheetFor(
        FolioPanel->CurrentLayout.PageWidth, FolioPanel->CurrentLayout.PageHeight)));
    // No indents are set: the editor edits the label's own text, which keeps its
    // indents, as a copy of it would.
    WPRichText1->SetZooming(FolioPanel->Magnification());
    // Over the free area, inside the page view's border, at the page's device pixels;
    // placed first, so that the text is laid out only as deep as the label. Its lines
    // align where the page view shows them.
    const int border = FolioPanel->BorderWidth();
    WPRichText1->PlaceOver(FolioPanel, QRect(rFree.Left + border, rFree.Top + border, w, h),
                           TFDXPagePanel::TextArea(rFree).width());
    // The label's own text, no copy of it: every edit is in the cell as it is made.
    WPRichText1->Edit(rtfstorage);
    EditorChangesStored = WPRichText1->TextChanges();
    WPRichText1->setAccessibleName(FolioPanel->LabelName(iNumber));
    WPRichText1->show();
    WPRichText1->raise();
    FolioPanel->SetCoveredCell(iNumber);
    WPRichText1->SetFocus();
    if (!WPRichText1->hasFocus())
        WPRichText1Enter(); // a window in the background gets the focus later
    WPRichText1->CaretToStart();
    // Opened by a click, the caret goes where the click was, as in an open label.
    if (const std::optional<QPointF> click = FolioPanel->ClickPoint())
        WPRichText1->SetCaretAt(WPRichText1->mapFromGlobal(FolioPanel->mapToGlobal(*click)));
    ScrollBox2->ensureWidgetVisible(WPRichText1, 0, 0);
    SavedCaretPosition = WPRichText1->GetCaretPosition();
    SavedAttributes = WPRichText1->GetWritingAttr();
    EditorChangesStored = WPRichText1->TextChanges();
    EditorLoaded = true;
    UpdateControls();
}

void TMainForm::CopyEditorToCell() {
    if (WPRichText1->TextChanges() == EditorChangesStored)
        return;
    // The editor edits the cell's own text: only text it holds of its own is copied.
    if (WPRichText1->Edited() != EditCellStorage)
        EditCellStorage->Assign(WPRichText1->RtfText());
    EditorChangesStored = WPRichText1->TextChanges();
}

void TMainForm::EndCellEdit() {
    if (!Editing || !EditCellStorage)
        return;
    CopyEditorToCell();
    WPRichText1->hide();
    FolioPanel->SetCoveredCell(0);
    Editing = false;
    WPToolBar1->setEnabled(false);
}

void TMainForm::StoreCellEdit() {
    if (Editing && EditCellStorage)
        CopyEditorToCell();
}

void TMainForm::WPRichText1Change() {
    if (!EditorLoaded || !Editing || InChange)
        return;
    // The editor edits the cell's own text: a change of it while the editor cannot be
    // seen (its window not shown yet) is no one's typing, and the label has no size on
    // the screen to be checked against.
    if (!WPRichText1->isVisible()) {
        EditorChangesStored = WPRichText1->TextChanges();
        return;
    }
    InChange = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{InChange};
    if (WPRichText1->TextHeight() > WPRichText1->LabelHeight()) {
        // The text no longer fits the label: the edit is taken back whole, back to the
        // cell's text, with the undo history of the accepted edits kept. The beep alone
        // is easily missed, so the status bar says why.
        const TWPRichText::LineFitCount fit = WPRichText1->LineFit();
        ShowEditNotice((fit.Complete
                            ? QStringLiteral("The label is full: %1 of %2 lines fit")
                            : QStringLiteral("The label is full: %1 of more than %2 lines fit"))
                           .arg(fit.Fitting)
                           .arg(fit.Lines));
        WPRichText1->TakeBackEdit(*EditCellStorage);
        EditorChangesStored = WPRichText1->TextChanges();
        WPRichText1->SetCaretPosition(SavedCaretPosition);
        // Attributes the caret has already would only be one more step of undo.
        if (WPRichText1->GetWritingAttr() != SavedAttributes)
            WPRichText1->SetWritingAttr(SavedAttributes);
        WPRichText1->MarkAccepted();
        UI().Beep();
        LastEditTakenBack = true;
        return;
    }
    LastEditTakenBack = false;
    CopyEditorToCell();
    // The next edit, should it not fit, is taken back by undo to here.
    WPRichText1->MarkAccepted();
    SavedCaretPosition = WPRichText1->GetCaretPosition();
    SavedAttributes = WPRichText1->GetWritingAttr();
    SetModified(true);
}

void TMainForm::WPRichText1Click() {
    SavedCaretPosition = WPRichText1->GetCaretPosition();
    SavedAttributes = WPRichText1->GetWritingAttr();
}

void TMainForm::WPRichText1Enter() {
    WPToolBar1->setEnabled(true);
    if (WPRichText1->RtfText()->isEmpty()) {
        // The font typing starts in, not a change of the label: the page stays as it was.
        const QScopedValueRollback<bool> entering(EditorLoaded, false);
        const bool stored = WPRichText1->TextChanges() == EditorChangesStored;
        {
            // The cell the editor edits keeps the bytes it was read from.
            std::optional<TWPRtfStorage::TSameLabel> same;
            if (stored && EditCellStorage && WPRichText1->Edited() == EditCellStorage)
                same.emplace(*EditCellStorage);
            SetDefaultFontNow();
        }
        if (stored)
            EditorChangesStored = WPRichText1->TextChanges();
        WPRichText1->MarkAccepted();
    }
}

void TMainForm::WPRichText1KeyPress(QChar& key) {
    if (key == QChar(1)) { // Ctrl+A
        WPRichText1->SelectAllText();
        key = QChar(0);
    }
}

void TMainForm::WPRichText1Notice(const QString& text) {
    // Said of the edit just made: of one taken back the status bar tells that instead.
    if (!LastEditTakenBack)
        ShowEditNotice(text);
}

void TMainForm::ShowEditNotice(const QString& text) {
    statusBar()->showMessage(text, 10000);
}

void TMainForm::SetDefaultFontNow() {
    TWPWritingAttr attr = WPRichText1->GetWritingAttr();
    attr.FontNr = WPRichText1->FontIndex(DefaultFont.Name);
    attr.Size = DefaultFont.Size;
    if (DefaultFont.Bold)
        attr.Style |= WPStyle::Bold;
    if (DefaultFont.Italic)
        attr.Style |= WPStyle::Italic;
    if (DefaultFont.Underline)
        attr.Style |= WPStyle::Underline;
    if (DefaultFont.Strikeout)
        attr.Style |= WPStyle::StrikeOut;
    const QColor wanted = WPColor::FromWindows(std::uint32_t(DefaultFont.Color));
    attr.ColorNr = 0;
    for (int i = 0; i < WPColor::StandardCount; ++i)
        if (WPRichText1->ColorTableEntry(i) == wanted)
            attr.ColorNr = i;
    WPRichText1->SetWritingAttr(attr);
}

bool TMainForm::AppMessage(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_PageDown:
        RunGuarded([this] { ZoomPlusButtonClick(); });
        return true;
    case Qt::Key_PageUp:
        RunGuarded([this] { ZoomMinusButtonClick(); });
        return true;
    case Qt::Key_Escape:
        // Leaves the label for the page view, where the arrow keys choose another.
        if (WPRichText1->isHidden() || !WPRichText1->hasFocus())
            return false;
        RunGuarded([this] {
            EndCellEdit();
            FolioPanel->setFocus(Qt::OtherFocusReason);
        });
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (WPRichText1->isHidden() || !WPRichText1->hasFocus())
            return false;
        if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier))
            FolioPanel->ClickPreviousCell(CurrentCell);
        else
            FolioPanel->ClickNextCell(CurrentCell);
        return true;
    default:
        return false;
    }
}

void TMainForm::ZoomBy(int step) {
    const int zoom = FolioPanel->Magnification();
    // Every step stays within the zooms, also from one off the steps (95, or what Fit
    // Width chose): 195 goes to 200. At the bound nothing happens, the editor stays open.
    const int target = std::clamp(zoom + step, SmallestZoom, LargestZoom);
    if (step > 0 ? target <= zoom : target >= zoom)
        return;
    ZoomTo(target);
}

void TMainForm::ZoomTo(int zoom) {
    EndCellEdit();
    ProcessPendingRepaints();
    FolioPanel->SetMagnification(zoom);
    UpdateCaption();
    ProcessPendingRepaints();
    if (CurrentCell >= 1)
        FolioPanel->ClickCell(CurrentCell);
    UpdateControls();
}

void TMainForm::ZoomPlusButtonClick() {
    ZoomBy(+ZoomStep);
}
void TMainForm::ZoomMinusButtonClick() {
    ZoomBy(-ZoomStep);
}

int TMainForm::FitWidthZoom() const {
    // The page area's room with no scroll bar; a sheet taller than the area brings the
    // vertical bar, which takes its width from the room.
    const QSize room = ScrollBox2->maximumViewportSize();
    const int bar = ScrollBox2->verticalScrollBar()->sizeHint().width();
    // The page view lies in the scroll box with a margin on every side.
    const int margins = ScrollContents->width() - FolioPanel->width();
    for (int zoom = LargestZoom; zoom > SmallestZoom; --zoom) {
        const QSize sheet = FolioPanel->WidgetSizeAt(zoom) + QSize(margins, margins);
        const int width = room.width() - (sheet.height() > room.height() ? bar : 0);
        if (sheet.width() <= width)
            return zoom;
    }
    return SmallestZoom;
}

void TMainForm::mnuFitWidthClick() {
    const int zoom = FitWidthZoom();
    if (zoom != FolioPanel->Magnification())
        ZoomTo(zoom);
}

bool TMainForm::WheelZoom(QWheelEvent* wheel) {
    const int delta = wheel->angleDelta().y();
    // A turn the other way starts anew.
    if ((delta > 0) != (WheelZoomRest > 0))
        WheelZoomRest = 0;
    WheelZoomRest += delta;
    constexpr int Notch = QWheelEvent::DefaultDeltasPerStep;
    while (WheelZoomRest >= Notch || WheelZoomRest <= -Notch) {
        const int step = WheelZoomRest > 0 ? +1 : -1;
        WheelZoomRest -= step * Notch;
        RunGuarded([this, step] { ZoomBy(step * ZoomStep); });
    }
    return true;
}

void TMainForm::ReplicateOnebuttonClick() {
    if (CurrentCell >= FolioPanel->LabelsPerPage())
        return;
    StoreCellEdit();
    if (TWPRtfStorage* next = FolioPanel->CellRtfText(CurrentCell + 1))
        next->Assign(WPRichText1->RtfText());
    RepaintPage();
    SetModified(true);
    WPRichText1->SetFocus();
    UpdateControls();
}

void TMainForm::ReplicateAllbuttonClick() {
    const int count = FolioPanel->LabelsPerPage();
    if (count <= 1)
        return;
    StoreCellEdit();
    for (int n = CurrentCell + 1; n <= count; ++n)
        FolioPanel->CellRtfText(n)->Assign(WPRichText1->RtfText());
    for (int n = 1; n < CurrentCell; ++n)
        FolioPanel->CellRtfText(n)->Assign(WPRichText1->RtfText());
    SetModified(true);
    RepaintPage();
    WPRichText1->SetFocus();
    UpdateControls();
}

void TMainForm::Clear1Click() {
    WPRichText1->Clear();
    StoreCellEdit();
    SetModified(true);
}

void TMainForm::mnuClearAllCellContentsClick() {
    // Enter keeps the labels: emptying them all is not undone.
    if (!Confirm(QStringLiteral("Clear all contents?"), QStringLiteral("CANCEL"),
                 TUserInterface::TPreset::No))
        return;
    EndCellEdit();
    FolioPanel->ClearAllCells();
    RepaintPage();
    SetModified(true);
    UpdateControls();
}

// "Insert &Barcode..." in the editor's menu, beside the symbol picker's button: a
// barcode at the caret, its data from the fields the toolbar's field list offers.
void TMainForm::AddBarcodeItem() {
    InsertBarcode1 = WPPopupMenu->addAction(QStringLiteral("Insert &Barcode..."));
    connect(InsertBarcode1, &QAction::triggered, this,
            [this] { RunGuarded([this] { WPRichText1->InsertBarcode(); }); });
    WPRichText1->OfferedColumns = [this] { return WPToolBar1->FieldNames(); };
}

void TMainForm::InsertPicture1Click() {
    if (!Editing)
        return;
    const std::optional<QString> name = UI().GetOpenFileName(this, PictureFileRequest());
    if (!name)
        return;
    QString error;
    const std::optional<TLabelPicture> picture = PictureSource::FromFile(*name, error);
    if (!picture) {
        UI().ShowError(this, error);
        return;
    }
    // At the caret, made to fit the label; one that does not fit beside the text is
    // refused as a typed character is.
    WPRichText1->InsertPicture(*picture);
    WPRichText1Change();
    SetModified(true);
}

TFileDialogRequest TMainForm::PictureFileRequest() const {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Insert Picture");
    request.Folder = PageFolder();
    request.FilterName = QLatin1String(PictureSource::FilterName);
    request.FilterExtension = QLatin1String(PictureSource::FilterExtensions);
    return request;
}

void TMainForm::GetSymbolbuttonClick() {
    if (!UI().ChooseSymbol(this))
        return;
    const TWPWritingAttr typing = WPRichText1->GetWritingAttr();
    // At the caret, replacing the selection; a symbol that does not fit is refused as
    // a typed character is, and the page counts as changed either way.
    WPRichText1->PasteFromClipboard();
    WPRichText1Change();
    // Typing goes on in the font used before the symbol, not in the symbol's.
    if (WPRichText1->GetWritingAttr() != typing)
        WPRichText1->SetWritingAttr(typing);
    SetModified(true);
}
