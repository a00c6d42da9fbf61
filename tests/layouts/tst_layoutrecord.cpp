/*
 * Checks a single layout record, the sheet positions computed from it, and the table that holds
 * such records. Records are written and read back through TValueWriter and TValueReader, then
 * TSheetGrid turns margins, pitches and gutters into cell rectangles, and TLabelLayoutArray is
 * tested for lookup and capacity. Grid columns and rows count from 0, whereas record fields, cell
 * numbers and table indexes count from 1.
 */
#include "LayoutFixtures.h"
#include "TestSuite.h"
#include "layouts/LabelLayoutArray.h"
#include "layouts/SheetGeometry.h"
#include "layouts/ValueStream.h"

class TestLayoutRecord : public QObject {
    Q_OBJECT

private slots:
    void recordRoundTripsWithItsFieldsInOrder() {
        // Giving each field its own number pins the order that Field(i) uses. Swapping two members
        // would show up as a wrong number in the checks below, which sample positions from 1 to
        // 22. FieldNames uses the same numbering, so index 14 belongs to the field just before
        // NumberDown.
        TLabelLayoutRecord numbered;
        for (int i = 1; i <= TLabelLayoutRecord::IntegerFieldCount; ++i)
            numbered.Field(i) = i;
        QCOMPARE(numbered.LabelWidth, 1);
        QCOMPARE(numbered.PaperSize, 7);
        QCOMPARE(numbered.FreeTop, 10);
        QCOMPARE(numbered.FreeRight, 13);
        QCOMPARE(numbered.NumberDown, 15);
        QCOMPARE(numbered.OutlineStyle, 17);
        QCOMPARE(numbered.VerticalGutter, 20);
        QCOMPARE(numbered.Reserved4, 22);
        QCOMPARE(QByteArray(TLabelLayoutRecord::FieldNames[14]), QByteArray("NumberAcross"));

        const TLabelLayoutRecord record = FolderLayout();
        TValueWriter writer;
        // In the expected bytes, 06 0E announces a 14-byte name, and 03 6E 0D is 0x0D6E = 3438
        // with the low byte first. The literal is split before "File" because F is a hex digit and
        // would otherwise be taken into the \x0E escape.
        WriteLayoutRecord(writer, record);
        // Name, then LabelWidth 3438 as 16 bits, LabelHeight 667 ...
        QVERIFY(writer.Bytes().startsWith(QByteArray("\x06\x0E"
                                                     "File Folder 30"
                                                     "\x03\x6E\x0D\x03\x9B\x02")));
        TValueReader reader(writer.Bytes());
        TLabelLayoutRecord back;
        ReadLayoutRecord(reader, back);
        // Reaching the end proves that the reader consumed exactly what the writer produced, with
        // no value left over.
        QVERIFY(reader.AtEnd());
        QCOMPARE(back, record);
        // 40000 and -40000 lie outside the signed 16-bit range, so these two fields exercise the
        // 32-bit form.
        QCOMPARE(back.Reserved3, 40000);
        QCOMPARE(back.Reserved4, -40000);
    }

    void tenCharacterNameWithSmallIntegersIs56Bytes() {
        TLabelLayoutRecord record;
        record.LayoutName = "0123456789";
        TValueWriter writer;
        WriteLayoutRecord(writer, record);
        // The name takes 12 bytes: tag, length and ten characters. Each of the 22 integers takes a
        // tag and one byte, which holds only while the record's default values fit in 8 bits.
        QCOMPARE(writer.Bytes().size(), 12 + 22 * 2);
    }

    void gutters_data() {
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("gutter");
        QTest::addColumn<QList<int>>("lefts");
        // Left margin 500, pitch 2000.
        QTest::newRow("3 across, +250") << 3 << 250 << QList<int>{500, 2750, 4750};
        // A positive gutter is added once, to every column c with c >= across / 2 in integer
        // division. With 4 across, columns 2 and 3 move: 500 + 2 * 2000 + 250 = 4750. With 1
        // across the quotient is 0, so the only column moves to 750. Zero and negative gutters
        // move nothing.
        QTest::newRow("3 across, -250") << 3 << -250 << QList<int>{500, 2500, 4500};
        QTest::newRow("3 across, 0") << 3 << 0 << QList<int>{500, 2500, 4500};
        QTest::newRow("2 across, +250") << 2 << 250 << QList<int>{500, 2750};
        QTest::newRow("1 across, +250") << 1 << 250 << QList<int>{750};
        QTest::newRow("4 across, +250") << 4 << 250 << QList<int>{500, 2500, 4750, 6750};
    }
    void gutters() {
        QFETCH(int, across);
        QFETCH(int, gutter);
        QFETCH(QList<int>, lefts);
        TLabelLayoutRecord r = FolderLayout();
        r.NumberAcross = across;
        r.NumberDown = 3;
        r.LeftMargin = 500;
        r.HorizontalPitch = 2000;
        r.HorizontalGutter = gutter;
        r.VerticalGutter = gutter;
        const TSheetGrid grid = TSheetGrid::Thousandths(r);
        for (int c = 0; c < across; ++c) {
            QCOMPARE(grid.Cell(c, 0).TotalRect.Left, lefts[c]);
            QCOMPARE(grid.Cell(c, 0).TotalRect.Right, lefts[c] + r.LabelWidth);
        }
        // Rows follow the same rule with 3 down: rows 2 and 3 move for a positive gutter.
        const int shift = gutter > 0 ? gutter : 0;
        // FolderLayout supplies the top margin of 500 and the row pitch of 667, which this test
        // leaves unchanged.
        QCOMPARE(grid.Cell(0, 0).TotalRect.Top, 500);
        QCOMPARE(grid.Cell(0, 1).TotalRect.Top, 500 + 667 + shift);
        QCOMPARE(grid.Cell(0, 2).TotalRect.Top, 500 + 2 * 667 + shift);
    }

