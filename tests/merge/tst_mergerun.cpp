/*
 * Runs mail merges of label pages through TMergeRun and checks what comes out: positions, texts,
 * error messages, shrunk sizes, PDFs, page files and a real print job. A typical test adds the
 * layouts to a page, picks one, writes a design into a label, fills a TMergeSettings, builds the
 * run from these and an optional CSV table, and compares its answers. Record indexes and sheets
 * count from 0 in the run's interface, label positions from 1. Tests that write files share one
 * temporary directory and keep apart by using different names. Those that look at drawn output
 * turn it into images first and are skipped when no image results.
 */
#include "LabelPrinterPpd.h"
#include "PdfPages.h"
#include "PrivateCupsClient.h"
#include "TestLayouts.h"
#include "base/Failure.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"
#include "merge/CsvReader.h"
#include "merge/MergeRun.h"
#include "page/FDXPage.h"
#include "page/LabelFit.h"
#include "page/PageExport.h"
#include "printing/ProgramPrinter.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

using PdfPages::InkIn;
using TPlace = TMergeRun::TPlace;

// The page's layouts: "Ten" (2 x 5) and "Narrow" (2 x 5 labels a little over an inch
// wide), on Letter sheets.
void AddLayouts(TFDXPage& page) {
    page.AddLayout(GridLayout("Ten", 2, 5));
    page.AddLayout(SheetLayout("Narrow", 2, 5, 1200, 500, 2750, 1000, 188, 500));
}

// Label n of the page holds text, fields and text: each item of parts is a field's
// column name when it starts with '@', "#" the number field, else text.
void Design(TFDXPage& page, int n, const QStringList& parts, double points = 10) {
    // The text is edited in place in the page's own document, so the design is set as soon as this
    // returns. Clearing first lets a label be designed again without leftovers.
    QTextDocument* document = page.CellRtfText(n)->RtfText();
    document->clear();
    QTextCursor cursor(document);
    QTextCharFormat format;
    // The size is put on the cursor as well as passed to insertText, because LabelFields::Insert
    // receives only the cursor. whatDoesNotFit counts on field text having the design's size too.
    format.setFontPointSize(points);
    cursor.setCharFormat(format);
    for (const QString& part : parts) {
        // Only the first character marks a column, and mid(1) drops it: "@Name" asks for column
        // "Name". The number field needs the whole item to be "#", so "#1" would go in as text.
        if (part.startsWith(u'@')) {
            LabelFields::Insert(cursor, TLabelField::Column(part.mid(1)));
        } else if (part == u'#') {
            // The first record shows 101 padded to four digits after the prefix, "2027-0101", and
            // the twelfth shows "2027-0112". The expected texts of the numbering and page file
            // tests follow from these values.
            TLabelField number;
            number.kind = TLabelField::Kind::Number;
            number.name = QStringLiteral("Number");
            number.start = 101;
            number.digits = 4;
            number.before = QStringLiteral("2027-");
            LabelFields::Insert(cursor, number);
        } else {
            cursor.insertText(part, format);
        }
    }
}

// Runs take the address of the table, so tests keep the result in a local declared before the run,
// which then outlives it.
TDataTable Table(const QString& csv) {
    return CsvReader::Parse(csv);
}

// Clients of the firm, a header and five records.
const char* const Clients = "Name,Address,City\n"
                            "Ana,1 Main St,Lyon\n"
                            "Bo,2 Main St,Oslo\n"
                            "Cy,3 Main St,Rome\n"
                            "Di,4 Main St,Bern\n"
                            "Ed,5 Main St,Graz\n";

// Paragraphs come out separated by newlines, and character formats are dropped, so this compares
// wording only.
QString TextOf(const std::unique_ptr<TWPRtfStorage>& label) {
    return label->RtfText()->toPlainText();
}

// Gives one size per fragment, that is per stretch of equally formatted text, not per character.
// Empty paragraphs add nothing. Callers compare the list with one of the same length filled with
// the expected size, which checks that the whole label is uniform.
QList<double> SizesOf(const QTextDocument& document) {
    QList<double> sizes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            sizes << it.fragment().charFormat().fontPointSize();
    return sizes;
}

