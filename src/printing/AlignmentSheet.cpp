// The alignment sheet and the corrections its readings call for.

#include "AlignmentSheet.h"

#include "base/Failure.h"
#include "base/LengthConversions.h"
#include "base/Windows1252.h"
#include "page/FDXPage.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace Alignment {

int DivideRounded(long long numerator, long long denominator) {
    const long long magnitude =
        ((numerator < 0 ? -numerator : numerator) * 2 + denominator) / (denominator * 2);
    return int(numerator < 0 ? -magnitude : magnitude);
}

QString PlaceName(const TLabelPlace& place) {
    return QStringLiteral("column %1, row %2").arg(place.Column + 1).arg(place.Row + 1);
}

TPrinterCorrections CorrectionsFromReadings(const TEdgeReadings& readings,
                                            const TScalePlaces& places,
                                            const TPrinterCorrections& current) {
    const auto limited = [](long long value) {
        return int(std::clamp<long long>(value, -FineTune::Limit, FineTune::Limit));
    };
    // The spacing over the steps from the first label to the second, then the nudge
    // that puts the first label where its reading says with that spacing.
    const auto spacing = [&](int first, int second, int from, int to, int kept) {
        const long long steps = (long long)(to)-from;
        if (steps == 0)
            return kept;
        const long long difference = (long long)(second)-first;
        return limited(steps > 0 ? DivideRounded(difference, steps)
                                 : DivideRounded(-difference, -steps));
    };
    TPrinterCorrections values = current;
    values.VerticalSpacing = spacing(readings.FirstTop, readings.SecondTop, places.First.Row,
                                     places.Second.Row, current.VerticalSpacing);
    values.HorizontalSpacing = spacing(readings.FirstLeft, readings.SecondLeft, places.First.Column,
                                       places.Second.Column, current.HorizontalSpacing);
    values.TopMarginNudge = limited((long long)(readings.FirstTop) -
                                    (long long)(places.First.Row) * values.VerticalSpacing);
    values.LeftMarginNudge = limited((long long)(readings.FirstLeft) -
                                     (long long)(places.First.Column) * values.HorizontalSpacing);
    return values;
}

namespace {

// What a scale puts on the sheet: drawn onto the canvas, or only measured, so that
// the sheet can find where its scales fit before it draws any.
class TMarks {
public:
    TMarks(QPainter& canvas, bool draw) : Canvas(canvas), Draw(draw) {}

    void Fill(const QRect& rect) {
        Area |= rect;
        if (Draw)
            Canvas.fillRect(rect, Qt::black);
    }
    // Text inside box (which it may overrun by its own rounding only).
    void Text(const QRect& box, const std::function<void(QPainter&)>& paint) {
        Area |= box;
        if (Draw)
            paint(Canvas);
    }

    QPainter& Canvas;
    const bool Draw;
    QRect Area;
};

// One scale at a label's top-left corner, in printer pixels of the canvas. Its marks
// lie right of (below) their position, so that the 0 tick covers the outline's own
// line, and grow into the label, away from the corner. Every tick is placed from its
// exact position on the paper, as the labels are.
class TScale {
public:
    // corner: the label's top-left corner on paper, thousandths of an inch.
    TScale(TMarks& marks, bool horizontal, std::int64_t cornerX, std::int64_t cornerY,
           const TPrinterMargins& margins, int dpiX, int dpiY)
        : Marks(marks), Horizontal(horizontal), CornerAlong(horizontal ? cornerX : cornerY),
          MarginAlong(horizontal ? margins.Left : margins.Top), DpiAlong(horizontal ? dpiX : dpiY),
          DpiAcross(horizontal ? dpiY : dpiX),
          CornerAcross(CanvasPixels(horizontal ? cornerY : cornerX, DpiAcross,
                                    horizontal ? margins.Top : margins.Left)) {}

    void Draw(const QString& caption) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(1, Across(70)));
        Marks.Canvas.setFont(font);
        const QFontMetrics metrics(font, Marks.Canvas.device());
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
    // A length across the scale, thousandths to pixels.
    int Across(int thousandths) const { return ToPaperPixels(thousandths, DpiAcross); }
    // A line about a three-hundredth of an inch thick, at least a pixel: ticks across
    // the scale's direction, the baseline along it.
    int Thickness(bool tick) const { return std::max(1, (tick ? DpiAlong : DpiAcross) / 300); }
    int Baseline() const { return CornerAcross + Across(Inset); }

