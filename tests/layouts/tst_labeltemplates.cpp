/*
 * Checks that label templates in the XML of gLabels and of LibreOffice become the right layouts,
 * and that the catalogue compares, finds and describes them properly. The XML constants are
 * written to a temporary directory before the tests run, and the good folders are read once into a
 * result that the tests on conversion, refusal, search and the catalogue share, so none of them
 * may change it. The damaged files have a folder of their own, read afresh by the test that needs
 * them. A template ends up in one of three places: among the layouts, among those refused with a
 * reason, or as a line among the problems.
 */
#include "LayoutFixtures.h"
#include "TestFiles.h"
#include "TestSuite.h"
#include "base/Windows1252.h"
#include "layouts/LabelTemplates.h"
#include "layouts/LayoutCatalog.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The expected lengths, worked out from the XML's numbers in floating point and rounded
// half away from zero (llround), a different way from the reader's integer arithmetic.
std::int32_t Inch(long double v) {
    // A layout counts in thousandths of an inch: 0.15625 in is 156.25 and gives 156, while 0.0625
    // in is 62.5 and gives 63.
    return std::int32_t(std::llround(v * 1000.0L));
}
// 25.4 mm to the inch: 63.5 mm gives 2500 exactly, and 210 mm is 8267.7 and gives 8268.
std::int32_t Mm(long double v) {
    return std::int32_t(std::llround(v * 1000.0L / 25.4L));
}
// 72 points to the inch: 9 pt gives 125, and 5 pt is 69.4 and gives 69.
std::int32_t Pt(long double v) {
    return std::int32_t(std::llround(v * 1000.0L / 72.0L));
}
// LibreOffice's hundredths of a millimetre.
std::int32_t Hmm(long double v) {
    // 6350 hundredths are 63.5 mm, hence 2500.
    return Mm(v / 100.0L);
}

// Real templates of both databases, as the packages install them, and a few of our own
// that cannot be layouts.
const QByteArray AveryTemplates = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Avery" part="5160" size="US-Letter" _description="Address Labels">
    <Meta category="label"/>
    <Meta category="mail"/>
    <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.15625in" y0="0.5in" dx="2.78125in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="5260" equiv="5160"/>
  <Template brand="Avery" part="7160" size="A4" _description="Mailing labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="181.4" height="108.0" round="5">
      <Markup-margin size="5"/>
      <Layout nx="3" ny="7" x0="21.2" y0="43.9" dx="187.2" dy="108.0"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="L7160" equiv="7160"/>
  <Template brand="Avery" part="6141" size="Other" width="207pt" height="351pt"
            _description="File Folder Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="198pt" height="45pt" round="4.5pt" waste="0pt">
      <Markup-margin size="4.5pt"/>
      <Layout nx="1" ny="7" x0="4.5pt" y0="4.5pt" dx="198pt" dy="49.5pt"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="7165" size="A4" _description="Address Labels">
    <Label-rectangle id="0" width="280.8pt" height="191.991pt" round="0pt" waste="0pt">
      <Markup-margin size="5.66929pt"/>
      <Layout nx="2" ny="4" x0="13.2378pt" y0="36.9638pt" dx="288.113pt" dy="191.991pt"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="5294" size="US-Letter" _description="Round Labels">
    <Label-round id="0" radius="0.75in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="4" ny="5" x0="0.5in" y0="0.75in" dx="2in" dy="2in"/>
    </Label-round>
  </Template>
  <Template brand="Avery" part="8294" equiv="5294"/>
  <Template brand="Avery" part="9999-X" equiv="9999"/>
  <Template brand="Avery" part="5931" size="US-Letter" _description="CD Labels">
    <Label-cd id="0" radius="2.3125in" hole="0.8125in">
      <Layout nx="1" ny="2" x0="1.9375in" y0="0.6875in" dx="0" dy="5in"/>
    </Label-cd>
  </Template>
  <Template brand="Avery" part="8293" size="US-Letter" _description="Oval Labels">
    <Label-ellipse id="0" width="3in" height="2in">
      <Layout nx="2" ny="4" x0="1in" y0="1in" dx="3.5in" dy="2.25in"/>
    </Label-ellipse>
  </Template>
  <Template brand="Avery" part="2GRID" size="US-Letter" _description="Two grids">
    <Label-rectangle id="0" width="1in" height="1in">
      <Layout nx="2" ny="2" x0="0.5in" y0="0.5in" dx="1in" dy="1in"/>
      <Layout nx="2" ny="2" x0="4in" y0="4in" dx="1in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="TINY" size="US-Letter" _description="Tiny">
    <Label-rectangle id="0" width="0.25in" height="0.25in">
      <Layout nx="20" ny="11" x0="0.5in" y0="0.5in" dx="0.3in" dy="0.3in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="FOOLSCAP" size="Foolscap" _description="Odd paper">
    <Label-rectangle id="0" width="1in" height="1in">
      <Layout nx="1" ny="1" x0="0in" y0="0in" dx="1in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="WIDE" size="US-Letter" _description="Off the sheet">
    <Label-rectangle id="0" width="5in" height="1in">
      <Layout nx="2" ny="1" x0="0in" y0="0in" dx="5in" dy="1in"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

