#pragma once

#include "base/DevicePixels.h"
#include "layouts/LabelLayoutArray.h"
#include "layouts/SheetGeometry.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QPainter;
class SymbolFontCache;
class TWPRenderer;
class TWPRtfStorage;

// Raised when a cell is to be opened for editing: the panel (its drawing surface),
// copies of the cell's two rectangles in panel pixels, the cell number and the
// cell's document holder, which the handler may edit but never frees.
using TClickedInCellEvent = std::function<void(QWidget* canvas, TCellRect rTotal, TCellRect rFree,
                                               int iNumber, TWPRtfStorage& rtfstorage)>;

// The sheet of labels being edited: its layout, one rich-text cell per label, the
// geometry of every label on screen, the zoom, the selected cell, the printing
// nudges and the print choices; and, as a widget, the sheet's on-screen image.
// The model's operations work without the widget ever being shown.
class TFDXPagePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaxCells = ::MaxCells;
    static constexpr int PrintSelectionSize = 501;

    // screenPixelsPerInch: 0 takes the primary screen's logical resolution. fonts: the
    // program's font cache, given to every cell, the blank storage and the renderer;
    // the panel makes one when none is given.
    explicit TFDXPagePanel(QWidget* owner = nullptr, int screenPixelsPerInch = 0,
                           std::shared_ptr<SymbolFontCache> fonts = nullptr);
    ~TFDXPagePanel() override;

    // The layout table, filled once at start.
    TLabelLayoutArray Layouts;
    int LayoutCount() const { return Layouts.LayoutCount(); }
    bool AddLayout(const TLabelLayoutRecord& record) { return Layouts.AddLayout(record); }
    void ListLayoutNames(QByteArrayList& names) const { Layouts.ListLayoutNames(names); }

    TLabelLayoutRecord CurrentLayout;

    // Cell rectangles of the last paint, cells 1..200, in sheet pixels (device pixels
    // inside the border); all zero: not laid out yet.
    std::array<TCellRects, MaxCells + 1> CellRects{};

    // Printing nudges in thousandths of an inch; not part of the page.
    std::int32_t TopMarginNudgeThousandthInches = 0;
    std::int32_t LeftMarginNudgeThousandthInches = 0;
    std::int32_t VerticalSpacingThousandthInches = 0;
    std::int32_t HorizontalSpacingThousandthInches = 0;

    // Element n set: cell n is to be printed (1..501; only 1..LabelsPerPage matter).
    std::array<bool, PrintSelectionSize + 1> PrintSelection{};

    TClickedInCellEvent ClickedInCellEvent;

    int LabelsPerPage() const { return LabelCount; }
    const QByteArray& LayoutDescription() const { return CurrentLayout.LayoutName; }
    int Magnification() const { return Zoom; }
    void SetMagnification(int magnification);
    int SelectedCell() const { return Selected; }
    void SetSelectedCell(int cell);
    // The screen's logical resolution, as the desktop reports it.
    int ScreenPixelsPerInch() const { return ScreenPpi; }
    // The resolution the sheet is drawn at: the screen's real one, its logical
    // resolution times the device pixel ratio (120 at 96 and 1.25). The page's
    // rectangles and pixels are device pixels at this resolution.
    int PixelsPerInch() const { return DevicePixels::PixelsPerInch(ScreenPpi, Ratio); }
    qreal DeviceRatio() const { return Ratio; }
    // The panel's single-line border, in device pixels; the sheet's pixels start inside
    // it, as a panel's client area does.
    int BorderWidth() const;
    // The sheet's size in device pixels: the panel's own, border included.
    QSize SheetSize() const;
    // The device pixel the panel's origin is drawn at, in its window.
    QPoint DeviceOrigin() const;
    // A point of the widget (logical coordinates) as a pixel of the sheet, and a point
    // of the widget inside a sheet pixel (the pixel itself on a screen of ratio 1); a
    // rectangle of sheet pixels as the widget's logical pixels that cover it.
    QPoint ClientPoint(const QPointF& widgetPoint) const;
    QPointF WidgetPoint(const QPoint& clientPoint) const;
    QRect WidgetRect(const QRect& clientRect) const;

    // Makes the named layout (the last that matches) the page's layout; when none
    // matches the layout stays and the cells are still rebuilt.
    void SetLayout(const QByteArray& name, bool keepContents);
    void ClearAllCells();
    void ClearCellsFrom(int n);
    // Cell n's document holder for 1 <= n <= LabelsPerPage, else nullptr.
    TWPRtfStorage* CellRtfText(int n) const;
    const TWPRtfStorage& BlankStorage() const { return *Blank; }
    // What the font database says about font names, asked once per name for all cells.
    const std::shared_ptr<SymbolFontCache>& Fonts() const { return FontCache; }

    void ClickCell(int n);
    void ClickPreviousCell(int n);
    void ClickNextCell(int n);

    // A length in screen pixels at 100 % to pixels at the current magnification.
    std::int32_t Magnify(std::int32_t pixels) const;

    // Page files. Failures throw Failure with the user-facing text.
    void SaveToFile(const QString& path) const;
    void LoadFromFile(const QString& path);
    // The same for file names as the system holds them (bytes, which need not be
    // UTF-8); messages show them as ReadableFileName does.
    void SaveToNativeFile(const QByteArray& nativePath) const;
    void LoadFromNativeFile(const QByteArray& nativePath);
    // The page file's bytes, and reading them; LoadFromFile reads through this.
    QByteArray SaveToBytes() const;
    void LoadFromBytes(const QByteArray& bytes);

    // The page view. Every paint rebuilds the sheet from the layout and the cells.
    void DrawLabelOutlines(QPainter& canvas);
    void DrawLabelDecoration(QPainter& canvas, int x, int y);
    // Renders the sheet into an image of the panel's size whose pixels start white;
    // the text of cells outside needed is not drawn.
    void RenderPage(QImage& image, const QRect& needed);
    void DrawSelectionFrame(QPainter& canvas, int n);
    // The first cell whose label holds the point (right and bottom edges outside), or 0.
    int HitTest(const QPoint& point) const;

signals:
    void OnClick();    // a click that hit no label
    void OnDblClick(); // never raised: a double click acts as one click
    void OnMouseDown(QMouseEvent* event);
    void OnMouseUp(QMouseEvent* event);
    void OnKeyDown(QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* e) override;

private:
    std::int32_t ScreenLength(std::int32_t thousandths) const; // Magnify(ToScreenPixels(v))
    QRect FrameRect(int n) const;
    void UpdateFrame(int n);
    // The page image is kept between paints: a paint redraws only the cells whose
    // text changed, unless the sheet itself changed (layout, zoom, cleared cells).
    void InvalidatePage();
    void WatchCell(int n);
    void RenderCell(QPainter& page, int n);
    void UpdateDeviceRatio();

    void ReleaseCells();
    void ClearCell(int n);
    void EnsureCells();
    void SizeToSheet();
    void RaiseClickedInCell(int n);

    std::shared_ptr<SymbolFontCache> FontCache;
    std::array<std::unique_ptr<TWPRtfStorage>, MaxCells + 1> Cells;
    std::unique_ptr<TWPRtfStorage> Blank;
    std::unique_ptr<TWPRenderer> Renderer; // paints a cell's text; never shown
    int LabelCount = 0;
    int Zoom = 100;
    int Selected = 0;
    int ScreenPpi = 96;
    qreal Ratio = 1;
    QImage PageImage;
    bool PageDirty = true;
    std::array<bool, MaxCells + 1> CellDirty{};
    bool PressedInside = false;
    bool InDoubleClick = false;
};