    // A device rectangle from a span along the scale (start pixel, length) and one
    // across it (distance from the baseline, length), both lengths > 0.
    QRect Rect(int alongStart, int alongLength, int acrossFrom, int acrossLength) const {
        const int acrossStart = Baseline() + acrossFrom;
        return Horizontal ? QRect(alongStart, acrossStart, alongLength, acrossLength)
                          : QRect(acrossStart, alongStart, acrossLength, alongLength);
    }

    // The pixel position of value v along the scale.
    int Position(int v) const { return CanvasPixels(CornerAlong + v, DpiAlong, MarginAlong); }

    // The tick at v, length pixels across the scale.
    void Tick(int v, int length) { Marks.Fill(Rect(Position(v), Thickness(true), 0, length)); }
    // The line the ticks stand on, over the whole reach and the end ticks.
    void DrawBaseline() {
        const int thickness = Thickness(false);
        const int from = Position(-Reach) - thickness;
        const int to = Position(Reach) + thickness;
        Marks.Fill(Rect(from, to - from, 0, thickness));
    }

    // A number beside its tick, reading away from the baseline.
    void Number(int v, int from, int lane, int height, const QString& text) {
        const QRect box = Rect(Position(v) - height / 2, height, from, lane);
        const bool horizontal = Horizontal;
        Marks.Text(box, [box, lane, height, text, horizontal](QPainter& canvas) {
            if (horizontal) {
                // Turned a quarter, so that it takes only its height along the scale.
                canvas.save();
                canvas.translate(box.center());
                canvas.rotate(90);
                canvas.drawText(QRect(-lane / 2, -height / 2, lane, height),
                                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
                canvas.restore();
            } else {
                canvas.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
            }
        });
    }

    // What the scale reads: past its far end along a horizontal scale (the other scale
    // lies beyond the reach there); beyond the numbers across a vertical one, above
    // the corner, clear of the label's edge line.
    void Caption(const QString& text, int beyondNumbers) {
        const QFontMetrics metrics(Marks.Canvas.font(), Marks.Canvas.device());
        const int width = metrics.horizontalAdvance(text);
        const int height = metrics.height();
        const QRect box =
            Horizontal ? Rect(Position(Reach + 60), width, 0, height)
                       : Rect(Position(-Reach / 2) - height / 2, height, beyondNumbers, width);
        Marks.Text(box, [box, text](QPainter& canvas) {
            canvas.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
        });
    }

    TMarks& Marks;
    bool Horizontal;
    std::int64_t CornerAlong;
    int MarginAlong;
    int DpiAlong;
    int DpiAcross;
    int CornerAcross;
};

// Both scales at one label's top-left corner; the area they cover.
QRect DrawScales(QPainter& canvas, bool draw, const TSheetGrid& paper, const TLabelPlace& place,
                 const TPrinterMargins& margins, int dpiX, int dpiY) {
    TMarks marks(canvas, draw);
    const std::int64_t x = paper.ColumnLeft(place.Column);
    const std::int64_t y = paper.RowTop(place.Row);
    canvas.save();
    TScale(marks, false, x, y, margins, dpiX, dpiY)
        .Draw(PlaceName(place) + QStringLiteral(": top edge"));
    TScale(marks, true, x, y, margins, dpiX, dpiY).Draw(QStringLiteral("left edge"));
    canvas.restore();
    return marks.Area;
}

// The labels nearest the sheet's corners whose scales lie inside the printable area.
// Across, a scale pair's extent depends on its column alone, down on its row alone,
// so the columns and the rows are chosen apart: the first and the last that fit, as
// far apart as the grid allows. Where none fits, the sheet's own corners.
TScalePlaces ChoosePlaces(QPainter& canvas, const TSheetGrid& paper, const QRect& printable,
                          const TPrinterMargins& margins, int dpiX, int dpiY) {
    const auto fitting = [&](int count, bool columns) {
        int first = -1;
        int last = -1;
        for (int i = 0; i < count; ++i) {
            const TLabelPlace place = columns ? TLabelPlace{i, 0} : TLabelPlace{0, i};
            const QRect area = DrawScales(canvas, false, paper, place, margins, dpiX, dpiY);
            const bool inside =
                columns ? area.left() >= printable.left() && area.right() <= printable.right()
                        : area.top() >= printable.top() && area.bottom() <= printable.bottom();
            if (!inside)
                continue;
            if (first < 0)
                first = i;
            last = i;
        }
        if (first < 0)
            return std::pair(0, count - 1);
        return std::pair(first, last);
    };
    const auto [firstColumn, lastColumn] = fitting(paper.NumberAcross, true);
    const auto [firstRow, lastRow] = fitting(paper.NumberDown, false);
    return {{firstColumn, firstRow}, {lastColumn, lastRow}};
}

// Every label's outline, its line inside the label's rectangle; the areas of its lines.
QList<QRect> OutlineLines(const TCellRect& r, int lineX, int lineY) {
    const int width = r.Right - r.Left;
    const int height = r.Bottom - r.Top;
    return {QRect(r.Left, r.Top, width, lineY), QRect(r.Left, r.Bottom - lineY, width, lineY),
            QRect(r.Left, r.Top, lineX, height), QRect(r.Right - lineX, r.Top, lineX, height)};
}

// Where the instructions go: a place that no outline or scale crosses, with the
// largest type that fits there. The places tried: the printable area above and below
// the labels, beside any scale that reaches into it, then the insides of the labels
// without scales, those nearest the sheet's middle first.
void DrawInstructions(QPainter& canvas, const QString& text, const QRect& printable,
                      const std::array<TCellRects, MaxCells + 1>& rectangles,
                      const QList<QRect>& scales, int dpiX, int dpiY) {
    const int pad = ToPaperPixels(40, dpiY);
    const int padX = ToPaperPixels(40, dpiX);
    QRect labels;
    for (const TCellRects& rects : rectangles)
        if (!rects.TotalRect.IsZero())
            labels |= QRect(QPoint(rects.TotalRect.Left, rects.TotalRect.Top),
                            QPoint(rects.TotalRect.Right - 1, rects.TotalRect.Bottom - 1));
    const auto clearOfScales = [&](const QRect& area) {
        for (const QRect& scale : scales)
            if (scale.adjusted(-padX, -pad, padX, pad).intersects(area))
                return false;
        return true;
    };
    // A band split where scales reach into it: the part beside the scales' reach
    // on either side.
    QList<QRect> places;
    const auto band = [&](const QRect& area) {
        if (area.width() <= 0 || area.height() <= 0)
            return;
        QRect inside;
        for (const QRect& scale : scales)
            if (scale.adjusted(-padX, -pad, padX, pad).intersects(area))
                inside |= scale.adjusted(-padX, -pad, padX, pad);
        if (inside.isNull()) {
            places << area;
            return;
        }
        const QRect before(area.topLeft(), QPoint(inside.left() - 1, area.bottom()));
        const QRect after(QPoint(inside.right() + 1, area.top()), area.bottomRight());
        for (const QRect& part : {after, before})
            if (part.isValid() && clearOfScales(part))
                places << part;
    };
    band(QRect(QPoint(printable.left() + padX, printable.top() + pad),
               QPoint(printable.right() - padX, labels.top() - pad)));
    band(QRect(QPoint(printable.left() + padX, labels.bottom() + pad),
               QPoint(printable.right() - padX, printable.bottom() - pad)));
    QList<QRect> insides;
    const int lineX = std::max(1, dpiX / 300);
    const int lineY = std::max(1, dpiY / 300);
    for (const TCellRects& rects : rectangles) {
        const TCellRect& r = rects.TotalRect;
        if (r.IsZero())
            continue;
        const QRect inside = QRect(QPoint(r.Left + lineX + padX, r.Top + lineY + pad),
                                   QPoint(r.Right - 1 - lineX - padX, r.Bottom - 1 - lineY - pad))
                                 .intersected(printable);
        if (inside.isValid() && clearOfScales(inside))
            insides << inside;
    }
    const QPoint middle = printable.center();
    std::stable_sort(insides.begin(), insides.end(), [&middle](const QRect& a, const QRect& b) {
        return (a.center() - middle).manhattanLength() < (b.center() - middle).manhattanLength();
    });
    places << insides;
    if (places.isEmpty())
        return;

    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    QFont font(QStringLiteral("Arial"));
    for (int size = 125; size >= 50; size -= 15) {
        font.setPixelSize(std::max(1, ToPaperPixels(size, dpiY)));
        const QFontMetrics metrics(font, canvas.device());
        for (const QRect& place : places) {
            const QRect needed = metrics.boundingRect(place, flags, text);
            if (needed.width() <= place.width() && needed.height() <= place.height()) {
                canvas.setFont(font);
                canvas.drawText(place, flags, text);
                return;
            }
        }
    }
    // Nothing holds it whole: the smallest type in the largest place, cut at its edges
    // rather than drawn across an outline.
    const QRect largest =
        *std::max_element(places.begin(), places.end(), [](const QRect& a, const QRect& b) {
            return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
        });
    canvas.save();
    canvas.setFont(font);
    canvas.setClipRect(largest);
    canvas.drawText(largest, flags, text);
    canvas.restore();
}

} // namespace

