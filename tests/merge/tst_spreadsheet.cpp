// Spreadsheets as data sources: files LibreOffice writes in the test (from a CSV and
// from a flat ODS with number styles and formulas the test writes), read as shown;
// sheets chosen and missing; damaged, foreign and password-protected files; the
// clipboard as Calc fills it. soffice has a profile of its own in a temporary folder,
// so parallel runs do not share one; soffice missing is a failure: the setup
// installs it.

#include "Soffice.h"
#include "TableRows.h"
#include "TestFiles.h"
#include "TestSuite.h"
#include "base/Failure.h"
#include "merge/ClipboardData.h"
#include "merge/DataSource.h"
#include "merge/NumberFormat.h"
#include "merge/SpreadsheetReader.h"
#include "merge/ZipArchive.h"

#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>
namespace {

// Fixes what shown text depends on: a point for decimals, commas for grouping, AM and PM, English
// month and day names. Tests whose expected text is formatted from raw values pass it, so the
// machine's own locale cannot change their results.
const QLocale English(QLocale::English, QLocale::UnitedStates);

// A flat ODS: number styles for dates, times, percentages, grouping, currency and
// padding, formulas whose results LibreOffice computes, an empty row inside the
// table, a cell of two paragraphs; a second sheet and an empty third.
QByteArray FlatOds() {
    // The third argument follows "office:" directly, so it must start with an attribute name
    // without its prefix: date-value="2027-03-05" becomes office:date-value="2027-03-05". A second
    // attribute has to bring its own prefix, as the currency cell does. No text:p is written, so
    // the shown text has to come from the value and its style.
    const auto cell = [](const char* style, const char* type, const char* value) {
        return QStringLiteral("<table:table-cell table:style-name=\"%1\" office:value-type=\"%2\" "
                              "office:%3/>")
            .arg(QLatin1String(style), QLatin1String(type), QLatin1String(value));
    };
    // The text goes into the XML unescaped, so callers may pass only text without markup
    // characters.
    const auto text = [](const QString& t) {
        return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                              "</table:table-cell>")
            .arg(t);
    };
    QString header;
    for (const char* name : {"Name", "Date", "Long date", "Time", "Share", "Amount", "Price",
                             "Case", "Sum", "Plain", "Note"})
        header += text(QLatin1String(name));
    // The columns must stay in the order of the header, because the formula addresses cells by
    // letter: F is Amount and H is Case. The stored result 0 is a dummy that LibreOffice replaces
    // with 1234567.891 + 42 = 1234609.891; a reader that showed the 0 would fail the comparison.
    const QString ada =
        text(QStringLiteral("Ada")) + cell("cdate", "date", "date-value=\"2027-03-05\"") +
        cell("clong", "date", "date-value=\"2027-03-05\"") +
        cell("ctime", "time", "time-value=\"PT14H05M00S\"") +
        cell("cpct", "percentage", "value=\"0.125\"") +
        cell("cthou", "float", "value=\"1234567.891\"") +
        cell("ccur", "currency", "currency=\"USD\" office:value=\"1234.5\"") +
        cell("cpad", "float", "value=\"42\"") +
        QStringLiteral("<table:table-cell table:formula=\"of:=[.F2]+[.H2]\" "
                       "office:value-type=\"float\" office:value=\"0\"/>") +
        QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"0.1\"/>") +
        QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>line one</text:p>"
                       "<text:p>line two</text:p></table:table-cell>");
    // This row has to be the fourth of the sheet, as its formula refers to A4: "Bob" joined with
    // "!" gives "Bob!" in the Price column. The ampersand and quotes are escaped because they
    // stand in an XML attribute. The row ends after seven of the eleven columns, which tests that
    // short rows read as blanks.
    const QString bob =
        text(QStringLiteral("Bob")) + cell("cdate", "date", "date-value=\"1999-12-31\"") +
        QStringLiteral("<table:table-cell/>") +
        cell("ctime", "time", "time-value=\"PT09H30M00S\"") +
        cell("cpct", "percentage", "value=\"-0.5\"") + cell("cthou", "float", "value=\"-1234.5\"") +
        QStringLiteral("<table:table-cell table:formula=\"of:=[.A4]&amp;&quot;!&quot;\" "
                       "office:value-type=\"string\" office:string-value=\"\"/>");
    // The style names form a chain: a cell names a table-cell style, which names the data style
    // that holds the format, so cdate leads to Ndate. Renaming one link means renaming the others.
    // The row with a lone empty cell keeps Bob in row 4.
    const QString content = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="Ndate"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<number:date-style style:name="Nlong"><number:month number:textual="true" number:style="long"/><number:text> </number:text><number:day/><number:text>, </number:text><number:year number:style="long"/></number:date-style>
