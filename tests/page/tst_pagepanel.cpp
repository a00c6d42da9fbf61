#include "PageFixtures.h"
#include "PdfPages.h"
#include "TestSuite.h"
#include "page/FDXPagePanel.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// The page panel: a page on screen at a zoom, its cell rectangles, clicks, and the
// page's operations under their names.
class TestPagePanel : public QObject {
    Q_OBJECT

    struct Click {
        TCellRect total, free;
        int number = 0;
        TWPRtfStorage* storage = nullptr;
    };

private slots:
    void creation() {
        TFDXPagePanel panel(nullptr, 96);
        QCOMPARE(panel.LabelsPerPage(), 0);
        QCOMPARE(panel.SelectedCell(), 0);
        QCOMPARE(panel.Magnification(), 100);
        // The panel's fields are its page's.
        panel.TopMarginNudgeThousandthInches = 7;
        panel.PrintSelection[3] = true;
        QCOMPARE(panel.Page().TopMarginNudgeThousandthInches, 7);
        QVERIFY(panel.Page().PrintSelection[3]);
        AddTestLayouts(panel);
        QCOMPARE(panel.Page().LayoutCount(), 3);
        QCOMPARE(&panel.CurrentLayout, &panel.Page().CurrentLayout);
        QCOMPARE(panel.Fonts(), panel.Page().Fonts());
    }

    void newPageSizesTheSheet_data() {
        QTest::addColumn<int>("ppi");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("size");
        QTest::newRow("96 ppi, 100 %") << 96 << 100 << QSize(816, 1055);
        QTest::newRow("96 ppi, 60 %") << 96 << 60 << QSize(489, 632);
        QTest::newRow("96 ppi, 90 %") << 96 << 90 << QSize(734, 949);
        QTest::newRow("120 ppi, 100 %") << 120 << 100 << QSize(1020, 1319);
    }

    void newPageSizesTheSheet() {
        QFETCH(int, ppi);
        QFETCH(int, zoom);
        QFETCH(QSize, size);
        TFDXPagePanel panel(nullptr, ppi);
        AddTestLayouts(panel);
        panel.SetMagnification(zoom);
        panel.SetLayout("Address 30", false);
        QCOMPARE(panel.LabelsPerPage(), 30);
        QCOMPARE(panel.size(), size);
        for (int n = 1; n <= 30; ++n)
            QVERIFY(panel.CellRtfText(n) && panel.CellRtfText(n)->IsEmpty());
        QCOMPARE(panel.CellRtfText(31), nullptr);
    }

    void magnifyTruncatesLikeTheScreen() {
        TFDXPagePanel panel(nullptr, 96);
        panel.SetMagnification(60);
        QCOMPARE(panel.Magnify(7), 4);
        QCOMPARE(panel.Magnify(10), 5);
        panel.SetMagnification(90);
        QCOMPARE(panel.Magnify(7), 6);
    }

