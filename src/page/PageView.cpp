// The page view: the on-screen image of the sheet, composed off screen and shown
// in one copy; the selection frame; the click hit test; keys.

#include "FDXPagePanel.h"
#include "base/DevicePixels.h"
#include "base/LengthConversions.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>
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

// One corner of the outline: the pixels of a 10 x 10 ellipse's quarter, for the top
// left corner; the others are its mirror images, so all four corners are the same.
constexpr QPoint CornerArc[] = {{0, 4}, {0, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}};
constexpr int CornerRadius = CornerSize / 2;

// The rounded outline of a label covering x1..x2-1 and y1..y2-1, one pixel wide.
void DrawRoundedOutline(QPainter& painter, const TCellRect& r) {
    const int right = r.Right - 1;
    const int bottom = r.Bottom - 1;
    if (right - r.Left + 1 < CornerSize || bottom - r.Top + 1 < CornerSize) {
        painter.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(right, r.Top)), Silver);
        painter.fillRect(QRect(QPoint(r.Left, bottom), QPoint(right, bottom)), Silver);
        painter.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Left, bottom)), Silver);
        painter.fillRect(QRect(QPoint(right, r.Top), QPoint(right, bottom)), Silver);
        return;
    }
    painter.fillRect(
        QRect(QPoint(r.Left + CornerRadius, r.Top), QPoint(right - CornerRadius, r.Top)), Silver);
    painter.fillRect(
        QRect(QPoint(r.Left + CornerRadius, bottom), QPoint(right - CornerRadius, bottom)), Silver);
    painter.fillRect(
        QRect(QPoint(r.Left, r.Top + CornerRadius), QPoint(r.Left, bottom - CornerRadius)), Silver);
    painter.fillRect(
        QRect(QPoint(right, r.Top + CornerRadius), QPoint(right, bottom - CornerRadius)), Silver);
    // The corners' pixels in one call: a call per pixel costs more than the pixel.
    constexpr int ArcPixels = int(std::size(CornerArc));
    QPoint corners[4 * ArcPixels];
    for (int i = 0; i < ArcPixels; ++i) {
        const QPoint& p = CornerArc[i];
        corners[4 * i] = QPoint(r.Left + p.x(), r.Top + p.y());
        corners[4 * i + 1] = QPoint(right - p.x(), r.Top + p.y());
        corners[4 * i + 2] = QPoint(r.Left + p.x(), bottom - p.y());
        corners[4 * i + 3] = QPoint(right - p.x(), bottom - p.y());
    }
    const QPen pen = painter.pen();
    painter.setPen(QPen(Silver, 1));
    painter.drawPoints(corners, 4 * ArcPixels);
    painter.setPen(pen);
}

} // namespace

std::int32_t TFDXPagePanel::ScreenLength(std::int32_t thousandths) const {
    return Magnify(ToScreenPixels(thousandths, ScreenPpi));
}

std::int32_t TFDXPagePanel::ToDevice(std::int32_t logical) const {
    return DevicePixels::FromLogical(logical, Ratio);
}

TCellRect TFDXPagePanel::ToDevice(const TCellRect& logical) const {
    return {ToDevice(logical.Left), ToDevice(logical.Top), ToDevice(logical.Right),
            ToDevice(logical.Bottom)};
}

void TFDXPagePanel::DrawLabelDecoration(QPainter& canvas, int x, int y) {
    auto s = [this](int n) { return Magnify(DesignToScreen(n, ScreenPpi)); };
    std::span<const Bar> bars;
    if (CurrentLayout.OutlineStyle == 1)
        bars = StyleOneBars;
    else if (CurrentLayout.OutlineStyle == 2)
        bars = StyleTwoBars;
    for (const Bar& bar : bars)
        canvas.fillRect(Covered(ToDevice(x + s(bar.X1)), ToDevice(y + s(bar.Y1)),
                                ToDevice(x + s(bar.X2)), ToDevice(y + s(bar.Y2))),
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
            rects.FreeRect.Bottom -= bottomTrim;
            DrawRoundedOutline(canvas, ToDevice(rects.TotalRect));
            DrawLabelDecoration(canvas, rects.TotalRect.Left, rects.TotalRect.Top);
            const int n = CellNumber(c, r, CurrentLayout.NumberAcross);
            if (n <= MaxCells)
                CellRects[n] = {ToDevice(rects.TotalRect), ToDevice(rects.FreeRect)};
        }
    }
}

QRect TFDXPagePanel::TextArea(const TCellRect& free) {
    return QRect(free.Left, free.Top, free.Right - free.Left, free.Bottom - free.Top);
}

