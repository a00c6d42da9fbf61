// The page view: the on-screen image of the sheet, composed off screen and shown
// in one copy; the selection frame; the click hit test; keys.

#include "FDXPagePanel.h"
#include "base/LengthConversions.h"
#include "richtext/WPRenderer.h"
#include "richtext/WPRtfStorage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <span>

namespace {

const QColor Silver(192, 192, 192);
const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);

constexpr int CornerSize = 10; // the outline's corner ellipses, not scaled

struct Bar {
    int X1, Y1, X2, Y2;
};
// The decorations, in pixels of a 96-pixels-per-inch screen at 100 %.
constexpr Bar StyleOneBars[] = {{1, 5, 16, 16},    {19, 5, 161, 16}, {167, 5, 306, 16},
                                {311, 5, 329, 16}, {0, 38, 16, 39},  {311, 38, 329, 39}};
constexpr Bar StyleTwoBars[] = {{1, 5, 329, 16}};

// The platform rectangle from (x1, y1) to (x2, y2) covers x1..x2-1 and y1..y2-1.
QRect Covered(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

void DrawRoundedOutline(QPainter& painter, const TCellRect& r) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Silver, 0));
    painter.drawRoundedRect(Covered(r.Left, r.Top, r.Right, r.Bottom).adjusted(0, 0, -1, -1),
                            CornerSize / 2, CornerSize / 2);
}

} // namespace

std::int32_t TFDXPagePanel::ScreenLength(std::int32_t thousandths) const {
    return Magnify(ToScreenPixels(thousandths, ScreenPpi));
}

void TFDXPagePanel::DrawLabelDecoration(QPainter& canvas, int x, int y) {
    auto s = [this](int n) { return Magnify(DesignToScreen(n, ScreenPpi)); };
    std::span<const Bar> bars;
    if (CurrentLayout.OutlineStyle == 1)
        bars = StyleOneBars;
    else if (CurrentLayout.OutlineStyle == 2)
        bars = StyleTwoBars;
    for (const Bar& bar : bars)
        canvas.fillRect(Covered(x + s(bar.X1), y + s(bar.Y1), x + s(bar.X2), y + s(bar.Y2)),
                        Silver);
}

void TFDXPagePanel::DrawLabelOutlines(QPainter& canvas) {
    const TSheetGrid grid = TSheetGrid::From(
        CurrentLayout, [this](std::int32_t v) { return ScreenLength(v); },
        [this](std::int32_t v) { return ScreenLength(v); });
    // The text area ends two design pixels above the layout's bottom, one more below 100 %.
    const int bottomTrim = Magnify(DesignToScreen(2, ScreenPpi)) + (Zoom < 100 ? 1 : 0);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    for (int r = 0; r < CurrentLayout.NumberDown; ++r) {
        for (int c = 0; c < CurrentLayout.NumberAcross; ++c) {
            TCellRects rects = grid.Cell(c, r);
            DrawRoundedOutline(canvas, rects.TotalRect);
            DrawLabelDecoration(canvas, rects.TotalRect.Left, rects.TotalRect.Top);
            rects.FreeRect.Bottom -= bottomTrim;
            const int n = CellNumber(c, r, CurrentLayout.NumberAcross);
            if (n <= MaxCells)
                CellRects[n] = rects;
        }
    }
}

void TFDXPagePanel::RenderCell(QPainter& page, int n, QImage& cell) {
    const TCellRect& free = CellRects[n].FreeRect;
    const int w = free.Right - free.Left + 1;
    const int h = free.Bottom - free.Top + 1;
    if (w <= 1 || h <= 1)
        return;
    // The free area is opaque white under the text, over outline and decoration.
    const QRect into(free.Left, free.Top, w - 1, h - 1);
    if (Cells[n]->IsEmpty()) {
        page.fillRect(into, White);
        return;
    }
    if (cell.width() < w || cell.height() < h)
        cell = QImage(std::max(w, cell.width()), std::max(h, cell.height()), QImage::Format_RGB32);
    cell.fill(White);
    {
        QPainter canvas(&cell);
        Renderer->Assign(*Cells[n]);
        Renderer->SetZooming(Zoom);
        Renderer->SetPaintOptions(TWPRenderer::PaintForScreen);
        Renderer->SetCanvasResolution(ScreenPpi);
        Renderer->SetPageLayout(0, 0, 0, 0, FreeWidthTwips(CurrentLayout),
                                FreeHeightTwips(CurrentLayout));
        // A line that starts inside the image but ends below it is drawn as far as the
        // image goes.
        Renderer->PaintToCanvas(&canvas, 0, 0, w, h + DesignToScreen(15, ScreenPpi), 0,
                                TWPRenderer::PaintModeDraw);
    }
    // The w x h image goes into the one pixel narrower and shorter free rectangle.
    page.drawImage(into, cell, QRect(0, 0, w, h));
}

