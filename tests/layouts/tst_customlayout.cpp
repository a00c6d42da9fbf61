// Layouts of the user's own: measurements in inches or millimetres made into a layout
// and checked, and the user's library they are saved in.

#include "LayoutFixtures.h"
#include "ScratchMounts.h"
#include "TestFiles.h"
#include "TestLayouts.h"
#include "TestSuite.h"
#include "layouts/CustomLayout.h"
#include "layouts/LayoutCheck.h"
#include "layouts/LayoutLibrary.h"
#include "layouts/OwnLayoutLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A sheet of 21 labels 63.5 x 38.1 mm on A4, as read off its box.
TLayoutMeasurements A4Sheet() {
    // Each figure is rounded to a whole thousandth of an inch by itself, so sums are made of
    // rounded parts: three columns end at 283 + 2 * 2600 + 2500 = 7983, inside the sheet's 8268.
    const auto mm = [](double value) {
        return CustomLayout::ToThousandths(value, TLengthUnit::Millimetres);
    };
    TLayoutMeasurements m;
    m.Name = QStringLiteral("My A4 labels 63.5 x 38.1 mm");
    m.PageWidth = mm(210);
    m.PageHeight = mm(297);
    m.NumberAcross = 3;
    m.NumberDown = 7;
    m.LabelWidth = mm(63.5);
    m.LabelHeight = mm(38.1);
    m.TopMargin = mm(15.15);
    m.LeftMargin = mm(7.2);
    // A gap is measured from edge to edge, so the 2.54 mm below (100 thousandths) becomes a pitch
    // of 2500 + 100 = 2600 in the record, and a gap of 0 down lets rows touch at a pitch of 1500.
    m.Spacing = TSpacing::Gap;
    m.SpacingAcross = mm(2.54);
    m.SpacingDown = mm(0);
    return m;
}

// Names count from 1 while the list counts from 0, so Shipped(3)[1] is "Shipped 2". The names have
// to differ because the library finds layouts by name and refuses a second one of the same name.
QList<TLabelLayoutRecord> Shipped(int count) {
    QList<TLabelLayoutRecord> layouts;
    for (int i = 1; i <= count; ++i)
        layouts.append(FolderLayout("Shipped " + QByteArray::number(i)));
    return layouts;
}

} // namespace

// Qt Test runs the private slots one by one on a single object and feeds a slot the rows of its
// _data partner. The tests of measurements, paper codes and overlaps work in memory; those of the
// library work on files and start from Libraries(), so no test relies on what another one saved.
class TestCustomLayout : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    // Libraries() sets both paths, so a test has to call it before using either. They change with
    // each call, and a TOwnLayoutLibrary must be built after it.
    QString ShippedPath;
    QString OwnPath;

    // A fresh pair of libraries: the shipped one with count layouts, no own one yet.
    void Libraries(int count) {
        // The counter outlives the call, so each call gets a folder of its own (1, 2, 3 and so on)
        // under Dir and starts without an own library, whatever earlier tests saved.
        static int n = 0;
        const QString folder = Dir.filePath(QString::number(++n));
        QDir().mkpath(folder);
        ShippedPath = folder + QStringLiteral("/shipped/TABWR.LLO");
        // Only the path is set here. The config/tabwright folder is not created, so the first save
        // has to make it; a test that puts a file there itself must create the folder first.
        OwnPath = folder + QStringLiteral("/config/tabwright/TABWR.LLO");
        QDir().mkpath(folder + QStringLiteral("/shipped"));
        TestFiles::WriteAll(ShippedPath, LayoutLibrary::Write(Shipped(count)));
    }

