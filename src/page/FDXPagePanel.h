#pragma once

#include "base/DevicePixels.h"
#include "page/FDXPage.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class SymbolFontCache;
class TWPRenderer;
class TWPRtfStorage;

// Raised when a cell is to be opened for editing: the panel (its drawing surface),
// copies of the cell's two rectangles in panel pixels, the cell number and the
// cell's document holder, which the handler may edit but never frees.
using TClickedInCellEvent = std::function<void(QWidget* canvas, TCellRect rTotal, TCellRect rFree,
                                               int iNumber, TWPRtfStorage& rtfstorage)>;

// The page view: a page (TFDXPage) on screen, the geometry of every label at the
// zoom, the selected cell and its frame, clicks and keys. The page's own operations
// are forwarded to it under their names, and its fields are the panel's too.
class TFDXPagePanel : public QWidget {
    Q_OBJECT

    // Made first: the fields the panel shares with the page refer into it.
    std::unique_ptr<TFDXPage> Model;

public:
    static constexpr int MaxCells = TFDXPage::MaxCells;
    static constexpr int PrintSelectionSize = TFDXPage::PrintSelectionSize;

    // screenPixelsPerInch: 0 takes the primary screen's logical resolution. fonts: the
    // program's font cache, given to the page and the renderer; the panel makes one
    // when none is given.
    explicit TFDXPagePanel(QWidget* owner = nullptr, int screenPixelsPerInch = 0,
                           std::shared_ptr<SymbolFontCache> fonts = nullptr);
    ~TFDXPagePanel() override;

    // The page shown.
    TFDXPage& Page() { return *Model; }
    const TFDXPage& Page() const { return *Model; }

    TLabelLayoutArray& Layouts;
    int LayoutCount() const { return Model->LayoutCount(); }
    bool AddLayout(const TLabelLayoutRecord& record) { return Model->AddLayout(record); }
    void ListLayoutNames(QByteArrayList& names) const { Model->ListLayoutNames(names); }

    TLabelLayoutRecord& CurrentLayout;

    // Cell rectangles of the last paint, cells 1..200, in sheet pixels (device pixels
    // inside the border); all zero: not laid out yet.
    std::array<TCellRects, MaxCells + 1> CellRects{};

    // The page's printing nudges and print choices.
    std::int32_t& TopMarginNudgeThousandthInches;
    std::int32_t& LeftMarginNudgeThousandthInches;
    std::int32_t& VerticalSpacingThousandthInches;
    std::int32_t& HorizontalSpacingThousandthInches;
    std::array<bool, PrintSelectionSize + 1>& PrintSelection;

    TClickedInCellEvent ClickedInCellEvent;
    // While ClickedInCellEvent runs for a mouse click: where the click was, in the
    // panel's coordinates; empty when the cell is opened otherwise (ClickCell, Tab).
    std::optional<QPointF> ClickPoint() const { return LastClick; }

    int LabelsPerPage() const { return Model->LabelsPerPage(); }
    const QByteArray& LayoutDescription() const { return Model->LayoutDescription(); }
    int Magnification() const { return Zoom; }
    void SetMagnification(int magnification);
    int SelectedCell() const { return Selected; }
    void SetSelectedCell(int cell);
    // The cell the editor lies over (0: none). Its text area is the editor's: a change
    // of its text is not drawn while it is covered (every keystroke would draw the
    // label twice), and is drawn when the cell is uncovered.
    int CoveredCell() const { return CoveredByEditor; }
    void SetCoveredCell(int cell);
    // What a screen reader says of a label: its name, "Label 4 of 30", and with its
    // first line of text, "Label 4 of 30: Smith, John" (or ": empty").
    QString LabelName(int n) const;
    QString LabelAnnouncement(int n);
    // The screen's logical resolution, as the desktop reports it.
    int ScreenPixelsPerInch() const { return ScreenPpi; }
    // The resolution the sheet is drawn at: the screen's real one, its logical
    // resolution times the device pixel ratio (120 at 96 and 1.25). The page's
    // rectangles and pixels are device pixels at this resolution; the labels are laid
    // out at the logical resolution and each edge put on its nearest device pixel
    // (DevicePixels::FromLogical), the text is drawn at this resolution.
    int PixelsPerInch() const { return DevicePixels::PixelsPerInch(ScreenPpi, Ratio); }
    qreal DeviceRatio() const { return Ratio; }
    // The panel's single-line border, in device pixels; the sheet's pixels start inside
    // it, as a panel's client area does.
    int BorderWidth() const;
    // The sheet's size in device pixels: the panel's own, border included.
    QSize SheetSize() const;
    // The sheet's size in device pixels at another zoom, and the panel's size in
    // logical pixels there.
    QSize SheetSizeAt(int zoom) const;
    QSize WidgetSizeAt(int zoom) const;
    // The device pixel the panel's origin is drawn at, in its window.
    QPoint DeviceOrigin() const;
    // A point of the widget (logical coordinates) as a pixel of the sheet, and a point
    // of the widget inside a sheet pixel (the pixel itself on a screen of ratio 1); a
    // rectangle of sheet pixels as the widget's logical pixels that cover it.
    QPoint ClientPoint(const QPointF& widgetPoint) const;
    QPointF WidgetPoint(const QPoint& clientPoint) const;
    QRect WidgetRect(const QRect& clientRect) const;
    // Where a free area shows its text, in sheet pixels: the free area's cell image is
    // copied into the rectangle one pixel narrower and shorter, so the text is drawn
    // there and right-aligned lines end at its right edge.
    static QRect TextArea(const TCellRect& free);

