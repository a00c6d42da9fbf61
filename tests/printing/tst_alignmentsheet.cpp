#include "PdfPages.h"
#include "TestLayouts.h"
#include "base/Failure.h"
#include "base/LengthConversions.h"
#include "layouts/SheetGeometry.h"
#include "page/FDXPage.h"
#include "printing/AlignmentSheet.h"

#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using Alignment::TEdgeReadings;

Q_DECLARE_METATYPE(TEdgeReadings)
Q_DECLARE_METATYPE(TPrinterCorrections)

namespace {

bool Ink(const QImage& image, int x, int y) {
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
}

// A page of the given layout, nudged, so that a sheet with fine-tuning would show it.
void UseLayout(TFDXPage& page, const TLabelLayoutRecord& layout) {
    page.AddLayout(layout);
    page.SetLayout(layout.LayoutName, false);
    page.TopMarginNudgeThousandthInches = 40;
    page.LeftMarginNudgeThousandthInches = -30;
    page.VerticalSpacingThousandthInches = 7;
    page.HorizontalSpacingThousandthInches = 9;
}

} // namespace

class TestAlignmentSheet : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // The sheet as a PDF at dpi with margins of marginInches all round, and its pixels.
    QImage Printed(const TFDXPage& page, int dpi, qreal marginInches) {
        const QString path = Dir.filePath(QStringLiteral("sheet%1.pdf").arg(dpi));
        {
            QPdfWriter writer(path);
            writer.setResolution(dpi);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(marginInches, marginInches, marginInches, marginInches),
                                  QPageLayout::Inch);
            Alignment::PrintAlignmentSheet(writer, page);
        }
        const QList<QImage> pages = PdfPages::Rasterised(path, dpi);
        return pages.size() == 1 ? pages.first() : QImage();
    }