private slots:
    void lengthsInAUnit_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<int>("thousandths");
        QTest::newRow("63.5 mm") << 63.5 << true << 2500;
        QTest::newRow("38.1 mm") << 38.1 << true << 1500;
        QTest::newRow("210 mm, A4's width") << 210.0 << true << 8268;
        QTest::newRow("297 mm, A4's height") << 297.0 << true << 11693;
        // A thousandth of an inch is 0.0254 mm, so 0.01 mm is 0.39 of one and goes to 0, while
        // 0.02 mm is 0.79 of one and goes to 1.
        QTest::newRow("0.01 mm rounds to 0") << 0.01 << true << 0;
        QTest::newRow("0.02 mm rounds to 1") << 0.02 << true << 1;
        // -5 / 25.4 is -0.19685 in, or -196.85 thousandths; negative lengths go to the nearest
        // whole number too, where cutting off the fraction would give -196.
        QTest::newRow("-5 mm rounds away from zero") << -5.0 << true << -197;
        QTest::newRow("2.625 in") << 2.625 << false << 2625;
        // Exactly 62.5 thousandths: a half goes up to 63. Rounding halves to even would give 62.
        QTest::newRow("0.0625 in") << 0.0625 << false << 63;
        // The product is far beyond an int, and converting such a double directly is undefined in
        // C++, so the result has to be clamped first.
        QTest::newRow("absurd saturates") << 1e12 << false << INT32_MAX;
    }
    void lengthsInAUnit() {
        QFETCH(double, value);
        QFETCH(bool, metric);
        QFETCH(int, thousandths);
        const TLengthUnit unit = metric ? TLengthUnit::Millimetres : TLengthUnit::Inches;
        QCOMPARE(CustomLayout::ToThousandths(value, unit), thousandths);
        // The saturated row is left out, as INT32_MAX stands for a length that was cut down and
        // not for one that can be shown and typed again.
        if (std::abs(thousandths) < CustomLayout::LongestLength) {
            // Shown with its decimals, a length reads back as itself.
            const double shown = QString::number(CustomLayout::InUnit(thousandths, unit), 'f',
                                                 CustomLayout::Decimals(unit))
                                     .toDouble();
            // Two decimals of a millimetre are enough for this: 8268 is shown as 210.01 mm, which
            // is 8268.1 thousandths and rounds to 8268. The error of at most 0.005 mm is about 0.2
            // of a thousandth, below the half that would change the result.
            QCOMPARE(CustomLayout::ToThousandths(shown, unit), thousandths);
        }
    }

    // Every length of a sheet measured in millimetres, converted on its own.
    void millimetresMakeTheLayout() {
        const TLabelLayoutRecord r = A4Sheet().Layout();
        QCOMPARE(r.LayoutName, QByteArray("My A4 labels 63.5 x 38.1 mm"));
        QCOMPARE(r.PageWidth, 8268);
        QCOMPARE(r.PageHeight, 11693);
        // The code follows from the rounded page size, so 210 and 297 mm have to come out as
        // exactly 8268 and 11693 to count as A4.
        QCOMPARE(r.PaperSize, int(PaperA4));
        QCOMPARE(r.LabelWidth, 2500);            // 63.5 / 25.4
        QCOMPARE(r.LabelHeight, 1500);           // 38.1 / 25.4
        QCOMPARE(r.TopMargin, 596);              // 15.15 / 25.4 = 0.5965
        QCOMPARE(r.LeftMargin, 283);             // 7.2 / 25.4 = 0.2835
        QCOMPARE(r.HorizontalPitch, 2500 + 100); // a gap of 2.54 mm
        QCOMPARE(r.VerticalPitch, 1500);         // no gap
        QCOMPARE(r.FreeLeft, 62);                // a sixteenth of an inch all round
        QCOMPARE(r.FreeTop, 62);
        // The right and bottom of the free area are measured from the label's top left corner, not
        // inwards from its far edges, hence the label size less 62.
        QCOMPARE(r.FreeRight, 2500 - 62);
        QCOMPARE(r.FreeBottom, 1500 - 62);
        QCOMPARE(r.NumberAcross, 3);
        QCOMPARE(r.NumberDown, 7);
        QCOMPARE(r.HorizontalGutter, 0);
        // The finished record and the measurements are checked separately: the first by
        // LayoutCheck, the second by Problem(), which words its answer in the given unit.
        QCOMPARE(LayoutCheck::Problem(r), QString());
        QCOMPARE(A4Sheet().Problem(TLengthUnit::Millimetres), QString());
    }

    // A layout shown as pitches or as gaps is the same layout; from a layout, the
    // measurements give it back.
    void pitchesAndGaps() {
        TLayoutMeasurements m = A4Sheet();
        const TLabelLayoutRecord asGaps = m.Layout();
        // SetSpacing() converts the stored numbers along with the mode: 100 + 2500 gives 2600
        // across and 0 + 1500 gives 1500 down. Changing only the mode would turn a gap of 100 into
        // a pitch of 100.
        m.SetSpacing(TSpacing::Pitch);
        QCOMPARE(m.SpacingAcross, 2600);
        QCOMPARE(m.SpacingDown, 1500);
        QCOMPARE(m.Layout(), asGaps);
        m.SetSpacing(TSpacing::Gap);
        QCOMPARE(m.SpacingAcross, 100);
        QCOMPARE(m.Layout(), asGaps);

        TLabelLayoutRecord folder = FolderLayout();
        // The fixture can survive the round trip because its derived fields agree with what
        // Layout() works out: the free area lies 62 inside each edge, and PaperSize 0 belongs to
        // 8500 by 11000.
        const TLayoutMeasurements from = TLayoutMeasurements::Of(folder);
        QCOMPARE(from.Name, QStringLiteral("File Folder 30"));
        TLabelLayoutRecord back = from.Layout();
        // The reserved fields are not the user's to give; the rest comes back.
        folder.Reserved1 = folder.Reserved2 = folder.Reserved3 = folder.Reserved4 = 0;
        QCOMPARE(back, folder);
    }

    void paperCodes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("code");
        QTest::newRow("Letter") << 8500 << 11000 << int(PaperLetter);
        QTest::newRow("A4") << 8268 << 11693 << int(PaperA4);
        // Width and height are not interchangeable: the same two numbers swapped give the
        // landscape code.
        QTest::newRow("Letter landscape") << 11000 << 8500 << int(PaperLetterLandscape);
        QTest::newRow("A4 landscape") << 11693 << 8268 << int(PaperA4Landscape);
        // A size that matches none of the known sheets is no error; it gets the code for a sheet
        // of its own.
        QTest::newRow("a sheet of its own") << 4000 << 6000 << int(PaperOwnSize);
    }
    void paperCodes() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, code);
        // Only the page changes, so the A4 labels do not fit every sheet here: they reach 7983
        // across on a sheet 4000 wide. That does not matter, as Layout() makes the record without
        // refusing it; finding faults is left to Problem().
        TLayoutMeasurements m = A4Sheet();
        m.PageWidth = width;
        m.PageHeight = height;
        QCOMPARE(m.Layout().PaperSize, code);
    }

    // What the checks say, in the unit the user types in.
    void problems_data() {
        // Changes to A4Sheet() are written as key=value parts with spaces between them, so a value
        // cannot hold a space. Numbers are thousandths of an inch even where the message is in
        // millimetres.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("problem");
        QTest::newRow("fine") << "" << true << "";
        QTest::newRow("no name") << "name=" << true << "Give the layout a name.";
        QTest::newRow("a name outside Windows-1252")
            << QStringLiteral("name=Label\u4e2d") << true
            << "The name holds a character a layout name cannot have: use Western European "
               "letters only.";
        QTest::newRow("zero label width")
            << "width=0" << true << "The label width must be above 0.";
        QTest::newRow("negative sheet height")
            << "pageheight=-1" << true << "The sheet height must be above 0.";
        QTest::newRow("no labels across")
            << "across=0" << true << "There must be at least one label across.";
        // Seventy rows would also run far off the sheet (596 + 70 * 1500 = 105596), so this row
        // also fixes the order: the count is reported before the position.
        QTest::newRow("more than 200")
            << "down=70" << true
            << "A sheet holds at most 200 labels: 3 across by 70 down are 210.";
        QTest::newRow("negative margin")
            << "left=-1" << true << "The left margin must not be below 0.";
        // The pitch is 2500 - 1000 = 1500 thousandths, shown as 38.10 mm. The message gives the
        // pitch, though the user typed a gap.
        QTest::newRow("labels overlap across, in mm")
            << "gapx=-1000" << true
            << "The labels overlap: from one column to the next is 38.10 mm, less than the "
               "label width of 63.50 mm.";
        QTest::newRow("labels overlap down, in inches")
            << "gapy=-1" << false
            << "The labels overlap: from one row to the next is 1.499 in, less than the label "
               "height of 1.500 in.";
        // Column 3 ends at 1000 + 2 * 2600 + 2500 = 8700, or 220.98 mm. The width reads 210.01 and
        // not 210.00 because it is converted back from the rounded 8268.
        QTest::newRow("off the sheet to the right")
            << "left=1000" << true
            << "The labels run off the sheet: the label in column 3, row 1 ends 220.98 mm from "
               "the sheet's left edge, beyond its width of 210.01 mm.";
        // Row 7 ends at 1200 + 6 * 1500 + 1500 = 11700, only 7 thousandths beyond the sheet.
        QTest::newRow("off the sheet at the bottom, in inches")
            << "top=1200" << false
            << "The labels run off the sheet: the label in column 1, row 7 ends 11.700 in from "
               "the sheet's top edge, beyond its height of 11.693 in.";
        // A pitch of 0 would stack the rows on each other, but with one row there is no next one
        // to overlap.
        QTest::newRow("a single row needs no pitch") << "pitchesdown=0 down=1" << true << "";
    }
    void problems() {
        QFETCH(QString, change);
        QFETCH(bool, metric);
        QFETCH(QString, problem);
        TLayoutMeasurements m = A4Sheet();
        // Parts are applied from left to right to one set of measurements, so a row can combine
        // several changes. An empty change leaves the sheet as it is.
        for (const QString& part : change.split(u' ', Qt::SkipEmptyParts)) {
            const QString key = part.section(u'=', 0, 0);
            const QString value = part.section(u'=', 1);
            const int number = value.toInt();
            if (key == "name")
                m.Name = value;
            else if (key == "width")
                m.LabelWidth = number;
            else if (key == "pageheight")
                m.PageHeight = number;
            else if (key == "across")
                m.NumberAcross = number;
            else if (key == "down")
                m.NumberDown = number;
            else if (key == "left")
                m.LeftMargin = number;
            else if (key == "top")
                m.TopMargin = number;
            else if (key == "gapx")
                m.SpacingAcross = number;
            else if (key == "gapy")
                m.SpacingDown = number;
            else if (key == "pitchesdown") {
                // The switch has to come before the assignment. The other way round, the 0 would
                // be taken as a gap and converted to a pitch of 1500, and the case of a zero pitch
                // would go untested.
                m.SetSpacing(TSpacing::Pitch);
                m.SpacingDown = number;
            }
        }
        QCOMPARE(m.Problem(metric ? TLengthUnit::Millimetres : TLengthUnit::Inches), problem);
        // When the measurements pass, the record made from them must pass as well, or the user
        // could be told all is well about a layout that LayoutCheck turns down.
        if (problem.isEmpty())
            QCOMPARE(LayoutCheck::Problem(m.Layout()), QString());
    }

    // Overlap is the one rule of the layouts: two columns or two rows closer than a
    // label, gutters included.
    void overlap_data() {
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("gutter");
        QTest::addColumn<int>("first"); // 0: none
        QTest::newRow("touching labels") << 3 << 2625 << 0 << 0;
        QTest::newRow("one thousandth too close") << 3 << 2624 << 0 << 1;
        QTest::newRow("one column") << 1 << 0 << 0 << 0;
        // The gutter is added once, between the middle columns: columns 2 and 3 are 2000 + 1000 =
        // 3000 apart, but columns 1 and 2 only 2000, less than a label, so the first overlap is at
        // column 1.
        QTest::newRow("a gutter parts the middle only") << 4 << 2000 << 1000 << 1;
        // With two columns the middle lies between them, so the 3000 applies to the only pair
        // there is.
        QTest::newRow("a gutter parts two columns") << 2 << 2000 << 1000 << 0;
        // A negative pitch places the columns from right to left; what counts is its size, and
        // 2625 just lets the labels touch.
        QTest::newRow("columns right to left") << 3 << -2625 << 0 << 0;
    }
    void overlap() {
        QFETCH(int, across);
        QFETCH(int, pitch);
        QFETCH(int, gutter);
        QFETCH(int, first);
        TLabelLayoutRecord r = GridLayout("Grid", 3, 10);
        r.NumberAcross = across;
        r.HorizontalPitch = pitch;
        r.HorizontalGutter = gutter;
        const std::optional<LayoutCheck::TOverlap> overlap = LayoutCheck::FirstOverlap(r);
        QCOMPARE(overlap.has_value(), first > 0);
        if (overlap) {
            // Across tells a pair of columns from a pair of rows. First and Second are neighbours
            // and count from 1, which leaves 0 free to mean none in the table.
            QVERIFY(overlap->Across);
            QCOMPARE(overlap->First, first);
            QCOMPARE(overlap->Second, first + 1);
        }
        // Columns are tried before rows, so the pitch across is widened first; with the row's own
        // pitch, a column overlap could be returned in place of the row overlap wanted here.
        r.HorizontalPitch = 2750;
        r.VerticalPitch = 999;
        const std::optional<LayoutCheck::TOverlap> rows = LayoutCheck::FirstOverlap(r);
        QVERIFY(rows && !rows->Across);
        QCOMPARE(rows->First, 1);
    }

    // The first save makes the user's library from the shipped one, written whole, and
    // the program reads it back with the new layout last.
    void firstSaveCopiesTheShippedLibrary() {
        Libraries(41);
        TOwnLayoutLibrary library(ShippedPath, OwnPath);
        QCOMPARE(library.Load(), QString());
        QCOMPARE(library.Layouts().size(), 41);
        // Loading only reads: the user's file does not appear until something is saved.
        QVERIFY(!QFile::exists(OwnPath));
        const TLabelLayoutRecord mine = A4Sheet().Layout();
        QCOMPARE(library.Add(mine), QString());

        TLabelLayoutArray table;
        // Read through the program's own loader, not the class that wrote the file. Any message it
        // passes on fails the test.
        LoadLayoutLibraryFile(OwnPath, table, [](const QString& text) { QFAIL(qPrintable(text)); });
        QCOMPARE(table.LayoutCount(), 42);
        // The table counts from 1, unlike the list from Layouts(), so the 41 shipped layouts fill
        // 1 to 41 and the new one is 42.
        QCOMPARE(table[1], Shipped(41).first());
        QCOMPARE(table[42], mine);
        QCOMPARE(TestFiles::ReadAll(OwnPath), library.Bytes());
        // Nothing else is left in the folder: no temporary file of the save.
        QCOMPARE(QDir(QFileInfo(OwnPath).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("TABWR.LLO")});
        QCOMPARE(TestFiles::ReadAll(ShippedPath), LayoutLibrary::Write(Shipped(41)));

        // Read again, the user's library is the one read, and the new layout is theirs.
        TOwnLayoutLibrary again(ShippedPath, OwnPath);
        QCOMPARE(again.Load(), QString());
        QCOMPARE(again.Layouts().size(), 42);
        // Names are compared without regard to case. A second object gives the answer, so what is
        // the user's own has to be worked out from the files and not remembered from Add().
        QVERIFY(again.IsOwn("my a4 labels 63.5 x 38.1 MM"));
        QVERIFY(!again.IsOwn("Shipped 1"));
        QVERIFY(!again.IsOwn("Not there"));
    }

    // Only the user's own layouts change or go; the shipped ones stay as they are.
    void editAndDeleteOwnOnly() {
        Libraries(3);
        TOwnLayoutLibrary library(ShippedPath, OwnPath);
        library.Load();
        TLabelLayoutRecord mine = A4Sheet().Layout();
        QCOMPARE(library.Add(mine), QString());
        TLabelLayoutRecord other = mine;
        other.LayoutName = "Second of mine";
        QCOMPARE(library.Add(other), QString());

        QCOMPARE(library.Add(mine),
                 QStringLiteral("There is a layout named \"My A4 labels 63.5 x 38.1 mm\" "
                                "already: give this one a name of its own."));
        TLabelLayoutRecord edited = mine;
        // The name changes together with the rows, which is why Replace() takes the old name
        // separately to find the layout.
        edited.NumberDown = 6;
        edited.LayoutName = "My A4 labels, six rows";
        QCOMPARE(library.Replace(mine.LayoutName, edited), QString());
        QCOMPARE(library.Layouts().size(), 5);
        // Index 3 follows the three shipped layouts; a replacement that removed and appended would
        // put it at 4, after "Second of mine".
        QCOMPARE(library.Layouts()[3], edited); // in its place
        edited.LayoutName = "Second of mine";
        QCOMPARE(library.Replace("My A4 labels, six rows", edited),
                 QStringLiteral("There is a layout named \"Second of mine\" already: give this "
                                "one a name of its own."));
        // The new name is still one that is taken, yet the answer is about ownership: that is
        // checked before the clash of names.
        QCOMPARE(library.Replace("Shipped 2", edited),
                 QStringLiteral("The layout \"Shipped 2\" is not one of your own: save it as a "
                                "new layout."));
        QCOMPARE(library.Remove("Shipped 2"),
                 QStringLiteral("The layout \"Shipped 2\" is not one of your own: it stays."));
        // The bytes are taken before the removal to show that Remove() writes the file at once,
        // with no separate save.
        const QByteArray before = TestFiles::ReadAll(OwnPath);
        QCOMPARE(library.Remove("second of mine"), QString());
        QVERIFY(TestFiles::ReadAll(OwnPath) != before);

        TLabelLayoutArray table;
        LayoutLibrary::Read(TestFiles::ReadAll(OwnPath), table);
        QCOMPARE(table.LayoutCount(), 4);
        QCOMPARE(table[2], Shipped(3)[1]);
        // This also shows that the refused Replace() changed nothing: the layout still has the
        // name from the one that succeeded.
        QCOMPARE(table[4].LayoutName, QByteArray("My A4 labels, six rows"));
    }

    // The library holds as many layouts as the program's table: at the limit nothing
    // is added and the user is told why.
    void libraryLimit() {
        // Shipped layouts count towards the limit too, so starting one short leaves room for a
        // single layout of the user's.
        Libraries(TLabelLayoutArray::Capacity - 1);
        TOwnLayoutLibrary library(ShippedPath, OwnPath);
        library.Load();
        QCOMPARE(library.AddProblem(), QString());
        QCOMPARE(library.Add(A4Sheet().Layout()), QString());
        QVERIFY(library.IsFull());
        const QString full = QStringLiteral("The layout library holds 50 layouts, as many as it "
                                            "can. Delete one of your own layouts to make room for "
                                            "this one.");
        QCOMPARE(library.AddProblem(), full);
        TLabelLayoutRecord more = A4Sheet().Layout();
        more.LayoutName = "One more";
        const QByteArray before = TestFiles::ReadAll(OwnPath);
        // The refusal must come before any writing, so the file is compared byte for byte
        // afterwards.
        QCOMPARE(library.Add(more), full);
        QCOMPARE(TestFiles::ReadAll(OwnPath), before);
        // Deleting one of one's own makes room again.
        QCOMPARE(library.Remove(A4Sheet().Layout().LayoutName), QString());
        QCOMPARE(library.Add(more), QString());
    }

    // A library that cannot be read is never written over; without the shipped one
    // there is nothing to make the user's from.
    void unreadableLibrariesAreLeftAlone() {
        Libraries(3);
        QDir().mkpath(QFileInfo(OwnPath).path());
        TestFiles::WriteAll(OwnPath, "not a library");
        TOwnLayoutLibrary damaged(ShippedPath, OwnPath);
        QCOMPARE(damaged.Load(), QStringLiteral("Your layout library cannot be read, so it is left "
                                                "as it is: Invalid property value."));
        // After a failed load, Add() has to refuse with the same text as AddProblem(). Saving here
        // would replace the damaged file, and whatever could still be rescued from it, with a new
        // one.
        QCOMPARE(damaged.Add(A4Sheet().Layout()), damaged.AddProblem());
        QCOMPARE(TestFiles::ReadAll(OwnPath), QByteArray("not a library"));

        // Both files have to go: the user's library is read in preference to the shipped one, so
        // the damaged file would hide the case where there is no source to copy.
        QFile::remove(OwnPath);
        QFile::remove(ShippedPath);
        TOwnLayoutLibrary none(ShippedPath, OwnPath);
        // Only the start of the message is compared, up to the path; what follows it is left open.
        QVERIFY(none.Load().startsWith(QStringLiteral("Your layout library is made from the "
                                                      "shipped one, which cannot be read: Cannot "
                                                      "open file ") +
                                       ShippedPath));
        QVERIFY(!none.Add(A4Sheet().Layout()).isEmpty());
        QVERIFY(!QFile::exists(OwnPath));
    }

    // A folder the user cannot write: the message names the file and the reason.
    void refusedWriteIsTold() {
        ScratchMount mount(ScratchMount::ReadOnly, {}, 16);
        // The mount depends on the rights the tests run with, so without them the test is skipped
        // and not failed.
        if (!mount.usable())
            QSKIP("needs root to mount a read-only file system");
        Libraries(3);
        const QString own = mount.file(QStringLiteral("TABWR.LLO"));
        TOwnLayoutLibrary library(ShippedPath, own);
        // A read-only folder is no obstacle to loading: with no own file there, the shipped
        // library is read.
        QCOMPARE(library.Load(), QString());
        QCOMPARE(library.Add(A4Sheet().Layout()),
                 QStringLiteral("Unable to write to %1 (the folder is read-only).").arg(own));
        // The failed save must not leave the layout in memory either, or the list would show one
        // that is gone at the next start.
        QCOMPARE(library.Layouts().size(), 3);
        QVERIFY(!QFile::exists(own));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc code has to be included below;
// without it Qt Test could not find the slots.
TABWRIGHT_TEST(TestCustomLayout);
#include "tst_customlayout.moc"
