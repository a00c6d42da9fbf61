#include "PageFixtures.h"
#include "PdfPages.h"
#include "PlainLabels.h"
#include "TestSuite.h"
#include "base/Failure.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using PdfPages::Rasterised;

// Thousandths of an inch to printer pixels by the 80-bit rule, worked out here in
// exact integer arithmetic, apart from the program's long double: 0.001 as the
// nearest 64-bit-mantissa value, each product rounded to 64 significant bits (ties
// to even), the result truncated toward zero.
// 128-bit integers (a compiler extension) hold every exact product here.
__extension__ typedef unsigned __int128 U128;

struct Extended {
    U128 mantissa = 0; // at most 64 bits
    int exponent = 0;  // value = mantissa * 2^exponent
    bool negative = false;
};

Extended Rounded(U128 value, int exponent, bool negative) {
    int bits = 0;
    for (U128 v = value; v; v >>= 1)
        ++bits;
    if (bits > 64) {
        const int drop = bits - 64;
        const U128 half = U128{1} << (drop - 1);
        const U128 rest = value & ((U128{1} << drop) - 1);
        value >>= drop;
        exponent += drop;
        if (rest > half || (rest == half && (value & 1)))
            ++value;
        if (value >> 64) {
            value >>= 1;
            ++exponent;
        }
    }
    return {value, exponent, negative && value != 0};
}

Extended Times(const Extended& a, std::int64_t b) {
    const bool negative = a.negative != (b < 0);
    const U128 magnitude = b < 0 ? U128(std::uint64_t(-b)) : U128(std::uint64_t(b));
    return Rounded(a.mantissa * magnitude, a.exponent, negative);
}

std::int64_t Truncated(const Extended& e) {
    U128 v = e.mantissa;
    if (e.exponent < 0)
        v = -e.exponent >= 128 ? 0 : v >> -e.exponent;
    else
        v <<= e.exponent;
    return e.negative ? -std::int64_t(v) : std::int64_t(v);
}

int P(int thousandths, int dpi) {
    // 2^73 / 1000 lies between 2^63 and 2^64: the mantissa of 0.001, rounded to nearest.
    const U128 scaled = U128{1} << 73;
    U128 mantissa = scaled / 1000;
    if (scaled % 1000 * 2 > 1000)
        ++mantissa;
    const Extended thousandth{mantissa, -73, false};
    return int(Truncated(Times(Times(thousandth, thousandths), dpi)));
}

// The rectangles as the printing rule gives them, from P alone.
TCellRects Expected(const TLabelLayoutRecord& l, int c, int r, const TFDXPage& page,
                    const TPrinterMargins& m, int dpiX, int dpiY) {
    const int px = P(l.HorizontalPitch + page.HorizontalSpacingThousandthInches, dpiX);
    const int py = P(l.VerticalPitch + page.VerticalSpacingThousandthInches, dpiY);
    const int lm = P(l.LeftMargin + page.LeftMarginNudgeThousandthInches, dpiX);
    const int tm = P(l.TopMargin + page.TopMarginNudgeThousandthInches, dpiY);
    const int gx = P(l.HorizontalGutter, dpiX);
    const int gy = P(l.VerticalGutter, dpiY);
    int x = c * px + lm - m.Left;
    if (c + 1 > l.NumberAcross / 2 && gx > 0)
        x += gx;
    int y = r * py + tm - m.Top;
    if (r + 1 > l.NumberDown / 2 && gy > 0)
        y += gy;
    TCellRects rects;
    rects.TotalRect = {x, y, x + P(l.LabelWidth, dpiX), y + P(l.LabelHeight, dpiY)};
    rects.FreeRect = {x + P(l.FreeLeft, dpiX), y + P(l.FreeTop, dpiY), x + P(l.FreeRight, dpiX),
                      y + P(l.FreeBottom, dpiY) + dpiY / 10};
    return rects;
}

using Rectangles = std::array<TCellRects, TFDXPage::MaxCells + 1>;

Rectangles Determine(const TFDXPage& page, const TPrinterMargins& margins, int dpiX, int dpiY) {
    Rectangles rects;
    page.DeterminePrinterRectangles(rects, margins, dpiX, dpiY);
    return rects;
}

// A page of "Address 30" with the same short text in every cell.
void FillAll(TFDXPage& page, const QString& text = QStringLiteral("HH")) {
    for (int n = 1; n <= page.LabelsPerPage(); ++n)
        SetText(page.CellRtfText(n), text);
}