private slots:
    void divisionRoundsHalvesAwayFromZero_data() {
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<int>("quotient");
        QTest::newRow("exact") << 90 << 9 << 10;
        QTest::newRow("exact negative") << -90 << 9 << -10;
        QTest::newRow("zero") << 0 << 9 << 0;
        QTest::newRow("half up") << 5 << 2 << 3;
        QTest::newRow("half down") << -5 << 2 << -3;
        QTest::newRow("a half") << 2 << 4 << 1;
        QTest::newRow("minus a half") << -2 << 4 << -1;
        QTest::newRow("below a half") << 1 << 3 << 0;
        QTest::newRow("above a half negative") << -2 << 3 << -1;
        QTest::newRow("1.75") << 7 << 4 << 2;
        QTest::newRow("-1.25") << -5 << 4 << -1;
        QTest::newRow("one pitch") << -37 << 1 << -37;
    }
    void divisionRoundsHalvesAwayFromZero() {
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(int, quotient);
        QCOMPARE(Alignment::DivideRounded(numerator, denominator), quotient);
    }

    // Top and left are the first label's readings; the spacing is the last label's
    // extra offset per pitch; one row or column keeps the spacing it had.
    void readingsGiveTheCorrections_data() {
        QTest::addColumn<TEdgeReadings>("readings");
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("down");
        QTest::addColumn<TPrinterCorrections>("current");
        QTest::addColumn<TPrinterCorrections>("expected");
        const TPrinterCorrections current{11, -12, 13, -14};
        QTest::newRow("all on the line")
            << TEdgeReadings{} << 3 << 10 << current << TPrinterCorrections{};
        QTest::newRow("offset, no creep") << TEdgeReadings{20, -30, 20, -30} << 3 << 10 << current
                                          << TPrinterCorrections{20, -30, 0, 0};
        QTest::newRow("creeping down and right") << TEdgeReadings{20, -30, 110, 10} << 3 << 10
                                                 << current << TPrinterCorrections{20, -30, 10, 20};
        QTest::newRow("creeping up and left") << TEdgeReadings{-5, 5, -95, -55} << 3 << 10
                                              << current << TPrinterCorrections{-5, 5, -10, -30};
        QTest::newRow("halves away from zero")
            << TEdgeReadings{0, 0, 5, -5} << 3 << 3 << current << TPrinterCorrections{0, 0, 3, -3};
        QTest::newRow("below and above a half")
            << TEdgeReadings{0, 0, 7, -5} << 5 << 5 << current << TPrinterCorrections{0, 0, 2, -1};
        QTest::newRow("one row keeps the vertical spacing")
            << TEdgeReadings{10, 20, 150, 60} << 3 << 1 << current
            << TPrinterCorrections{10, 20, 13, 20};
        QTest::newRow("one column keeps the horizontal spacing")
            << TEdgeReadings{10, 20, 100, 160} << 1 << 10 << current
            << TPrinterCorrections{10, 20, 10, -14};
        QTest::newRow("one label keeps both") << TEdgeReadings{-200, 200, 0, 0} << 1 << 1 << current
                                              << TPrinterCorrections{-200, 200, 13, -14};
        QTest::newRow("two rows: the whole difference")
            << TEdgeReadings{-200, -200, 200, 200} << 2 << 2 << current
            << TPrinterCorrections{-200, -200, 400, 400};
        QTest::newRow("kept within the limit")
            << TEdgeReadings{900, -900, -900, 900} << 2 << 2 << current
            << TPrinterCorrections{500, -500, -500, 500};
    }
    void readingsGiveTheCorrections() {
        QFETCH(TEdgeReadings, readings);
        QFETCH(int, across);
        QFETCH(int, down);
        QFETCH(TPrinterCorrections, current);
        QFETCH(TPrinterCorrections, expected);
        const TPrinterCorrections got =
            Alignment::CorrectionsFromReadings(readings, across, down, current);
        QCOMPARE(got.TopMarginNudge, expected.TopMarginNudge);
        QCOMPARE(got.LeftMarginNudge, expected.LeftMarginNudge);
        QCOMPARE(got.VerticalSpacing, expected.VerticalSpacing);
        QCOMPARE(got.HorizontalSpacing, expected.HorizontalSpacing);
    }

    // On paper: every label's outline where the layout puts it without the nudges,
    // and the scales' ticks where their readings lie, the numbered ones longer.
    void sheetMarksLieWhereTheRulesPutThem_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<qreal>("margin");
        QTest::newRow("600 dpi") << 600 << qreal(0.2);
        QTest::newRow("300 dpi, other margins") << 300 << qreal(0.25);
    }
    void sheetMarksLieWhereTheRulesPutThem() {
        QFETCH(int, dpi);
        QFETCH(qreal, margin);
        TFDXPage page;
        // Narrower labels than GridLayout's, so that every scale lies on the paper.
        TLabelLayoutRecord layout = GridLayout("Grid 3 x 10", 3, 10);
        layout.LeftMargin = 400;
        layout.HorizontalPitch = 2600;
        layout.LabelWidth = 2400;
        layout.FreeRight = 2340;
        UseLayout(page, layout);
        const QImage paper = Printed(page, dpi, margin);
        if (paper.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed sheet");
        const auto P = [dpi](int thousandths) { return ToPrinterPixels(thousandths, dpi); };
        // On paper, so without the printer's margins; and without the page's nudges.
        const TSheetGrid grid = TSheetGrid::Thousandths(layout);
        const auto onPaper = [dpi](std::int64_t t) { return ToPaperPixels(t, dpi); };
        const auto cellAt = [&](int c, int r) { return grid.CellEdges(c, r, onPaper, onPaper); };
        const int line = std::max(1, dpi / 300);

        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 3; ++c) {
                const TCellRect cell = cellAt(c, r).TotalRect;
                for (int k = 1; k <= 3; ++k) {
                    const int x = cell.Left + (cell.Right - cell.Left) * k / 4;
                    const int y = cell.Top + (cell.Bottom - cell.Top) * k / 4;
                    for (int d = 0; d < line; ++d) {
                        QVERIFY2(Ink(paper, x, cell.Top + d), qPrintable(QString::number(c)));
                        QVERIFY(Ink(paper, x, cell.Bottom - 1 - d));
                        QVERIFY(Ink(paper, cell.Left + d, y));
                        QVERIFY(Ink(paper, cell.Right - 1 - d, y));
                    }
                }
            }
        // The outer edges are sharp: nothing just outside the sheet's first and last
        // labels, nor just inside their lines.
        const TCellRect first = cellAt(0, 0).TotalRect;
        const TCellRect last = cellAt(2, 9).TotalRect;
        const int firstMiddle = (first.Left + first.Right) / 2;
        const int lastMiddle = (last.Left + last.Right) / 2;
        QVERIFY(!Ink(paper, firstMiddle, first.Top - 1));
        QVERIFY(!Ink(paper, firstMiddle, first.Top + line));
        QVERIFY(!Ink(paper, lastMiddle, last.Bottom));
        QVERIFY(!Ink(paper, lastMiddle, last.Bottom - 1 - line));

        // A scale: its tick for v spans `line` pixels from position(v) into the label
        // (first label) or back from it (last label); at `minor` across from the
        // baseline every tick shows, at `major` only the numbered ones.
        struct Scale {
            const char* name;
            bool horizontal;
            int corner;   // along the scale: the corner's x or y
            int baseline; // across it
            int outward;  // the side of the baseline the ticks grow to
            bool first;
        };
        const Scale scales[4] = {
            {"first label, left edge", true, first.Left, first.Top + P(Alignment::Inset), 1, true},
            {"first label, top edge", false, first.Top, first.Left + P(Alignment::Inset), 1, true},
            {"last label, right edge", true, last.Right, last.Bottom - P(Alignment::Inset), -1,
             false},
            {"last label, bottom edge", false, last.Bottom, last.Right - P(Alignment::Inset), -1,
             false},
        };
        for (const Scale& scale : scales) {
            const auto at = [&](int along, int across) {
                return scale.horizontal ? Ink(paper, along, across) : Ink(paper, across, along);
            };
            const int minor = scale.baseline + scale.outward * P(15) - (scale.outward < 0);
            const int major = scale.baseline + scale.outward * P(45) - (scale.outward < 0);
            for (int v = -Alignment::Reach; v <= Alignment::Reach; v += Alignment::MinorStep) {
                const int position = scale.corner + P(v);
                const int start = scale.first ? position : position - line;
                const QString where = QStringLiteral("%1 at %2").arg(scale.name).arg(v);
                for (int d = 0; d < line; ++d) {
                    QVERIFY2(at(start + d, minor), qPrintable(where));
                    QVERIFY2(at(start + d, major) == (v % Alignment::MajorStep == 0),
                             qPrintable(where));
                }
                QVERIFY2(!at(start - 1, minor), qPrintable(where));
                QVERIFY2(!at(start + line, minor), qPrintable(where));
            }
            // Nothing beyond the scale's reach at the ticks' height.
            const int beyond = scale.first ? scale.corner + P(Alignment::Reach + 10)
                                           : scale.corner - P(Alignment::Reach + 10) - 1;
            QVERIFY2(!at(beyond, minor), scale.name);
        }
    }

    void refusedJobThrows() {
        TFDXPage page;
        UseLayout(page, GridLayout("Grid 2 x 2", 2, 2));
        QPdfWriter writer(Dir.filePath(QStringLiteral("no-such-folder/sheet.pdf")));
        bool threw = false;
        try {
            Alignment::PrintAlignmentSheet(writer, page);
        } catch (const Failure& failure) {
            threw = true;
            QCOMPARE(failure.text(), QStringLiteral("Unable to print"));
            QVERIFY(!failure.reason().isEmpty());
        }
        QVERIFY(threw);
    }
};

QTEST_MAIN(TestAlignmentSheet)
#include "tst_alignmentsheet.moc"