// The cases the first file lacks: lengths in millimetres, a page (A5) whose size has to be looked
// up, a label without a markup margin, and a single label as large as its page, which is refused
// as a roll.
const QByteArray OtherTemplates = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Herma" part="4457" size="A4" _description="Rectangular Labels">
    <Meta category="label"/>
    <Meta category="rectangle-label"/>
    <Label-rectangle id="0" width="105mm" height="48mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="3.175mm"/>
      <Layout nx="2" ny="6" x0="0mm" y0="5.5mm" dx="105mm" dy="48mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Endisch" part="B104147A5" size="A5" _description="Labels A4">
    <Meta category="label"/>
    <Meta category="rectangle-label"/>
    <Label-rectangle id="0" width="148mm" height="105mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Layout nx="1" ny="2" x0="0mm" y0="0mm" dx="148mm" dy="105mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Brother" part="DK-1201" size="Other" width="82pt" height="255pt" _description="Standard Address Labels 29mm x 90mm">
    <Meta category="label"/>
    <Label-rectangle id="0" width="82pt" height="255pt" round="4pt" x_waste="0" y_waste="0">
      <Markup-rect x1="4.25pt" y1="8.5pt" w="73.5pt" h="238pt" r="0" />
      <Layout nx="1" ny="1" x0="0" y0="0" dx="0" dy="0"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

// Here the reader finds the size of A5. "Foolscap" is left out, so the template that asks for it
// is refused as unknown paper.
const QByteArray PaperSizes = R"(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A4"           _name="A4"           pwg_size="iso_a4"       width="210mm" height="297mm"/>
  <Paper-size id="US-Letter"    _name="US Letter"    pwg_size="na_letter"    width="8.5in" height="11in"/>
  <Paper-size id="A5"           _name="A5"           pwg_size="iso_a5"       width="148mm" height="210mm"/>
</Glabels-paper-sizes>
)";

// The measure's fields, as the conversion test expects them: sheet or continuous, step across,
// step down, width, height, left margin, top margin, columns, rows, page width, page height. The
// steps come before the label's own size, and the last entry has one field too few.
const QByteArray LibreOfficeLabels = R"(<?xml version='1.0' encoding='UTF-8'?>
<manufacturers>
<manufacturer name="Avery A4">
    <label id="L174">
        <name>L7160 Address</name>
        <measure>S;6604;3810;6350;3810;720;1515;3;7;21000;29700</measure>
    </label>
</manufacturer>
<manufacturer name="Avery Letter Size">
    <label id="L2">
        <name>5160 Address</name>
        <measure>S;6985;2540;6668;2540;478;1270;3;10;21590;27940</measure>
    </label>
</manufacturer>
<manufacturer name="Herma A5">
    <label id="L5">
        <name>8605 A5 weiß, Ecken abgerundet, ablösbar</name>
        <measure>S;2794;1693;2540;1693;848;1500;7;7;21000;14800</measure>
    </label>
</manufacturer>
<manufacturer name="Herma endlos">
    <label id="L0">
        <name>8041 Endlosetiketten 1-bahnig, gelb</name>
        <measure>C;10160;3810;8890;3560;640;0;1;1;10160;3810</measure>
    </label>
    <label id="L1">
        <name>9999 Too wide</name>
        <measure>S;15000;3810;15000;3810;0;0;2;1;21000;29700</measure>
    </label>
    <label id="L2">
        <name>7777 Damaged</name>
        <measure>S;15000;3810;15000;3810;0;0;2;1;21000</measure>
    </label>
</manufacturer>
</manufacturers>
)";

