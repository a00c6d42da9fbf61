/*
 * Pins how lengths in thousandths of an inch turn into pixels for screen, magnified view, printer
 * and miniature page. Screen lengths are cut toward zero, while paper lengths are rounded to the
 * nearest pixel, so the two sets of expected values must not be carried over from one to the
 * other. The slots share no state and can run in any order.
 */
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
        // The exception among the whole lengths: 8500 x 96 / 1000 is 816 and stays 816, so adding
        // a pixel to every result would be wrong here.
        QTest::newRow("8.5 inches") << 8500 << 96 << 816;
        QTest::newRow("zero") << 0 << 96 << 0;
        // Mirrors the 95 of one inch; rounding down instead would give -96.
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
        // Magnification is in percent and the fraction is dropped: 816 x 60 / 100 is 489.6 and
        // gives 489.
        QTest::newRow("816 at 60") << 816 << 60 << 489;
        QTest::newRow("816 at 70") << 816 << 70 << 571;
        QTest::newRow("816 at 80") << 816 << 80 << 652;
        QTest::newRow("816 at 90") << 816 << 90 << 734;
        QTest::newRow("7 at 60") << 7 << 60 << 4;
        QTest::newRow("7 at 90") << 7 << 90 << 6;
        QTest::newRow("10 at 60 is 5, not 6") << 10 << 60 << 5;
        QTest::newRow("1055 at 100") << 1055 << 100 << 1055;
        // 816 x 2000000000 / 100 is 16320000000, far above 2147483647, so the result stops at the
        // largest int instead of wrapping.
        QTest::newRow("absurd magnification saturates") << 816 << 2000000000 << INT32_MAX;
    }
    void magnify() {
        QFETCH(int, pixels);
        QFETCH(int, magnification);
        QFETCH(int, result);
        QCOMPARE(Magnify(pixels, magnification), result);
    }

    void designToScreen() {
        // Design lengths count 96 to the inch, so 96 ppi leaves them as they are. At 120 ppi they
        // grow by 1.25 and lose the fraction: 15 gives 18.75, hence 18, and 329 gives 411.25,
        // hence 411.
        QCOMPARE(DesignToScreen(15, 96), 15);
        QCOMPARE(DesignToScreen(2, 96), 2);
        QCOMPARE(DesignToScreen(96, 120), 120);
        QCOMPARE(DesignToScreen(16, 120), 20);
        QCOMPARE(DesignToScreen(15, 120), 18);
        QCOMPARE(DesignToScreen(329, 120), 411);
    }

    // Paper positions round once to the nearest printer pixel, halves up, negative
    // ones the same way (floor of t x dpi / 1000 + 1/2), so whole-pixel lengths stay
    // whole: half an inch at 600 dpi is 300 pixels, not 299.
    void paperPixels_data() {
        QTest::addColumn<qlonglong>("thousandths");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("half inch at 600") << 500LL << 600 << 300;
        QTest::newRow("inch at 600") << 1000LL << 600 << 600;
        QTest::newRow("667 at 600") << 667LL << 600 << 400;
        QTest::newRow("half inch at 300") << 500LL << 300 << 150;
        QTest::newRow("80-label sheet's last row at 300") << 10000LL << 300 << 3000;
        QTest::newRow("1 at 300 rounds down") << 1LL << 300 << 0;
        QTest::newRow("2 at 300 rounds up") << 2LL << 300 << 1;
        QTest::newRow("a half rounds up") << 5LL << 100 << 1;
        // -5 x 100 / 1000 + 1/2 is exactly 0. For -6 the sum is -0.1, whose floor is -1.
        QTest::newRow("minus a half rounds up too") << -5LL << 100 << 0;
        QTest::newRow("below minus a half") << -6LL << 100 << -1;
        QTest::newRow("negative inch") << -1000LL << 96 << -96;
        QTest::newRow("1001 at 1200") << 1001LL << 1200 << 1201;
        QTest::newRow("zero") << 0LL << 1200 << 0;
        QTest::newRow("beyond 32 bits saturates") << 4000000000000LL << 1200 << INT32_MAX;
        QTest::newRow("beyond 32 bits below") << -4000000000000LL << 1200 << INT32_MIN;
        QTest::newRow("no overflow in between")
            << 200LL * INT32_MAX << 9600 << INT32_MAX; // 4 x 10^15 thousandths x 9600
        // 1789569706 x 1200 / 1000 is 2147483647.2, which rounds to the largest int by itself,
        // without being capped.
        QTest::newRow("large but inside") << 1789569706LL << 1200 << 2147483647;
    }
    void paperPixels() {
        QFETCH(qlonglong, thousandths);
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        QCOMPARE(ToPaperPixels(thousandths, dpi), pixels);
    }

    void miniPage() {
        // A Letter sheet drawn from (10, 10) reaches (173, 221).
        QCOMPARE(10 + ToMiniPagePixels(8500, 96), 173);
        // The numbers fit a fifth of the screen length, cut to whole pixels: 816 / 5 is 163.2 and
        // gives 163, 1055 / 5 is 211.
        QCOMPARE(10 + ToMiniPagePixels(11000, 96), 221);
        QCOMPARE(ToMiniPagePixels(11000, 96) + 20, 231);
        QCOMPARE(ToMiniPagePixels(250, 96), 4);
    }
};

TABWRIGHT_TEST(TestLengthConversions);
#include "tst_lengthconversions.moc"
