/*
 * Checks how LoadLLOFile turns the bytes of TABWR.LLO into a table of label layouts, and when it
 * reports a problem. Tests of damaged or unusual data assemble the bytes, store them through
 * WriteLibrary, then call Load and compare the table with the texts gathered in Reports. A damaged
 * header gives one report and no layouts, while a damaged entry ends the table without a report.
 * The slots share one temporary folder, so a file stays there until a later test overwrites or
 * removes it.
 */
#include "LayoutFixtures.h"
#include "TestSuite.h"
#include "layouts/LayoutLibrary.h"
#include "layouts/ValueStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Smallest header the loader accepts, six bytes: 01 opens a list, each 02 tags a one-byte integer
// (here 1 and 33), and 00 closes the list.
QByteArray Header() {
    return QByteArray::fromHex("0102010221"
                               "00");
}

// WriteLayoutRecord emits only the values, so the list start and the closing byte are added here.
// Passing another closing value produces an entry whose values are complete but whose end tag is
// wrong.
QByteArray Entry(const TLabelLayoutRecord& record, char closing = '\0') {
    TValueWriter writer;
    writer.WriteListBegin();
    WriteLayoutRecord(writer, record);
    return writer.Bytes() + closing;
}

} // namespace

class TestLayoutLibrary : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    // Texts from the latest Load only, because Load clears the list before reading. Check it after
    // Load, not before.
    QStringList Reports;

    // The trailing slash is required: LoadLLOFile puts the file name directly after the folder, as
    // the expected text in missingFileIsReportedWithItsPath shows.
    QString Folder() const { return Dir.path() + QLatin1Char('/'); }

    void WriteLibrary(const QByteArray& bytes) {
        // WriteOnly truncates, so a second call within one test replaces the earlier bytes. The
        // local QFile closes on return, which flushes the data before Load opens the same path.
        QFile file(Folder() + QStringLiteral("TABWR.LLO"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TLabelLayoutArray Load() {
        TLabelLayoutArray layouts;
        Reports.clear();
        LoadLLOFile(Folder(), layouts, [this](const QString& text) { Reports << text; });
        return layouts;
    }

private slots:
    void entriesInFileOrder() {
        TLabelLayoutRecord a = FolderLayout("A");
        TLabelLayoutRecord b = FolderLayout("B");
        b.PaperSize = 7; // no paper line in the description, otherwise usable
        WriteLibrary(LayoutLibrary::Write({a, b}));
        const TLabelLayoutArray layouts = Load();
        QVERIFY(Reports.isEmpty());
        QCOMPARE(layouts.LayoutCount(), 2);
        // Layout indexes start at 1, so the last entry sits at LayoutCount().
        QCOMPARE(layouts[1], a);
        QCOMPARE(layouts[2], b);
    }

    void headerOnlyGivesAnEmptyTableQuietly() {
        WriteLibrary(Header());
        QCOMPARE(Load().LayoutCount(), 0);
        QVERIFY(Reports.isEmpty());
    }

    void headerIntegersAreIgnored() {
        // The header here carries a 32-bit 2147483647 (tag 04) and a 16-bit -128 (tag 03), stored
        // low byte first. Any integer width and value must pass, as long as two integers stand
        // between the list tags.
        WriteLibrary(QByteArray::fromHex("0104FFFFFF7F0380FF00") + Entry(FolderLayout()));
        QCOMPARE(Load().LayoutCount(), 1);
    }

    void missingFileIsReportedWithItsPath() {
        // An earlier slot may have left a library in the shared folder, so it is removed first.
        QFile::remove(Folder() + QStringLiteral("TABWR.LLO"));
        QCOMPARE(Load().LayoutCount(), 0);
        QCOMPARE(Reports, QStringList{QStringLiteral("Cannot open file ") + Folder() +
                                      QStringLiteral("TABWR.LLO")});
    }

    void damagedHeader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("report");
        // Running out of bytes gives the read error, while a byte that is present but has the
        // wrong tag gives the property error. "cut in header" ends after the first integer;
        // "header not closed" has 01 where 00 is due.
        QTest::newRow("empty file") << QByteArray() << "Stream read error";
        QTest::newRow("cut in header") << QByteArray::fromHex("010201") << "Stream read error";
        QTest::newRow("no list start")
            << QByteArray::fromHex("02010201") << "Invalid property value";
        QTest::newRow("string in header") << QByteArray::fromHex("0106000201"
                                                                 "00")
                                          << "Invalid property value";
        QTest::newRow("header not closed")
            << QByteArray::fromHex("01020102210101") << "Invalid property value";
    }
    void damagedHeader() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, report);
        WriteLibrary(bytes);
        QCOMPARE(Load().LayoutCount(), 0);
        QCOMPARE(Reports, QStringList{report});
        if (!bytes.isEmpty()) { // entries after a damaged header are not read
            // Only the number of reports is compared, since the added bytes can change the text:
            // after "cut in header" the reader now meets the entry's list tag 01 where the second
            // integer should be, instead of the end of the file.
            WriteLibrary(bytes + Entry(FolderLayout()));
            QCOMPARE(Load().LayoutCount(), 0);
            QCOMPARE(Reports.size(), 1);
        }
    }

    void wrongClosingByteKeepsTheEntryAndStops() {
        // B's values are complete, so it is kept, but the 05 in place of 00 ends reading and C
        // never reaches the table.
        WriteLibrary(Header() + Entry(FolderLayout("A")) + Entry(FolderLayout("B"), '\x05') +
                     Entry(FolderLayout("C")));
        const TLabelLayoutArray layouts = Load();
        QVERIFY(Reports.isEmpty());
        QCOMPARE(layouts.LayoutCount(), 2);
        QCOMPARE(layouts[2].LayoutName, QByteArray("B"));
    }

    void entryCutInsideItsValuesIsDropped() {
        const QByteArray whole = Entry(FolderLayout("B"));
        // Cut 1 leaves just the list tag. Cut 5 leaves that tag, the three-byte name (06, length
        // 1, 'B') and one byte of the first integer. The last cut removes the closing byte and the
        // final byte of the last integer.
        for (int cut : {1, 5, int(whole.size()) - 2}) {
            WriteLibrary(Header() + Entry(FolderLayout("A")) + whole.left(cut));
            const TLabelLayoutArray layouts = Load();
            QCOMPARE(layouts.LayoutCount(), 1);
            QVERIFY(Reports.isEmpty());
        }
        // Complete values but no closing tag at all: kept.
        WriteLibrary(Header() + whole.left(whole.size() - 1));
        QCOMPARE(Load().LayoutCount(), 1);
    }

    void namesOf255And256Bytes() {
        const TLabelLayoutRecord short_ = FolderLayout(QByteArray(255, 's'));
        const TLabelLayoutRecord long_ = FolderLayout(QByteArray(256, 'l'));
        const QByteArray bytes = LayoutLibrary::Write({short_, long_});
        // Offset 7 skips the six header bytes and the entry's list tag. 255 is the longest name
        // that fits the one-byte length of tag 06; at 256 the writer switches to tag 0C with a
        // four-byte length, low byte first.
        QCOMPARE(bytes.mid(7, 2), QByteArray::fromHex("06FF"));
        QVERIFY(bytes.contains(QByteArray::fromHex("0C00010000") + QByteArray(256, 'l')));
        WriteLibrary(bytes);
        const TLabelLayoutArray layouts = Load();
        QCOMPARE(layouts.LayoutCount(), 2);
        QCOMPARE(layouts[1].LayoutName, short_.LayoutName);
        QCOMPARE(layouts[2].LayoutName, long_.LayoutName);
    }

    void readingStopsAfterFiftyEntries() {
        QList<TLabelLayoutRecord> records;
        for (int i = 1; i <= 60; ++i)
            records << FolderLayout("L" + QByteArray::number(i));
        // Write puts out all 60 records; the limit of 50 is applied on loading, and the surplus is
        // dropped without a report.
        WriteLibrary(LayoutLibrary::Write(records));
        const TLabelLayoutArray layouts = Load();
        QCOMPARE(layouts.LayoutCount(), 50);
        QCOMPARE(layouts[50].LayoutName, QByteArray("L50"));
        QVERIFY(Reports.isEmpty());
    }

    void unusableCountsAreSkipped_data() {
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("down");
        QTest::addColumn<bool>("kept");
        // The limit is 200 cells, inclusive. Signs need their own check, because -2 x 15 = -30 is
        // below the limit and -2 x -15 = 30 looks valid.
        QTest::newRow("200 cells") << 10 << 20 << true;
        QTest::newRow("201 cells") << 3 << 67 << false;
        QTest::newRow("no cells") << 0 << 0 << true;
        QTest::newRow("negative across") << -2 << 15 << false;
        QTest::newRow("negative down") << 2 << -15 << false;
        QTest::newRow("both negative") << -2 << -15 << false; // 30, but none placeable
        // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits and would then pass like the "no
        // cells" row, so the product needs a wider type.
        QTest::newRow("product overflows 32 bits") << 65536 << 65536 << false;
    }
    void unusableCountsAreSkipped() {
        QFETCH(int, across);
        QFETCH(int, down);
        QFETCH(bool, kept);
        TLabelLayoutRecord odd = FolderLayout("odd");
        odd.NumberAcross = across;
        odd.NumberDown = down;
        WriteLibrary(LayoutLibrary::Write({FolderLayout("A"), odd, FolderLayout("C")}));
        const TLabelLayoutArray layouts = Load();
        QCOMPARE(layouts.LayoutCount(), kept ? 3 : 2);
        // C must still arrive last: an entry skipped for its counts does not stop reading, unlike
        // one with a wrong closing byte.
        QCOMPARE(layouts[layouts.LayoutCount()].LayoutName, QByteArray("C"));
    }

    void shippedLibraryLoads() {
        TLabelLayoutArray layouts;
        LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), layouts,
                    [](const QString& text) { QFAIL(qPrintable(text)); });
        QVERIFY(layouts.LayoutCount() >= 30);
        // FindFirst returns a 1-based index, or 0 when nothing matches, so the result serves
        // directly as a condition.
        QVERIFY(layouts.FindFirst("file folder 2/3 x 3-7/16 in, 30/sheet, white (5366, 8366)"));
    }
};

TABWRIGHT_TEST(TestLayoutLibrary);
#include "tst_layoutlibrary.moc"