void TFDXPagePanel::RenderCell(QPainter& page, int n) {
    const TCellRect& free = CellRects[n].FreeRect;
    const QRect into = TextArea(free);
    if (into.width() <= 0 || into.height() <= 0)
        return;
    // The free area is opaque white under the text, over outline and decoration.
    page.fillRect(into, White);
    if (Model->CellRtfText(n)->IsEmpty())
        return;
    // The text is drawn at the page's own pixels, clipped to the free area: the
    // editor laid over the label draws the same layout at the same pixels, so text
    // never moves or changes size when a label opens.
    page.save();
    page.setClipRect(into, Qt::IntersectClip);
    const int ppi = PixelsPerInch();
    Renderer->Assign(*Model->CellRtfText(n));
    Renderer->SetZooming(Zoom);
    Renderer->SetPaintOptions(TWPRenderer::PaintForScreen);
    Renderer->SetCanvasResolution(ppi);
    Renderer->SetPageLayout(0, 0, 0, 0, FreeWidthTwips(CurrentLayout),
                            FreeHeightTwips(CurrentLayout));
    // A line that starts inside the free area but ends below it is drawn as far as
    // the area goes. Right-aligned and centred lines align to the area shown.
    const int h = free.Bottom - free.Top + 1;
    Renderer->PaintToCanvas(&page, into.left(), into.top(), into.width(),
                            h + DesignToScreen(15, ppi), 0, TWPRenderer::PaintModeDraw);
    page.restore();
}

void TFDXPagePanel::RenderPage(QImage& image, const QRect& needed) {
    for (int n = 1; n <= LabelsPerPage(); ++n)
        CellRects[n].FreeRect = {};
    QPainter page(&image);
    DrawLabelOutlines(page);

    for (int n = 1; n <= LabelsPerPage(); ++n) {
        const TCellRect& free = CellRects[n].FreeRect;
        const QRect target(QPoint(free.Left, free.Top), QPoint(free.Right, free.Bottom));
        if (target.intersects(needed))
            RenderCell(page, n);
    }
}

QRect TFDXPagePanel::FrameRect(int n) const {
    const TCellRect& free = CellRects[n].FreeRect;
    return Covered(free.Left - 1, free.Top - 1, free.Right + 2, free.Bottom + 2);
}

void TFDXPagePanel::DrawSelectionFrame(QPainter& canvas, int n) {
    if (n < 1 || n > LabelsPerPage())
        return;
    QPen dots(Grey, 0, Qt::CustomDashLine);
    dots.setDashPattern({1, 1});
    canvas.setPen(dots);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(FrameRect(n).adjusted(0, 0, -1, -1));
}

void TFDXPagePanel::paintEvent(QPaintEvent* event) {
    if (!qFuzzyCompare(Ratio, devicePixelRatioF())) {
        // Moved to a screen of another scale: the sheet is made anew at its pixels.
        UpdateDeviceRatio();
        return;
    }
    // The whole sheet is composed off screen and copied in one operation. The image
    // is kept: only cells whose text changed since are drawn again.
    const QSize sheet = SheetSize();
    if (PageDirty || PageImage.size() != sheet) {
        PageImage = QImage(sheet, QImage::Format_RGB32);
        if (PageImage.isNull())
            return; // a sheet too large to compose
        PageImage.fill(White);
        RenderPage(PageImage, PageImage.rect());
        PageDirty = false;
        CellDirty.fill(false);
    } else {
        QPainter page(&PageImage);
        for (int n = 1; n <= LabelsPerPage(); ++n) {
            if (CellDirty[n] && n != CoveredByEditor) {
                CellDirty[n] = false;
                RenderCell(page, n);
            }
        }
    }
    // From here on the painter draws in device pixels from the panel's origin snapped to
    // the device grid, so the page image is copied pixel for pixel on any screen.
    QPainter panel(this);
    const QTransform toDevice = panel.deviceTransform();
    const QPoint origin = DevicePixels::Snap(toDevice.map(QPointF(0, 0)));
    panel.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) *
                            toDevice.inverted());
    const QRect exposed =
        toDevice.mapRect(QRectF(event->rect())).toAlignedRect().translated(-origin);
    // The panel is as large as the sheet; its single-line border lies over the sheet's
    // outermost pixels, and the sheet is seen through the panel's client area.
    const int border = BorderWidth();
    const QRect framed(QPoint(0, 0), sheet);
    // What lies beyond the sheet (a part of a logical pixel) is the scroll box's.
    const QColor beyond = palette().color(QPalette::Button);
    panel.fillRect(QRect(QPoint(framed.right() + 1, 0), exposed.bottomRight()), beyond);
    panel.fillRect(QRect(QPoint(0, framed.bottom() + 1), exposed.bottomRight()), beyond);
    const QColor line(Qt::black);
    panel.fillRect(QRect(0, 0, framed.width(), border), line);
    panel.fillRect(QRect(0, framed.height() - border, framed.width(), border), line);
    panel.fillRect(QRect(0, 0, border, framed.height()), line);
    panel.fillRect(QRect(framed.width() - border, 0, border, framed.height()), line);
    panel.setClipRect(framed.adjusted(border, border, -border, -border), Qt::IntersectClip);
    panel.translate(border, border);
    const QRect shown = exposed.translated(-border, -border).intersected(PageImage.rect());
    panel.drawImage(shown.topLeft(), PageImage, shown);
    DrawSelectionFrame(panel, Selected);
}

QSize TFDXPagePanel::SheetSize() const {
    return SheetSizeAt(Zoom);
}