    void freeAreaIsRelativeToTheLabel() {
        const TSheetGrid grid = TSheetGrid::Thousandths(FolderLayout());
        const TCellRects cell = grid.Cell(1, 2); // column 2, row 3: cell 6
        QCOMPARE(cell.TotalRect,
                 (TCellRect{531 + 4000, 500 + 2 * 667, 531 + 4000 + 3438, 500 + 3 * 667}));
        // The free area is stored as offsets from the label's own top left corner, here 4531 and
        // 1834, so the right and bottom offsets are added to that corner too and not to the
        // label's right and bottom edges.
        QCOMPARE(cell.FreeRect, (TCellRect{4531 + 62, 1834 + 62, 4531 + 3376, 1834 + 605}));
        // Cells are numbered along each row from 1: 2 full rows of 2, then the second column,
        // gives 6.
        QCOMPARE(CellNumber(1, 2, 2), 6);
    }

    void scaledGridConvertsEachLengthOnce() {
        // A view converts each length and then multiplies, so rounding losses of a
        // pitch grow across the sheet.
        const TSheetGrid grid = TSheetGrid::From(
            FolderLayout(), [](int v) { return v / 10; }, [](int v) { return v / 100; });
        QCOMPARE(grid.Cell(1, 14).TotalRect.Left, 53 + 400);
        // 500 becomes 5 and 667 becomes 6, so row 14 starts at 5 + 84 = 89. Multiplying first
        // would give 9838, then 98, and labels would no longer match a view that converts first.
        QCOMPARE(grid.Cell(1, 14).TotalRect.Top, 5 + 14 * 6);
    }

    void lookupFoldsOnlyAsciiLetters_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("exact") << QByteArray("Address 30") << 1 << 3;
        QTest::newRow("lower case") << QByteArray("address 30") << 1 << 3;
        QTest::newRow("trailing space is not trimmed") << QByteArray("Address 30 ") << 0 << 0;
        // C9 and E9 differ by 0x20, just like an ASCII capital and its small letter. Folding case
        // over all byte values would therefore match the stored name, and this row guards against
        // that.
        QTest::newRow("accented capital") << QByteArray("\xC9tiquette") << 0 << 0;
        QTest::newRow("accented as stored") << QByteArray("\xE9tiquette") << 2 << 2;
        QTest::newRow("absent") << QByteArray("Nothing") << 0 << 0;
    }
    void lookupFoldsOnlyAsciiLetters() {
        QFETCH(QByteArray, query);
        QFETCH(int, first);
        QFETCH(int, last);
        TLabelLayoutArray layouts;
        layouts.AddLayout(FolderLayout("Address 30"));
        layouts.AddLayout(FolderLayout("\xE9tiquette")); // é in Windows-1252
        layouts.AddLayout(FolderLayout("ADDRESS 30"));
        // Entries 1 and 3 differ only in case, so the two searches return different ends of the
        // same set of matches. A result of 0 means no match.
        QCOMPARE(layouts.FindFirst(query), first);
        QCOMPARE(layouts.FindLast(query), last);
    }

    void tableHoldsFiftyInOrder() {
        TLabelLayoutArray layouts;
        for (int i = 1; i <= 50; ++i)
            QVERIFY(layouts.AddLayout(FolderLayout("L" + QByteArray::number(i))));
        // A full table refuses the record by returning false, and the count and the last entry
        // stay as they were.
        QVERIFY(!layouts.AddLayout(FolderLayout("L51")));
        QCOMPARE(layouts.LayoutCount(), 50);
        // ListLayoutNames appends and does not clear the list. The entry already at index 0
        // remains, which is why L1 is found at index 1 and the size is 51.
        QByteArrayList names{"before"};
        layouts.ListLayoutNames(names);
        QCOMPARE(names.size(), 51);
        QCOMPARE(names[1], QByteArray("L1"));
        QCOMPARE(names[50], QByteArray("L50"));
        QCOMPARE(layouts[50].LayoutName, QByteArray("L50"));
    }
};

TABWRIGHT_TEST(TestLayoutRecord);
#include "tst_layoutrecord.moc"
