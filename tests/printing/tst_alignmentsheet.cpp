#include "PdfPages.h"
#include "TestLayouts.h"
#include "base/Failure.h"
#include "base/LengthConversions.h"
#include "layouts/SheetGeometry.h"
#include "page/FDXPage.h"
#include "printing/AlignmentSheet.h"

#include <QImage>
#include <QList>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using Alignment::TEdgeReadings;
using Alignment::TLabelPlace;
using Alignment::TScalePlaces;

Q_DECLARE_METATYPE(TEdgeReadings)
Q_DECLARE_METATYPE(TPrinterCorrections)
Q_DECLARE_METATYPE(TScalePlaces)
Q_DECLARE_METATYPE(TLabelLayoutRecord)

namespace Alignment {
// The two labels as a failed comparison shows them.
char* toString(const TScalePlaces& places) {
    return qstrdup(
        qPrintable(PlaceName(places.First) + QStringLiteral(" and ") + PlaceName(places.Second)));
}
} // namespace Alignment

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

// Narrower labels than GridLayout's, so that every scale lies on the paper.
TLabelLayoutRecord Narrow(const QByteArray& name, int across, int down) {
    TLabelLayoutRecord layout = GridLayout(name, across, down);
    layout.LeftMargin = 500;
    layout.HorizontalPitch = 2600;
    layout.LabelWidth = 2400;
    layout.FreeRight = 2340;
    return layout;
}

// A printer that misplaces the paper: what it is told to print at position p from
// the paper's edge lands at Offset + Scale x p (thousandths of an inch).
struct TSimulatedPrinter {
    double OffsetX = 0;
    double OffsetY = 0;
    double ScaleX = 1;
    double ScaleY = 1;
};

// The reading at a scale whose 0 lies at position p: the scale's tick v lands at
// offset + scale x (p + v); the real edge at p crosses it where that is p. Read to
// the nearest thousandth.
int Reading(double p, double offset, double scale) {
    return int(std::lround((p - offset) / scale - p));
}

} // namespace

