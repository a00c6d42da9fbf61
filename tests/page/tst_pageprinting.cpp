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

using PdfPages::InkIn;
using PdfPages::Rasterised;

// A position on paper in thousandths of an inch to the nearest printer pixel, halves
// toward +infinity, worked out here as floor((2 t dpi + 1000) / 2000).
int P(std::int64_t thousandths, int dpi) {
    const std::int64_t twice = 2 * thousandths * dpi + 1000;
    return int(twice >= 0 ? twice / 2000 : -((-twice + 1999) / 2000));
}

// The rectangles on paper, from every edge's exact position in thousandths; the
// nudges and spacings count only with fineTuning.
TCellRects Expected(const TLabelLayoutRecord& l, int c, int r, const TFDXPage& page,
                    const TPrinterMargins& m, int dpiX, int dpiY, bool fineTuning = true) {
    const std::int64_t tune = fineTuning ? 1 : 0;
    std::int64_t x = l.LeftMargin + tune * page.LeftMarginNudgeThousandthInches +
                     c * (l.HorizontalPitch + tune * page.HorizontalSpacingThousandthInches);
    if (c + 1 > l.NumberAcross / 2 && l.HorizontalGutter > 0)
        x += l.HorizontalGutter;
    std::int64_t y = l.TopMargin + tune * page.TopMarginNudgeThousandthInches +
                     r * (l.VerticalPitch + tune * page.VerticalSpacingThousandthInches);
    if (r + 1 > l.NumberDown / 2 && l.VerticalGutter > 0)
        y += l.VerticalGutter;
    const auto X = [&](std::int64_t t) { return P(t, dpiX) - m.Left; };
    const auto Y = [&](std::int64_t t) { return P(t, dpiY) - m.Top; };
    TCellRects rects;
    rects.TotalRect = {X(x), Y(y), X(x + l.LabelWidth), Y(y + l.LabelHeight)};
    rects.FreeRect = {X(x + l.FreeLeft), Y(y + l.FreeTop), X(x + l.FreeRight),
                      Y(y + l.FreeBottom) + dpiY / 10};
    return rects;
}

using Rectangles = std::array<TCellRects, TFDXPage::MaxCells + 1>;

Rectangles Determine(const TFDXPage& page, const TPrinterMargins& margins, int dpiX, int dpiY,
                     bool fineTuning = true) {
    Rectangles rects;
    page.DeterminePrinterRectangles(rects, margins, dpiX, dpiY, fineTuning);
    return rects;
}

// A page of "Address 30" with the same short text in every cell.
void FillAll(TFDXPage& page, const QString& text = QStringLiteral("HH")) {
    for (int n = 1; n <= page.LabelsPerPage(); ++n)
        SetText(page.CellRtfText(n), text);
}

// A rectangle from the printable corner as pixels of the whole paper.
QRect OnPaper(const TCellRect& r, const TPrinterMargins& m) {
    return QRect(QPoint(r.Left + m.Left, r.Top + m.Top),
                 QPoint(r.Right + m.Left, r.Bottom + m.Top));
}

} // namespace