TScalePlaces PrintAlignmentSheet(QPagedPaintDevice& printer, const TFDXPage& page,
                                 const std::function<void()>& abortJob) {
    QPainter canvas;
    if (!canvas.begin(&printer))
        throw Failure(QStringLiteral("Unable to print"),
                      QStringLiteral("the printer did not take the job"));
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    const TPrinterMargins margins = PrinterMarginsOf(printer.pageLayout(), dpiX, dpiY);
    std::array<TCellRects, MaxCells + 1> rectangles;
    // Without fine-tuning: the readings are then the corrections themselves.
    page.DeterminePrinterRectangles(rectangles, margins, dpiX, dpiY, /*fineTuning=*/false);
    const TSheetGrid paper = page.PaperGrid(false);
    const int lineX = std::max(1, dpiX / 300);
    const int lineY = std::max(1, dpiY / 300);
    for (const TCellRects& rects : rectangles)
        if (!rects.TotalRect.IsZero())
            for (const QRect& line : OutlineLines(rects.TotalRect, lineX, lineY))
                canvas.fillRect(line, Qt::black);

    const QRect printable(0, 0, printer.pageLayout().paintRectPixels(dpiX).width(),
                          printer.pageLayout().paintRectPixels(dpiY).height());
    const TLabelLayoutRecord& layout = page.CurrentLayout;
    TScalePlaces places;
    QList<QRect> scales;
    const int last =
        CellNumber(layout.NumberAcross - 1, layout.NumberDown - 1, layout.NumberAcross);
    const bool grid = layout.NumberAcross > 0 && layout.NumberDown > 0 && last <= MaxCells;
    if (grid) {
        places = ChoosePlaces(canvas, paper, printable, margins, dpiX, dpiY);
        scales << DrawScales(canvas, true, paper, places.First, margins, dpiX, dpiY);
        if (places.Second != places.First)
            scales << DrawScales(canvas, true, paper, places.Second, margins, dpiX, dpiY);
    }

    const QString corners =
        places.Second == places.First
            ? QStringLiteral("at the top-left corner of %1").arg(PlaceName(places.First))
            : QStringLiteral("at the top-left corners of %1 and %2")
                  .arg(PlaceName(places.First), PlaceName(places.Second));
    DrawInstructions(canvas,
                     QStringLiteral("Alignment sheet for %1, printed without fine-tuning. Lay it "
                                    "on a sheet of labels and read where the real edges cross "
                                    "the scales %2, in thousandths of an inch: + is right or "
                                    "down.")
                         .arg(Windows1252::Decode(layout.LayoutName), corners),
                     printable, rectangles, scales, dpiX, dpiY);

    if (!canvas.isActive()) {
        if (abortJob)
            abortJob();
        throw Failure(QStringLiteral("Unable to print"),
                      QStringLiteral("the printer stopped during the sheet"));
    }
    if (!canvas.end())
        throw Failure(QStringLiteral("Unable to print"),
                      QStringLiteral("the printer did not finish the job"));
    return places;
}

} // namespace Alignment