class TestAlignmentSheet : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // The sheet as a PDF at dpi with margins of marginInches all round, and its pixels;
    // the labels it put its scales at.
    QImage Printed(const TFDXPage& page, int dpi, qreal marginInches,
                   TScalePlaces* places = nullptr, QString* pdf = nullptr) {
        const QString path = Dir.filePath(QStringLiteral("sheet%1.pdf").arg(dpi));
        {
            QPdfWriter writer(path);
            writer.setResolution(dpi);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(marginInches, marginInches, marginInches, marginInches),
                                  QPageLayout::Inch);
            const TScalePlaces used = Alignment::PrintAlignmentSheet(writer, page);
            if (places)
                *places = used;
        }
        if (pdf)
            *pdf = path;
        const QList<QImage> pages = PdfPages::Rasterised(path, dpi);
        return pages.size() == 1 ? pages.first() : QImage();
    }

    // The lines of every label's outline on paper, as the sheet draws them.
    static QList<QRect> OutlineLines(const TLabelLayoutRecord& layout, int dpi) {
        const TSheetGrid grid = TSheetGrid::Thousandths(layout);
        const auto onPaper = [dpi](std::int64_t t) { return ToPaperPixels(t, dpi); };
        const int line = std::max(1, dpi / 300);
        QList<QRect> lines;
        for (int r = 0; r < layout.NumberDown; ++r)
            for (int c = 0; c < layout.NumberAcross; ++c) {
                const TCellRect cell = grid.CellEdges(c, r, onPaper, onPaper).TotalRect;
                const int width = cell.Right - cell.Left;
                const int height = cell.Bottom - cell.Top;
                lines << QRect(cell.Left, cell.Top, width, line)
                      << QRect(cell.Left, cell.Bottom - line, width, line)
                      << QRect(cell.Left, cell.Top, line, height)
                      << QRect(cell.Right - line, cell.Top, line, height);
            }
        return lines;
    }

    // The two scales at a label's top-left corner (on paper, thousandths) as the sheet
    // must draw them: each tick for v spans `line` pixels from v's exact position into
    // the label; at `minor` across from the baseline every tick shows, at `major` only
    // the numbered ones; nothing beside a tick nor beyond the reach, but where another
    // label's outline runs.
    static void CheckScales(const QImage& paper, std::int64_t cornerX, std::int64_t cornerY,
                            int dpi, const QString& label, const QList<QRect>& outlines) {
        const auto P = [dpi](std::int64_t thousandths) { return ToPaperPixels(thousandths, dpi); };
        const int line = std::max(1, dpi / 300);
        const auto white = [&](bool horizontal, int a, int across) {
            const QPoint point = horizontal ? QPoint(a, across) : QPoint(across, a);
            for (const QRect& outline : outlines)
                if (outline.contains(point))
                    return true;
            return !Ink(paper, point.x(), point.y());
        };
        for (const bool horizontal : {true, false}) {
            const std::int64_t along = horizontal ? cornerX : cornerY;
            const int baseline = P(horizontal ? cornerY : cornerX) + P(Alignment::Inset);
            const auto at = [&](int a, int across) {
                return horizontal ? Ink(paper, a, across) : Ink(paper, across, a);
            };
            const int minor = baseline + P(15);
            const int major = baseline + P(45);
            const QString name =
                label + (horizontal ? QStringLiteral(", left edge") : QStringLiteral(", top edge"));
            for (int v = -Alignment::Reach; v <= Alignment::Reach; v += Alignment::MinorStep) {
                const int start = P(along + v);
                const QString where = QStringLiteral("%1 at %2").arg(name).arg(v);
                for (int d = 0; d < line; ++d) {
                    QVERIFY2(at(start + d, minor), qPrintable(where));
                    QVERIFY2(at(start + d, major) == (v % Alignment::MajorStep == 0),
                             qPrintable(where));
                }
                QVERIFY2(white(horizontal, start - 1, minor), qPrintable(where));
                QVERIFY2(white(horizontal, start + line, minor), qPrintable(where));
            }
            QVERIFY2(white(horizontal, P(along + Alignment::Reach + 10), minor), qPrintable(name));
        }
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

    // Spacing: the difference of the two labels' readings over the rows (columns)
    // between them; nudge: the first label's reading less its row's (column's) share;
    // labels of one row or column keep the spacing there.
    void readingsGiveTheCorrections_data() {
        QTest::addColumn<TEdgeReadings>("readings");
        QTest::addColumn<TScalePlaces>("places");
        QTest::addColumn<TPrinterCorrections>("current");
        QTest::addColumn<TPrinterCorrections>("expected");
        const TPrinterCorrections current{11, -12, 13, -14};
        const TScalePlaces corners{{0, 0}, {2, 9}};
        QTest::newRow("all on the line")
            << TEdgeReadings{} << corners << current << TPrinterCorrections{};
        QTest::newRow("offset, no creep") << TEdgeReadings{20, -30, 20, -30} << corners << current
                                          << TPrinterCorrections{20, -30, 0, 0};
        QTest::newRow("creeping down and right") << TEdgeReadings{20, -30, 110, 10} << corners
                                                 << current << TPrinterCorrections{20, -30, 10, 20};
        QTest::newRow("creeping up and left") << TEdgeReadings{-5, 5, -95, -55} << corners
                                              << current << TPrinterCorrections{-5, 5, -10, -30};
        QTest::newRow("halves away from zero")
            << TEdgeReadings{0, 0, 5, -5} << TScalePlaces{{0, 0}, {2, 2}} << current
            << TPrinterCorrections{0, 0, 3, -3};
        QTest::newRow("below and above a half")
            << TEdgeReadings{0, 0, 7, -5} << TScalePlaces{{0, 0}, {4, 4}} << current
            << TPrinterCorrections{0, 0, 2, -1};
        QTest::newRow("inward labels: the nudge less the first's rows and columns")
            << TEdgeReadings{20, -5, 90, 15} << TScalePlaces{{1, 1}, {3, 8}} << current
            << TPrinterCorrections{10, -15, 10, 10};
        QTest::newRow("one row keeps the vertical spacing")
            << TEdgeReadings{10, 20, 150, 60} << TScalePlaces{{0, 0}, {2, 0}} << current
            << TPrinterCorrections{10, 20, 13, 20};
        QTest::newRow("the same row, not the first: its nudge counts the kept spacing")
            << TEdgeReadings{10, 20, 150, 60} << TScalePlaces{{0, 2}, {2, 2}} << current
            << TPrinterCorrections{10 - 2 * 13, 20, 13, 20};
        QTest::newRow("one column keeps the horizontal spacing")
            << TEdgeReadings{10, 20, 100, 160} << TScalePlaces{{0, 0}, {0, 9}} << current
            << TPrinterCorrections{10, 20, 10, -14};
        QTest::newRow("one label keeps both") << TEdgeReadings{-200, 200, 0, 0} << TScalePlaces{}
                                              << current << TPrinterCorrections{-200, 200, 13, -14};
        QTest::newRow("two rows: the whole difference")
            << TEdgeReadings{-200, -200, 200, 200} << TScalePlaces{{0, 0}, {1, 1}} << current
            << TPrinterCorrections{-200, -200, 400, 400};
        QTest::newRow("kept within the limit")
            << TEdgeReadings{900, -900, -900, 900} << TScalePlaces{{0, 0}, {1, 1}} << current
            << TPrinterCorrections{500, -500, -500, 500};
    }
    void readingsGiveTheCorrections() {
        QFETCH(TEdgeReadings, readings);
        QFETCH(TScalePlaces, places);
        QFETCH(TPrinterCorrections, current);
        QFETCH(TPrinterCorrections, expected);
        const TPrinterCorrections got =
            Alignment::CorrectionsFromReadings(readings, places, current);
        QCOMPARE(got.TopMarginNudge, expected.TopMarginNudge);
        QCOMPARE(got.LeftMarginNudge, expected.LeftMarginNudge);
        QCOMPARE(got.VerticalSpacing, expected.VerticalSpacing);
        QCOMPARE(got.HorizontalSpacing, expected.HorizontalSpacing);
    }

    // The whole round: a printer that offsets and scales prints the sheet; the
    // readings at the two labels' scales give the corrections; with them, every label
    // of the sheet, printed by the same printer, lands within two thousandths of the
    // real label. (The scale errors are such that the spacing needed is close to a
    // whole thousandth: the fine-tuning counts whole thousandths per pitch.)
    void correctionsPutEveryLabelInPlace_data() {
        QTest::addColumn<TLabelLayoutRecord>("layout");
        QTest::addColumn<TScalePlaces>("places");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<double>("offsetY");
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<double>("scaleY");
        const TLabelLayoutRecord big =
            SheetLayout("Shipping 2 x 2", 2, 2, 3900, 4900, 4000, 5000, 188, 500);
        QTest::newRow("2 x 2, feed 0.5 % long")
            << big << TScalePlaces{{0, 0}, {1, 1}} << 0.0 << 0.0 << 1.0 << 1.005;
        QTest::newRow("2 x 2, offset and both scales")
            << big << TScalePlaces{{0, 0}, {1, 1}} << 30.0 << -45.0 << 0.995 << 1.005;
        const TLabelLayoutRecord address = GridLayout("Address 30", 3, 10);
        QTest::newRow("3 x 10, offset, feed short")
            << address << TScalePlaces{{0, 0}, {2, 9}} << -20.0 << 35.0 << 1.0 << 0.995;
        QTest::newRow("3 x 10 inward")
            << address << TScalePlaces{{1, 1}, {2, 8}} << 12.0 << -8.0 << 1.0 << 1.005;
        const TLabelLayoutRecord eighty = ReturnAddress80();
        QTest::newRow("80 labels, feed 0.4 % short")
            << eighty << TScalePlaces{{0, 0}, {3, 19}} << 25.0 << 40.0 << 1.003 << 0.996;
        QTest::newRow("80 labels, first column inward")
            << eighty << TScalePlaces{{1, 0}, {3, 19}} << -15.0 << -10.0 << 1.0 << 0.996;
        const TLabelLayoutRecord gutters = WithGutters();
        QTest::newRow("gutters") << gutters << TScalePlaces{{0, 0}, {3, 5}} << 10.0 << 10.0 << 1.0
                                 << 1.005;
    }
    void correctionsPutEveryLabelInPlace() {
        QFETCH(TLabelLayoutRecord, layout);
        QFETCH(TScalePlaces, places);
        QFETCH(double, offsetX);
        QFETCH(double, offsetY);
        QFETCH(double, scaleX);
        QFETCH(double, scaleY);
        TFDXPage page;
        page.AddLayout(layout);
        page.SetLayout(layout.LayoutName, false);
        // Printed without fine-tuning, read at the two labels' corners.
        const TSheetGrid sheet = page.PaperGrid(false);
        const double x1 = double(sheet.ColumnLeft(places.First.Column));
        const double y1 = double(sheet.RowTop(places.First.Row));
        const double x2 = double(sheet.ColumnLeft(places.Second.Column));
        const double y2 = double(sheet.RowTop(places.Second.Row));
        const TEdgeReadings readings{Reading(y1, offsetY, scaleY), Reading(x1, offsetX, scaleX),
                                     Reading(y2, offsetY, scaleY), Reading(x2, offsetX, scaleX)};
        const TPrinterCorrections values = Alignment::CorrectionsFromReadings(readings, places, {});
        page.TopMarginNudgeThousandthInches = values.TopMarginNudge;
        page.LeftMarginNudgeThousandthInches = values.LeftMarginNudge;
        page.VerticalSpacingThousandthInches = values.VerticalSpacing;
        page.HorizontalSpacingThousandthInches = values.HorizontalSpacing;
        const TSheetGrid tuned = page.PaperGrid(true);
        for (int r = 0; r < layout.NumberDown; ++r) {
            const double lands = offsetY + scaleY * double(tuned.RowTop(r));
            QVERIFY2(std::abs(lands - double(sheet.RowTop(r))) <= 2,
                     qPrintable(QStringLiteral("row %1 lands %2 off")
                                    .arg(r + 1)
                                    .arg(lands - double(sheet.RowTop(r)))));
        }
        for (int c = 0; c < layout.NumberAcross; ++c) {
            const double lands = offsetX + scaleX * double(tuned.ColumnLeft(c));
            QVERIFY2(std::abs(lands - double(sheet.ColumnLeft(c))) <= 2,
                     qPrintable(QStringLiteral("column %1 lands %2 off")
                                    .arg(c + 1)
                                    .arg(lands - double(sheet.ColumnLeft(c)))));
        }
    }

    // On paper: every label's outline where the layout puts it without the nudges,
    // the scales at the top-left corners of the first and the last label, their ticks
    // where their readings lie, the numbered ones longer; the instructions name the
    // two labels, and no outline runs through them.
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
        const TLabelLayoutRecord layout = Narrow("Grid 3 x 10", 3, 10);
        UseLayout(page, layout);
        TScalePlaces places;
        QString pdf;
        const QImage paper = Printed(page, dpi, margin, &places, &pdf);
        if (paper.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed sheet");
        QCOMPARE(places, (TScalePlaces{{0, 0}, {2, 9}}));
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

        const QList<QRect> outlines = OutlineLines(layout, dpi);
        CheckScales(paper, grid.ColumnLeft(0), grid.RowTop(0), dpi, "column 1, row 1", outlines);
        CheckScales(paper, grid.ColumnLeft(2), grid.RowTop(9), dpi, "column 3, row 10", outlines);

        const QList<PdfPages::Word> words = PdfPages::Words(pdf, dpi);
        if (words.isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read the printed sheet");
        // The instructions: the words from "Alignment" to "down.".
        qsizetype from = -1;
        for (qsizetype i = 0; i < words.size() && from < 0; ++i)
            if (words[i].Text == QLatin1String("Alignment"))
                from = i;
        QVERIFY(from >= 0);
        QStringList text;
        QList<QRectF> boxes;
        for (qsizetype i = from; i < words.size(); ++i) {
            text << words[i].Text;
            boxes << words[i].Box;
            if (words[i].Text == QLatin1String("down."))
                break;
        }
        const QString instructions = text.join(u' ');
        QVERIFY2(instructions.contains(
                     QStringLiteral("the scales at the top-left corners of column 1, row 1 and "
                                    "column 3, row 10,")),
                 qPrintable(instructions));
        QVERIFY2(instructions.endsWith(QStringLiteral("+ is right or down.")),
                 qPrintable(instructions));
        // No label's outline crosses a word of them, nor a scale's ink: every word
        // lies on white paper but for its own letters, which pdftotext's boxes hold.
        for (const QRectF& box : boxes)
            for (int r = 0; r < 10; ++r)
                for (int c = 0; c < 3; ++c) {
                    const TCellRect cell = cellAt(c, r).TotalRect;
                    const QRectF outline(QPointF(cell.Left, cell.Top),
                                         QPointF(cell.Right, cell.Bottom));
                    const QRectF inside = outline.adjusted(line, line, -line, -line);
                    QVERIFY2(!box.intersects(outline) || inside.contains(box),
                             qPrintable(QStringLiteral("a word across column %1, row %2")
                                            .arg(c + 1)
                                            .arg(r + 1)));
                }
    }

    // A printer that cannot print near the paper's left edge: the first column's
    // scales would be lost there, so the sheet uses the next column's label and says
    // so; its scales lie where the rule puts them.
    void marginsCuttingTheFirstCornerMoveTheScalesInward() {
        const int dpi = 300;
        TFDXPage page;
        // The first column's corner 0.188 inch from the edge, the scales' reach 0.2.
        const TLabelLayoutRecord layout = GridLayout("Address 30", 3, 10);
        UseLayout(page, layout);
        TScalePlaces places;
        QString pdf;
        const QImage paper = Printed(page, dpi, 0.25, &places, &pdf);
        QCOMPARE(places, (TScalePlaces{{1, 0}, {2, 9}}));
        if (paper.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed sheet");
        const TSheetGrid grid = TSheetGrid::Thousandths(layout);
        const QList<QRect> outlines = OutlineLines(layout, dpi);
        CheckScales(paper, grid.ColumnLeft(1), grid.RowTop(0), dpi, "column 2, row 1", outlines);
        CheckScales(paper, grid.ColumnLeft(2), grid.RowTop(9), dpi, "column 3, row 10", outlines);
        QStringList text;
        for (const PdfPages::Word& word : PdfPages::Words(pdf, dpi))
            text << word.Text;
        if (!text.isEmpty())
            QVERIFY2(text.join(u' ').contains(
                         QStringLiteral("corners of column 2, row 1 and column 3, row 10")),
                     qPrintable(text.join(u' ')));

        // Margins as wide as a whole column: no column fits, and the sheet keeps its
        // corners; the rows still fit.
        TFDXPage narrow;
        TLabelLayoutRecord one = GridLayout("One across", 1, 4);
        one.LeftMargin = 100;
        UseLayout(narrow, one);
        QPdfWriter writer(Dir.filePath(QStringLiteral("one.pdf")));
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        QCOMPARE(Alignment::PrintAlignmentSheet(writer, narrow), (TScalePlaces{{0, 0}, {0, 3}}));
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
