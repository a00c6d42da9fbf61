#include "FDXPage.h"

#include "fonts/SymbolFontCache.h"
#include "labeltext/LabelWorkers.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/LayoutLibrary.h"

#include <QTextDocument>

TFDXPage::TFDXPage(std::shared_ptr<SymbolFontCache> fonts, QObject* parent)
    : QObject(parent), FontCache(fonts ? std::move(fonts) : std::make_shared<SymbolFontCache>()),
      Blank(std::make_unique<TWPRtfStorage>(FontCache)) {}

TFDXPage::~TFDXPage() {
    // The labels not read ahead yet are not read now.
    if (Readers)
        Readers->Cancel();
}

void TFDXPage::ReleaseCells() {
    // A released cell is emptied and kept for the next page: making 200 documents
    // anew costs more than clearing them, and a holder someone still points at
    // stays valid.
    for (auto& cell : Cells)
        if (cell)
            cell->Clear();
    emit SheetChanged();
}

void TFDXPage::EnsureCells() {
    for (int n = 1; n <= LabelCount; ++n) {
        if (!Cells[n]) {
            Cells[n] = std::make_unique<TWPRtfStorage>(FontCache);
            connect(Cells[n]->RtfText(), &QTextDocument::contentsChanged, this,
                    [this, n] { emit CellChanged(n); });
        }
    }
    emit SheetChanged();
}

const TLabelLayoutRecord* TFDXPage::FindLayout(const QByteArray& name) const {
    // Every slot is examined, so the last match wins.
    if (const int slot = Layouts.FindLast(name))
        return &Layouts[slot];
    return Databases.Find(name);
}

void TFDXPage::SetLayout(const QByteArray& name, bool keepContents) {
    const int oldCount = LabelCount;
    if (!keepContents)
        ReleaseCells();
    if (const TLabelLayoutRecord* layout = FindLayout(name))
        CurrentLayout = *layout;
    // The table only holds usable layouts; a page's own layout may be anything, so
    // the cell count is guarded here too: no cell beyond slot 200.
    LabelCount = LayoutLibrary::IsUsable(CurrentLayout) ? int(CurrentLayout.CellCount()) : 0;
    if (keepContents && LabelCount < oldCount)
        ClearCellsFrom(LabelCount + 1);
    EnsureCells();
}

void TFDXPage::ClearCell(int n) {
    if (!Cells[n])
        return;
    Cells[n]->Assign(*Blank);
    emit CellCleared(n);
}

void TFDXPage::ClearAllCells() {
    for (int n = 1; n <= LabelCount; ++n)
        ClearCell(n);
}

void TFDXPage::ClearCellsFrom(int n) {
    for (int i = std::max(n, 1); i <= MaxCells; ++i)
        ClearCell(i);
}

TWPRtfStorage* TFDXPage::CellRtfText(int n) const {
    return n >= 1 && n <= LabelCount ? Cells[n].get() : nullptr;
}