QRect InkIn(const QImage& image, const QRect& area) {
    QRect ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A rectangle from the printable corner as pixels of the whole paper.
QRect OnPaper(const TCellRect& r, const TPrinterMargins& m) {
    return QRect(QPoint(r.Left + m.Left, r.Top + m.Top),
                 QPoint(r.Right + m.Left, r.Bottom + m.Top));
}

} // namespace

class TestPagePrinting : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // Prints the page to a PDF at dpi with margins of marginMm on every side.
    QString Print(TFDXPage& page, int dpi, int copies = 1, qreal marginMm = 5,
                  const QString& name = QStringLiteral("page.pdf")) {
        const QString path = Dir.filePath(QString::number(dpi) + name);
        QPdfWriter writer(path);
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm),
                              QPageLayout::Millimeter);
        page.PrintLabels(writer, copies);
        return path;
    }

private slots:
    void theExactRuleItself() {
        QCOMPARE(P(500, 600), 299);
        QCOMPARE(P(1000, 600), 599);
        QCOMPARE(P(667, 600), 400);
        QCOMPARE(P(1000, 96), 95);
        QCOMPARE(P(-1000, 96), -95);
    }

    void rectanglesFollowTheRule_data() {
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::addColumn<int>("offset");
        QTest::newRow("600 dpi") << 600 << 600 << 0;
        QTest::newRow("300 dpi, offset 100") << 300 << 300 << 100;
        QTest::newRow("1200 x 600 dpi") << 1200 << 600 << 37;
    }
    void rectanglesFollowTheRule() {
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        QFETCH(int, offset);
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Address 30", false);
        page.TopMarginNudgeThousandthInches = -13;
        page.LeftMarginNudgeThousandthInches = 10;
        page.VerticalSpacingThousandthInches = 2;
        page.HorizontalSpacingThousandthInches = -5;
        const TPrinterMargins margins{offset, offset / 2, 11, 12};
        const Rectangles rects = Determine(page, margins, dpiX, dpiY);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 3; ++c) {
                const int n = r * 3 + c + 1;
                const TCellRects want =
                    Expected(page.CurrentLayout, c, r, page, margins, dpiX, dpiY);
                QCOMPARE(rects[n].TotalRect, want.TotalRect);
                QCOMPARE(rects[n].FreeRect, want.FreeRect);
            }
        QVERIFY(rects[31].TotalRect.IsZero());
    }

    // The worked cases: 500 thousandths at 600 dpi are 299 pixels; a physical offset
    // of 100 moves 299 to 199; a spacing of +2 moves row r by r pitches of the
    // corrected pitch, converted once; gutters of 0 or less add nothing.
    void workedCases() {
        TFDXPage page;
        TLabelLayoutRecord one = GridLayout("Grid", 2, 4);
        one.LeftMargin = 500;
        one.TopMargin = 500;
        page.AddLayout(one);
        page.SetLayout("Grid", false);
        QCOMPARE(Determine(page, {}, 600, 600)[1].TotalRect.Left, 299);
        QCOMPARE(Determine(page, {100, 0, 0, 0}, 600, 600)[1].TotalRect.Left, 199);

        const int plainRow3 = Determine(page, {}, 600, 600)[7].TotalRect.Top;
        page.VerticalSpacingThousandthInches = 2;
        QCOMPARE(Determine(page, {}, 600, 600)[7].TotalRect.Top,
                 299 + 3 * P(one.VerticalPitch + 2, 600));
        QVERIFY(Determine(page, {}, 600, 600)[7].TotalRect.Top != plainRow3 + 3 * 1);
        page.VerticalSpacingThousandthInches = 0;

        for (int gutter : {0, -250}) {
            TLabelLayoutRecord withGutter = one;
            withGutter.LayoutName = "Gutter";
            withGutter.HorizontalGutter = gutter;
            withGutter.VerticalGutter = gutter;
            page.AddLayout(withGutter);
            page.SetLayout("Gutter", false);
            const Rectangles rects = Determine(page, {}, 600, 600);
            QCOMPARE(rects[2].TotalRect.Left, 299 + P(one.HorizontalPitch, 600));
            QCOMPARE(rects[7].TotalRect.Top, 299 + 3 * P(one.VerticalPitch, 600));
        }
        TLabelLayoutRecord positive = one;
        positive.LayoutName = "Positive";
        positive.HorizontalGutter = 250;
        page.AddLayout(positive);
        page.SetLayout("Positive", false);
        QCOMPARE(Determine(page, {}, 600, 600)[2].TotalRect.Left,
                 299 + P(one.HorizontalPitch, 600) + P(250, 600));
        QCOMPARE(Determine(page, {}, 600, 600)[1].TotalRect.Left, 299);
    }

    void printerMarginsComeFromThePageLayout() {
        const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                 QMarginsF(0.25, 0.5, 0.125, 1), QPageLayout::Inch);
        QCOMPARE(PrinterMarginsOf(letter, 600, 600), (TPrinterMargins{150, 300, 75, 600}));
        QCOMPARE(PrinterMarginsOf(letter, 300, 600), (TPrinterMargins{75, 300, 38, 600}));
    }

    // On paper: each label's ink inside its printer FreeRect, the same text in two
    // cells offset by exactly their rectangles' difference, and nothing where a cell
    // is empty or not chosen.
    void printedInkLiesInsideTheRectangles_data() {
        QTest::addColumn<int>("dpi");
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("600 dpi") << 600;
    }
    void printedInkLiesInsideTheRectangles() {
        QFETCH(int, dpi);
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Address 30", false);
        FillAll(page);
        page.PrintSelection.fill(true);
        page.PrintSelection[5] = false;
        page.CellRtfText(9)->Clear();
        const QList<QImage> pages = Rasterised(Print(page, dpi), dpi);
        if (pages.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        QCOMPARE(pages.size(), 1);
        const QImage& paper = pages.first();
        const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                 QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        const TPrinterMargins margins = PrinterMarginsOf(layout, dpi, dpi);
        QVERIFY(margins.Left > 0);
        const Rectangles rects = Determine(page, margins, dpi, dpi);
        QRect first;
        for (int n = 1; n <= 30; ++n) {
            const QRect free = OnPaper(rects[n].FreeRect, margins);
            const QRect ink = InkIn(paper, OnPaper(rects[n].TotalRect, margins)
                                               .adjusted(-dpi / 20, -dpi / 20, dpi / 20, dpi / 20));
            if (n == 5 || n == 9) {
                QVERIFY2(ink.isNull(), qPrintable(QString::number(n)));
                continue;
            }
            QVERIFY2(!ink.isNull(), qPrintable(QString::number(n)));
            QVERIFY2(free.contains(ink), qPrintable(QString::number(n)));
            // The same text: the same ink, moved by the rectangles' difference.
            const QRect shifted = ink.translated(rects[1].FreeRect.Left - rects[n].FreeRect.Left,
                                                 rects[1].FreeRect.Top - rects[n].FreeRect.Top);
            if (n == 1)
                first = ink;
            else
                QCOMPARE(shifted, first);
        }
    }

    // Each correction moves the ink by exactly its converted amount.
    void correctionsMoveTheInkExactly() {
        const int dpi = 300;
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Address 30", false);
        FillAll(page);
        page.PrintSelection.fill(true);
        const QList<QImage> plain = Rasterised(Print(page, dpi, 1, 5, "plain.pdf"), dpi);
        if (plain.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                 QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        const TPrinterMargins margins = PrinterMarginsOf(layout, dpi, dpi);
        const Rectangles before = Determine(page, margins, dpi, dpi);
        page.LeftMarginNudgeThousandthInches = 10;
        page.TopMarginNudgeThousandthInches = -20;
        page.VerticalSpacingThousandthInches = 3;
        page.HorizontalSpacingThousandthInches = 7;
        const QList<QImage> nudged = Rasterised(Print(page, dpi, 1, 5, "nudged.pdf"), dpi);
        const Rectangles after = Determine(page, margins, dpi, dpi);
        const TLabelLayoutRecord& l = page.CurrentLayout;
        for (int n : {1, 2, 3, 4, 29, 30}) {
            const int c = (n - 1) % 3;
            const int r = (n - 1) / 3;
            const int dx = after[n].FreeRect.Left - before[n].FreeRect.Left;
            const int dy = after[n].FreeRect.Top - before[n].FreeRect.Top;
            QCOMPARE(dx, P(l.LeftMargin + 10, dpi) - P(l.LeftMargin, dpi) +
                             c * (P(l.HorizontalPitch + 7, dpi) - P(l.HorizontalPitch, dpi)));
            QCOMPARE(dy, P(l.TopMargin - 20, dpi) - P(l.TopMargin, dpi) +
                             r * (P(l.VerticalPitch + 3, dpi) - P(l.VerticalPitch, dpi)));
            const QRect was = InkIn(plain.first(), OnPaper(before[n].FreeRect, margins));
            const QRect now = InkIn(nudged.first(), OnPaper(after[n].FreeRect, margins));
            QVERIFY(!was.isNull());
            QCOMPARE(now, was.translated(dx, dy));
        }
    }

    // Every printed label is what a plain renderer draws of the label's document read
    // afresh, in the same place: labels read only as deep as they print included.
    void printedLabelsAreThoseOfAPlainRenderer() {
        const int dpi = 300;
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Ten", false);
        const QList<QByteArray> labels = PlainLabels::LoadInto(page);
        QVERIFY(labels.size() <= page.LabelsPerPage());
        page.PrintSelection.fill(true);
        const QList<QImage> printed = Rasterised(Print(page, dpi, 1, 5, "lazy.pdf"), dpi);
        if (printed.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        for (int n = 1; n <= labels.size(); ++n)
            if (labels[n - 1].size() > 5000)
                QVERIFY2(!page.CellRtfText(n)->FullyRead(), qPrintable(QString::number(n)));

        const QString path = Dir.filePath(QStringLiteral("plain.pdf"));
        {
            QPdfWriter writer(path);
            writer.setResolution(dpi);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
            QPainter painter(&writer);
            Rectangles rects;
            page.DeterminePrinterRectangles(rects, PrinterMarginsOf(writer.pageLayout(), dpi, dpi),
                                            dpi, dpi);
            const qreal scale = TWPTextLines::Scale(100, dpi);
            for (int n = 1; n <= labels.size(); ++n) {
                const TCellRect& free = rects[n].FreeRect;
                const int w = free.Right - free.Left + 1;
                const int h = free.Bottom - free.Top + 1;
                painter.save();
                painter.setClipRect(QRect(free.Left, free.Top, w, h), Qt::IntersectClip);
                painter.setRenderHint(QPainter::TextAntialiasing, false);
                painter.translate(free.Left, free.Top);
                PlainLabels::Draw(painter, labels[n - 1], page.Fonts(),
                                  FreeWidthTwips(page.CurrentLayout), h / scale, scale, scale, w);
                painter.restore();
            }
        }
        const QList<QImage> plain = Rasterised(path, dpi);
        QCOMPARE(plain.size(), 1);
        QCOMPARE(printed.size(), 1);
        QVERIFY(!InkIn(plain.first(), plain.first().rect()).isNull());
        QVERIFY(printed.first() == plain.first());
        // Read whole, the labels print the same.
        for (int n = 1; n <= labels.size(); ++n)
            page.CellRtfText(n)->RtfText();
        QVERIFY(Rasterised(Print(page, dpi, 1, 5, "whole.pdf"), dpi).first() == plain.first());
    }

    // Copies are pages of one document, each a full pass over the cells.
    void copiesArePagesOfOneJob() {
        const int dpi = 150;
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Ten", false);
        FillAll(page, QStringLiteral("Copy"));
        page.PrintSelection.fill(true);
        const QList<QImage> pages = Rasterised(Print(page, dpi, 3), dpi);
        if (pages.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[1], pages[0]);
        QCOMPARE(pages[2], pages[0]);
        QVERIFY(!InkIn(pages[0], pages[0].rect()).isNull());
    }

    // A printer that fails after the job started: the job is aborted, not finished,
    // and the failure reported.
    void aPrinterFailingInTheRunAbortsTheJob() {
        struct FailingAtSecondSheet : QPdfWriter {
            using QPdfWriter::QPdfWriter;
            bool newPage() override { return false; }
        };
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Ten", false);
        FillAll(page);
        page.PrintSelection.fill(true);
        FailingAtSecondSheet writer(Dir.filePath(QStringLiteral("failing.pdf")));
        int aborts = 0;
        try {
            page.PrintLabels(writer, 3, [&] { ++aborts; });
            QFAIL("a printer that stopped was taken for printed");
        } catch (const Failure& failure) {
            QCOMPARE(failure.text(), QStringLiteral("Unable to print"));
            QCOMPARE(failure.reason(), QStringLiteral("the printer stopped at sheet 2"));
        }
        QCOMPARE(aborts, 1);
    }

    // A device that cannot start the job is reported, not taken for printed.
    void aRefusingPrinterIsReported() {
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Ten", false);
        FillAll(page);
        page.PrintSelection.fill(true);
        QPdfWriter writer(Dir.filePath(QStringLiteral("no-such-folder/page.pdf")));
        try {
            page.PrintLabels(writer, 1);
            QFAIL("printing into a folder that does not exist succeeded");
        } catch (const Failure& failure) {
            QCOMPARE(failure.text(), QStringLiteral("Unable to print"));
            QVERIFY(!failure.reason().isEmpty());
        }
    }
};

TABWRIGHT_TEST(TestPagePrinting);
#include "tst_pageprinting.moc"