    void setLayoutLeavesViewStateAlone() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Address 30", false);
        panel.SetMagnification(70);
        panel.SetSelectedCell(25);
        panel.TopMarginNudgeThousandthInches = 5;
        panel.VerticalSpacingThousandthInches = -3;
        panel.PrintSelection[25] = true;
        panel.SetLayout("Ten", true);
        QCOMPARE(panel.SelectedCell(), 25);
        QCOMPARE(panel.Magnification(), 70);
        QCOMPARE(panel.TopMarginNudgeThousandthInches, 5);
        QCOMPARE(panel.VerticalSpacingThousandthInches, -3);
        QVERIFY(panel.PrintSelection[25]);
    }

    void clearingEmptiesCellsAndTheirRectangles() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        for (int n = 1; n <= 10; ++n) {
            SetText(panel.CellRtfText(n), "x");
            panel.CellRects[n].FreeRect = {1, 2, 3, 4};
        }
        panel.ClearCellsFrom(6);
        QCOMPARE(Text(panel.CellRtfText(5)), QStringLiteral("x"));
        QVERIFY(panel.CellRtfText(6)->IsEmpty());
        QVERIFY(panel.CellRects[6].FreeRect.IsZero());
        QVERIFY(!panel.CellRects[5].FreeRect.IsZero());
        panel.ClearAllCells();
        for (int n = 1; n <= 10; ++n) {
            QVERIFY(panel.CellRtfText(n)->IsEmpty());
            QVERIFY(panel.CellRects[n].FreeRect.IsZero());
        }
    }

    void clickCellRaisesTheEvent() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        panel.ClickCell(3); // no handler: nothing
        QList<Click> clicks;
        panel.ClickedInCellEvent = [&](QWidget* canvas, TCellRect total, TCellRect free, int n,
                                       TWPRtfStorage& storage) {
            QCOMPARE(canvas, &panel);
            clicks.append({total, free, n, &storage});
        };
        panel.CellRects[3] = {{10, 20, 30, 40}, {11, 21, 29, 39}};
        panel.ClickCell(3);
        panel.ClickCell(0);
        panel.ClickCell(11);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0].number, 3);
        QCOMPARE(clicks[0].total, (TCellRect{10, 20, 30, 40}));
        QCOMPARE(clicks[0].free, (TCellRect{11, 21, 29, 39}));
        QCOMPARE(clicks[0].storage, panel.CellRtfText(3));
    }

    void previousAndNextNeedALaidOutCell() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        QList<int> opened;
        panel.ClickedInCellEvent = [&](QWidget*, TCellRect, TCellRect, int n, TWPRtfStorage&) {
            opened << n;
        };
        panel.ClickPreviousCell(1);
        panel.ClickNextCell(10);
        panel.ClickNextCell(4); // cell 5 not laid out yet
        QVERIFY(opened.isEmpty());
        panel.CellRects[5].FreeRect = {1, 1, 5, 5};
        panel.CellRects[3].FreeRect = {1, 1, 5, 5};
        panel.ClickNextCell(4);
        panel.ClickPreviousCell(4);
        QCOMPARE(opened, (QList<int>{5, 3}));
    }

    void magnificationWriteWithSameValueDoesNothing() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        const QSize before = panel.size();
        panel.SetMagnification(100);
        QCOMPARE(panel.size(), before);
        panel.SetMagnification(80);
        QCOMPARE(panel.size(), QSize(652, 843));
    }

    // Paper does not follow the screen: printed after the page view painted at 60 %
    // or at 100 %, the PDF holds the same drawing.
    void printingIsTheSameAtEveryZoom() {
        TFDXPagePanel panel(nullptr, 96);
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        for (int n = 1; n <= 10; ++n)
            SetText(panel.CellRtfText(n), QStringLiteral("Same words on paper %1").arg(n));
        panel.PrintSelection.fill(true);
        QTemporaryDir dir;
        QList<QImage> pages;
        for (int zoom : {60, 100}) {
            panel.SetMagnification(zoom);
            QImage view(panel.size(), QImage::Format_RGB32);
            view.fill(Qt::white);
            panel.RenderPage(view, view.rect());
            const QString path = dir.filePath(QStringLiteral("zoom%1.pdf").arg(zoom));
            {
                QPdfWriter writer(path);
                writer.setResolution(300);
                writer.setCreator(QStringLiteral("test"));
                panel.Page().PrintLabels(writer, 1);
            }
            const QList<QImage> printed = PdfPages::Rasterised(path, 300);
            if (printed.isEmpty())
                QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
            pages << printed.first();
        }
        QVERIFY(!pages[0].isNull());
        QCOMPARE(pages[0], pages[1]);
        QImage blank(pages[0].size(), pages[0].format());
        blank.fill(Qt::white);
        QVERIFY(pages[0] != blank);
    }

    // Opening a page sizes the sheet to its layout; the zoom and the selection stay.
    void loadingAPageSizesTheSheetAndLeavesViewStateAlone() {
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Address 30", false);
        SetText(page.CellRtfText(7), QStringLiteral("seven"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("round.FDX"));
        page.SaveToFile(path);

        TFDXPagePanel other(nullptr, 96);
        other.SetMagnification(80);
        other.SetSelectedCell(4);
        other.LoadFromFile(path);
        QCOMPARE(other.LabelsPerPage(), 30);
        QCOMPARE(Text(other.CellRtfText(7)), QStringLiteral("seven"));
        QCOMPARE(other.Magnification(), 80);
        QCOMPARE(other.SelectedCell(), 4);
        QCOMPARE(other.size(), QSize(652, 843));
    }
};

TABWRIGHT_TEST(TestPagePanel);
#include "tst_pagepanel.moc"
