#include "TestSuite.h"
#include "base/LengthConversions.h"

// The worked values below are the exact results of the 80-bit rule; most exact
// whole-pixel lengths come out one pixel short because 0.001 is stored just below
// one thousandth.
class TestLengthConversions : public QObject {
    Q_OBJECT

private slots:
    void toScreenPixels_data() {
        QTest::addColumn<int>("thousandths");
        QTest::addColumn<int>("ppi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("1 inch") << 1000 << 96 << 95;
        QTest::newRow("11 inches") << 11000 << 96 << 1055;
        QTest::newRow("3 inches") << 3000 << 96 << 287;
        QTest::newRow("8.5 inches") << 8500 << 96 << 816;
        QTest::newRow("zero") << 0 << 96 << 0;
        QTest::newRow("negative truncates toward zero") << -1000 << 96 << -95;
    }
    void toScreenPixels() {
        QFETCH(int, thousandths);
        QFETCH(int, ppi);
        QFETCH(int, pixels);
        QCOMPARE(ToScreenPixels(thousandths, ppi), pixels);
    }

    void magnify_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("magnification");
        QTest::addColumn<int>("result");
        QTest::newRow("816 at 100") << 816 << 100 << 816;
        QTest::newRow("816 at 60") << 816 << 60 << 489;
        QTest::newRow("816 at 70") << 816 << 70 << 571;
        QTest::newRow("816 at 80") << 816 << 80 << 652;
        QTest::newRow("816 at 90") << 816 << 90 << 734;
        QTest::newRow("7 at 60") << 7 << 60 << 4;
        QTest::newRow("7 at 90") << 7 << 90 << 6;
        QTest::newRow("10 at 60 is 5, not 6") << 10 << 60 << 5;
        QTest::newRow("1055 at 100") << 1055 << 100 << 1055;
        QTest::newRow("absurd magnification saturates") << 816 << 2000000000 << INT32_MAX;
    }
    void magnify() {
        QFETCH(int, pixels);
        QFETCH(int, magnification);
        QFETCH(int, result);
        QCOMPARE(Magnify(pixels, magnification), result);
    }

    void designToScreen() {
        QCOMPARE(DesignToScreen(15, 96), 15);
        QCOMPARE(DesignToScreen(2, 96), 2);
        QCOMPARE(DesignToScreen(96, 120), 120);
        QCOMPARE(DesignToScreen(16, 120), 20);
        QCOMPARE(DesignToScreen(15, 120), 18);
        QCOMPARE(DesignToScreen(329, 120), 411);
    }

    void printerPixels_data() {
        QTest::addColumn<int>("thousandths");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("half inch at 600") << 500 << 600 << 299;
        QTest::newRow("inch at 600") << 1000 << 600 << 599;
        QTest::newRow("667 at 600") << 667 << 600 << 400;
    }
    void printerPixels() {
        QFETCH(int, thousandths);
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        QCOMPARE(ToPrinterPixels(thousandths, dpi), pixels);
    }

    void miniPage() {
        // A Letter sheet drawn from (10, 10) reaches (173, 221).
        QCOMPARE(10 + ToMiniPagePixels(8500, 96), 173);
        QCOMPARE(10 + ToMiniPagePixels(11000, 96), 221);
        QCOMPARE(ToMiniPagePixels(11000, 96) + 20, 231);
        QCOMPARE(ToMiniPagePixels(250, 96), 4);
    }
};

TABWRIGHT_TEST(TestLengthConversions);
#include "tst_lengthconversions.moc"
