#include "InkEdges.h"
#include "PageFixtures.h"
#include "PdfPages.h"
#include "PlainLabels.h"
#include "TestSuite.h"
#include "base/LengthConversions.h"
#include "labeltext/WPRtfStorage.h"
#include "labeltext/WPTextLines.h"
#include "layouts/SheetGeometry.h"
#include "page/FDXPagePanel.h"
#include "page/PrinterMargins.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <limits>

namespace {

const QColor Silver(192, 192, 192);
const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);

// Renders the panel's sheet as a paint does.
QImage Render(TFDXPagePanel& panel) {
    QImage image(panel.width(), panel.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    panel.RenderPage(image, image.rect());
    return image;
}

QImage Grab(TFDXPagePanel& panel) {
    return panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the panel shows of the sheet inside its border, in sheet pixels.
QImage ClientArea(TFDXPagePanel& panel) {
    const int b = panel.BorderWidth();
    const QImage shown = Grab(panel);
    return shown.copy(b, b, shown.width() - 2 * b, shown.height() - 2 * b);
}

// The part of a rendered sheet the client area shows.
QImage Visible(TFDXPagePanel& panel, const QImage& sheet) {
    const int b = panel.BorderWidth();
    return sheet.copy(0, 0, sheet.width() - 2 * b, sheet.height() - 2 * b);
}

void Click(TFDXPagePanel& panel, const QPoint& sheetPixel,
           Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(&panel, button, {}, panel.WidgetPoint(sheetPixel).toPoint());
}

TLabelLayoutRecord Decorated(int style) {
    TLabelLayoutRecord r = GridLayout("Decorated", 2, 3);
    r.LabelWidth = 3438; // wide enough for every bar
    r.LabelHeight = 667;
    r.HorizontalPitch = 4000;
    r.VerticalPitch = 800;
    r.LeftMargin = 531;
    r.TopMargin = 500;
    r.FreeTop = 250;
    r.FreeBottom = 605;
    r.FreeRight = 3376;
    r.OutlineStyle = style;
    return r;
}

// What a plain renderer draws of label n where the page view draws it: the label's own
// document, read afresh from its RTF, laid out at the label's width, every line that
// starts inside the free area drawn as far as the area goes, on white.
QImage ReferenceCell(TFDXPagePanel& panel, int n, const QByteArray& rtf) {
    const TCellRect& free = panel.CellRects[n].FreeRect;
    const int w = free.Right - free.Left + 1;
    const int h = free.Bottom - free.Top + 1;
    QImage image(std::max(1, w - 1), std::max(1, h - 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    const int ppi = panel.PixelsPerInch();
    const qreal scale = TWPTextLines::Scale(panel.Magnification(), ppi);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PlainLabels::Draw(painter, rtf, panel.Page().Fonts(), FreeWidthTwips(panel.CurrentLayout),
                      (h + DesignToScreen(15, ppi)) / scale, scale, scale, w - 1);
    return image;
}

// One label whose free area is a whole number of pixels about one pixel wider than its
// text width in twips, on the page view at 100 and 70 % and on paper at 300 and 600 dpi.
TLabelLayoutRecord AlignedLayout() {
    TLabelLayoutRecord r = GridLayout("Aligned", 1, 1);
    r.FreeLeft = 62;
    r.FreeRight = 2532;
    return r;
}

// The image a label is seen on and the rectangle its text is put in there: the page
// view's sheet and its free area less the last column and row, or a printed page at
// dpi and the printer free area, whole.
struct Shown {
    QImage Image;
    QRect Area;
    qreal PixelsPerTwip = 0;
};

Shown OnPageView(TFDXPagePanel& panel, int zoom) {
    panel.SetMagnification(zoom);
    const QImage sheet = Render(panel);
    const TCellRect& free = panel.CellRects[1].FreeRect;
    return {sheet, QRect(free.Left, free.Top, free.Right - free.Left, free.Bottom - free.Top),
            TWPTextLines::Scale(zoom, panel.PixelsPerInch())};
}

Shown OnPaper(TFDXPagePanel& panel, int dpi, const QString& path) {
    {
        QPdfWriter writer(path);
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        panel.Page().PrintSelection.fill(true);
        panel.Page().PrintLabels(writer, 1);
    }
    const QList<QImage> pages = PdfPages::Rasterised(path, dpi);
    if (pages.isEmpty())
        return {};
    const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    const TPrinterMargins margins = PrinterMarginsOf(layout, dpi, dpi);
    std::array<TCellRects, TFDXPage::MaxCells + 1> rects;
    panel.Page().DeterminePrinterRectangles(rects, margins, dpi, dpi);
    const TCellRect& free = rects[1].FreeRect;
    return {pages.first(),
            QRect(QPoint(free.Left + margins.Left, free.Top + margins.Top),
                  QPoint(free.Right + margins.Left, free.Bottom + margins.Top)),
            TWPTextLines::Scale(100, dpi)};
}

} // namespace

class TestPageView : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

private slots:
    // The text breaks at the label's width in twips and is shown in whole pixels:
    // right-aligned lines end at the rectangle's right edge, centred ones are centred
    // in it, left-aligned and justified ones stay where the width in twips puts them
    // (the last line of a justified paragraph at the left edge), and so do tab stops,
    // on screen and on paper.
    void alignedTextMeetsTheRectangle_data() {
        QTest::addColumn<QByteArray>("alignment");
        QTest::addColumn<bool>("paper");
        QTest::addColumn<int>("resolution"); // zoom on screen, dots per inch on paper
        const QList<std::pair<const char*, QByteArray>> alignments = {
            {"left", "\\ql"},
            {"centre", "\\qc"},
            {"right", "\\qr"},
            {"justified", "\\qj"},
            {"right tab stop", "\\tqr\\tx2160"}};
        for (const auto& [name, control] : alignments) {
            for (int zoom : {100, 70, 200})
                QTest::newRow(qPrintable(QStringLiteral("%1, page view %2 %").arg(name).arg(zoom)))
                    << control << false << zoom;
            for (int dpi : {300, 600})
                QTest::newRow(qPrintable(QStringLiteral("%1, paper %2 dpi").arg(name).arg(dpi)))
                    << control << true << dpi;
        }
    }
    void alignedTextMeetsTheRectangle() {
        QFETCH(QByteArray, alignment);
        QFETCH(bool, paper);
        QFETCH(int, resolution);
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(AlignedLayout());
        panel.SetLayout("Aligned", false);
        const bool justified = alignment == "\\qj";
        // Justified: words enough for two lines, the first filling the width.
        // Poppler draws glyphs of about 25 pixels and less at quarter pixels, larger ones
        // at whole pixels: on paper the blocks are that large.
        const int halfPoints = paper ? 25 * 144 / resolution : 24;
        // Tab stops count from the label's left edge: text at a stop at 1.5 inches.
        const bool tabbed = alignment.contains("\\tq");
        panel.CellRtfText(1)->LoadRtf(InkEdges::BlocksRtf(
            alignment, justified ? 14 * 24 / halfPoints : 1, halfPoints, tabbed ? "\\tab " : ""));
        const Shown shown = paper ? OnPaper(panel, resolution, Dir.filePath("aligned.pdf"))
                                  : OnPageView(panel, resolution);
        if (shown.Image.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        const QList<int> rows = InkEdges::BandMiddles(shown.Image, shown.Area);
        QVERIFY(justified ? rows.size() >= 2 : rows.size() == 1);
        const auto edges = InkEdges::RowEdges(shown.Image, shown.Area, rows.last());
        QVERIFY(edges);
        const double left = shown.Area.left();
        const double right = shown.Area.right() + 1;
        const double wrapRight = left + FreeWidthTwips(panel.CurrentLayout) * shown.PixelsPerTwip;
        // What a rectangle of whole pixels has beyond the width in twips.
        QVERIFY2(right - wrapRight > 0.6, qPrintable(QString::number(right - wrapRight)));
        const auto report = [&](double measured, double wanted) {
            return qPrintable(QStringLiteral("ink at %1, wanted at %2 (area %3 to %4)")
                                  .arg(measured)
                                  .arg(wanted)
                                  .arg(left)
                                  .arg(right));
        };
        constexpr double Tolerance = 0.3;
        if (tabbed) {
            const double stop = left + 2160 * shown.PixelsPerTwip;
            QVERIFY2(std::abs(edges->Right - stop) <= Tolerance, report(edges->Right, stop));
        } else if (alignment == "\\qr") {
            QVERIFY2(std::abs(edges->Right - right) <= Tolerance, report(edges->Right, right));
        } else if (alignment == "\\qc") {
            const double centre = (edges->Left + edges->Right) / 2;
            QVERIFY2(std::abs(centre - (left + right) / 2) <= Tolerance,
                     report(centre, (left + right) / 2));
        } else {
            QVERIFY2(std::abs(edges->Left - left) <= Tolerance, report(edges->Left, left));
        }
        if (justified) {
            // The full line stays at the width in twips.
            const auto full = InkEdges::RowEdges(shown.Image, shown.Area, rows.first());
            QVERIFY(full);
            QVERIFY2(std::abs(full->Left - left) <= Tolerance, report(full->Left, left));
            QVERIFY2(std::abs(full->Right - wrapRight) <= Tolerance,
                     report(full->Right, wrapRight));
        }
    }

    // The page view draws every label exactly as a plain renderer of the label's own
    // document does, whatever the label holds and at every zoom: labels read and laid
    // out only as deep as they show, and layouts kept from paint to paint, change
    // nothing on screen.
    void cellsAreThoseOfAPlainRenderer_data() {
        QTest::addColumn<int>("zoom");
        for (int zoom : {25, 50, 75, 100, 150, 200})
            QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(zoom))) << zoom;
    }
    void cellsAreThoseOfAPlainRenderer() {
        QFETCH(int, zoom);
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        const QList<QByteArray> labels = PlainLabels::LoadInto(panel.Page());
        QVERIFY(labels.size() <= panel.LabelsPerPage());
        panel.SetMagnification(zoom);
        QSignalSpy changed(&panel.Page(), &TFDXPage::CellChanged);
        // Painted three times: the first paint lays out and reads the labels as far as
        // they show, the second uses what was kept, the third shows them read whole.
        for (int paint = 0; paint < 3; ++paint) {
            if (paint == 2)
                for (int n = 1; n <= labels.size(); ++n)
                    panel.CellRtfText(n)->RtfText();
            const QImage sheet = Render(panel);
            for (int n = 1; n <= labels.size(); ++n) {
                const TCellRect& free = panel.CellRects[n].FreeRect;
                const QImage reference = ReferenceCell(panel, n, labels[n - 1]);
                const QImage shown =
                    sheet.copy(free.Left, free.Top, reference.width(), reference.height());
                // Every label with text shows some of it, at every zoom.
                bool ink = false;
                for (int y = 0; y < reference.height() && !ink; ++y)
                    for (int x = 0; x < reference.width() && !ink; ++x)
                        ink = reference.pixel(x, y) != qRgb(255, 255, 255);
                QVERIFY2(ink == PlainLabels::HasText(labels[n - 1]),
                         qPrintable(QString::number(n)));
                QVERIFY2(shown == reference,
                         qPrintable(QStringLiteral("label %1, paint %2").arg(n).arg(paint + 1)));
            }
            if (paint == 0) {
                // The long labels were read only as far as they show.
                for (int n = 1; n <= labels.size(); ++n)
                    if (labels[n - 1].size() > 5000)
                        QVERIFY2(!panel.CellRtfText(n)->FullyRead(),
                                 qPrintable(QString::number(n)));
            }
        }
        // Reading what was there all along changes no label.
        QCOMPARE(changed.size(), 0);
    }

    // Showing a page, at any zoom, and reading its labels whole for it is no edit: the
    // page is saved as the bytes it was read from.
    void shownPageIsSavedAsItWasRead() {
        TFDXPage written;
        AddTestLayouts(written);
        written.SetLayout("Ten", false);
        const QList<QByteArray> labels = PlainLabels::LoadInto(written);
        const QByteArray bytes = written.SaveToBytes();
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.LoadFromBytes(bytes);
        for (int zoom : {100, 60, 200}) {
            panel.SetMagnification(zoom);
            Render(panel);
        }
        for (int n = 1; n <= panel.LabelsPerPage(); ++n)
            panel.CellRtfText(n)->RtfText();
        Render(panel);
        // Kept as read, not written again (which would give the same bytes here).
        for (int n = 1; n <= labels.size(); ++n)
            QVERIFY2(panel.CellRtfText(n)->LoadedRtf().isNull() ==
                         !PlainLabels::HasText(labels[n - 1]),
                     qPrintable(QString::number(n)));
        QCOMPARE(panel.SaveToBytes(), bytes);
    }

    void rectanglesFollowTheScreenRule_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("100") << 100;
        QTest::newRow("60") << 60;
        QTest::newRow("90") << 90;
        QTest::newRow("150") << 150;
        QTest::newRow("200") << 200;
    }
    void rectanglesFollowTheScreenRule() {
        QFETCH(int, zoom);
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(Decorated(1));
        panel.SetMagnification(zoom);
        panel.SetLayout("Decorated", false);
        Render(panel);
        auto f = [&](int v) { return Magnify(ToScreenPixels(v, 96), zoom); };
        // Cell 4: column 2, row 2.
        const int x = f(531) + f(4000), y = f(500) + f(800);
        QCOMPARE(panel.CellRects[4].TotalRect, (TCellRect{x, y, x + f(3438), y + f(667)}));
        const int trim = Magnify(2, zoom) + (zoom < 100 ? 1 : 0);
        QCOMPARE(panel.CellRects[4].FreeRect,
                 (TCellRect{x + f(62), y + f(250), x + f(3376), y + f(605) - trim}));
    }

    void sheetColoursAndDecoration() {
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(Decorated(1));
        panel.SetLayout("Decorated", false);
        const QImage image = Render(panel);
        const TCellRect total = panel.CellRects[1].TotalRect;
        const TCellRect free = panel.CellRects[1].FreeRect;
        // The outline: silver along the top edge away from the corners, and the left edge.
        QCOMPARE(image.pixelColor(total.Left + 20, total.Top), Silver);
        QCOMPARE(image.pixelColor(total.Left, total.Top + 40), Silver);
        QCOMPARE(image.pixelColor(total.Right - 1, total.Top + 40), Silver);
        QCOMPARE(image.pixelColor(total.Left + 20, total.Bottom - 1), Silver);
        QCOMPARE(image.pixelColor(total.Right, total.Top + 40), White); // right edge outside
        // Bars of style 1: (19, 5)-(161, 16) filled, (16..18) a gap.
        QCOMPARE(image.pixelColor(total.Left + 19, total.Top + 5), Silver);
        QCOMPARE(image.pixelColor(total.Left + 160, total.Top + 15), Silver);
        QCOMPARE(image.pixelColor(total.Left + 161, total.Top + 10), White);
        QCOMPARE(image.pixelColor(total.Left + 17, total.Top + 10), White);
        QCOMPARE(image.pixelColor(total.Left + 19, total.Top + 16), White);
        QCOMPARE(image.pixelColor(total.Left + 2, total.Top + 38), Silver); // left of the free area
        QCOMPARE(image.pixelColor(total.Left + 8, total.Top + 38), White);  // under the free area
        // The free area is white; the sheet outside the labels white.
        QCOMPARE(image.pixelColor(free.Left + 3, free.Top + 3), White);
        QCOMPARE(image.pixelColor(2, 2), White);
    }

    void outlineCornersAreTheSame() {
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(Decorated(0));
        panel.SetLayout("Decorated", false);
        const QImage image = Render(panel);
        const TCellRect t = panel.CellRects[1].TotalRect;
        // Each corner mirrored onto the top left one, pixel by pixel.
        auto silver = [&](int x, int y) { return image.pixelColor(x, y) == Silver; };
        int arc = 0;
        for (int dy = 0; dy < 10; ++dy) {
            for (int dx = 0; dx < 10; ++dx) {
                const bool topLeft = silver(t.Left + dx, t.Top + dy);
                arc += topLeft;
                QCOMPARE(silver(t.Right - 1 - dx, t.Top + dy), topLeft);
                QCOMPARE(silver(t.Left + dx, t.Bottom - 1 - dy), topLeft);
                QCOMPARE(silver(t.Right - 1 - dx, t.Bottom - 1 - dy), topLeft);
            }
        }
        // A rounded corner, not a square one: the corner pixel itself stays white.
        QVERIFY(!silver(t.Left, t.Top));
        QVERIFY(arc >= 10);
        // The arc itself, where the straight edges do not reach: next to the corner
        // pixel diagonally, and where the edges end.
        QVERIFY(silver(t.Left + 1, t.Top + 1));
        QVERIFY(silver(t.Left, t.Top + 4));
        QVERIFY(silver(t.Left + 4, t.Top));
        QVERIFY(!silver(t.Left + 2, t.Top + 2));
    }

    void decorationStyles_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("firstBar");
        QTest::addColumn<bool>("gapFilled");
        QTest::newRow("style 1") << 1 << true << false;
        QTest::newRow("style 2") << 2 << true << true;
        QTest::newRow("style 0") << 0 << false << false;
        QTest::newRow("style 7") << 7 << false << false;
    }
    void decorationStyles() {
        QFETCH(int, style);
        QFETCH(bool, firstBar);
        QFETCH(bool, gapFilled);
        TFDXPagePanel panel(nullptr, 96);
        TLabelLayoutRecord r = Decorated(style);
        r.FreeTop = 400; // keep the free area below the bars
        panel.AddLayout(r);
        panel.SetLayout("Decorated", false);
        const QImage image = Render(panel);
        const TCellRect total = panel.CellRects[1].TotalRect;
        QCOMPARE(image.pixelColor(total.Left + 10, total.Top + 10) == Silver, firstBar);
        QCOMPARE(image.pixelColor(total.Left + 17, total.Top + 10) == Silver, gapFilled);
    }

    void decorationScalesWithResolutionAndZoom() {
        TFDXPagePanel panel(nullptr, 120);
        TLabelLayoutRecord r = Decorated(2);
        r.LabelWidth = 3800; // the outline's right edge well beyond the bar
        r.FreeTop = 400;
        panel.AddLayout(r);
        panel.SetMagnification(80);
        panel.SetLayout("Decorated", false);
        const QImage image = Render(panel);
        const TCellRect total = panel.CellRects[1].TotalRect;
        const int right = Magnify(DesignToScreen(329, 120), 80);
        QCOMPARE(image.pixelColor(total.Left + right - 1,
                                  total.Top + Magnify(DesignToScreen(10, 120), 80)),
                 Silver);
        QCOMPARE(
            image.pixelColor(total.Left + right, total.Top + Magnify(DesignToScreen(10, 120), 80)),
            White);
    }

    void textIsDrawnInsideTheFreeAreaOnly() {
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(Decorated(0));
        panel.SetLayout("Decorated", false);
        SetText(panel.CellRtfText(1), QString(200, QLatin1Char('W')));
        const QImage image = Render(panel);
        const TCellRect free = panel.CellRects[1].FreeRect;
        int dark = 0;
        for (int y = free.Top; y < free.Bottom; ++y)
            for (int x = free.Left; x < free.Right; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        QVERIFY(dark > 50);
        // Nothing of the text outside the free rectangle (cell 2 empty, sheet white).
        for (int x = 0; x < image.width(); ++x) {
            QCOMPARE(image.pixelColor(x, free.Bottom + 1) != QColor(Qt::black), true);
        }
        const TCellRect free2 = panel.CellRects[2].FreeRect;
        for (int y = free2.Top; y < free2.Bottom; ++y)
            for (int x = free2.Left; x < free2.Right; ++x)
                QCOMPARE(image.pixelColor(x, y), White);
    }

    void nudgesNeverChangeTheScreen() {
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(Decorated(1));
        panel.SetLayout("Decorated", false);
        SetText(panel.CellRtfText(3), "Invoices");
        const QImage before = Render(panel);
        panel.TopMarginNudgeThousandthInches = 100;
        panel.LeftMarginNudgeThousandthInches = -50;
        panel.VerticalSpacingThousandthInches = 20;
        panel.HorizontalSpacingThousandthInches = 30;
        QCOMPARE(Render(panel), before);
    }

    void paintShowsTheSheetAndTheSelectionFrame() {
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(Decorated(1));
        panel.SetLayout("Decorated", false);
        panel.SetSelectedCell(2);
        QCOMPARE(Grab(panel).size(), QSize(816, 1055));
        const QImage shown = ClientArea(panel);
        const TCellRect free = panel.CellRects[2].FreeRect;
        // A dotted grey line one pixel outside the free area on every side.
        int grey = 0;
        for (int x = free.Left - 1; x <= free.Right + 1; ++x)
            grey += shown.pixelColor(x, free.Top - 1) == Grey;
        QVERIFY(grey > (free.Right - free.Left) / 3);
        QVERIFY(shown.pixelColor(free.Left - 1, free.Bottom + 1) == Grey ||
                shown.pixelColor(free.Left - 1, free.Bottom) == Grey);
        // Moving the selection erases the old frame.
        panel.SetSelectedCell(5);
        const QImage moved = ClientArea(panel);
        for (int x = free.Left - 1; x <= free.Right + 1; ++x)
            QVERIFY(moved.pixelColor(x, free.Top - 1) != Grey);
        const TCellRect free5 = panel.CellRects[5].FreeRect;
        QVERIFY(moved.pixelColor(free5.Left - 1, free5.Top - 1) == Grey ||
                moved.pixelColor(free5.Left, free5.Top - 1) == Grey);
        panel.SetSelectedCell(0);
        const QImage none = ClientArea(panel);
        QCOMPARE(none, Visible(panel, Render(panel)));
    }

    void keptImageEqualsAFullPaint() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Address 30", false);
        SetText(panel.CellRtfText(2), "First text");
        Grab(panel);
        // Changes reach the view through the cells' documents, whoever makes them.
        SetText(panel.CellRtfText(2), "Other");
        panel.CellRtfText(9)->Assign(*panel.CellRtfText(2));
        SetText(panel.CellRtfText(30), "Last label");
        QImage shown = ClientArea(panel);
        QCOMPARE(shown, Visible(panel, Render(panel)));
        panel.ClearCellsFrom(9);
        shown = ClientArea(panel);
        QCOMPARE(shown, Visible(panel, Render(panel)));
        panel.SetMagnification(70);
        QCOMPARE(ClientArea(panel), Visible(panel, Render(panel)));
    }

    void emptyPageIsPlainWhite() {
        TFDXPagePanel panel(nullptr, 96);
        panel.AddLayout(GridLayout("None", 0, 0));
        panel.SetLayout("None", false);
        QCOMPARE(panel.LabelsPerPage(), 0);
        const QImage shown = ClientArea(panel);
        QImage white(shown.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QCOMPARE(shown, white);
        // The single-line border around it.
        QCOMPARE(Grab(panel).pixelColor(0, 300), QColor(Qt::black));
        QCOMPARE(Grab(panel).pixelColor(400, 1054), QColor(Qt::black));
        QSignalSpy clicks(&panel, &TFDXPagePanel::OnClick);
        Click(panel, QPoint(100, 100));
        QCOMPARE(clicks.size(), 1);
    }

    void clickHitTest() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Address 30", false);
        Grab(panel); // lay the cells out
        QList<int> opened;
        panel.ClickedInCellEvent = [&](QWidget*, TCellRect, TCellRect, int n, TWPRtfStorage&) {
            opened << n;
        };
        QSignalSpy missed(&panel, &TFDXPagePanel::OnClick);
        const TCellRect total = panel.CellRects[5].TotalRect;
        const TCellRect free = panel.CellRects[5].FreeRect;
        Click(panel, QPoint(total.Left, total.Top));
        Click(panel, QPoint(total.Left + 1, free.Top - 1)); // outside free
        Click(panel, QPoint(total.Right, total.Top + 2));   // right edge
        Click(panel, QPoint(total.Left + 2, total.Bottom)); // bottom edge
        Click(panel, QPoint(total.Left + 2, total.Top + 2), Qt::RightButton);
        QCOMPARE(opened.mid(0, 2), (QList<int>{5, 5}));
        // The right edge belongs to no label here (the gap to the next column), the
        // bottom edge to the label below.
        QCOMPARE(missed.size() + opened.size(), 4);
        QVERIFY(!opened.mid(2).contains(5));
        QCOMPARE(panel.SelectedCell(), 0); // the panel does not select by itself
    }

    void doubleClickActsAsOneClick() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        Grab(panel);
        int opened = 0;
        panel.ClickedInCellEvent = [&](QWidget*, TCellRect, TCellRect, int, TWPRtfStorage&) {
            ++opened;
        };
        QSignalSpy doubles(&panel, &TFDXPagePanel::OnDblClick);
        const TCellRect total = panel.CellRects[1].TotalRect;
        const QPointF inside(total.Left + 10, total.Top + 10);
        // What the platform sends for a double click: press, release, double-click
        // press, release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, inside, panel.mapToGlobal(inside), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&panel, &event);
        }
        QCOMPARE(opened, 1);
        QCOMPARE(doubles.size(), 0);
    }

    void clickAfterADoubleClickIsAClick() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        Grab(panel);
        QList<int> opened;
        panel.ClickedInCellEvent = [&](QWidget*, TCellRect, TCellRect, int n, TWPRtfStorage&) {
            opened << n;
        };
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Through the window system, which turns the second press into a double click:
        // a double click on label 1's strip outside its free area, then one click on
        // label 2.
        const TCellRect first = panel.CellRects[1].TotalRect;
        const QPoint strip = panel.WidgetPoint(QPoint(first.Left + 2, first.Top + 1)).toPoint();
        QTest::mouseDClick(panel.windowHandle(), Qt::LeftButton, {}, strip);
        QCOMPARE(opened, (QList<int>{1}));
        const TCellRect second = panel.CellRects[2].TotalRect;
        QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {},
                          panel.WidgetPoint(QPoint(second.Left + 10, second.Top + 10)).toPoint());
        QCOMPARE(opened, (QList<int>{1, 2}));
    }

    void keysGoToOnKeyDown() {
        TFDXPagePanel panel(nullptr, 96);
        QList<int> keys;
        connect(&panel, &TFDXPagePanel::OnKeyDown, this, [&](QKeyEvent* e) {
            if (e->key() != Qt::Key_Shift)
                keys << (e->key() | int(e->modifiers() & Qt::ShiftModifier));
        });
        panel.show();
        panel.setFocus();
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Left})
            QTest::keyClick(&panel, key);
        QTest::keyClick(&panel, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(keys, (QList<int>{Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Left,
                                   Qt::Key_Tab | int(Qt::ShiftModifier)}));
        QVERIFY(panel.hasFocus() || !QApplication::focusWidget()); // Tab did not move the focus
    }
};

TABWRIGHT_TEST(TestPageView);
#include "tst_pageview.moc"