QSize TFDXPagePanel::SheetSizeAt(int zoom) const {
    return QSize(ToDevice(::Magnify(ToScreenPixels(CurrentLayout.PageWidth, ScreenPpi), zoom)),
                 ToDevice(::Magnify(ToScreenPixels(CurrentLayout.PageHeight, ScreenPpi), zoom)))
        .expandedTo(QSize(0, 0));
}

int TFDXPagePanel::BorderWidth() const {
    return std::max(1, int(std::lround(Ratio)));
}

QPoint TFDXPagePanel::DeviceOrigin() const {
    return DevicePixels::Snap(QPointF(mapTo(window(), QPoint(0, 0))) * Ratio);
}

QPoint TFDXPagePanel::ClientPoint(const QPointF& widgetPoint) const {
    const QPointF device = QPointF(mapTo(window(), QPoint(0, 0))) * Ratio + widgetPoint * Ratio;
    const int border = BorderWidth();
    return QPoint(int(std::floor(device.x())), int(std::floor(device.y()))) - DeviceOrigin() -
           QPoint(border, border);
}

QPointF TFDXPagePanel::WidgetPoint(const QPoint& clientPoint) const {
    // A quarter into the sheet pixel, so that the point rounds to it on a screen of
    // ratio 1 and lies safely inside it on any other.
    const int border = BorderWidth();
    const QPointF device =
        QPointF(clientPoint + DeviceOrigin() + QPoint(border, border)) + QPointF(0.25, 0.25);
    return device / Ratio - QPointF(mapTo(window(), QPoint(0, 0)));
}

QRect TFDXPagePanel::WidgetRect(const QRect& clientRect) const {
    // One logical pixel more on every side: the window system may round the other way.
    const int border = BorderWidth();
    const QPoint offset = DeviceOrigin() + QPoint(border, border);
    const QRect logical = DevicePixels::ToLogicalCovering(clientRect.translated(offset), Ratio);
    return logical.translated(-mapTo(window(), QPoint(0, 0))).adjusted(-1, -1, 1, 1);
}

void TFDXPagePanel::UpdateFrame(int n) {
    // Redrawing the frame's and the outline's pixels shows the new state; a repaint
    // rebuilds them from the page, so an old frame is gone without trace.
    if (n >= 1 && n <= LabelsPerPage()) {
        update(WidgetRect(FrameRect(n)));
        const TCellRect& total = CellRects[n].TotalRect;
        update(WidgetRect(Covered(total.Left, total.Top, total.Right, total.Bottom)));
    }
}

int TFDXPagePanel::HitTest(const QPoint& point) const {
    for (int n = 1; n <= LabelsPerPage(); ++n)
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
    if (event->button() != Qt::LeftButton)
        return;
    const bool pressed = PressedInside;
    const bool secondOfDouble = InDoubleClick;
    PressedInside = false;
    InDoubleClick = false; // a double click's release ends it, whatever happens below
    if (!pressed || secondOfDouble)
        return; // the second release of a double click reports nothing
    const QPointF point = event->position();
    if (!rect().contains(point.toPoint()))
        return;
    if (const int n = HitTest(ClientPoint(point))) {
        if (ClickedInCellEvent) {
            LastClick = point;
            const struct Reset {
                std::optional<QPointF>& click;
                ~Reset() { click.reset(); }
            } reset{LastClick};
            RaiseClickedInCell(n);
        }
    } else {
        emit OnClick();
    }
}

void TFDXPagePanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click acts as one click: its first press and release were that click.
    if (event->button() == Qt::LeftButton) {
        InDoubleClick = true;
        PressedInside = true; // its release ends the double click
    }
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
    MoveByKey(*event);
}

bool TFDXPagePanel::MoveByKey(const QKeyEvent& event) {
    const int count = LabelsPerPage();
    if (count < 1 ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int across = std::max(1, int(CurrentLayout.NumberAcross));
    const int from = std::clamp(Selected, 0, count);
    const int column = from >= 1 ? (from - 1) % across : 0;
    int to = from;
    switch (event.key()) {
    case Qt::Key_Left:
        to = from == 0 ? 1 : (column > 0 ? from - 1 : from);
        break;
    case Qt::Key_Right:
        to = from == 0 ? 1 : (column + 1 < across && from < count ? from + 1 : from);
        break;
    case Qt::Key_Up:
        to = from == 0 ? 1 : (from - across >= 1 ? from - across : from);
        break;
    case Qt::Key_Down:
        to = from == 0 ? 1 : (from + across <= count ? from + across : from);
        break;
    case Qt::Key_Home:
        to = 1;
        break;
    case Qt::Key_End:
        to = count;
        break;
    case Qt::Key_Tab:
        to = std::min(from + 1, count);
        break;
    case Qt::Key_Backtab:
        to = std::max(from - 1, 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F2:
        // Only a label already drawn has the rectangles the editor is laid over.
        if (from >= 1 && !CellRects[from].FreeRect.IsZero() && ClickedInCellEvent)
            RaiseClickedInCell(from);
        return true;
    default:
        return false;
    }
    SetSelectedCell(to);
    return true;
}
