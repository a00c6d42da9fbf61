#include "TestLayouts.h"
#include "printing/LabelSelection.h"

#include <QTest>

class TestLabelSelection : public QObject {
    Q_OBJECT

private slots:
    // The Letter sheet at 96 pixels per inch: (10, 10)-(173, 221); labels by the
    // sheet rule at S(v) = Trunc(v x 0.0002 x ppi), from (10, 10). The values were
    // worked out apart from the program, in exact arithmetic of 64-bit mantissas.
    void miniPageGeometry_data() {
        QTest::addColumn<int>("ppi");
        QTest::addColumn<TCellRect>("sheet");
        QTest::addColumn<TCellRect>("label1");
        QTest::addColumn<TCellRect>("label6");
        QTest::newRow("96") << 96 << TCellRect{10, 10, 173, 221} << TCellRect{13, 19, 63, 38}
                            << TCellRect{65, 38, 115, 57};
        QTest::newRow("120") << 120 << TCellRect{10, 10, 214, 274} << TCellRect{14, 22, 77, 46}
                             << TCellRect{80, 46, 143, 70};
    }
    void miniPageGeometry() {
        QFETCH(int, ppi);
        QFETCH(TCellRect, sheet);
        QFETCH(TCellRect, label1);
        QFETCH(TCellRect, label6);
        TLabelSelection selection(GridLayout("Grid", 3, 10), ppi);
        QCOMPARE(selection.SheetRect(), sheet);
        QCOMPARE(selection.LabelRects[0], label1);
        QCOMPARE(selection.LabelRects[4], label6);
        QCOMPARE(selection.PanelSize(), ppi == 96 ? QSize(204, 294) : QSize(255, 367));
        QCOMPARE(selection.PositionCount(), 30);
    }

    void panelGrowsForLargeSheets() {
        TLabelLayoutRecord wide = GridLayout("Grid", 3, 10);
        wide.PageWidth = 11000;
        QCOMPARE(TLabelSelection(wide, 96).PanelSize(), QSize(231, 294));
        TLabelLayoutRecord tall = GridLayout("Grid", 3, 10);
        tall.PageHeight = 14000;
        QCOMPARE(TLabelSelection(tall, 96).PanelSize(), QSize(204, 268 + 20 + 14 + 44));
    }

    void gutterShiftsTheRightHalf() {
        TLabelLayoutRecord gutter = GridLayout("Grid", 4, 2);
        gutter.HorizontalGutter = 250;
        const TLabelSelection with(gutter, 96);
        const TLabelSelection without(GridLayout("Grid", 4, 2), 96);
        QCOMPARE(with.LabelRects[1].Left, without.LabelRects[1].Left);
        QCOMPARE(with.LabelRects[2].Left, without.LabelRects[2].Left + 4);
        QCOMPARE(with.LabelRects[3].Left, without.LabelRects[3].Left + 4);
    }

    // Every label starts chosen; a press changes, in each row, the first label that
    // holds the point; between labels nothing changes; twice is back.
    void pressesAndChoices() {
        TLabelSelection selection(GridLayout("Grid", 3, 10), 96);
        for (int p = 0; p < TLabelSelection::Positions; ++p)
            QVERIFY(selection.LabelSelected[p]);
        const TCellRect& fifth = selection.LabelRects[4];
        QCOMPARE(selection.Press(fifth.Left, fifth.Top), QList<int>{4});
        QVERIFY(!selection.LabelSelected[4]);
        QVERIFY(selection.Press(fifth.Right, fifth.Top).isEmpty()); // the right edge is outside
        QCOMPARE(selection.Press(fifth.Left + 1, fifth.Top + 1), QList<int>{4});
        QVERIFY(selection.LabelSelected[4]);
        QVERIFY(selection.Press(11, 11).isEmpty()); // the sheet outside every label
        QVERIFY(selection.Press(500, 500).isEmpty());

        selection.SelectAll(false);
        QVERIFY(!selection.AnyChecked());
        QVERIFY(selection.LabelSelected[30]); // outside the grid: kept as made
        selection.Press(fifth.Left, fifth.Top);
        QVERIFY(selection.AnyChecked());
        selection.SelectAll(true);
        for (int p = 0; p < 30; ++p)
            QVERIFY(selection.LabelSelected[p]);
    }

    // Overlapping labels (a damaged layout): in each row only the first holding the
    // point changes, and every row is looked at.
    void firstLabelOfEachRow() {
        TLabelLayoutRecord overlapping = GridLayout("Grid", 2, 2);
        overlapping.HorizontalPitch = 0;
        overlapping.VerticalPitch = 0;
        TLabelSelection selection(overlapping, 96);
        const TCellRect& first = selection.LabelRects[0];
        QCOMPARE(selection.Press(first.Left + 2, first.Top + 2), (QList<int>{0, 2}));
    }
};

QTEST_GUILESS_MAIN(TestLabelSelection)
#include "tst_labelselection.moc"