// Turns label numbers, counted from 1, into flags counted from 0: {8} sets used[7]. Positions not
// named stay false, and a number must lie between 1 and the array's size.
SheetUse::TPositions Used(const QList<int>& positions) {
    SheetUse::TPositions used{};
    for (int p : positions)
        used[p - 1] = true;
    return used;
}

} // namespace

// QTest data columns store their values in QVariant, which needs these types to be known as
// metatypes. The macro has to stand at global scope, hence after the unnamed namespace and with
// the full type name.
Q_DECLARE_METATYPE(TMergeRun::TPlace)
Q_DECLARE_METATYPE(QList<TMergeRun::TPlace>)

class TestMergeRun : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

private slots:
    // Labels fill the positions from the start label on, skipping used ones on the first
    // sheet, then every position of the sheets after it.
    void places_data() {
        // places() fetches the columns by these names and with exactly these types, so a change
        // here must be made there as well.
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("each");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QList<TPlace>>("places");
        // A place is written as sheet, then position: {0, 1} is the first label of the first
        // sheet.
        QTest::newRow("one sheet")
            << 3 << 1 << 1 << QList<int>{} << 1 << QList<TPlace>{{0, 1}, {0, 2}, {0, 3}};
        QTest::newRow("a full sheet") << 10 << 1 << 1 << QList<int>{} << 1
                                      << QList<TPlace>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5},
                                                       {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}};
        // Positions 9 and 10 take two of the four labels. The next sheet begins at position 1
        // again, as the start label counts for the first sheet only.
        QTest::newRow("from label 9 across a sheet")
            << 4 << 1 << 9 << QList<int>{} << 2 << QList<TPlace>{{0, 9}, {0, 10}, {1, 1}, {1, 2}};
        // From label 2 on, with 3, 4 and 9 used, the positions 2, 5, 6, 7, 8 and 10 are free, so
        // five records still end on the first sheet.
        QTest::newRow("used positions skipped")
            << 5 << 1 << 2 << QList<int>{1, 3, 4, 9} << 1
            << QList<TPlace>{{0, 2}, {0, 5}, {0, 6}, {0, 7}, {0, 8}};
        // From label 7 on, only 7 and 9 are free, which leaves six of the eight labels for the
        // second sheet.
        QTest::newRow("used positions only on the first sheet")
            << 8 << 1 << 7 << QList<int>{8, 10} << 2
            << QList<TPlace>{{0, 7}, {0, 9}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}};
        // Three records twice make six labels: five fill positions 6 to 10 and the second copy of
        // the last record opens a new sheet.
        QTest::newRow("each record twice")
            << 3 << 2 << 6 << QList<int>{} << 2
            << QList<TPlace>{{0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}, {1, 1}};
        // 21 labels at ten a sheet need a third sheet for the last one. The empty list means no
        // single place is compared; the checks over all labels in places() still apply.
        QTest::newRow("three sheets") << 21 << 1 << 1 << QList<int>{} << 3 << QList<TPlace>{};
    }
    void places() {
        QFETCH(int, records);
        QFETCH(int, each);
        QFETCH(int, start);
        QFETCH(QList<int>, used);
        QFETCH(int, sheets);
        QFETCH(QList<TPlace>, places);
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Ten", false);
        // A number field needs no column, so the run can do without a table and takes its number
        // of records from settings.Count.
        Design(page, 1, {QStringLiteral("#")});
        TMergeSettings settings;
        settings.Count = records;
        settings.Each = each;
        settings.Start = start;
        settings.Used = Used(used);
        const TMergeRun run(page, nullptr, QString(), settings);
        QCOMPARE(run.Problem(), QString());
        QCOMPARE(run.LabelCount(), records * each);
        QCOMPARE(run.SheetCount(), sheets);
        for (qsizetype n = 0; n < places.size(); ++n)
            QCOMPARE(run.PlaceOf(n), places[n]);
        // Every label has a position of its own.
        QSet<QPair<int, int>> taken;
        // This covers labels that the row does not list, such as all those of "three sheets".
        for (qsizetype n = 0; n < run.LabelCount(); ++n) {
            const TPlace place = run.PlaceOf(n);
            QVERIFY(place.Sheet < sheets);
            // The used positions are looked up for sheet 0 only, since later sheets start out
            // unused. Position counts from 1, the array from 0.
            QVERIFY(place.Sheet > 0 || !settings.Used[place.Position - 1]);
            QVERIFY(!taken.contains({place.Sheet, place.Position}));
            taken.insert({place.Sheet, place.Position});
        }
    }

    // All records, a range or a list, and what each label says.
    void records_data() {
        // The kind of selection travels as an int, which QTest can store without further
        // declaration, and is cast back in records().
        QTest::addColumn<int>("which");
        QTest::addColumn<qsizetype>("first");
        QTest::addColumn<qsizetype>("last");
        QTest::addColumn<QList<qsizetype>>("indexes");
        QTest::addColumn<QStringList>("labels");
        const auto all = int(TMergeSettings::TRecords::All);
        const auto range = int(TMergeSettings::TRecords::Range);
        const auto list = int(TMergeSettings::TRecords::List);
        // First and last are 0 here and must have no effect: read as a range they would select Ana
        // alone.
        QTest::newRow("all") << all << qsizetype(0) << qsizetype(0) << QList<qsizetype>{}
                             << QStringList{"Ana, Lyon", "Bo, Oslo", "Cy, Rome", "Di, Bern",
                                            "Ed, Graz"};
        // Both ends belong to the range and count from 0, so 1 to 3 gives the second to the fourth
        // record.
        QTest::newRow("range") << range << qsizetype(1) << qsizetype(3) << QList<qsizetype>{}
                               << QStringList{"Bo, Oslo", "Cy, Rome", "Di, Bern"};
        // Labels follow the order of the list, not that of the table.
        QTest::newRow("list, in its order")
            << list << qsizetype(0) << qsizetype(0) << QList<qsizetype>{4, 0, 2}
            << QStringList{"Ed, Graz", "Ana, Lyon", "Cy, Rome"};
    }
    void records() {
        QFETCH(int, which);
        QFETCH(qsizetype, first);
        QFETCH(qsizetype, last);
        QFETCH(QList<qsizetype>, indexes);
        QFETCH(QStringList, labels);
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Ten", false);
        // "@city" is spelled unlike the header's "City" on purpose of the check: column names
        // match whatever their case. The design sits in label 3, so the text put in label 1 shows
        // up in the results if the run reads the wrong label.
        Design(page, 3, {QStringLiteral("@Name"), QStringLiteral(", "), QStringLiteral("@city")});
        Design(page, 1, {QStringLiteral("Not printed")});
        const TDataTable data = Table(QString::fromLatin1(Clients));
        TMergeSettings settings;
        settings.Records = TMergeSettings::TRecords(which);
        settings.First = first;
        settings.Last = last;
        settings.Indexes = indexes;
        settings.Design = 3;
        const TMergeRun run(page, &data, QStringLiteral("clients.csv"), settings);
        QCOMPARE(run.Problem(), QString());
        QStringList got;
        for (qsizetype n = 0; n < run.LabelCount(); ++n)
            got << TextOf(run.Label(n));
        QCOMPARE(got, labels);
    }

    // The number counts records: a record's copies share it; numbering alone has
    // records of no columns.
    void numbering_data() {
        QTest::addColumn<bool>("withData");
        QTest::addColumn<QStringList>("labels");
        // Two records with two copies each: the number moves on with the record, so 0101 appears
        // twice before 0102.
        QTest::newRow("with data")
            << true
            << QStringList{"2027-0101 Ana", "2027-0101 Ana", "2027-0102 Bo", "2027-0102 Bo"};
        QTest::newRow("alone") << false
                               << QStringList{"2027-0101 ", "2027-0101 ", "2027-0102 ",
                                              "2027-0102 "};
    }
    void numbering() {
        QFETCH(bool, withData);
        QFETCH(QStringList, labels);
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Ten", false);
        if (withData)
            Design(page, 1, {QStringLiteral("#"), QStringLiteral(" "), QStringLiteral("@Name")});
        else
            Design(page, 1, {QStringLiteral("#"), QStringLiteral(" ")});
        // The table is built for both rows but handed over only with data. It has two records, the
        // same as settings.Count, so both rows expect four labels.
        const TDataTable data = Table(QStringLiteral("Name\nAna\nBo\n"));
        TMergeSettings settings;
        settings.Count = 2;
        settings.Each = 2;
        const TMergeRun run(page, withData ? &data : nullptr, QStringLiteral("names.csv"),
                            settings);
        QCOMPARE(run.Problem(), QString());
        QStringList got;
        for (qsizetype n = 0; n < run.LabelCount(); ++n)
            got << TextOf(run.Label(n));
        QCOMPARE(got, labels);
    }

    // A cell's line breaks become paragraphs.
    void lineBreaksBecomeParagraphs() {
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Ten", false);
        Design(page, 1, {QStringLiteral("@Address")});
        // The quotes keep the line break inside the cell, so this is one record with a two-line
        // address, not two records.
        const TDataTable data = Table(QStringLiteral("Address\n\"1 Main St\nLyon\"\n"));
        const TMergeRun run(page, &data, QStringLiteral("a.csv"), {});
        QCOMPARE(run.Label(0)->RtfText()->blockCount(), 2);
    }

    void problems_data() {
        QTest::addColumn<QStringList>("design");
        QTest::addColumn<bool>("withData");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("problem");
        // "Name" exists and "Adress" does not, so the message must name the field at fault and
        // list the columns there are.
        QTest::newRow("a field that names no column")
            << QStringList{"@Name", "@Adress"} << true << 1
            << "the label uses the field «Adress», which clients.csv has not: its columns are "
               "Name, Address, City";
        QTest::newRow("a column field without data")
            << QStringList{"@Name"} << false << 1
            << "the label uses the field «Name», which needs a data file";
        // The layout has ten labels, so 11 is the first start label out of range.
        QTest::newRow("no such start label") << QStringList{"@Name"} << true << 11
                                             << "there is no label 11 to start at: the sheet "
                                                "has labels 1 to 10";
    }
    void problems() {
        QFETCH(QStringList, design);
        QFETCH(bool, withData);
        QFETCH(int, start);
        QFETCH(QString, problem);
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Ten", false);
        Design(page, 1, design);
        const TDataTable data = Table(QString::fromLatin1(Clients));
        TMergeSettings settings;
        settings.Count = 3;
        settings.Start = start;
        const TMergeRun run(page, withData ? &data : nullptr, QStringLiteral("clients.csv"),
                            settings);
        // A run that cannot be made is still constructed; the reason is read from Problem(), which
        // is empty when all is well.
        QCOMPARE(run.Problem(), problem);
    }

    // Records given as a list of the command line, numbered from 1.
    void recordList() {
        QString problem;
        // Numbers typed from 1 become indexes from 0, in the order given: "2-3,1" turns into 1, 2,
        // 0.
        QCOMPARE(RecordsFromList(QStringLiteral("2-3,1"), 5, problem), (QList<qsizetype>{1, 2, 0}));
        // A range that runs past the last record is refused as a whole, not cut to 4-5, and the
        // message names the number that does not exist.
        QVERIFY(!RecordsFromList(QStringLiteral("4-6"), 5, problem));
        QCOMPARE(problem, QStringLiteral("there is no record 6: the data has records 1 to 5"));
        QVERIFY(!RecordsFromList(QStringLiteral("two"), 5, problem));
        QCOMPARE(problem, QStringLiteral("\"two\" is no list of records (such as 1-3,7)"));
    }

    // Labels that do not fit are found before anything prints and named by their
    // records; shrinking makes the long one fit, half a point at a time, and one too
    // long for the smallest size is reported.
    void whatDoesNotFit() {
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Narrow", false);
        Design(page, 1, {QStringLiteral("@Name"), QStringLiteral(" "), QStringLiteral("@First")},
               12);
        const QString longName = QStringLiteral("Hernández-Oyarzábal Vasconcelos");
        // Records 2 and 4 are the long ones. The name has 31 characters; record 4 repeats it with
        // a space twelve times, which makes 384 and is too long even at the smallest size.
        const TDataTable data =
            Table(QStringLiteral("Name,First\nLi,Bo\n%1,María José\nNg,Al\n%2,x\n")
                      .arg(longName, QString(longName + u' ').repeated(12)));
        TMergeSettings settings;
        settings.Overflow = TMergeSettings::TOverflow::Ask;
        {
            const TMergeRun run(page, &data, QStringLiteral("names.csv"), settings);
            // The indexes 1 and 3 appear as records 2 and 4 in the report, which counts from 1 for
            // the user.
            QCOMPARE(run.RecordsBeyond(), (QList<qsizetype>{1, 3}));
            // A long value is cut in the report to 39 characters and an ellipsis. The 31-character
            // name stays whole, while the repeated one ends after "Hernánd" of its second copy.
            QCOMPARE(
                run.FitReport(),
                QStringLiteral("2 of 4 labels do not fit: record 2 (%1, María José) and "
                               "record 4 (%2, x)")
                    .arg(longName, QString(longName + u' ').repeated(12).left(39) + QChar(0x2026)));
        }
        settings.Overflow = TMergeSettings::TOverflow::Shrink;
        settings.SmallestPoints = 6;
        const TMergeRun run(page, &data, QStringLiteral("names.csv"), settings);
        // Shrinking settles record 2, so only the last record is left to report.
        QCOMPARE(run.RecordsBeyondSmallest(), (QList<qsizetype>{3}));
        QCOMPARE(run.ShrinkReport(),
                 QStringLiteral("1 of 4 labels do not fit even at 6 pt: record 4 (%1)")
                     .arg(QString(longName + u' ').repeated(12).left(39) + QChar(0x2026) +
                          QStringLiteral(", x")));
        // A renderer of the test's own measures the fit, so the check does not rest on the run's
        // word. It has to be prepared for the layout before Fits is asked.
        TWPRenderer renderer(page.Fonts());
        LabelFit::Prepare(renderer, page.CurrentLayout);
        // The short labels keep their size.
        const QList<double> kept = SizesOf(*run.Label(0)->RtfText());
        QCOMPARE(kept, QList<double>(kept.size(), 12.0));
        // The long one fits, half a point larger would not.
        const std::unique_ptr<TWPRtfStorage> shrunk = run.Label(1);
        QVERIFY(LabelFit::Fits(renderer, *shrunk));
        const QList<double> sizes = SizesOf(*shrunk->RtfText());
        QVERIFY(sizes.first() < 12 && sizes.first() >= 6);
        // The label shrinks as a whole: the name, the space and the first name end up at one size.
        QCOMPARE(sizes, QList<double>(sizes.size(), sizes.first()));
        {
            TMergeSettings larger = settings;
            // Forbids the size that was chosen by setting the limit half a point above it. If the
            // run had settled on 8 pt, the limit would be 8.5. Record 2 must then fail too, which
            // shows that no larger step would have fitted.
            larger.SmallestPoints = sizes.first() + 0.5;
            const TMergeRun notSmallEnough(page, &data, QStringLiteral("names.csv"), larger);
            QCOMPARE(notSmallEnough.RecordsBeyondSmallest(), (QList<qsizetype>{1, 3}));
        }
        // The one too long prints at the smallest size.
        const QList<double> smallest = SizesOf(*run.Label(3)->RtfText());
        // A label that cannot fit is not left out; it is still made, at the limit of 6 pt.
        QCOMPARE(smallest, QList<double>(smallest.size(), 6.0));
    }

    // The merged PDF: each label's ink inside its position's rectangle, across a sheet
    // boundary and from a start label with used positions; nothing elsewhere, not even
    // the page's other labels.
    void pdfPutsLabelsInTheirPositions() {
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Ten", false);
        Design(page, 2, {QStringLiteral("HH "), QStringLiteral("@Name")});
        Design(page, 5, {QStringLiteral("Other label")});
        // All labels of the page are selected for printing, yet the text in label 5 must stay out
        // of the merged PDF, since only the design label counts.
        page.PrintSelection.fill(true);
        const TDataTable data = Table(QString::fromLatin1(Clients));
        TMergeSettings settings;
        settings.Design = 2;
        // Five clients from label 7 with 8 used go to 7, 9 and 10, then to 1 and 2 of the second
        // sheet. The list inked below states the same.
        settings.Start = 7;
        settings.Used = Used({8});
        const TMergeRun run(page, &data, QStringLiteral("clients.csv"), settings);
        QCOMPARE(run.SheetCount(), 2);
        const QString path = Dir.filePath(QStringLiteral("merged.pdf"));
        run.WritePdf(path, 600);
        const int dpi = 100;
        const QList<QImage> sheets = PdfPages::Rasterised(path, dpi);
        if (sheets.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the PDF");
        QCOMPARE(sheets.size(), 2);
        // One more than the number of cells, so that label numbers from 1 serve as indexes.
        std::array<TCellRects, TFDXPage::MaxCells + 1> rects;
        // The rectangles are worked out at the resolution of the images, so their coordinates are
        // pixels and need no scaling.
        page.DeterminePrinterRectangles(rects, {}, dpi, dpi, false);
        const QList<QList<int>> inked = {{7, 9, 10}, {1, 2}};
        for (int sheet = 0; sheet < 2; ++sheet) {
            for (int n = 1; n <= 10; ++n) {
                const TCellRect& total = rects[n].TotalRect;
                // QRect made from two points includes both corners, in line with the loops below
                // that run up to and including Right and Bottom.
                const QRect label(QPoint(total.Left, total.Top), QPoint(total.Right, total.Bottom));
                const QRect ink = InkIn(sheets[sheet], label);
                // A position without a record must be blank, and this includes the used position
                // 8.
                if (!inked[sheet].contains(n)) {
                    QVERIFY2(ink.isNull(),
                             qPrintable(QStringLiteral("sheet %1 label %2").arg(sheet + 1).arg(n)));
                    continue;
                }
                // Ink is searched for in the total rectangle but has to lie in the free one, so
                // text that strays into the label's margin is caught.
                const TCellRect& free = rects[n].FreeRect;
                QVERIFY(!ink.isNull());
                QVERIFY(QRect(QPoint(free.Left, free.Top), QPoint(free.Right, free.Bottom))
                            .contains(ink));
            }
            // All ink is the labels'.
            QImage rest = sheets[sheet].convertToFormat(QImage::Format_RGB32);
            // Painting the label areas white leaves only ink that lies between or around them. The
            // test on x and y keeps setPixel inside the image where a rectangle reaches its edge.
            for (int n = 1; n <= 10; ++n) {
                const TCellRect& total = rects[n].TotalRect;
                for (int y = total.Top; y <= total.Bottom; ++y)
                    for (int x = total.Left; x <= total.Right; ++x)
                        if (rest.rect().contains(x, y))
                            rest.setPixel(x, y, qRgb(255, 255, 255));
            }
            QVERIFY(InkIn(rest, rest.rect()).isNull());
        }
        // The sheet the run ends on: two positions used.
        QCOMPARE(SheetUse::LabelList(run.UsedAfterPrinting(), 10), QStringLiteral("1-2"));
        TMergeSettings few = settings;
        // Two records now end on the first sheet, at 7 and 9. Position 8 was used before and stays
        // marked, hence "7-9" in one piece.
        few.Records = TMergeSettings::TRecords::Range;
        few.Last = 1;
        const TMergeRun one(page, &data, QStringLiteral("clients.csv"), few);
        QCOMPARE(SheetUse::LabelList(one.UsedAfterPrinting(), 10), QStringLiteral("7-9"));
    }

    // A long run, its labels filled ahead while others are drawn, prints as its sheets
    // made one at a time print, and finds what does not fit as the check before
    // printing does: labels shrunk, copies of each record, a partly used first sheet.
    void longRunPrintsAsItsSheets() {
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Narrow", false);
        Design(page, 1, {QStringLiteral("@Name"), QStringLiteral(" "), QStringLiteral("@City")},
               12);
        // Among them an empty name and one of two lines.
        QString csv = QStringLiteral("Name,City\n");
        // 130 records are enough to fill many sheets, and the running number in most names makes a
        // label that lands in the wrong place visible.
        for (int r = 1; r <= 130; ++r) {
            // Record 100 is too long for any allowed size. The multiples of nine up to 126 are 14
            // long names that have to shrink. Neither 50, 70 nor 100 is a multiple of nine, so the
            // order of these branches takes no case away from another.
            if (r == 100)
                csv += QStringLiteral("Vasconcelos ").repeated(40) + QStringLiteral(",\n");
            else if (r % 9 == 0)
                csv += QStringLiteral("Hernández-Oyarzábal Vasconcelos %1,Lyon\n").arg(r);
            else if (r == 50)
                csv += QStringLiteral(",Oslo\n");
            else if (r == 70)
                csv += QStringLiteral("\"Li\nBo\",Rome\n");
            else
                csv += QStringLiteral("Li %1,Graz\n").arg(r);
        }
        const TDataTable data = Table(csv);
        TMergeSettings settings;
        settings.Overflow = TMergeSettings::TOverflow::Shrink;
        settings.SmallestPoints = 6;
        settings.Each = 2;
        settings.Start = 3;
        // Checked as the labels are drawn, and checked before they are.
        const TMergeRun drawn(page, &data, QStringLiteral("names.csv"), settings);
        const QByteArray drawnPdf = drawn.PdfBytes(300);
        const TMergeRun checked(page, &data, QStringLiteral("names.csv"), settings);
        // The 14 long names, the overlong record 100 and the two-line record 70 make 16. The last
        // two have the indexes 99 and 69.
        QCOMPARE(checked.RecordsBeyond().size(), 16);
        QVERIFY(checked.RecordsBeyond().contains(69));
        QCOMPARE(checked.RecordsBeyondSmallest(), QList<qsizetype>{99});
        QCOMPARE(drawn.RecordsBeyond(), checked.RecordsBeyond());
        QCOMPARE(drawn.RecordsBeyondSmallest(), checked.RecordsBeyondSmallest());
        const QByteArray checkedPdf = checked.PdfBytes(300);
        const int dpi = 72;
        // Writes the PDF to a file, since the rasteriser works on a path, and closes it first so
        // that all bytes are on disk when it is read.
        const auto pages = [&](const QString& name, const QByteArray& pdf) {
            const QString path = Dir.filePath(name);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
                return QList<QImage>();
            file.close();
            return PdfPages::Rasterised(path, dpi);
        };
        const QList<QImage> drawnSheets = pages(QStringLiteral("drawn.pdf"), drawnPdf);
        if (drawnSheets.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the PDF");
        QCOMPARE(drawnSheets.size(), drawn.SheetCount());
        // 130 records twice are 260 labels. Starting at 3, the first sheet takes 8, and the other
        // 252 need 26 more sheets.
        QCOMPARE(drawn.SheetCount(), 27);
        // The images are compared pixel by pixel, so checking beforehand must not change anything
        // in the drawing.
        QCOMPARE(pages(QStringLiteral("checked.pdf"), checkedPdf), drawnSheets);
        // Each sheet is made as a page of its own and exported the ordinary way at the same
        // resolution argument, which ties the merged output to that of single pages.
        for (int sheet = 0; sheet < drawn.SheetCount(); ++sheet) {
            const QList<QImage> alone = pages(QStringLiteral("sheet%1.pdf").arg(sheet),
                                              PageExport::PdfBytes(*drawn.SheetPage(sheet), 300));
            QCOMPARE(alone.size(), 1);
            QVERIFY2(alone.first() == drawnSheets[sheet],
                     qPrintable(QStringLiteral("sheet %1").arg(sheet + 1)));
        }
    }

    // A sheet of the run as a page, and Make Pages: a page file per sheet that opens as
    // a page with the labels in their positions.
    void pagesPerSheet() {
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Ten", false);
        Design(page, 1, {QStringLiteral("#")});
        TMergeSettings settings;
        // Twelve records from label 9 put two on the first sheet and ten on the second, which is
        // then full.
        settings.Count = 12;
        settings.Start = 9;
        const TMergeRun run(page, nullptr, QString(), settings);
        const QString folder = Dir.filePath(QStringLiteral("pages"));
        QVERIFY(QDir().mkpath(folder));
        // Only the name and ending are taken from the page's path. The files go to the given
        // folder, numbered from 1 with a space before the number.
        const QStringList files = run.WritePages(folder, QStringLiteral("/home/office/Cases.FDX"));
        QCOMPARE(files, (QStringList{folder + QStringLiteral("/Cases 1.FDX"),
                                     folder + QStringLiteral("/Cases 2.FDX")}));
        TFDXPage second;
        second.LoadFromFile(files[1]);
        QCOMPARE(second.LabelsPerPage(), 10);
        // The first sheet used up 0101 and 0102, so the second starts with 0103 and ends with
        // 0112.
        QCOMPARE(second.CellRtfText(1)->RtfText()->toPlainText(), QStringLiteral("2027-0103"));
        QCOMPARE(second.CellRtfText(10)->RtfText()->toPlainText(), QStringLiteral("2027-0112"));
        TFDXPage first;
        first.LoadFromFile(files[0]);
        // Label 1 held the design on the source page. It comes before the start label, so the made
        // page must have it empty and not carry the design along.
        QVERIFY(first.CellRtfText(1)->IsEmpty());
        QCOMPARE(first.CellRtfText(9)->RtfText()->toPlainText(), QStringLiteral("2027-0101"));
    }

    // Make Pages writes all pages or none.
    void pagesAllOrNone() {
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Ten", false);
        Design(page, 1, {QStringLiteral("#")});
        TMergeSettings settings;
        // 25 records need three sheets, so two pages can be written before the third runs into the
        // folder of the same name.
        settings.Count = 25;
        const TMergeRun run(page, nullptr, QString(), settings);
        const QString folder = Dir.filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(folder));
        // The third page's name is taken by a folder.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Cases 3.FDX")));
        QString error;
        // If nothing is thrown, error stays empty and the check for the file name below fails.
        try {
            run.WritePages(folder, QStringLiteral("Cases.FDX"));
        } catch (const Failure& failure) {
            error = failure.text();
        }
        QVERIFY2(error.contains(QStringLiteral("Cases 3.FDX")), qPrintable(error));
        // The blocking folder is no file and does not count. Hidden files do, so a temporary file
        // left behind under a dotted name would be found as well.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A merge of three sheets printed through a private CUPS queue is one job of three
    // pages.
    void printsOneJob() {
        if (!QFileInfo(PrivateCupsDetail::CupsDaemon).isExecutable())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TClientScheduler scheduler({QStringLiteral("Labels")}, LabelPrinterPpd);
        QVERIFY2(scheduler.Problem.isEmpty(), qPrintable(scheduler.Problem));
        TFDXPage page;
        AddLayouts(page);
        page.SetLayout("Ten", false);
        Design(page, 1, {QStringLiteral("HH "), QStringLiteral("#")});
        TMergeSettings settings;
        settings.Count = 25;
        const TMergeRun run(page, nullptr, QString(), settings);
        QCOMPARE(run.SheetCount(), 3);
        const std::unique_ptr<QPrinter> printer = MakeProgramPrinter();
        UseLayoutPaper(*printer, page.CurrentLayout);
        // The callback draws all sheets in one call on one device, which is what keeps them
        // together as a single job. The abort function is passed on to the run.
        const TPrintJobOutcome outcome =
            RunPrinterJob(*printer, QStringLiteral("Cases.FDX"),
                          [&run](QPagedPaintDevice& device, const std::function<void()>& abort) {
                              run.Print(device, abort);
                          });
        QCOMPARE(outcome.Kind, TPrintJobOutcome::TKind::Accepted);
        // Accepted says only that the queue took the job. Printing goes on in another process, so
        // the test waits up to a minute for the queue to empty and the output to appear.
        QTRY_VERIFY_WITH_TIMEOUT(
            scheduler.OpenJobs().isEmpty() && scheduler.Printed(QStringLiteral("Labels")), 60000);
        QByteArray jobs;
        scheduler.Cups.Run(
            QStringLiteral("lpstat"),
            {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")}, &jobs);
        // lpstat prints a line per job, so one job leaves no newline after trimming. Empty output
        // has none either, which is why the next check is needed.
        QCOMPARE(jobs.trimmed().count('\n'), 0);
        QVERIFY(!jobs.trimmed().isEmpty());
        const QList<QImage> pages =
            PdfPages::Rasterised(scheduler.Out(QStringLiteral("Labels")), 50);
        if (pages.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed pages");
        QCOMPARE(pages.size(), 3);
        for (const QImage& sheet : pages)
            QVERIFY(!InkIn(sheet, sheet.rect()).isNull());
    }
};

int main(int argc, char* argv[]) {
    // Fonts, text layout and printing in Qt need the application object, so it is made before the
    // tests run and lives until they end.
    QApplication app(argc, argv);
    TestMergeRun test;
    // The arguments are passed on so that single tests can be chosen by name. The result is 0 when
    // all pass and serves as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mergerun.moc"
