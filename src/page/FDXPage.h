#pragma once

#include "layouts/LabelLayoutArray.h"
#include "layouts/LayoutCatalog.h"
#include "layouts/SheetGeometry.h"
#include "page/PrinterMargins.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class SymbolFontCache;
class TLabelWorkers;
class TWPRtfStorage;

// The sheet of labels being edited, without a screen: its layout, one rich-text cell
// per label, the printing nudges, the print choices and the page file. The page panel
// shows one; the page-file tool and printing use it alone.
class TFDXPage : public QObject {
    Q_OBJECT

public:
    static constexpr int MaxCells = ::MaxCells;
    static constexpr int PrintSelectionSize = 501;

    // fonts: the program's font cache, given to every cell and the blank storage; the
    // page makes one when none is given.
    explicit TFDXPage(std::shared_ptr<SymbolFontCache> fonts = nullptr, QObject* parent = nullptr);
    ~TFDXPage() override;

    // The layout table, filled once at start.
    TLabelLayoutArray Layouts;
    int LayoutCount() const { return Layouts.LayoutCount(); }
    bool AddLayout(const TLabelLayoutRecord& record) { return Layouts.AddLayout(record); }
    void ListLayoutNames(QByteArrayList& names) const { Layouts.ListLayoutNames(names); }
    // Where the table came from: the shipped library or the user's own.
    TLayoutOrigin LayoutsOrigin = TLayoutOrigin::Shipped;
    // The template databases, read when a layout is first chosen.
    TLayoutDatabases Databases;
    // The layout of that name: the table's last match, else an offered database layout.
    const TLabelLayoutRecord* FindLayout(const QByteArray& name) const;

    TLabelLayoutRecord CurrentLayout;

    // Printing nudges in thousandths of an inch; not part of the page.
    std::int32_t TopMarginNudgeThousandthInches = 0;
    std::int32_t LeftMarginNudgeThousandthInches = 0;
    std::int32_t VerticalSpacingThousandthInches = 0;
    std::int32_t HorizontalSpacingThousandthInches = 0;

    // Element n set: cell n is to be printed (1..501; only 1..LabelsPerPage matter).
    std::array<bool, PrintSelectionSize + 1> PrintSelection{};

    int LabelsPerPage() const { return LabelCount; }
    const QByteArray& LayoutDescription() const { return CurrentLayout.LayoutName; }

    // Makes the named layout (FindLayout) the page's layout; when none
    // matches the layout stays and the cells are still rebuilt.
    void SetLayout(const QByteArray& name, bool keepContents);
    void ClearAllCells();
    void ClearCellsFrom(int n);
    // Cell n's document holder for 1 <= n <= LabelsPerPage, else nullptr.
    TWPRtfStorage* CellRtfText(int n) const;
    const TWPRtfStorage& BlankStorage() const { return *Blank; }
    // What the font database says about font names, asked once per name for all cells.
    const std::shared_ptr<SymbolFontCache>& Fonts() const { return FontCache; }

    // Page files. Failures throw Failure with the user-facing text. A page with a label
    // larger than a page file's label may be (BoundedFile::LabelTextLimit, which its
    // reading refuses) is not saved.
    void SaveToFile(const QString& path) const;
    void LoadFromFile(const QString& path);
    // The same for file names as the system holds them (bytes, which need not be
    // UTF-8); messages show them as ReadableFileName does.
    void SaveToNativeFile(const QByteArray& nativePath) const;
    void LoadFromNativeFile(const QByteArray& nativePath);
    // The page file's bytes, and reading them; LoadFromFile reads through this. The
    // page keeps the bytes while its labels are read in part (each label's RTF is read
    // from them as deep as it is shown), so bytes given as the only copy (moved in)
    // are not copied.
    QByteArray SaveToBytes() const;
    void LoadFromBytes(QByteArray bytes);
    // Whether the labels of a page loaded have their first paragraphs read on threads
    // of the page's own while the page goes on (for the page view, which shows them at
    // once); off unless set.
    void SetReadsAhead(bool reads) { ReadsAhead = reads; }

    // Printing. The layout on paper in thousandths of an inch, with the four
    // corrections added to their lengths; without fineTuning as the layout has it.
    TSheetGrid PaperGrid(bool fineTuning) const;
    // The labels' rectangles in printer pixels from the printable area's corner, for
    // cells 1..NumberAcross x NumberDown: every edge of PaperGrid converted once from
    // its exact position with ToPaperPixels at the printer's resolution, less the
    // printer's margins.
    // Without fineTuning the corrections are left out (a PDF of the sheet itself).
    void DeterminePrinterRectangles(std::array<TCellRects, MaxCells + 1>& rectangles,
                                    const TPrinterMargins& margins, int dotsPerInchX,
                                    int dotsPerInchY, bool fineTuning = true) const;
    // Prints copies of the page (one sheet each, all in one job): every chosen cell
    // with text, drawn into its printer FreeRect with the one label layout. A printer
    // that refuses or fails throws Failure "Unable to print" with the reason; a job
    // that fails after it started is ended with abortJob (a printer's abort) when
    // given, so that no part of it is printed. The run says what else goes on the
    // sheet: the preview draws the labels' outlines, a PDF export has no fine-tuning.
    void PrintLabels(QPagedPaintDevice& printer, int copies,
                     const std::function<void()>& abortJob = {}, const TPrintRun& run = {});
    // What the sheets of a print run hold: the label at position n (1 up to
    // LabelsPerPage) of sheet s (from 0), or nullptr for none there. What it gives must
    // stay until its next call.
    using TSheetLabels = std::function<TWPRtfStorage*(int sheet, int n)>;
    // Prints sheets sheets in one job, as PrintLabels prints its copies, with the labels
    // labels gives each of them.
    void PrintSheets(QPagedPaintDevice& printer, int sheets, const TSheetLabels& labels,
                     const std::function<void()>& abortJob = {}, const TPrintRun& run = {});

signals:
    // The sheet changed as a whole: its layout, its number of labels, or all cells.
    void SheetChanged();
    // Cell n's text changed, whoever changed it (the editor, a copy, a file).
    void CellChanged(int n);
    // Cell n was emptied to the blank text.
    void CellCleared(int n);

private:
    // The page file's bytes; with refuseOversize, throws for a label no reading takes.
    QByteArray Bytes(bool refuseOversize) const;
    void ReleaseCells();
    void ClearCell(int n);
    void EnsureCells();

    std::shared_ptr<SymbolFontCache> FontCache;
    // Read the first paragraphs of the labels of a page loaded, while the page is
    // shown; made at the first load worth it. Before the cells: they wait for their
    // readings as they go.
    std::unique_ptr<TLabelWorkers> Readers;
    bool ReadsAhead = false;
    std::array<std::unique_ptr<TWPRtfStorage>, MaxCells + 1> Cells;
    std::unique_ptr<TWPRtfStorage> Blank;
    int LabelCount = 0;
};
