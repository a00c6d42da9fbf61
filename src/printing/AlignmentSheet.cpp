// The alignment sheet and the corrections its readings call for.

#include "AlignmentSheet.h"

#include "base/Failure.h"
#include "base/LengthConversions.h"
#include "base/Windows1252.h"
#include "page/FDXPage.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

namespace Alignment {

int DivideRounded(long long numerator, long long denominator) {
    const long long magnitude =
        ((numerator < 0 ? -numerator : numerator) * 2 + denominator) / (denominator * 2);
    return int(numerator < 0 ? -magnitude : magnitude);
}

TPrinterCorrections CorrectionsFromReadings(const TEdgeReadings& readings, int numberAcross,
                                            int numberDown, const TPrinterCorrections& current) {
    const auto limited = [](long long value) {
        return int(std::clamp<long long>(value, -FineTune::Limit, FineTune::Limit));
    };
    TPrinterCorrections values = current;
    values.TopMarginNudge = limited(readings.FirstTop);
    values.LeftMarginNudge = limited(readings.FirstLeft);
    if (numberDown > 1)
        values.VerticalSpacing = limited(
            DivideRounded((long long)(readings.LastBottom) - readings.FirstTop, numberDown - 1LL));
    if (numberAcross > 1)
        values.HorizontalSpacing = limited(DivideRounded(
            (long long)(readings.LastRight) - readings.FirstLeft, numberAcross - 1LL));
    return values;
}

namespace {

// One scale in printer pixels. Its marks lie on the label's side of their position:
// right of (below) it at the first label's corner, left of (above) it at the last
// label's, so that the 0 tick covers the outline's own line.
class TScale {
public:
    TScale(QPainter& canvas, bool horizontal, QPoint corner, bool first, int dpiX, int dpiY)
        : Canvas(canvas), Horizontal(horizontal), Corner(corner), First(first), DpiX(dpiX),
          DpiY(dpiY) {}

    void Draw(const QString& caption) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(1, Across(70)));
        Canvas.setFont(font);
        const QFontMetrics metrics(font, Canvas.device());
        const int lane = std::max(metrics.horizontalAdvance(QStringLiteral("+200")),
                                  metrics.horizontalAdvance(QStringLiteral("-200")));
        const int gap = Across(15);
        // Numbers of the hundreds nearer the baseline, those between farther out, so
        // that neighbours 50/1000" apart do not run into each other.
        const int nearLane = Across(MajorTick) + gap;
        const int farLane = nearLane + lane + gap;

        DrawBaseline();
        for (int v = -Reach; v <= Reach; v += MinorStep) {
            const bool major = v % MajorStep == 0;
            const bool far = major && v % (2 * MajorStep) != 0;
            const int length = !major ? Across(MinorTick)
                               : far  ? farLane - gap / 2
                                      : Across(MajorTick);
            Tick(v, length);
            if (major)
                Number(v, far ? farLane : nearLane, lane, metrics.height(),
                       v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v));
        }
        Caption(caption, farLane + lane + 2 * gap);
    }

private:
    // Along the scale, thousandths to pixels; across it, the other direction's.
    int Along(int thousandths) const {
        return ToPrinterPixels(thousandths, Horizontal ? DpiX : DpiY);
    }
    int Across(int thousandths) const {
        return ToPrinterPixels(thousandths, Horizontal ? DpiY : DpiX);
    }
    // A line about a three-hundredth of an inch thick, at least a pixel: ticks across
    // the scale's direction, the baseline along it.
    int Thickness(bool tick) const {
        return std::max(1, ((Horizontal == tick) ? DpiX : DpiY) / 300);
    }
    // Where the baseline lies across the scale, and which way the ticks grow: into
    // the label, away from the corner.
    int Baseline() const {
        const int inset = Across(Inset);
        return Horizontal ? Corner.y() + (First ? inset : -inset)
                          : Corner.x() + (First ? inset : -inset);
    }
    int Outward() const { return First ? 1 : -1; }

    // A device rectangle from a span along the scale (start pixel, length) and one
    // across it (distance from the baseline, length), both lengths > 0.
    QRect Rect(int alongStart, int alongLength, int acrossFrom, int acrossLength) const {
        const int base = Baseline();
        const int acrossStart =
            Outward() > 0 ? base + acrossFrom : base - acrossFrom - acrossLength;
        return Horizontal ? QRect(alongStart, acrossStart, alongLength, acrossLength)
                          : QRect(acrossStart, alongStart, acrossLength, alongLength);
    }

    // The pixel position of value v along the scale, and the start of a mark there
    // thickness wide.
    int Position(int v) const { return (Horizontal ? Corner.x() : Corner.y()) + Along(v); }
    int MarkStart(int v, int thickness) const {
        return First ? Position(v) : Position(v) - thickness;
    }

    // The tick at v, length pixels across the scale.
    void Tick(int v, int length) {
        const int thickness = Thickness(true);
        Canvas.fillRect(Rect(MarkStart(v, thickness), thickness, 0, length), Qt::black);
    }
    // The line the ticks stand on, over the whole reach and the end ticks.
    void DrawBaseline() {
        const int thickness = Thickness(false);
        const int from = Position(-Reach) - thickness;
        const int to = Position(Reach) + thickness;
        Canvas.fillRect(Rect(from, to - from, 0, thickness), Qt::black);
    }

    // A number beside its tick, reading away from the baseline.
    void Number(int v, int from, int lane, int height, const QString& text) {
        const QRect box = Rect(Position(v) - height / 2, height, from, lane);
        if (Horizontal) {
            // Turned a quarter, so that it takes only its height along the scale.
            Canvas.save();
            Canvas.translate(box.center());
            Canvas.rotate(Outward() > 0 ? 90 : -90);
            Canvas.drawText(QRect(-lane / 2, -height / 2, lane, height),
                            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
            Canvas.restore();
        } else {
            Canvas.drawText(box,
                            (Outward() > 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter |
                                Qt::TextDontClip,
                            text);
        }
    }

    // What the scale reads: past its far end along a horizontal scale (the other scale
    // lies beyond the reach there); beyond the numbers across a vertical one, outside
    // the label, clear of its edge line.
    void Caption(const QString& text, int beyondNumbers) {
        const QFontMetrics metrics(Canvas.font(), Canvas.device());
        const int width = metrics.horizontalAdvance(text);
        const int height = metrics.height();
        QRect box;
        if (Horizontal) {
            const int end = Position(First ? Reach + 60 : -Reach - 60);
            box = Rect(First ? end : end - width, width, 0, height);
        } else {
            box = Rect(Position(First ? -Reach / 2 : Reach / 2) - height / 2, height, beyondNumbers,
                       width);
        }
        Canvas.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
    }

    QPainter& Canvas;
    bool Horizontal;
    QPoint Corner;
    bool First;
    int DpiX;
    int DpiY;
};

// Every label's outline, its line inside the label's rectangle.
void DrawOutline(QPainter& canvas, const TCellRect& r, int lineX, int lineY) {
    const int width = r.Right - r.Left;
    const int height = r.Bottom - r.Top;
    canvas.fillRect(QRect(r.Left, r.Top, width, lineY), Qt::black);
    canvas.fillRect(QRect(r.Left, r.Bottom - lineY, width, lineY), Qt::black);
    canvas.fillRect(QRect(r.Left, r.Top, lineX, height), Qt::black);
    canvas.fillRect(QRect(r.Right - lineX, r.Top, lineX, height), Qt::black);
}

} // namespace

