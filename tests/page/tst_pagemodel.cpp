#include "PageFixtures.h"
#include "TestPictures.h"
#include "TestSuite.h"
#include "page/LabelFit.h"

#include <QSignalSpy>

// The page without a screen: layouts, cells, nudges and print choices.
class TestPageModel : public QObject {
    Q_OBJECT

private slots:
    void creation() {
        TFDXPage page;
        QCOMPARE(page.LabelsPerPage(), 0);
        QCOMPARE(page.LayoutCount(), 0);
        QCOMPARE(page.TopMarginNudgeThousandthInches, 0);
        QCOMPARE(page.HorizontalSpacingThousandthInches, 0);
        QCOMPARE(page.CurrentLayout, TLabelLayoutRecord{});
        for (int n = 1; n <= TFDXPage::PrintSelectionSize; ++n)
            QVERIFY(!page.PrintSelection[n]);
        QVERIFY(page.BlankStorage().IsEmpty());
        QCOMPARE(page.CellRtfText(1), nullptr);
    }

    void newPageHasEmptyCells() {
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Address 30", false);
        QCOMPARE(page.LabelsPerPage(), 30);
        for (int n = 1; n <= 30; ++n)
            QVERIFY(page.CellRtfText(n) && page.CellRtfText(n)->IsEmpty());
        QCOMPARE(page.CellRtfText(31), nullptr);
    }

    void lastMatchWinsAndNameIsKeptAsStored() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.AddLayout(GridLayout("ADDRESS 30", 5, 6));
        panel.SetLayout("address 30", false);
        QCOMPARE(panel.LabelsPerPage(), 30);
        QCOMPARE(panel.CurrentLayout.NumberAcross, 5);
        QCOMPARE(panel.LayoutDescription(), QByteArray("ADDRESS 30"));
    }

    void unknownNameKeepsTheLayoutButRebuildsCells() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        SetText(panel.CellRtfText(3), "kept");
        panel.SetLayout("No such layout", true);
        QCOMPARE(panel.LayoutDescription(), QByteArray("Ten"));
        QCOMPARE(panel.LabelsPerPage(), 10);
        QCOMPARE(Text(panel.CellRtfText(3)), QStringLiteral("kept"));
        panel.SetLayout("No such layout", false);
        QCOMPARE(panel.LabelsPerPage(), 10);
        QVERIFY(panel.CellRtfText(3)->IsEmpty());
    }

    void changeLayoutKeepsWhatFits() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Address 30", false);
        for (int n = 1; n <= 30; ++n)
            SetText(panel.CellRtfText(n), QString::number(n));
        panel.SetLayout("Ten", true);
        QCOMPARE(panel.LabelsPerPage(), 10);
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(Text(panel.CellRtfText(n)), QString::number(n));
        panel.SetLayout("Address 30", true);
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(Text(panel.CellRtfText(n)), QString::number(n));
        for (int n = 11; n <= 30; ++n)
            QVERIFY2(panel.CellRtfText(n)->IsEmpty(), qPrintable(QString::number(n)));
    }

    // The fit rule counts a picture's height as a line's: the labels' free area is
    // 0.876 in high, a line of 10 pt text about a sixth of an inch.
    void fitCountsPictures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height"); // twips
        QTest::addColumn<bool>("fits");
        QTest::newRow("a small picture after text") << "Logo " << 720 << true;
        QTest::newRow("a tall picture alone") << "" << 1150 << true;
        QTest::newRow("a tall picture after a line") << "Logo\n" << 1200 << false;
        QTest::newRow("a picture taller than the label") << "" << 1300 << false;
    }
    void fitCountsPictures() {
        QFETCH(QString, text);
        QFETCH(int, height);
        QFETCH(bool, fits);
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Ten", false);
        QTextCursor cursor(page.CellRtfText(1)->RtfText());
        for (const QString& line : text.split(u'\n')) {
            if (cursor.position() > 0)
                cursor.insertBlock();
            cursor.insertText(line);
        }
        TestPictures::Insert(cursor, TestPictures::Picture(20, 10, QSizeF(2 * height, height)));
        const QList<int> beyond = LabelFit::CellsBeyond(page, *page.FindLayout("Address 30"));
        QCOMPARE(beyond, fits ? QList<int>{} : QList<int>{1});
    }

    void growingAddsEmptyCells() {
        TFDXPage panel;
        AddTestLayouts(panel);
        panel.SetLayout("Ten", false);
        SetText(panel.CellRtfText(10), "ten");
        panel.SetLayout("Address 30", true);
        QCOMPARE(Text(panel.CellRtfText(10)), QStringLiteral("ten"));
        for (int n = 11; n <= 30; ++n)
            QVERIFY(panel.CellRtfText(n)->IsEmpty());
        // A new page starts empty whatever the old one held.
        panel.SetLayout("Address 30", false);
        QVERIFY(panel.CellRtfText(10)->IsEmpty());
    }

    void setLayoutKeepsNudgesAndPrintChoices() {
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Address 30", false);
        page.TopMarginNudgeThousandthInches = 5;
        page.VerticalSpacingThousandthInches = -3;
        page.PrintSelection[25] = true;
        page.SetLayout("Ten", true);
        QCOMPARE(page.TopMarginNudgeThousandthInches, 5);
        QCOMPARE(page.VerticalSpacingThousandthInches, -3);
        QVERIFY(page.PrintSelection[25]);
    }

    void clearingEmptiesCells() {
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Ten", false);
        for (int n = 1; n <= 10; ++n)
            SetText(page.CellRtfText(n), "x");
        page.ClearCellsFrom(6);
        QCOMPARE(Text(page.CellRtfText(5)), QStringLiteral("x"));
        QVERIFY(page.CellRtfText(6)->IsEmpty());
        page.ClearAllCells();
        for (int n = 1; n <= 10; ++n)
            QVERIFY(page.CellRtfText(n)->IsEmpty());
    }

    // What a view of the page needs to know: the sheet changed as a whole, a cell's
    // text changed (by whoever), a cell was emptied.
    void tellsWhatChanged() {
        TFDXPage page;
        AddTestLayouts(page);
        QSignalSpy sheet(&page, &TFDXPage::SheetChanged);
        QSignalSpy cell(&page, &TFDXPage::CellChanged);
        QSignalSpy cleared(&page, &TFDXPage::CellCleared);
        page.SetLayout("Ten", false);
        QVERIFY(sheet.size() >= 1);
        cell.clear();
        SetText(page.CellRtfText(4), "four");
        QVERIFY(!cell.isEmpty());
        QCOMPARE(cell.last().at(0).toInt(), 4);
        page.ClearCellsFrom(9);
        QCOMPARE(cleared.size(), 2); // cells 9 and 10; no others were made
        QCOMPARE(cleared.first().at(0).toInt(), 9);
        sheet.clear();
        page.LoadFromBytes(page.SaveToBytes());
        QVERIFY(sheet.size() >= 1);
    }
};

TABWRIGHT_TEST(TestPageModel);
#include "tst_pagemodel.moc"