<number:time-style style:name="Ntime"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text> </number:text><number:am-pm/></number:time-style>
<number:percentage-style style:name="Npct"><number:number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
<number:number-style style:name="Nthou"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<number:currency-style style:name="Ncur"><number:currency-symbol number:language="en" number:country="US">$</number:currency-symbol><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
<number:number-style style:name="Npad"><number:number number:decimal-places="0" number:min-decimal-places="0" number:min-integer-digits="4"/></number:number-style>
<style:style style:name="cdate" style:family="table-cell" style:data-style-name="Ndate"/>
<style:style style:name="clong" style:family="table-cell" style:data-style-name="Nlong"/>
<style:style style:name="ctime" style:family="table-cell" style:data-style-name="Ntime"/>
<style:style style:name="cpct" style:family="table-cell" style:data-style-name="Npct"/>
<style:style style:name="cthou" style:family="table-cell" style:data-style-name="Nthou"/>
<style:style style:name="ccur" style:family="table-cell" style:data-style-name="Ncur"/>
<style:style style:name="cpad" style:family="table-cell" style:data-style-name="Npad"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Clients">
<table:table-row>%1</table:table-row>
<table:table-row>%2</table:table-row>
<table:table-row><table:table-cell/></table:table-row>
<table:table-row>%3</table:table-row>
</table:table>
<table:table table:name="Second"><table:table-row>%4</table:table-row></table:table>
<table:table table:name="Empty"><table:table-row><table:table-cell/></table:table-row></table:table>
</office:spreadsheet></office:body></office:document>
)");
    // The four texts go in with one call, which replaces the markers in a single pass; chained
    // calls would search the inserted text for markers again.
    return content.arg(header, ada, bob, text(QStringLiteral("X"))).toUtf8();
}

// These are the texts of the flat ODS's first row, which become column names because the default
// options take a header row.
const QStringList FormattedColumns{"Name",  "Date", "Long date", "Time",  "Share", "Amount",
                                   "Price", "Case", "Sum",       "Plain", "Note"};
// One string per column, blanks included, as the styles show the raw values: 14:05 as 02:05 PM,
// 0.125 as 12.5%, 42 padded to four digits as 0042. Cells without a style keep their digits, such
// as 1234609.891. The empty row between the two people stays, and two paragraphs in a cell are
// joined by a line break.
const Rows FormattedRows{
    {"Ada", "05.03.2027", "March 5, 2027", "02:05 PM", "12.5%", "1,234,567.89", "$1,234.50", "0042",
     "1234609.891", "0.1", "line one\nline two"},
    {"", "", "", "", "", "", "", "", "", "", ""},
    {"Bob", "31.12.1999", "", "09:30 AM", "-50.0%", "-1,234.50", "Bob!", "", "", "", ""}};

// The bytes C3 A1 are the UTF-8 form of á. The line of bare commas is an empty row inside the
// table, and Alan has no city.
const QByteArray PlainCsv("Name,City,Code\nHern\xC3\xA1ndez,London,007\n,,\nAlan,,42\n");
const QStringList PlainColumns{"Name", "City", "Code"};
// The code 007 is expected as 7: the import gives no column types, so Calc stores a number and the
// leading zeros are gone before the reader sees the file.
const Rows PlainRows{{"Hernández", "London", "7"}, {"", "", ""}, {"Alan", "", "42"}};

using Members = std::vector<std::pair<QByteArray, QByteArray>>;

// Must be called from a test, since it checks with QVERIFY. When packing fails, the check marks
// the test as failed and leaves this function before anything is written, but the caller carries
// on.
void WriteZip(const QString& path, const Members& members) {
    const QByteArray zip = TZipArchive::Pack(members);
    QVERIFY(!zip.isEmpty());
    TestFiles::WriteAll(path, zip);
}

// The members of a zip archive.
Members ZipMembers(const QString& path) {
    const QByteArray bytes = TestFiles::ReadAll(path);
    TZipArchive zip(bytes);
    Members members;
    // Names are turned into UTF-8 bytes, the form WriteZip takes, so a test can read a real
    // archive, change one member and pack the list again in the same order.
    for (const QString& name : zip.Names())
        members.emplace_back(name.toUtf8(), zip.Read(name));
    return members;
}