Q_DECLARE_METATYPE(TLabelLayoutRecord)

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
        QCOMPARE(P(500, 600), 300);
        QCOMPARE(P(1000, 600), 600);
        QCOMPARE(P(667, 600), 400);
        QCOMPARE(P(1000, 96), 96);
        QCOMPARE(P(-1000, 96), -96);
        QCOMPARE(P(5, 100), 1);
        QCOMPARE(P(-5, 100), 0);
        QCOMPARE(P(-6, 100), -1);
    }

    // Every label of a table of sheets, with and without the fine-tuning, at the
    // printers' usual resolutions.
    void rectanglesFollowTheRule_data() {
        QTest::addColumn<TLabelLayoutRecord>("layout");
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("fineTuning");
        const QList<TLabelLayoutRecord> layouts = {GridLayout("Address 30", 3, 10),
                                                   ReturnAddress80(), Tiny200(), WithGutters()};
        for (const TLabelLayoutRecord& layout : layouts)
            for (const bool tuned : {true, false}) {
                const QByteArray name = layout.LayoutName + (tuned ? ", tuned" : ", plain");
                QTest::newRow(name + " 300 dpi, offset 100")
                    << layout << 300 << 300 << 100 << tuned;
                QTest::newRow(name + " 600 dpi") << layout << 600 << 600 << 0 << tuned;
                QTest::newRow(name + " 1200 dpi, offset 37")
                    << layout << 1200 << 1200 << 37 << tuned;
                QTest::newRow(name + " 1200 x 600 dpi") << layout << 1200 << 600 << 51 << tuned;
            }
    }
    void rectanglesFollowTheRule() {
        QFETCH(TLabelLayoutRecord, layout);
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        QFETCH(int, offset);
        QFETCH(bool, fineTuning);
        TFDXPage page;
        page.AddLayout(layout);
        page.SetLayout(layout.LayoutName, false);
        page.TopMarginNudgeThousandthInches = -13;
        page.LeftMarginNudgeThousandthInches = 10;
        page.VerticalSpacingThousandthInches = 2;
        page.HorizontalSpacingThousandthInches = -5;
        const TPrinterMargins margins{offset, offset / 2, 11, 12};
        const Rectangles rects = Determine(page, margins, dpiX, dpiY, fineTuning);
        const int count = layout.NumberAcross * layout.NumberDown;
        for (int r = 0; r < layout.NumberDown; ++r)
            for (int c = 0; c < layout.NumberAcross; ++c) {
                const int n = r * layout.NumberAcross + c + 1;
                const TCellRects want =
                    Expected(page.CurrentLayout, c, r, page, margins, dpiX, dpiY, fineTuning);
                QCOMPARE(rects[n].TotalRect, want.TotalRect);
                QCOMPARE(rects[n].FreeRect, want.FreeRect);
            }
        if (count < TFDXPage::MaxCells)
            QVERIFY(rects[count + 1].TotalRect.IsZero());
    }

    // The worked cases: 500 thousandths at 600 dpi are 300 pixels; a physical offset
    // of 100 moves 300 to 200; a spacing of +2 moves row r by r times 2 thousandths;
    // gutters of 0 or less add nothing. Rows do not creep: the 20th row of a sheet of
    // half-inch rows lies at 10 inches at every resolution, where adding a pitch
    // truncated to 149 pixels (300 dpi) put it 19 pixels, 1.6 mm, higher.
    void workedCases() {
        TFDXPage page;
        TLabelLayoutRecord one = GridLayout("Grid", 2, 4);
        one.LeftMargin = 500;
        one.TopMargin = 500;
        page.AddLayout(one);
        page.SetLayout("Grid", false);
        QCOMPARE(Determine(page, {}, 600, 600)[1].TotalRect.Left, 300);
        QCOMPARE(Determine(page, {100, 0, 0, 0}, 600, 600)[1].TotalRect.Left, 200);

        page.VerticalSpacingThousandthInches = 2;
        QCOMPARE(Determine(page, {}, 600, 600)[7].TotalRect.Top, 300 + 3 * 600 + 4);
        page.VerticalSpacingThousandthInches = 0;

        for (int gutter : {0, -250}) {
            TLabelLayoutRecord withGutter = one;
            withGutter.LayoutName = "Gutter";
            withGutter.HorizontalGutter = gutter;
            withGutter.VerticalGutter = gutter;
            page.AddLayout(withGutter);
            page.SetLayout("Gutter", false);
            const Rectangles rects = Determine(page, {}, 600, 600);
            QCOMPARE(rects[2].TotalRect.Left, P(500 + one.HorizontalPitch, 600));
            QCOMPARE(rects[7].TotalRect.Top, 300 + 3 * 600);
        }
        TLabelLayoutRecord positive = one;
        positive.LayoutName = "Positive";
        positive.HorizontalGutter = 250;
        page.AddLayout(positive);
        page.SetLayout("Positive", false);
        QCOMPARE(Determine(page, {}, 600, 600)[2].TotalRect.Left,
                 P(500 + one.HorizontalPitch + 250, 600));
        QCOMPARE(Determine(page, {}, 600, 600)[1].TotalRect.Left, 300);

        page.AddLayout(ReturnAddress80());
        page.SetLayout("Return 80", false);
        for (const int dpi : {300, 600, 1200}) {
            const Rectangles rects = Determine(page, {}, dpi, dpi);
            QCOMPARE(rects[77].TotalRect.Top, 10 * dpi);
            QCOMPARE(rects[80].TotalRect.Bottom, 10 * dpi + dpi / 2);
            QCOMPARE(rects[80].TotalRect.Left, P(281 + 3 * 2063, dpi));
        }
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

    // Each correction moves the ink by exactly the change of its label's exact
    // position, rounded once.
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
            const int x = l.LeftMargin + c * l.HorizontalPitch + l.FreeLeft;
            const int y = l.TopMargin + r * l.VerticalPitch + l.FreeTop;
            QCOMPARE(dx, P(x + 10 + c * 7, dpi) - P(x, dpi));
            QCOMPARE(dy, P(y - 20 + r * 3, dpi) - P(y, dpi));
            const QRect was = InkIn(plain.first(), OnPaper(before[n].FreeRect, margins));
            const QRect now = InkIn(nudged.first(), OnPaper(after[n].FreeRect, margins));
            QVERIFY(!was.isNull());
            QCOMPARE(now, was.translated(dx, dy));
        }
    }

    // On paper every label's text starts at its label's exact place, rounded once:
    // the ink of each label lies where the first label's does, moved by the exact
    // positions' difference, down to the last row of 20 and at 1200 dpi. The glyphs'
    // smoothed edges may cross the ink threshold a pixel apart far across the page,
    // so a pixel either way is allowed; a pitch rounded before it is added puts the
    // last row 19 pixels off. The rectangles themselves are checked to the pixel above.
    void printedCornersLieAtTheExactPositions_data() {
        QTest::addColumn<TLabelLayoutRecord>("layout");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("fineTuning");
        for (const TLabelLayoutRecord& layout : {ReturnAddress80(), Tiny200(), WithGutters()})
            for (const int dpi : {300, 600, 1200})
                for (const bool tuned : {false, true})
                    QTest::newRow(layout.LayoutName + " " + QByteArray::number(dpi) + " dpi" +
                                  (tuned ? ", tuned" : ""))
                        << layout << dpi << tuned;
    }
    void printedCornersLieAtTheExactPositions() {
        QFETCH(TLabelLayoutRecord, layout);
        QFETCH(int, dpi);
        QFETCH(bool, fineTuning);
        TFDXPage page;
        page.AddLayout(layout);
        page.SetLayout(layout.LayoutName, false);
        if (fineTuning) {
            page.TopMarginNudgeThousandthInches = 17;
            page.LeftMarginNudgeThousandthInches = -9;
            page.VerticalSpacingThousandthInches = -3;
            page.HorizontalSpacingThousandthInches = 2;
        }
        FillAll(page, QStringLiteral("H"));
        page.PrintSelection.fill(true);
        const QString path = Dir.filePath(QStringLiteral("corners.pdf"));
        {
            // Margins of whole pixels at every resolution here.
            QPdfWriter writer(path);
            writer.setResolution(dpi);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
            page.PrintLabels(writer, 1, {}, TPrintRun{.FineTuning = fineTuning});
        }
        const int across = layout.NumberAcross;
        const int down = layout.NumberDown;
        const int count = across * down;
        QPoint firstOffset;
        for (const int n : {1, across, across + 1, count / 2 + 1, count - across + 1, count}) {
            const int c = (n - 1) % across;
            const int r = (n - 1) / across;
            // Where the label's free area starts on the paper, worked out here.
            const TCellRects want = Expected(layout, c, r, page, {}, dpi, dpi, fineTuning);
            const QRect area = QRect(QPoint(want.TotalRect.Left, want.TotalRect.Top),
                                     QPoint(want.TotalRect.Right, want.TotalRect.Bottom))
                                   .adjusted(-dpi / 20, -dpi / 20, dpi / 20, dpi / 20);
            const QImage part = PdfPages::RasterisedArea(path, dpi, area);
            if (part.isNull())
                QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
            const QRect ink = InkIn(part, part.rect()).translated(area.topLeft());
            const QString where = QStringLiteral("label %1").arg(n);
            QVERIFY2(!ink.isNull(), qPrintable(where));
            const QPoint offset = ink.topLeft() - QPoint(want.FreeRect.Left, want.FreeRect.Top);
            if (n == 1) {
                firstOffset = offset;
                QVERIFY2(offset.x() >= 0 && offset.y() >= 0, qPrintable(where));
            }
            const QPoint off = offset - firstOffset;
            QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                     qPrintable(
                         QStringLiteral("%1 off by %2, %3").arg(where).arg(off.x()).arg(off.y())));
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
