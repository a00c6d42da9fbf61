#include "FDXPagePanel.h"

#include "base/LengthConversions.h"
#include "layouts/LayoutLibrary.h"
#include "richtext/SymbolFonts.h"
#include "richtext/WPRenderer.h"
#include "richtext/WPRtfStorage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>

namespace {

int PrimaryScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : Lengths::DesignPixelsPerInch;
}

} // namespace

TFDXPagePanel::TFDXPagePanel(QWidget* owner, int screenPixelsPerInch,
                             std::shared_ptr<SymbolFontCache> fonts)
    : QWidget(owner), FontCache(fonts ? std::move(fonts) : std::make_shared<SymbolFontCache>()),
      Blank(std::make_unique<TWPRtfStorage>(FontCache)),
      Renderer(std::make_unique<TWPRenderer>(FontCache)),
      ScreenPpi(screenPixelsPerInch > 0 ? screenPixelsPerInch : PrimaryScreenPixelsPerInch()) {
    // The paint covers the whole panel, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    Ratio = devicePixelRatioF();
}

TFDXPagePanel::~TFDXPagePanel() = default;

std::int32_t TFDXPagePanel::Magnify(std::int32_t pixels) const {
    return ::Magnify(pixels, Zoom);
}

void TFDXPagePanel::SetMagnification(int magnification) {
    if (magnification == Zoom)
        return;
    Zoom = magnification;
    SizeToSheet();
    InvalidatePage();
    // The resized panel is repainted before the caller goes on.
    QCoreApplication::processEvents();
}

void TFDXPagePanel::SetSelectedCell(int cell) {
    if (cell == Selected)
        return;
    const int old = Selected;
    Selected = cell;
    // Only the frames change: the old one's pixels and the new one's are redrawn.
    UpdateFrame(old);
    UpdateFrame(cell);
}

void TFDXPagePanel::ReleaseCells() {
    // A released cell is emptied and kept for the next page: making 200 documents
    // anew costs more than clearing them, and a holder someone still points at
    // stays valid.
    for (auto& cell : Cells)
        if (cell)
            cell->Clear();
    InvalidatePage();
}

void TFDXPagePanel::EnsureCells() {
    for (int n = 1; n <= LabelCount; ++n) {
        if (!Cells[n]) {
            Cells[n] = std::make_unique<TWPRtfStorage>(FontCache);
            WatchCell(n);
        }
    }
    InvalidatePage();
}

void TFDXPagePanel::WatchCell(int n) {
    // Whoever changes a cell's text (the editor, a copy, a file), the page view
    // redraws that cell at its next paint.
    connect(Cells[n]->RtfText(), &QTextDocument::contentsChanged, this, [this, n] {
        CellDirty[n] = true;
        update();
    });
}

void TFDXPagePanel::InvalidatePage() {
    PageDirty = true;
    update();
}

void TFDXPagePanel::SetLayout(const QByteArray& name, bool keepContents) {
    const int oldCount = LabelCount;
    if (!keepContents)
        ReleaseCells();
    // Every slot is examined, so the last match wins.
    if (const int slot = Layouts.FindLast(name))
        CurrentLayout = Layouts[slot];
    // The table only holds usable layouts; a page's own layout may be anything, so
    // the cell count is guarded here too: no cell beyond slot 200.
    LabelCount = LayoutLibrary::IsUsable(CurrentLayout) ? int(CurrentLayout.CellCount()) : 0;
    if (keepContents && LabelCount < oldCount)
        ClearCellsFrom(LabelCount + 1);
    EnsureCells();
    SizeToSheet();
    InvalidatePage();
}

void TFDXPagePanel::ClearCell(int n) {
    if (!Cells[n])
        return;
    Cells[n]->Assign(*Blank);
    CellRects[n] = {};
    InvalidatePage();
}

void TFDXPagePanel::ClearAllCells() {
    for (int n = 1; n <= LabelCount; ++n)
        ClearCell(n);
}

void TFDXPagePanel::ClearCellsFrom(int n) {
    for (int i = std::max(n, 1); i <= MaxCells; ++i)
        ClearCell(i);
}

TWPRtfStorage* TFDXPagePanel::CellRtfText(int n) const {
    return n >= 1 && n <= LabelCount ? Cells[n].get() : nullptr;
}

void TFDXPagePanel::RaiseClickedInCell(int n) {
    // Copies, so the handler may repaint (and so rewrite CellRects) safely.
    const TCellRects rects = CellRects[n];
    ClickedInCellEvent(this, rects.TotalRect, rects.FreeRect, n, *Cells[n]);
}

void TFDXPagePanel::ClickCell(int n) {
    if (ClickedInCellEvent && n >= 1 && n <= LabelCount)
        RaiseClickedInCell(n);
}

void TFDXPagePanel::ClickPreviousCell(int n) {
    if (n <= 1 || n - 1 > LabelCount)
        return;
    if (!CellRects[n - 1].FreeRect.IsZero() && ClickedInCellEvent)
        RaiseClickedInCell(n - 1);
}

void TFDXPagePanel::ClickNextCell(int n) {
    if (n >= LabelCount || n < 0)
        return;
    if (!CellRects[n + 1].FreeRect.IsZero() && ClickedInCellEvent)
        RaiseClickedInCell(n + 1);
}

void TFDXPagePanel::UpdateDeviceRatio() {
    const qreal ratio = devicePixelRatioF();
    if (qFuzzyCompare(ratio, Ratio))
        return;
    Ratio = ratio;
    SizeToSheet();
    InvalidatePage();
}

void TFDXPagePanel::SizeToSheet() {
    Ratio = devicePixelRatioF();
    // The sheet in device pixels as whole logical pixels. A damaged page file may give
    // any size; the widget takes what it can hold.
    const QSize sheet = SheetSize();
    auto bounded = [this](int device) {
        return std::clamp(DevicePixels::ToLogicalCeil(device, Ratio), 0, QWIDGETSIZE_MAX);
    };
    setFixedSize(bounded(sheet.width()), bounded(sheet.height()));
}