// An OLE compound file's first two sectors: the header and a directory holding the
// named streams, as an encrypted XLSX or an old workbook begins.
QByteArray OleFile(const QStringList& streams) {
    // The compound file signature. Its length is given explicitly, since these are raw bytes and
    // not text.
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The header fills 512 bytes. Its other fields stay zero, and zero as the first directory
    // sector means the sector right behind the header, which is where the entries are appended.
    bytes.resize(512, '\0');
    // The stream names are what distinguishes the two files made here: EncryptedPackage belongs to
    // an encrypted XLSX, Workbook to an old .xls.
    for (const QString& name : streams) {
        QByteArray entry(128, '\0');
        // Names are stored as UTF-16 with the low byte first. Only the low byte is written and the
        // high one stays zero, so this works for Latin-1 names alone, of at most 31 characters to
        // leave room for the terminator.
        for (qsizetype i = 0; i < name.size(); ++i)
            entry[2 * i] = char(name[i].unicode());
        // The name's length in bytes including its two-byte terminator: "Workbook" has 8
        // characters, so 2 * (8 + 1) = 18.
        entry[64] = char(2 * (name.size() + 1));
        // The entry's type; 2 is a stream.
        entry[66] = 2;
        bytes += entry;
    }
    // Pads the file to 1536 bytes. Three entries of 128 bytes end at 512 + 384 = 896 and the rest
    // is zero. Eight entries fit; a ninth would be cut off here.
    bytes.resize(1024 + 512, '\0');
    return bytes;
}

} // namespace

// The tests share one folder that initTestCase fills with converted files before any test runs.
// Most tests are pairs: the function ending in _data lists cases, and its namesake runs once for
// each. Later tests add files under names of their own and leave the converted ones as they are,
// so the tests do not depend on each other's order.
class TestSpreadsheet : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> Dir;
    QString SofficePath;

    // Usable only after initTestCase has created Dir, which is null until then.
    QString Path(const QString& name) const { return Dir->filePath(name); }

    // Returns the full path, so that a test can write a file and read it by the same value.
    QString Write(const QString& name, const QByteArray& bytes) {
        TestFiles::WriteAll(Path(name), bytes);
        return Path(name);
    }

    // soffice converts the files to the format into the test's folder.
    void Convert(const QStringList& files, const QString& format, const QString& inFilter = {}) {
        QStringList arguments;
        // Needed for CSV, where the separator, quote and encoding cannot be known from the file;
        // the other sources are opened without a filter.
        if (!inFilter.isEmpty())
            arguments << QStringLiteral("--infilter=") + inFilter;
        // The output takes the input's base name with the new extension and lands in the folder of
        // the inputs. Converting to the format a source already has therefore replaces it, and two
        // sources must not share a base name.
        arguments << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir")
                  << Dir->path();
        for (const QString& file : files)
            arguments << Path(file);
        Soffice::Run(SofficePath, Path(QStringLiteral("profile")), arguments);
    }

    // Returns the failure's text, or an empty string when nothing was thrown. A read that wrongly
    // succeeds thus fails the comparison with the expected message. Exceptions of other types pass
    // through and fail the test.
    static QString ErrorOf(const std::function<void()>& read) {
        try {
            read();
        } catch (const Failure& failure) {
            return failure.described();
        }
        return {};
    }