    // The page's operations (TFDXPage).
    void SetLayout(const QByteArray& name, bool keepContents) {
        Model->SetLayout(name, keepContents);
    }
    void ClearAllCells() { Model->ClearAllCells(); }
    void ClearCellsFrom(int n) { Model->ClearCellsFrom(n); }
    TWPRtfStorage* CellRtfText(int n) const { return Model->CellRtfText(n); }
    const TWPRtfStorage& BlankStorage() const { return Model->BlankStorage(); }
    const std::shared_ptr<SymbolFontCache>& Fonts() const { return Model->Fonts(); }

    void ClickCell(int n);
    void ClickPreviousCell(int n);
    void ClickNextCell(int n);

    // A length in screen pixels at 100 % to pixels at the current magnification.
    std::int32_t Magnify(std::int32_t pixels) const;

    // Page files (TFDXPage). Failures throw Failure with the user-facing text.
    void SaveToFile(const QString& path) const { Model->SaveToFile(path); }
    void LoadFromFile(const QString& path) { Model->LoadFromFile(path); }
    void SaveToNativeFile(const QByteArray& nativePath) const {
        Model->SaveToNativeFile(nativePath);
    }
    void LoadFromNativeFile(const QByteArray& nativePath) { Model->LoadFromNativeFile(nativePath); }
    QByteArray SaveToBytes() const { return Model->SaveToBytes(); }
    void LoadFromBytes(QByteArray bytes) { Model->LoadFromBytes(std::move(bytes)); }

    // The page view. Every paint rebuilds the sheet from the layout and the cells.
    void DrawLabelOutlines(QPainter& canvas);
    // x, y: the label's top left corner in logical pixels.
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
    // The keyboard's way round the sheet: arrows, Home, End, Tab and Shift+Tab move the
    // selection; Enter, Space and F2 open the selected label. False: not such a key.
    bool MoveByKey(const QKeyEvent& event);
    void UpdateAccessibleName();
    // Magnify(ToScreenPixels(v)) at the screen's logical resolution, in logical pixels.
    std::int32_t ScreenLength(std::int32_t thousandths) const;
    // Logical pixels of the sheet as its device pixels.
    std::int32_t ToDevice(std::int32_t logical) const;
    TCellRect ToDevice(const TCellRect& logical) const;
    QRect FrameRect(int n) const;
    void UpdateFrame(int n);
    // The page image is kept between paints: a paint redraws only the cells whose
    // text changed, unless the sheet itself changed (layout, zoom, cleared cells).
    void InvalidatePage();
    void RenderCell(QPainter& page, int n);
    void UpdateDeviceRatio();

    void SizeToSheet();
    void RaiseClickedInCell(int n);

    std::unique_ptr<TWPRenderer> Renderer; // paints a cell's text; never shown
    int Zoom = 100;
    int Selected = 0;
    int CoveredByEditor = 0;
    int ScreenPpi = 96;
    qreal Ratio = 1;
    QImage PageImage;
    bool PageDirty = true;
    std::array<bool, MaxCells + 1> CellDirty{};
    bool PressedInside = false;
    bool InDoubleClick = false;
    std::optional<QPointF> LastClick;
};