void PrintAlignmentSheet(QPagedPaintDevice& printer, const TFDXPage& page,
                         const std::function<void()>& abortJob) {
    QPainter canvas;
    if (!canvas.begin(&printer))
        throw Failure(QStringLiteral("Unable to print"),
                      QStringLiteral("the printer did not take the job"));
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    std::array<TCellRects, MaxCells + 1> rectangles;
    // Without fine-tuning: the readings are then the corrections themselves.
    page.DeterminePrinterRectangles(rectangles, PrinterMarginsOf(printer.pageLayout(), dpiX, dpiY),
                                    dpiX, dpiY, /*fineTuning=*/false);
    const int lineX = std::max(1, dpiX / 300);
    const int lineY = std::max(1, dpiY / 300);
    for (const TCellRects& rects : rectangles)
        if (!rects.TotalRect.IsZero())
            DrawOutline(canvas, rects.TotalRect, lineX, lineY);

    const TLabelLayoutRecord& layout = page.CurrentLayout;
    const int last =
        CellNumber(layout.NumberAcross - 1, layout.NumberDown - 1, layout.NumberAcross);
    if (layout.NumberAcross > 0 && layout.NumberDown > 0 && last <= MaxCells) {
        const TCellRect& first = rectangles[1].TotalRect;
        const QPoint topLeft(first.Left, first.Top);
        TScale(canvas, false, topLeft, true, dpiX, dpiY).Draw(QStringLiteral("top edge"));
        TScale(canvas, true, topLeft, true, dpiX, dpiY).Draw(QStringLiteral("left edge"));
        const TCellRect& end = rectangles[last].TotalRect;
        const QPoint bottomRight(end.Right, end.Bottom);
        TScale(canvas, false, bottomRight, false, dpiX, dpiY).Draw(QStringLiteral("bottom edge"));
        TScale(canvas, true, bottomRight, false, dpiX, dpiY).Draw(QStringLiteral("right edge"));
    }

    // What the sheet is, across the middle of the printable area.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, ToPrinterPixels(125, dpiY)));
    canvas.setFont(font);
    const QRect printable(QPoint(0, 0), printer.pageLayout().paintRectPixels(dpiX).size());
    const QRect heading(printable.width() / 6, printable.height() / 2 - ToPrinterPixels(300, dpiY),
                        printable.width() * 2 / 3, ToPrinterPixels(600, dpiY));
    canvas.drawText(heading, Qt::AlignCenter | Qt::TextWordWrap,
                    QStringLiteral("Alignment sheet for %1, printed without fine-tuning. Lay it "
                                   "on a sheet of labels and read where the real edges cross the "
                                   "scales, in thousandths of an inch: + is right or down.")
                        .arg(Windows1252::Decode(layout.LayoutName)));

    if (!canvas.isActive()) {
        if (abortJob)
            abortJob();
        throw Failure(QStringLiteral("Unable to print"),
                      QStringLiteral("the printer stopped during the sheet"));
    }
    if (!canvas.end())
        throw Failure(QStringLiteral("Unable to print"),
                      QStringLiteral("the printer did not finish the job"));
}

} // namespace Alignment