private slots:
    void initTestCase() {
        SofficePath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // A failed check in initTestCase keeps the test functions from running, so none of them
        // meets a missing folder or file.
        QVERIFY2(!SofficePath.isEmpty(), "soffice (LibreOffice Calc, the Debian package "
                                         "libreoffice-calc-nogui) is not installed; tabwright.sh "
                                         "installs it");
        Dir = std::make_unique<QTemporaryDir>();
        QVERIFY(Dir->isValid());
        // TABWRIGHT_KEEP_OUTPUT=1 keeps the files written and converted, to look at.
        if (!qEnvironmentVariableIsEmpty("TABWRIGHT_KEEP_OUTPUT")) {
            // Without this the folder is deleted when Dir is destroyed.
            Dir->setAutoRemove(false);
            qInfo("The files are kept in %s", qPrintable(Dir->path()));
        }
        Write(QStringLiteral("formatted.fods"), FlatOds());
        Write(QStringLiteral("plain.csv"), PlainCsv);
        const QStringList formatted{QStringLiteral("formatted.fods")};
        const QStringList plain{QStringLiteral("plain.csv")};
        // Comma, double quote, UTF-8 (76), from the first line.
        const QString csv = QStringLiteral("CSV:44,34,76,1");
        // The conversions to XLSX, ODS and HTML have to run while formatted.fods is still the file
        // written by the test, and the ODS must exist before the last conversion, which reads it.
        Convert(formatted, QStringLiteral("xlsx"));
        Convert(formatted, QStringLiteral("ods"));
        // Calc's HTML, as it puts it on the clipboard.
        Convert(formatted, QStringLiteral("html"));
        Convert(plain, QStringLiteral("xlsx"), csv);
        Convert(plain, QStringLiteral("ods"), csv);
        // Last, as it writes over the flat ODS written above: LibreOffice's own.
        Convert({QStringLiteral("formatted.ods")}, QStringLiteral("fods"));
    }

    void readsAsShown_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("xlsx from csv") << "plain.xlsx" << PlainColumns << PlainRows;
        QTest::newRow("ods from csv") << "plain.ods" << PlainColumns << PlainRows;
        // The same expected rows serve three formats. XLSX holds number formats as code strings
        // and ODS as style elements, so different paths through the reader have to arrive at the
        // same text.
        QTest::newRow("xlsx, formats and formulas")
            << "formatted.xlsx" << FormattedColumns << FormattedRows;
        QTest::newRow("ods, formats and formulas")
            << "formatted.ods" << FormattedColumns << FormattedRows;
        QTest::newRow("flat ods") << "formatted.fods" << FormattedColumns << FormattedRows;
    }
    void readsAsShown() {
        QFETCH(QString, file);
        QFETCH(QStringList, columns);
        QFETCH(Rows, rows);
        DataSource::Options options;
        // The sheet and header options keep their defaults: the first sheet is read, and its first
        // row names the columns.
        options.Locale = English;
        const TDataTable table = DataSource::Read(Path(file), options);
        QCOMPARE(table.Columns, columns);
        QCOMPARE(PaddedRows(table), rows);
    }

    void readsRepeatsAndGaps_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows"); // no header row
        // Wraps table rows in the smallest flat ODS with one sheet. There are no styles, so a
        // cell's text comes from its paragraphs or, without any, from its plain value.
        const auto flat = [](const char* rows) {
            return QByteArray(
                       "<?xml version=\"1.0\"?><office:document "
                       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                       "<office:spreadsheet><table:table table:name=\"S\">") +
                   rows + "</table:table></office:spreadsheet></office:body></office:document>";
        };
        // As LibreOffice writes the rest of a sheet: repeated empty rows and cells.
        QTest::newRow("ods: leading and trailing empty rows dropped, repeats shown")
            << flat("<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/>"
                    "</table:table-row><table:table-row><table:table-cell "
                    "table:number-columns-repeated=\"2\"/><table:table-cell "
                    "table:number-columns-repeated=\"2\"><text:p>a<text:s "
                    "text:c=\"2\"/>b<text:line-break/>c</text:p></table:table-cell>"
                    "<table:table-cell table:number-columns-repeated=\"16380\"/></table:table-row>"
                    "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
                    "table:number-columns-repeated=\"1024\"/></table:table-row>"
                    "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell><text:p>"
                    "x</text:p><office:annotation><text:p>a comment</text:p></office:annotation>"
                    "</table:table-cell><table:covered-table-cell/><table:table-cell "
                    "office:value-type=\"float\" office:value=\"3\"/></table:table-row>"
                    "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
                    "table:number-columns-repeated=\"16384\"/></table:table-row>")
            << Rows{{"", "", "a  b\nc", "a  b\nc"},
                    {"", "", "", ""},
                    {"", "", "", ""},
                    {"x", "", "3", ""},
                    {"x", "", "3", ""}};
        // The smallest workbook in which a sheet can be found: workbook.xml names the relationship
        // rId1, whose target is the sheet's member. The target starts with a slash, so it counts
        // from the archive's root and not from xl/. There are no shared strings or styles, which
        // the reader has to accept.
        const auto workbook = [](const QByteArray& sheetData) {
            const QByteArray ns =
                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
            const QByteArray r =
                "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
            return TZipArchive::Pack(
                {{"[Content_Types].xml", "<Types/>"},
                 {"xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + r +
                                         "\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets>"
                                         "</workbook>"},
                 {"xl/_rels/workbook.xml.rels",
                  "<Relationships><Relationship Id=\"rId1\" Type=\"" + r +
                      "/worksheet\" Target=\"/xl/worksheets/s.xml\"/></Relationships>"},
                 {"xl/worksheets/s.xml",
                  "<worksheet " + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>"}});
        };
        // Row 1 is missing and dropped as a leading empty row, while the missing rows 3 and 4 come
        // back as blanks. The runs "ri" and "ch" join to "rich", without the phonetic reading. XFD
        // is the last column, so XFE2 is left out. Cells without a reference follow on from the
        // start of the row, so TRUE is in A5 and the error in B5; D5 then leaves C5 blank. Row 9
        // is empty and dropped.
        QTest::newRow("xlsx: gaps in rows and columns, cells past the last column left out")
            << workbook("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><r><t>ri</t></r><r><t>ch"
                        "</t></r><rPh><t>reading</t></rPh></is></c><c r=\"XFE2\" t=\"inlineStr\">"
                        "<is><t>beyond</t></is></c></row><row r=\"5\"><c t=\"b\"><v>1</v></c>"
                        "<c t=\"e\"><v>#DIV/0!</v></c><c r=\"D5\"><f>1/3</f><v>0.333333333333333"
                        "</v></c></row><row r=\"9\"/>")
            << Rows{{"", "rich", "", ""},
                    {"", "", "", ""},
                    {"", "", "", ""},
                    {"TRUE", "#DIV/0!", "", "0.333333333333333"}};
    }
    void readsRepeatsAndGaps() {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        SpreadsheetReader::Options options;
        // Without a header row the first row stays in the data, where the expected rows have it.
        options.HeaderRow = CsvReader::Header::None;
        QCOMPARE(PaddedRows(SpreadsheetReader::Parse(bytes, options)), rows);
    }

    // The few hundred bytes describe 1048576 * 16384 = 2^34 cells, against a limit of 2^24. The
    // cells have to be counted before they are created, or memory would run out first, and counted
    // in more than 32 bits, where 2^34 would wrap round to 0.
    void refusesTooManyCells() {
        // A row of the widest sheet repeated as often as sheets have rows.
        const QByteArray bytes =
            "<?xml version=\"1.0\"?><office:document "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
            "<office:spreadsheet><table:table table:name=\"S\"><table:table-row "
            "table:number-rows-repeated=\"1048576\"><table:table-cell "
            "table:number-columns-repeated=\"16384\"><text:p>x</text:p></table:table-cell>"
            "</table:table-row></table:table></office:spreadsheet></office:body></office:document>";
        // Parse is given bytes and no path, so the message speaks of the spreadsheet;
        // DataSource::Read names the file instead.
        QCOMPARE(
            ErrorOf([&] { SpreadsheetReader::Parse(bytes); }),
            QStringLiteral("Cannot read the spreadsheet (the sheet has more than 16777216 cells)"));
    }

    void choosesSheets_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "formatted.xlsx";
        QTest::newRow("ods") << "formatted.ods";
    }
    void choosesSheets() {
        QFETCH(QString, file);
        const QString path = Path(file);
        // Names come in the order of the workbook, and the sheet without content is listed too.
        QCOMPARE(DataSource::SheetNames(path), (QStringList{"Clients", "Second", "Empty"}));
        DataSource::Options options;
        options.Sheet = QStringLiteral("Second");
        TDataTable table = DataSource::Read(path, options);
        // The sheet's only cell is used up as the header, which leaves a table with one column and
        // no rows. That is a valid result and not a failure.
        QCOMPARE(table.Columns, QStringList{"X"});
        QCOMPARE(table.RowCount(), 0);
        // Now X is data and the column gets a name from its position. The sheet is asked for in
        // lower case, so this also shows that names match without regard to case.
        options.HeaderRow = CsvReader::Header::None;
        options.Sheet = QStringLiteral("second");
        table = DataSource::Read(path, options);
        QCOMPARE(table.Columns, QStringList{"Column 1"});
        QCOMPARE(PaddedRows(table), Rows{{"X"}});

        // The message lists the existing names, so the user can see which one was meant.
        options.Sheet = QStringLiteral("Taxes");
        QCOMPARE(
            ErrorOf([&] { DataSource::Read(path, options); }),
            QStringLiteral("Cannot read file %1 (it has no sheet named \"Taxes\"; its sheets are "
                           "Clients, Second, Empty)")
                .arg(path));
        // Unlike the sheet with a header alone, a sheet without any content is refused.
        options.Sheet = QStringLiteral("Empty");
        QCOMPARE(ErrorOf([&] { DataSource::Read(path, options); }),
                 QStringLiteral("Cannot read file %1 (the sheet Empty is empty)").arg(path));
    }

    void refusesBadFiles_data() {
        QTest::addColumn<QString>("name");
        // Where the expected text ends in an open bracket or a colon, the detail behind it is left
        // open, as the test compares only the beginning.
        QTest::addColumn<QString>("reason"); // the start of the reason
        QTest::newRow("truncated xlsx") << "truncated.xlsx"
                                        << "the file is damaged (";
        QTest::newRow("truncated ods") << "truncated.ods"
                                       << "the file is damaged (";
        QTest::newRow("text named xlsx") << "text.xlsx"
                                         << "the file is damaged (not a zip archive)";
        QTest::newRow("zip of other files") << "other.zip"
                                            << "it is a zip archive, not a spreadsheet";
        QTest::newRow("text document") << "letter.odt"
                                       << "it is not a spreadsheet but a document of the type "
                                          "application/vnd.oasis.opendocument.text";
        QTest::newRow("damaged sheet XML") << "badxml.xlsx"
                                           << "the file is damaged (xl/worksheets/sheet1.xml:";
        QTest::newRow("encrypted ods") << "secret.ods"
                                       << "it is protected by a password; save it without one and "
                                          "choose it again";
        QTest::newRow("encrypted xlsx") << "secret.xlsx"
                                        << "it is protected by a password; save it without one and "
                                           "choose it again";
        QTest::newRow("old workbook") << "old.xls"
                                      << "it is an Excel 97-2003 workbook (.xls)";
        QTest::newRow("zip bomb") << "bomb.ods"
                                  << "the file is damaged (it unpacks to more than 256 MB)";
    }
    void refusesBadFiles() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // The damaged files are derived from what LibreOffice wrote, so they are real apart from
        // the one defect.
        const QByteArray xlsx = TestFiles::ReadAll(Path(QStringLiteral("formatted.xlsx")));
        const QByteArray ods = TestFiles::ReadAll(Path(QStringLiteral("formatted.ods")));
        // Also guards the cuts below, which need a source longer than the 100 bytes taken off: a
        // missing file would give a negative length.
        QVERIFY(!xlsx.isEmpty() && !ods.isEmpty());
        if (name == QLatin1String("truncated.xlsx"))
            Write(name, xlsx.first(xlsx.size() / 2));
        else if (name == QLatin1String("truncated.ods"))
            Write(name, ods.first(ods.size() - 100));
        else if (name == QLatin1String("text.xlsx"))
            Write(name, "Name,City\nAda,London\n");
        else if (name == QLatin1String("other.zip"))
            WriteZip(Path(name), {{"readme.txt", "hello"}});
        else if (name == QLatin1String("letter.odt"))
            WriteZip(Path(name), {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                  {"content.xml", "<x/>"}});
        else if (name == QLatin1String("badxml.xlsx")) {
            // Both tags have the same length, but the row's end no longer matches its start. The
            // archive is packed anew and stays intact, so the error can only surface when the
            // sheet itself is parsed.
            auto members = ZipMembers(Path(QStringLiteral("formatted.xlsx")));
            for (auto& [member, bytes] : members)
                if (member == QByteArrayView("xl/worksheets/sheet1.xml"))
                    bytes.replace("</row>", "</rox>");
            WriteZip(Path(name), members);
        } else if (name == QLatin1String("secret.ods")) {
            // As LibreOffice encrypts: the manifest describes it, the content is not XML.
            auto members = ZipMembers(Path(QStringLiteral("formatted.ods")));
            // Two members change together. The manifest's entry for content.xml is opened up to
            // hold an encryption-data element, and the content becomes bytes that are not XML. The
            // replacement needs the entry exactly as LibreOffice writes it; if the text were not
            // found, nothing would be replaced and the file would be reported as damaged instead
            // of protected.
            for (auto& [member, bytes] : members) {
                if (member == QByteArrayView("content.xml"))
                    bytes = QByteArray(2000, '\x93');
                if (member == QByteArrayView("META-INF/manifest.xml"))
                    bytes.replace(
                        "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>",
                        "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">"
                        "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" "
                        "manifest:checksum=\"x\"/></manifest:file-entry>");
            }
            WriteZip(Path(name), members);
            // The 2000 equal bytes shrink to almost nothing, so this size shows that the other
            // members were packed as well.
            QVERIFY(TestFiles::ReadAll(Path(name)).size() > 1000);
        } else if (name == QLatin1String("secret.xlsx"))
            Write(name, OleFile({"Root Entry", "EncryptionInfo", "EncryptedPackage"}));
        else if (name == QLatin1String("old.xls"))
            Write(name, OleFile({"Root Entry", "Workbook"}));
        else if (name == QLatin1String("bomb.ods")) {
            // A few hundred kilobytes that would unpack to more than the limit.
            WriteZip(Path(name), {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                  {"content.xml",
                                   QByteArray(qsizetype(TZipArchive::UnpackedLimit) + 4096, ' ')}});
            // The file stays under 4 MB, so it is refused for its unpacked size, 4096 bytes above
            // the limit, and not for its size on disk. The MIME type is a spreadsheet's, so the
            // type check does not refuse it first.
            QVERIFY(TestFiles::ReadAll(Path(name)).size() < (4 << 20));
        }
        const QString path = Path(name);
        // Kept for the comparison below: where even the list of sheets cannot be read, SheetNames
        // has to fail with the very same text.
        const QString error = ErrorOf([&] { DataSource::Read(path); });
        // Path and reason are filled in by one call, so a percent sign in the path cannot be
        // mistaken for a marker.
        QVERIFY2(error.startsWith(QStringLiteral("Cannot read file %1 (%2").arg(path, reason)),
                 qPrintable(error));
        // Listing the sheets reads no sheet.
        if (name != QLatin1String("badxml.xlsx"))
            QCOMPARE(ErrorOf([&] { DataSource::SheetNames(path); }), error);
        else
            QCOMPARE(DataSource::SheetNames(path), (QStringList{"Clients", "Second", "Empty"}));
    }

    void decidesByContent() {
        // An XLSX named .csv is read as a spreadsheet; a .txt is a list.
        const QString renamed = Write(QStringLiteral("export.csv"),
                                      TestFiles::ReadAll(Path(QStringLiteral("plain.xlsx"))));
        QCOMPARE(PaddedRows(DataSource::Read(renamed)), PlainRows);
        // In a list each line is one value: the comma does not split "Ada, Countess", the first
        // line is not taken as a header, and the empty line in the middle stays as a row.
        const QString list = Write(QStringLiteral("names.txt"), "Ada, Countess\n\nAlan\n");
        const TDataTable table = DataSource::Read(list);
        QCOMPARE(table.Columns, QStringList{"Column 1"});
        QCOMPARE(PaddedRows(table), (Rows{{"Ada, Countess"}, {""}, {"Alan"}}));
        // A file without sheets gives an empty list and no failure, so callers can ask about any
        // readable source.
        QCOMPARE(DataSource::SheetNames(list), QStringList());
        // Only as many characters as the expected beginning has are compared, because the path and
        // the reason follow.
        QCOMPARE(ErrorOf([&] {
                     DataSource::Read(Path(QStringLiteral("missing.ods")));
                 }).left(QStringLiteral("Cannot open file ").size()),
                 QStringLiteral("Cannot open file "));
    }

    void readsTheClipboard_data() {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("rows");
        // Calc writes cells with line breaks quoted in its text.
        const QString tsv =
            QStringLiteral("Name\tNote\nAda\t\"line one\nline two\"\n\t\nBob\t42\n");
        // The text differs from the HTML on purpose: were it read instead, the columns would not
        // match.
        QTest::newRow("HTML preferred")
            << true << QStringLiteral("ignored\tas the HTML has a table\n") << FormattedColumns
            << FormattedRows;
        QTest::newRow("tab-separated text")
            << false << tsv << QStringList{"Name", "Note"}
            << Rows{{"Ada", "line one\nline two"}, {"", ""}, {"Bob", "42"}};
    }
    void readsTheClipboard() {
        QFETCH(bool, html);
        QFETCH(QString, text);
        QFETCH(QStringList, columns);
        QFETCH(Rows, rows);
        QMimeData data;
        // The HTML is set only for the first case; in the second the text is all the clipboard
        // holds.
        if (html)
            data.setHtml(
                QString::fromUtf8(TestFiles::ReadAll(Path(QStringLiteral("formatted.html")))));
        data.setText(text);
        const TDataTable table = ClipboardData::Read(data);
        QCOMPARE(table.Columns, columns);
        QCOMPARE(PaddedRows(table), rows);
    }

    void readsHtmlTables() {
        // Spans leave the cells they cover empty; entities and breaks read as shown.
        const QString html = QStringLiteral(
            "<p>before</p><TABLE><tr><th>A</th><th colspan=2>B &amp; C</th></tr>"
            "<tr><td rowspan=\"2\">x</td><td>1<br>2</td><td>&#233;&nbsp;&lt;</td></tr>"
            "<tr><td>3</td><td><b>  4 "
            "</b></td></tr></table><table><tr><td>other</td></tr></table>");
        // The colspan leaves a third column without a heading, so it is named "Column 3" after its
        // position. In the second row the rowspan covers the first cell, which moves 3 and 4 to
        // the columns B & C and Column 3. Spaces around the 4 are trimmed, the upper-case tag is
        // recognised, and the second table is ignored.
        const TDataTable table = ClipboardData::FromHtml(html);
        QCOMPARE(table.Columns, (QStringList{"A", "B & C", "Column 3"}));
        QCOMPARE(PaddedRows(table), (Rows{{"x", "1\n2", "é <"}, {"", "3", "4"}}));
        // HTML without a table gives a table without columns, not a failure.
        QVERIFY(ClipboardData::FromHtml(QStringLiteral("<p>no table</p>")).Columns.isEmpty());

        // With neither HTML nor text there is nothing to fall back on, so Read fails.
        QMimeData empty;
        QCOMPARE(ErrorOf([&] { ClipboardData::Read(empty); }),
                 QStringLiteral("Cannot read the clipboard (it holds no table or text)"));
    }

    void formatsNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("general") << 1234609.891 << "General"
                                 << "1234609.891";
        // General changes to an exponent when the number is too long to be written out.
        QTest::newRow("general, large") << 1e20 << "General"
                                        << "1E+20";
        // The nearest double to 2.005 is slightly below it, so rounding the binary value would
        // give 2.00. The expected 2.01 requires rounding the decimal digits.
        QTest::newRow("fixed, rounded half up") << 2.005 << "0.00"
                                                << "2.01";
        // The carry runs through both decimals and adds an integer digit.
        QTest::newRow("rounded up to the next digit") << 9.996 << "0.00"
                                                      << "10.00";
        QTest::newRow("small") << 0.000123 << "0.0000"
                               << "0.0001";
        // With no decimals left, the decimal point goes as well: "5", not "5.".
        QTest::newRow("optional decimals") << 5.0 << "0.##"
                                           << "5";
        QTest::newRow("grouping") << -1234567.891 << "#,##0.00"
                                  << "-1,234,567.89";
        // Each comma after the last digit place divides by 1000, so two of them turn 1234567 into
        // 1.234567, shown as 1.2.
        QTest::newRow("thousands scaled") << 1234567.0 << "0.0,,\" M\""
                                          << "1.2 M";
        QTest::newRow("percent") << 0.125 << "0.0%"
                                 << "12.5%";
        QTest::newRow("scientific") << 12345.0 << "0.00E+00"
                                    << "1.23E+04";
        QTest::newRow("fraction") << 1.75 << "# ?/?"
                                  << "1 3/4";
        QTest::newRow("padding with text") << 42.0 << "\"No. \"0000"
                                           << "No. 0042";
        // Digits fill the places from the right, and the hyphens stay where the code has them.
        QTest::newRow("literal digits apart") << 123456789.0 << "000-00-0000"
                                              << "123-45-6789";
        // Of the bracketed part only the symbol is shown. The separators still follow the locale
        // passed in, hence 1,234.50.
        QTest::newRow("currency") << 1234.5 << "[$€-407] #,##0.00"
                                  << "€ 1,234.50";
        // The second section is for negative numbers. It brings its own brackets, so no minus sign
        // is added, and the colour is not shown.
        QTest::newRow("negative section") << -1234.0 << "#,##0 ;[Red](#,##0)"
                                          << "(1,234)";
        QTest::newRow("zero section") << 0.0 << "0;-0;\"none\""
                                      << "none";
        // A condition replaces the choice by sign: 0.5 is below 1 and takes the first section.
        QTest::newRow("condition") << 0.5 << "[<1]0.00;0"
                                   << "0.50";
        // An underscore stands for a gap as wide as the next character; both are left out, so no
        // trailing space or bracket appears.
        QTest::newRow("spacing left out") << 3.0 << "0_);(0)"
                                          << "3";
        // Dates are day numbers: 46451 is 5 March 2027, a Friday. Fractions are parts of a day, so
        // 0.75 is 18:00.
        QTest::newRow("date") << 46451.0 << "dd.mm.yyyy"
                              << "05.03.2027";
        QTest::newRow("built-in date") << 46451.0 << NumberFormat::BuiltIn(14) << "3/5/2027";
        QTest::newRow("month and day names") << 46451.0 << "dddd, mmmm d, yy"
                                             << "Friday, March 5, 27";
        QTest::newRow("short month") << 46451.0 << "d-mmm-yy"
                                     << "5-Mar-27";
        QTest::newRow("time, 12 hours") << 0.586805555555556 << "h:mm AM/PM"
                                        << "2:05 PM";
        // The letters mm mean minutes after an hour and months elsewhere. Seven minutes past noon
        // is 0.5 + 7 / 1440.
        QTest::newRow("minutes, not months") << 0.5 + 7.0 / 1440 << "hh:mm:ss"
                                             << "12:07:00";
        // Brackets keep hours from wrapping at 24: 1.5 days are 36 hours.
        QTest::newRow("elapsed hours") << 1.5 << "[h]:mm"
                                       << "36:00";
        // 59.9999 seconds round to 60, which has to carry into the minutes: 01:00 and not 00:60.
        QTest::newRow("seconds rounded") << 59.9999 / 86400 << "mm:ss"
                                         << "01:00";
        QTest::newRow("date and time") << 46451.75 << "yyyy-mm-dd hh:mm"
                                       << "2027-03-05 18:00";
        // Excel counts a 29 February 1900 that never existed. Counting from 30 December 1899 is
        // right for later dates but would make day 31 the 30th of January, so days before that
        // March need one day more.
        QTest::newRow("early 1900") << 31.0 << "yyyy-mm-dd"
                                    << "1900-01-31";
    }
    void formatsNumbers() {
        QFETCH(double, value);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QCOMPARE(NumberFormat::Format(value, code, English), shown);
    }

    void formatsDatesOf1904() {
        // The last argument selects the 1904 system, where day 0 is 1 January 1904.
        QCOMPARE(NumberFormat::Format(0, u"yyyy-mm-dd", English, true),
                 QStringLiteral("1904-01-01"));
        QVERIFY(NumberFormat::IsDateTime(u"d/m/yy"));
        // The d in [Red] is part of a colour and must not count as a day.
        QVERIFY(!NumberFormat::IsDateTime(u"[Red]#,##0.00"));
    }
};

TABWRIGHT_TEST(TestSpreadsheet);
#include "tst_spreadsheet.moc"