void TFDXPagePanel::RenderPage(QImage& image, const QRect& needed) {
    for (int n = 1; n <= LabelCount; ++n)
        CellRects[n].FreeRect = {};
    QPainter page(&image);
    DrawLabelOutlines(page);

    QImage cell; // one cell image for all cells
    for (int n = 1; n <= LabelCount; ++n) {
        const TCellRect& free = CellRects[n].FreeRect;
        const QRect target(QPoint(free.Left, free.Top), QPoint(free.Right, free.Bottom));
        if (target.intersects(needed))
            RenderCell(page, n, cell);
    }
}

QRect TFDXPagePanel::FrameRect(int n) const {
    const TCellRect& free = CellRects[n].FreeRect;
    return Covered(free.Left - 1, free.Top - 1, free.Right + 2, free.Bottom + 2);
}

void TFDXPagePanel::DrawSelectionFrame(QPainter& canvas, int n) {
    if (n < 1 || n > LabelCount)
        return;
    QPen dots(Grey, 0, Qt::CustomDashLine);
    dots.setDashPattern({1, 1});
    canvas.setPen(dots);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(FrameRect(n).adjusted(0, 0, -1, -1));
}

void TFDXPagePanel::paintEvent(QPaintEvent* event) {
    // The whole sheet is composed off screen and copied in one operation. The image
    // is kept: only cells whose text changed since are drawn again.
    if (PageDirty || PageImage.size() != size()) {
        PageImage = QImage(width(), height(), QImage::Format_RGB32);
        if (PageImage.isNull())
            return; // a sheet too large to compose
        PageImage.fill(White);
        RenderPage(PageImage, PageImage.rect());
        PageDirty = false;
        CellDirty.fill(false);
    } else {
        QPainter page(&PageImage);
        QImage cell;
        for (int n = 1; n <= LabelCount; ++n) {
            if (CellDirty[n]) {
                CellDirty[n] = false;
                RenderCell(page, n, cell);
            }
        }
    }
    QPainter panel(this);
    panel.drawImage(event->rect(), PageImage, event->rect());
    DrawSelectionFrame(panel, Selected);
}

void TFDXPagePanel::UpdateFrame(int n) {
    // Redrawing the frame's and the outline's pixels shows the new state; a repaint
    // rebuilds them from the page, so an old frame is gone without trace.
    if (n >= 1 && n <= LabelCount) {
        update(FrameRect(n));
        const TCellRect& total = CellRects[n].TotalRect;
        update(Covered(total.Left, total.Top, total.Right, total.Bottom));
    }
}

int TFDXPagePanel::HitTest(const QPoint& point) const {
    for (int n = 1; n <= LabelCount; ++n)
        if (CellRects[n].TotalRect.Contains(point.x(), point.y()))
            return n;
    return 0;
}

void TFDXPagePanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        PressedInside = true;
    emit OnMouseDown(event);
}

void TFDXPagePanel::mouseReleaseEvent(QMouseEvent* event) {
    emit OnMouseUp(event);
    if (event->button() != Qt::LeftButton || !PressedInside)
        return;
    PressedInside = false;
    if (InDoubleClick) {
        InDoubleClick = false; // the second release of a double click reports nothing
        return;
    }
    const QPoint point = event->position().toPoint();
    if (!rect().contains(point))
        return;
    if (const int n = HitTest(point)) {
        if (ClickedInCellEvent)
            RaiseClickedInCell(n);
    } else {
        emit OnClick();
    }
}

void TFDXPagePanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click acts as one click: its first press and release were that click.
    if (event->button() == Qt::LeftButton)
        InDoubleClick = true;
    PressedInside = false;
}

bool TFDXPagePanel::event(QEvent* e) {
    // The panel asks for every key: Tab and Shift+Tab must not move the focus.
    if (e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QWidget::event(e);
}

void TFDXPagePanel::keyPressEvent(QKeyEvent* event) {
    emit OnKeyDown(event);
}