// Each damaged in one way; the good template beside the bad one stays.
const QByteArray BadTemplates = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Bad" part="UNIT" size="US-Letter" _description="Unknown unit">
    <Label-rectangle id="0" width="3furlong" height="1in">
      <Layout nx="1" ny="1" x0="0in" y0="0in" dx="1in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Bad" part="NEGATIVE" size="US-Letter" _description="Negative">
    <Label-rectangle id="0" width="1in" height="1in">
      <Layout nx="1" ny="1" x0="-1in" y0="0in" dx="1in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Bad" part="ABSURD" size="US-Letter" _description="Absurd">
    <Label-rectangle id="0" width="1in" height="99999999in">
      <Layout nx="1" ny="1" x0="0in" y0="0in" dx="1in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Bad" part="COUNT" size="US-Letter" _description="No count">
    <Label-rectangle id="0" width="1in" height="1in">
      <Layout nx="many" ny="1" x0="0in" y0="0in" dx="1in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Good" part="1" size="US-Letter" _description="Good">
    <Label-rectangle id="0" width="1in" height="1in">
      <Layout nx="1" ny="1" x0="0.5in" y0="0.5in" dx="1in" dy="1in"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

// An XML bomb: a billion characters from a few lines of entities.
const QByteArray BombTemplates = R"(<?xml version="1.0"?>
<!DOCTYPE Glabels-templates [
  <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
  <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
  <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
  <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
  <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
]>
<Glabels-templates>
  <Template brand="&e;" part="1" size="US-Letter" _description="Bomb">
    <Label-rectangle id="0" width="1in" height="1in">
      <Layout nx="1" ny="1" x0="0.5in" y0="0.5in" dx="1in" dy="1in"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

// Compares the name byte for byte and gives null if there is none. The pointer leads into the list
// that was passed, so it lasts only as long as that list stays alive and unchanged.
const TOfferedLayout* Named(const QList<TOfferedLayout>& layouts, const QByteArray& name) {
    for (const TOfferedLayout& layout : layouts)
        if (layout.Record.LayoutName == name)
            return &layout;
    return nullptr;
}

} // namespace

class TestLabelTemplates : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    // Paths of the three folders. Bad is kept apart so that its problems do not count among those
    // of the good data.
    QString GLabels, LibreOffice, Bad;
    // The result of reading both good folders, filled once in initTestCase and from then on only
    // read.
    TTemplateReading Reading;

    // Makes the folder if need be and returns its path, so a caller can write files into it at
    // once.
    QString Folder(const QString& name) {
        const QString path = Dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

private slots:
    void initTestCase() {
        GLabels = Folder("glabels");
        TestFiles::WriteAll(GLabels + "/avery-us-templates.xml", AveryTemplates);
        TestFiles::WriteAll(GLabels + "/other-templates.xml", OtherTemplates);
        TestFiles::WriteAll(GLabels + "/paper-sizes.xml", PaperSizes);
        LibreOffice = Folder("libreoffice");
        TestFiles::WriteAll(LibreOffice + "/labels.xml", LibreOfficeLabels);
        // Comes after the files are written, as the folders are read here and now. The gLabels
        // folder is first, and the search test relies on that order in its expected names.
        Reading = LabelTemplates::ReadFolders({GLabels, LibreOffice});
        Bad = Folder("bad");
        TestFiles::WriteAll(Bad + "/bad-templates.xml", BadTemplates);
        TestFiles::WriteAll(Bad + "/bomb-templates.xml", BombTemplates);
        TestFiles::WriteAll(Bad + "/broken-templates.xml", AveryTemplates.left(700));
    }

    // Most expected values come from the helpers above; those written as plain numbers pin down
    // the rounding and the limit independently of them.
    void lengths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("thousandths");
        QTest::newRow("inches") << "2.625in" << Inch(2.625);
        // 156.25 gives 156.
        QTest::newRow("a quarter thousandth rounds down") << "0.15625in" << Inch(0.15625);
        // 62.5 gives 63; cutting off or rounding to even would give 62.
        QTest::newRow("a half rounds away from zero") << "0.0625in" << 63;
        QTest::newRow("millimetres") << "63.5mm" << Mm(63.5);
        QTest::newRow("millimetres, inexact") << "99.1mm" << Mm(99.1);
        // 0.3 cm is 3 mm, or 118.1 thousandths, hence 118.
        QTest::newRow("centimetres") << "0.3cm" << Mm(3);
        QTest::newRow("points") << "9pt" << Pt(9);
        QTest::newRow("points where no unit is written") << "5" << Pt(5);
        // A pica is 12 points, a sixth of an inch: 166.7, hence 167.
        QTest::newRow("picas") << "1pc" << Pt(12);
        QTest::newRow("spaces around") << "  1 in " << 1000;
        // So small an exponent has to end as 0 and not as a failure or an overflow in integer
        // arithmetic.
        QTest::newRow("an exponent, next to nothing") << "3.93386e-16pt" << 0;
        QTest::newRow("an exponent") << "2.5e1mm" << Mm(25);
        QTest::newRow("zero") << "0" << 0;
        // The limit itself is still a length; badLengths has 101in as the first whole inch beyond
        // it.
        QTest::newRow("the longest") << "100in" << 100000;
    }
    void lengths() {
        QFETCH(QString, text);
        QFETCH(int, thousandths);
        QString problem;
        // The reader gives either a length or no value and a text about the problem. The text is
        // shown if a good length is refused.
        const std::optional<std::int32_t> length = LabelTemplates::GLabelsLength(text, &problem);
        QVERIFY2(length.has_value(), qPrintable(problem));
        QCOMPARE(*length, thousandths);
    }

    void badLengths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown unit") << "3furlong"
                                      << "unknown unit \"furlong\" in \"3furlong\"";
        // The number is fine; units are matched in lower case exactly.
        QTest::newRow("capitals are another unit") << "3IN"
                                                   << "unknown unit \"IN\" in \"3IN\"";
        QTest::newRow("negative") << "-1in"
                                  << "\"-1in\" is below 0";
        QTest::newRow("absurd") << "101in"
                                << "\"101in\" is beyond 100 inches";
        // The limit applies to the value with its exponent worked in, not to the digits as
        // written.
        QTest::newRow("absurd by exponent") << "1e9in"
                                            << "\"1e9in\" is beyond 100 inches";
        // Also beyond 100 inches, but the number of digits is what gets reported, which shows that
        // it is checked first.
        QTest::newRow("too many digits") << "1234567890123mm"
                                         << "\"1234567890123mm\" has too many digits";
        QTest::newRow("not a number") << "in"
                                      << "\"in\" is not a length";
        // An empty text is an error and not 0, although "0" without a unit is a length.
        QTest::newRow("empty") << ""
                               << "\"\" is not a length";
    }
    void badLengths() {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QString said;
        QVERIFY(!LabelTemplates::GLabelsLength(text, &said).has_value());
        QCOMPARE(said, problem);
    }

    void conversion_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("origin");
        // Width, height, pitch across and down, left and top margin, across, down, page
        // width and height, paper code, free-area margin.
        QTest::addColumn<QList<int>>("v");
        // The origins go into the table as int, the type of the column they fill, and conversion()
        // casts the layout's origin to match.
        const int g = int(TLayoutOrigin::GLabels), l = int(TLayoutOrigin::LibreOffice);
        QTest::newRow("gLabels inches, Letter")
            << QByteArray("Avery 5160 Address Labels") << g
            << QList<int>{Inch(2.625), Inch(1), Inch(2.78125), Inch(1), Inch(0.15625), Inch(0.5), 3,
                          10,          8500,    11000,         0,       Inch(0.0625)};
        // The entry for 5260 has no grid or description of its own, only a reference to 5160; it
        // takes both from there and keeps its own number in the name.
        QTest::newRow("gLabels equivalent under its own number")
            << QByteArray("Avery 5260 Address Labels") << g
            << QList<int>{Inch(2.625), Inch(1), Inch(2.78125), Inch(1), Inch(0.15625), Inch(0.5), 3,
                          10,          8500,    11000,         0,       Inch(0.0625)};
        // Numbers without a unit are points: the width 181.4 becomes 2519, or 64.0 mm, which the
        // search test relies on.
        QTest::newRow("gLabels points without a unit, A4")
            << QByteArray("Avery 7160 Mailing labels") << g
            << QList<int>{Pt(181.4), Pt(108), Pt(187.2), Pt(108), Pt(21.2), Pt(43.9),
                          3,         7,       Mm(210),   Mm(297), 1,        Pt(5)};
        QTest::newRow("gLabels points, A4")
            << QByteArray("Avery 7165 Address Labels") << g
            << QList<int>{Pt(280.8),   Pt(191.991), Pt(288.113), Pt(191.991),
                          Pt(13.2378), Pt(36.9638), 2,           4,
                          Mm(210),     Mm(297),     1,           Pt(5.66929)};
        QTest::newRow("gLabels millimetres, A4")
            << QByteArray("Herma 4457 Rectangular Labels") << g
            << QList<int>{Mm(105), Mm(48), Mm(105), Mm(48),  0, Mm(5.5),
                          2,       6,      Mm(210), Mm(297), 1, Mm(3.175)};
        // With the size "Other" the page comes from the template's own attributes, here 207 x 351
        // pt, or 2875 x 4875 thousandths, and the paper code is 9, as for any page here that is
        // neither Letter nor A4.
        QTest::newRow("gLabels own paper")
            << QByteArray("Avery 6141 File Folder Labels") << g
            << QList<int>{Pt(198), Pt(45), Pt(198), Pt(49.5), Pt(4.5), Pt(4.5),
                          1,       7,      Pt(207), Pt(351),  9,       Pt(4.5)};
        // 148 x 210 mm comes out as 5827 x 8268. Without a markup margin the free area starts 63
        // thousandths in, as 0.0625 in would give.
        QTest::newRow("gLabels A5 from the paper sizes, no markup margin")
            << QByteArray("Endisch B104147A5 Labels A4") << g
            << QList<int>{Mm(148), Mm(105), Mm(148), Mm(105), 0, 0,
                          1,       2,       Mm(148), Mm(210), 9, Inch(0.0625)};
        // The same product as the gLabels 5160, yet not the same numbers: 4.78 mm gives a left
        // margin of 188, where gLabels has 156. Both are kept as their source has them.
        QTest::newRow("LibreOffice Letter")
            << QByteArray("Avery 5160 Address") << l
            << QList<int>{Hmm(6668), Hmm(2540), Hmm(6985),  Hmm(2540),  Hmm(478), Hmm(1270),
                          3,         10,        Hmm(21590), Hmm(27940), 0,        Inch(0.0625)};
        QTest::newRow("LibreOffice A4")
            << QByteArray("Avery L7160 Address") << l
            << QList<int>{Hmm(6350), Hmm(3810), Hmm(6604),  Hmm(3810),  Hmm(720), Hmm(1515),
                          3,         7,         Hmm(21000), Hmm(29700), 1,        Inch(0.0625)};
        // The layout's name is held in Windows-1252, where ß and ö take one byte, so the expected
        // name has to be encoded before it can match the record's. The page is wider than it is
        // high, and its size is kept that way round.
        QTest::newRow("LibreOffice A5 across")
            << Windows1252::Encode(QStringLiteral("Herma 8605 A5 weiß, Ecken abgerundet, ablösbar"))
            << l
            << QList<int>{Hmm(2540), Hmm(1693), Hmm(2794),  Hmm(1693),  Hmm(848), Hmm(1500),
                          7,         7,         Hmm(21000), Hmm(14800), 9,        Inch(0.0625)};
    }
    void conversion() {
        QFETCH(QByteArray, name);
        QFETCH(int, origin);
        QFETCH(QList<int>, v);
        const TOfferedLayout* layout = Named(Reading.Layouts, name);
        // Checked first, as the lines below use the pointer; the failure names the layout that was
        // not found.
        QVERIFY2(layout, name.constData());
        QCOMPARE(int(layout->Origin), origin);
        TLabelLayoutRecord expected;
        expected.LayoutName = name;
        expected.LabelWidth = v[0];
        expected.LabelHeight = v[1];
        expected.HorizontalPitch = v[2];
        expected.VerticalPitch = v[3];
        expected.LeftMargin = v[4];
        expected.TopMargin = v[5];
        expected.NumberAcross = v[6];
        expected.NumberDown = v[7];
        expected.PageWidth = v[8];
        expected.PageHeight = v[9];
        expected.PaperSize = v[10];
        expected.FreeLeft = expected.FreeTop = v[11];
        // The right and bottom of the free area are edges measured from the label's left and top:
        // for the 5160, 2625 - 63 = 2562.
        expected.FreeRight = v[0] - v[11];
        expected.FreeBottom = v[1] - v[11];
        // Goes through the integer fields by number, counted from 1, so a failure names the field
        // and both values. It also covers fields that are not set above, which must have their
        // defaults.
        for (int i = 1; i <= TLabelLayoutRecord::IntegerFieldCount; ++i)
            QVERIFY2(layout->Record.Field(i) == expected.Field(i),
                     qPrintable(QStringLiteral("%1: %2, not %3")
                                    .arg(QLatin1String(TLabelLayoutRecord::FieldNames[i]))
                                    .arg(layout->Record.Field(i))
                                    .arg(expected.Field(i))));
        QCOMPARE(layout->Record.LayoutName, name);
    }

    void paperSizesAreTheKnownOnes() {
        // The layout's named papers have to agree with the converted sizes to the thousandth:
        // 8500, 8268 and 11693. One off, and an A4 sheet from a database would not equal the A4
        // page.
        QCOMPARE(LetterWidth, Inch(8.5));
        QCOMPARE(A4Width, Mm(210));
        QCOMPARE(A4Height, Mm(297));
    }

    void makerAndNumberOfLibreOfficeFormats() {
        const TOfferedLayout* layout = Named(Reading.Layouts, "Avery L7160 Address");
        QVERIFY(layout);
        QCOMPARE(layout->Maker, QStringLiteral("Avery")); // "Avery A4" names the paper too
        // The format's name "L7160 Address" holds the number and the description together, so the
        // reader has to take it apart.
        QCOMPARE(layout->Number, QStringLiteral("L7160"));
        QCOMPARE(layout->Description, QStringLiteral("Address"));
    }

    void refused_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("reason");
        QTest::newRow("round") << "5294"
                               << "round label";
        // The reason of the template referred to is passed on with its number, so the user learns
        // why the equivalent is missing too.
        QTest::newRow("equivalent of a round one") << "8294"
                                                   << "equivalent of 5294: round label";
        // LibreOffice's data does have a 9999, but a reference within gLabels must not be answered
        // by it.
        QTest::newRow("equivalent of none") << "9999-X"
                                            << "equivalent of 9999, which is not listed";
        QTest::newRow("CD") << "5931"
                            << "CD label";
        QTest::newRow("oval") << "8293"
                              << "oval label";
        QTest::newRow("two grids") << "2GRID"
                                   << "2 grids";
        // 20 x 11 = 220 labels.
        QTest::newRow("more than 200 labels") << "TINY"
                                              << "more than 200 labels (20 across, 11 down)";
        QTest::newRow("unknown paper") << "FOOLSCAP"
                                       << "unknown paper size \"Foolscap\"";
        // Two columns 5000 apart and 5000 wide end at 10000. The sheet is refused by the layout's
        // own checks, whose words follow the colon.
        QTest::newRow("off the sheet")
            << "WIDE"
            << "not a usable sheet: field PageWidth: the label in column 2, row 1 ends at 10000, "
               "beyond the sheet's 8500";
        // One label of 82 x 255 pt on a page of 82 x 255 pt, with steps of 0.
        QTest::newRow("roll") << "DK-1201"
                              << "a roll label: the label is the whole page";
        QTest::newRow("continuous") << "8041"
                                    << "a continuous roll";
        // 150 mm is rounded to 5906 before the step and the width are added, so the end is 11812;
        // 300 mm converted in one go would give 11811. That is why Hmm is doubled outside the
        // call.
        QTest::newRow("LibreOffice off the sheet")
            << "9999"
            << QStringLiteral("not a usable sheet: field PageWidth: the label in column 2, row 1 "
                              "ends at %1, beyond the sheet's %2")
                   .arg(Hmm(15000) * 2)
                   .arg(Hmm(21000));
    }
    void refused() {
        QFETCH(QString, number);
        QFETCH(QString, reason);
        QStringList reasons;
        for (const TRefusedTemplate& r : Reading.Refused)
            if (r.Number == number)
                reasons << r.Reason;
        // Compares the whole list, so a template refused twice fails as well as one that is not
        // refused.
        QCOMPARE(reasons, QStringList{reason});
        // A refused template must not be offered at the same time, not even under another name.
        for (const TOfferedLayout& layout : Reading.Layouts)
            QVERIFY(layout.Number != number);
    }

    void goodDataHasNoProblems() {
        // The damaged LibreOffice measure is the only one.
        QCOMPARE(Reading.Problems.size(), 1);
        QCOMPARE(Reading.Problems[0],
                 LibreOffice + "/labels.xml: line 30: Herma 7777 skipped: the measure has 10 "
                               "fields, not 11");
    }

    void badData_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problem");
        // The line is that of the template's opening tag, with its maker and number, so that it
        // can be found in a long file.
        QTest::newRow("unknown unit")
            << "bad-templates.xml"
            << "line 3: Bad UNIT skipped: the label: unknown unit \"furlong\" in \"3furlong\"";
        QTest::newRow("negative")
            << "bad-templates.xml"
            << "line 8: Bad NEGATIVE skipped: the grid's x0: \"-1in\" is below 0";
        QTest::newRow("absurd")
            << "bad-templates.xml"
            << "line 13: Bad ABSURD skipped: the label: \"99999999in\" is beyond 100 inches";
        QTest::newRow("count")
            << "bad-templates.xml"
            << "line 18: Bad COUNT skipped: the grid: nx and ny must be counts of 1 or more";
        QTest::newRow("entities") << "bomb-templates.xml"
                                  << "line 8: declares entities, which template files have none of";
        // The line at which the cut in initTestCase falls.
        QTest::newRow("damaged") << "broken-templates.xml"
                                 << "line 16: Premature end of document";
    }
    void badData() {
        QFETCH(QString, file);
        QFETCH(QString, problem);
        // Read afresh for each row; the rows differ only in the problem they look for.
        const TTemplateReading reading = LabelTemplates::ReadFolders({Bad});
        const QString start = Bad + '/' + file + ": " + problem;
        QStringList found;
        // Compares the beginning only, so that a problem may go on with more detail after the
        // expected words.
        for (const QString& line : reading.Problems)
            if (line.startsWith(start))
                found << line;
        QVERIFY2(found.size() == 1, qPrintable(reading.Problems.join('\n')));
        // The good template stays; nothing of the bomb or of the damaged file.
        QCOMPARE(reading.Layouts.size(), 1);
        QCOMPARE(reading.Layouts[0].Record.LayoutName, QByteArray("Good 1 Good"));
        // Four templates of the first file, and one line each for the bomb and the broken file.
        QCOMPARE(reading.Problems.size(), 6);
    }

    void missingFolderIsOneLine() {
        const QString missing = Dir.filePath("nowhere");
        const TTemplateReading reading = LabelTemplates::ReadFolders({missing, LibreOffice});
        // A folder that is missing costs one line and does not keep the next one from being read.
        QCOMPARE(reading.Problems.first(), missing + ": no such folder");
        // LibreOffice's three usable sheets: the L7160, the 5160 and the 8605.
        QCOMPARE(reading.Layouts.size(), 3);
    }

    void namesAreCutToAShortString() {
        const QByteArray name =
            LabelTemplates::LayoutName("Maker", "1", QString(300, QLatin1Char('d')));
        // "Maker 1 " and 300 letters make 308; a string with a length byte holds 255.
        QCOMPARE(name.size(), 255);
        QVERIFY(name.startsWith("Maker 1 ddd"));
    }

    void theLibraryHoldsItsOwn() {
        TLabelLayoutArray library;
        // The numbers in brackets at the end of the name are what ties a library layout to a
        // maker's product.
        TLabelLayoutRecord address =
            FolderLayout("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)");
        // The counts have to match as well as the number, so they are set to those of the 5160 in
        // the databases.
        address.NumberAcross = 3;
        address.NumberDown = 10;
        library.AddLayout(address);
        // Another count is another product, though the number is the same.
        TLabelLayoutRecord a4 = FolderLayout("A4 Address (7160)");
        a4.NumberAcross = 2;
        library.AddLayout(a4);
        QList<TOfferedLayout> databases = Reading.Layouts;
        TOfferedLayout twin = *Named(Reading.Layouts, "Avery L7160 Address");
        databases.append(twin); // a name seen before
        const QList<TOfferedLayout> offered = LayoutCatalog::BesideLibrary(library, databases);
        // The repeated name is dropped. Layouts that the library holds stay in the list and are
        // marked by their slot, so that the sizes are equal.
        QCOMPARE(offered.size(), Reading.Layouts.size());
        // Slots count from 1, and 0 means that the library does not hold the product. Both
        // databases' 5160 lead to the same slot.
        QCOMPARE(Named(offered, "Avery 5160 Address Labels")->LibrarySlot, 1);
        QCOMPARE(Named(offered, "Avery 5160 Address")->LibrarySlot, 1);
        // The library's 7160 has 2 columns where this one has 3.
        QCOMPARE(Named(offered, "Avery 7160 Mailing labels")->LibrarySlot, 0);
        // An equivalent of the 5160 in gLabels, but the library's layout does not list its number.
        QCOMPARE(Named(offered, "Avery 5260 Address Labels")->LibrarySlot, 0);

        const QList<TOfferedLayout> ours =
            LayoutCatalog::FromLibrary(library, TLayoutOrigin::Shipped);
        // Both numbers are kept in the one text, so a layout can answer to more than one product
        // number.
        QCOMPARE(ours[0].Number, QStringLiteral("5160, 8160"));
        // Gives the name found, or an empty one for no layout, so that both outcomes can be
        // compared in one line.
        const auto find = [&](const QString& text) {
            const TOfferedLayout* found = LayoutCatalog::Find(ours, offered, text);
            return found ? found->Record.LayoutName : QByteArray();
        };
        // By maker and number, the library's where it holds the product.
        QCOMPARE(find("Avery 5160"), address.LayoutName);
        // The library's own 7160 is a different product, so the database answers. Case and
        // repeated spaces make no difference.
        QCOMPARE(find("avery  7160"), QByteArray("Avery 7160 Mailing labels"));
        QCOMPARE(find("AVERY 5260 address labels"), QByteArray("Avery 5260 Address Labels"));
        QCOMPARE(find("a4 address (7160)"), a4.LayoutName);
        // A database layout the library holds is not offered by its name.
        QCOMPARE(find("Avery 5160 Address Labels"), QByteArray());
        // A part of a number is not enough here, unlike in the search below.
        QCOMPARE(find("Avery 1"), QByteArray());
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArrayList>("found");
        const QByteArray a5160 = "Avery 5160 Address Labels", a5260 = "Avery 5260 Address Labels",
                         lo5160 = "Avery 5160 Address", l7160 = "Avery L7160 Address",
                         g7160 = "Avery 7160 Mailing labels", gl7160 = "Avery L7160 Mailing labels",
                         herma = "Herma 4457 Rectangular Labels";
        // The expected names are in the order of the reading, gLabels before LibreOffice.
        QTest::newRow("number") << "5160" << QByteArrayList{a5160, lo5160};
        QTest::newRow("maker and number") << "avery 5160" << QByteArrayList{a5160, lo5160};
        QTest::newRow("any case, any order")
            << "5160 AVERY address" << QByteArrayList{a5160, lo5160};
        // Found anywhere within the number, but the L counts: the plain 7160 is not among the
        // results.
        QTest::newRow("a part of a number") << "L716" << QByteArrayList{gl7160, l7160};
        QTest::newRow("source") << "libreoffice 5160" << QByteArrayList{lo5160};
        // The gLabels 7160 is 64.0 mm wide because its data is in points, so it is missing here
        // and turns up under 64 x 38.1 below.
        QTest::newRow("millimetres") << "63.5 x 38.1" << QByteArrayList{l7160};
        QTest::newRow("millimetres, run together") << "63.5x38.1" << QByteArrayList{l7160};
        // The unit after the size decides how it is read; without one it is tried as millimetres
        // above.
        QTest::newRow("inches") << "2.625 x 1 in" << QByteArrayList{a5160, a5260, lo5160};
        QTest::newRow("points given as millimetres")
            << "64 x 38.1 mm" << QByteArrayList{g7160, gl7160};
        QTest::newRow("a size is its two lengths in order") << "105 x 48" << QByteArrayList{herma};
        QTest::newRow("the other way round") << "48 x 105" << QByteArrayList{};
        // Each word has to match the same layout: there are layouts by Avery and there is a 4457,
        // but that one is Herma's.
        QTest::newRow("nothing") << "avery 4457" << QByteArrayList{};
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QByteArrayList, found);
        // One text for each layout in the same order, because Matching answers with positions in
        // this list, which are then used on the layouts.
        QStringList texts;
        for (const TOfferedLayout& layout : Reading.Layouts)
            texts << LayoutCatalog::SearchText(layout);
        QByteArrayList names;
        for (const int i : LayoutCatalog::Matching(texts, query))
            names << Reading.Layouts[i].Record.LayoutName;
        QCOMPARE(names, found);
    }

    void sizesAsListed() {
        const TOfferedLayout* layout = Named(Reading.Layouts, "Avery 5160 Address Labels");
        // 2625 thousandths are 66.675 mm, shown with one decimal as 66.7; the count is 3 x 10.
        QCOMPARE(
            LayoutCatalog::DetailsText(*layout),
            QStringLiteral("gLabels \u00b7 2.625 x 1 in \u00b7 66.7 x 25.4 mm \u00b7 30 labels"));
    }

    void databasesReadOnceAndFoundByName() {
        TLayoutDatabases databases;
        // Has to be set before the first Load, which is what reads the folders.
        databases.Folders = {GLabels};
        QVERIFY(!databases.IsLoaded());
        // Asking before the load finds nothing and does not start a load by itself.
        QVERIFY(!databases.Find("Avery 5160 Address Labels"));
        TLabelLayoutArray library;
        databases.Load(library);
        QVERIFY(databases.IsLoaded());
        const TLabelLayoutRecord* found = databases.Find("AVERY 5160 ADDRESS LABELS");
        QVERIFY(found);
        QCOMPARE(found->LabelWidth, 2625);
        // With no folders a second reading would leave nothing to find, so the layout still being
        // there shows that Load did not read again.
        databases.Folders = {};
        databases.Load(library); // once only
        QVERIFY(databases.Find("Avery 5160 Address Labels"));
    }
};

// The moc file below has to come after the class, since the class with Q_OBJECT is declared in a
// .cpp and not in a header.
TABWRIGHT_TEST(TestLabelTemplates);
#include "tst_labeltemplates.moc"
