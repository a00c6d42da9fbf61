/*
 * Writes small files byte for byte into a temporary folder, reads them with CsvReader and compares
 * the resulting columns and rows. ReadFile is checked for finding the separator, quoting, naming
 * columns, uneven rows and telling encodings apart, and ReadListFile for taking each line as it
 * stands. Broken or oversized files must raise a Failure, whose text and reason are both compared.
 * Rows go through PaddedRows, so short records are compared with their missing cells filled in.
 */
#include "TableRows.h"
#include "TestFiles.h"
#include "TestSuite.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "merge/CsvReader.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Encodes by hand so that the test does not depend on the kind of conversion it checks. 'N' is
// 0x004E and becomes 4E 00 in little-endian order or 00 4E in big-endian order.
QByteArray Utf16(const QString& text, bool bigEndian) {
    // The byte order mark comes first: FE FF for big-endian, FF FE for little-endian.
    QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        // Each half is added with an explicit length of 1, because the high byte of plain letters
        // is zero and must not be taken as the end of a string.
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                           : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

} // namespace

class TestCsvReader : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // Gives back the full path to read from. The folder belongs to the test object and is removed
    // together with it.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = Dir.filePath(name);
        TestFiles::WriteAll(path, bytes);
        return path;
    }

private slots:
    void readsTables_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator"); // "" to find it
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<Rows>("rows");
        const QStringList nameCity{"Name", "City"};

        QTest::newRow("comma") << QByteArray("Name,City\nAda,London\nAlan,Wilmslow\n") << "" << true
                               << nameCity << Rows{{"Ada", "London"}, {"Alan", "Wilmslow"}};
        // The data rows hold one comma and one semicolon each, but the header has only the
        // semicolon. Splitting at the commas would tear the prices apart.
        QTest::newRow("semicolon, decimal commas")
            << QByteArray("Name;Price\nTea;1,50\nCake;2,75\n") << "" << true
            << QStringList{"Name", "Price"} << Rows{{"Tea", "1,50"}, {"Cake", "2,75"}};
        QTest::newRow("tab, commas in the text")
            << QByteArray("Name\tAddress\nAda\t12 Mill Lane, London\n") << "" << true
            << QStringList{"Name", "Address"} << Rows{{"Ada", "12 Mill Lane, London"}};
        // The first line has three commas and one semicolon, but all the commas are in quotes, so
        // the semicolon is the separator.
        QTest::newRow("separator inside quotes is not counted")
            << QByteArray("\"a,b,c\";\"d,e\"\n\"x,y\";z\n") << "" << false
            << QStringList{"Column 1", "Column 2"} << Rows{{"a,b,c", "d,e"}, {"x,y", "z"}};
        // Each line holds one comma and one semicolon, so the content alone does not settle it and
        // the given separator decides.
        QTest::newRow("separator given") << QByteArray("a;b,c\n1;2,3\n") << ";" << true
                                         << QStringList{"a", "b,c"} << Rows{{"1", "2,3"}};
        QTest::newRow("one column") << QByteArray("Name\nAda\nAlan") << "" << true
                                    << QStringList{"Name"} << Rows{{"Ada"}, {"Alan"}};
        QTest::newRow("quoted separators and doubled quotes")
            << QByteArray("Name,Note\n\"Lovelace, Ada\",\"She said \"\"hello\"\"\"\n") << "" << true
            << QStringList{"Name", "Note"} << Rows{{"Lovelace, Ada", "She said \"hello\""}};
        // Line breaks inside quotes stay in the cell but become a single LF, whether they were
        // CRLF, CR or LF. They do not end the record.
        QTest::newRow("line breaks in quotes, CRLF")
            << QByteArray("Name,Address\r\nAda,\"12 Mill Lane\r\nLondon\"\r\nAlan,\"a\nb\rc\"\r\n")
            << "" << true << QStringList{"Name", "Address"}
            << Rows{{"Ada", "12 Mill Lane\nLondon"}, {"Alan", "a\nb\nc"}};
        QTest::newRow("CR line ends")
            << QByteArray("Name,City\rAda,London\rAlan,Wilmslow") << "" << true << nameCity
            << Rows{{"Ada", "London"}, {"Alan", "Wilmslow"}};
        // A separator right before the end of the file still starts a last, empty cell.
        QTest::newRow("no final line end, empty last cell")
            << QByteArray("Name,City\nAda,") << "" << true << nameCity << Rows{{"Ada", ""}};
        // An empty line is skipped, while a line with just a pair of quotes is a record with one
        // empty cell.
        QTest::newRow("blank lines are no records, an empty quoted field is")
            << QByteArray("Name\n\nAda\n\r\n\"\"\nAlan\n\n") << "" << true << QStringList{"Name"}
            << Rows{{"Ada"}, {""}, {"Alan"}};
        // A quote in the middle of an unquoted field is ordinary text, and text after a closing
        // quote is joined to the cell, so "a"b reads ab.
        QTest::newRow("quotes inside an unquoted field and after a closing quote")
            << QByteArray("Size,Note\n5\" disk,\"a\"b\n") << "" << true
            << QStringList{"Size", "Note"} << Rows{{"5\" disk", "ab"}};
        QTest::newRow("no header")
            << QByteArray("Ada,London\nAlan,Wilmslow\n") << "" << false
            << QStringList{"Column 1", "Column 2"} << Rows{{"Ada", "London"}, {"Alan", "Wilmslow"}};
        // Names are trimmed, and an empty one takes its position: Column 2. A repeated Name
        // becomes Name (2), so the file's own Name (2) must become Name (2) (2). The next Name
        // finds 2 taken and gets 3, and the written Column 2 gives way to the generated one.
        QTest::newRow("empty and duplicate names")
            << QByteArray(" Name ,,Name,Name (2),Name,Column 2\n1,2,3,4,5,6\n") << "" << true
            << QStringList{"Name",         "Column 2", "Name (2)",
                           "Name (2) (2)", "Name (3)", "Column 2 (2)"}
            << Rows{{"1", "2", "3", "4", "5", "6"}};
        // 16383 separators make 16384 fields, exactly the most that is accepted. One field more is
        // an error, as the error cases show.
        QTest::newRow("as many fields as spreadsheets have columns")
            << QByteArray(16383, ';') + "x\n"
            << "" << false <<
            [] {
                QStringList names;
                for (int i = 1; i <= 16384; ++i)
                    names << QStringLiteral("Column %1").arg(i);
                return names;
            }()
            << Rows{QStringList(16383, QString()) << "x"};
        // The widest record sets the number of columns: "Alan,Wilmslow,UK," has four cells, the
        // last one empty. The two columns beyond the header get names by position, and Ada's row
        // is filled up.
        QTest::newRow("ragged rows") << QByteArray("Name,City\nAda\nAlan,Wilmslow,UK,\n") << ""
                                     << true << QStringList{"Name", "City", "Column 3", "Column 4"}
                                     << Rows{{"Ada", "", "", ""}, {"Alan", "Wilmslow", "UK", ""}};
        // Even with a header expected, an empty file gives a table without columns and is not an
        // error.
        QTest::newRow("empty file") << QByteArray() << "" << true << QStringList{} << Rows{};
        QTest::newRow("only line ends")
            << QByteArray("\r\n\n\r") << "" << true << QStringList{} << Rows{};
        QTest::newRow("only a header")
            << QByteArray("Name,City\r\n") << "" << true << nameCity << Rows{};
        // The mark must be dropped, or it would become part of the first column's name.
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBFName,City\nJos\xC3\xA9,K\xC3\xB6ln\n") << "" << true
            << nameCity << Rows{{"José", "Köln"}};
        QTest::newRow("UTF-8 without BOM") << QByteArray("Name\n\xE2\x82\xAC 5\n") << "" << true
                                           << QStringList{"Name"} << Rows{{"€ 5"}};
        QTest::newRow("UTF-16 LE with BOM") << Utf16("Name;City\r\nJosé;Köln €\r\n", false) << ""
                                            << true << nameCity << Rows{{"José", "Köln €"}};
        QTest::newRow("UTF-16 BE with BOM") << Utf16("Name\tCity\nJosé\t\"Köln, €\"\n", true) << ""
                                            << true << nameCity << Rows{{"José", "Köln, €"}};
        // E9 followed by a line end is not valid UTF-8, so the file is read as Windows-1252, where
        // 0x80 is the euro sign.
        QTest::newRow("Windows-1252") << QByteArray("Name;City\nJos\xE9;K\xF6ln \x80\n") << ""
                                      << true << nameCity << Rows{{"José", "Köln €"}};
        // C3 starts a two-byte character in UTF-8, but the file ends there. The incomplete
        // character makes the text invalid, so C3 stands for a letter of its own.
        QTest::newRow("UTF-8 cut off in a character is Windows-1252")
            << QByteArray("Name\nCaf\xC3") << "" << true << QStringList{"Name"}
            << Rows{{"Caf\u00C3"}};
    }
    void readsTables() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(bool, header);
        QFETCH(QStringList, columns);
        QFETCH(Rows, rows);
        CsvReader::Options options;
        // Left unset for an empty text, so that the reader looks for the separator itself.
        if (!separator.isEmpty())
            options.Separator = separator[0];
        options.HeaderRow = header ? CsvReader::Header::FirstRow : CsvReader::Header::None;
        const TDataTable table = CsvReader::ReadFile(Write("data.csv", bytes), options);
        QCOMPARE(table.Columns, columns);
        QCOMPARE(PaddedRows(table), rows);
    }

    void reportsErrors_data() {
        QTest::addColumn<QByteArray>("bytes"); // written as data.csv
        QTest::addColumn<QString>("text");     // the file's path as @
        QTest::addColumn<QString>("reason");
        QTest::newRow("unbalanced quote")
            << QByteArray("Name,Note\nAda,\"fine\"\nAlan,\"open\nand on\n") << "Cannot read file @"
            << "an unbalanced quote at line 3";
        QTest::newRow("unbalanced quote after quoted line breaks")
            << QByteArray("a\r\n\"1\r\n2\r\n3\"\r\n\"x\"\"\r\n") << "Cannot read file @"
            << "an unbalanced quote at line 5";
        QTest::newRow("too many fields")
            << QByteArray("a,b\n1,2\n\n" + QByteArray(16384, ',') + "\n") << "Cannot read file @"
            << "more than 16384 fields in the record at line 4";
        QTest::newRow("too many fields, the last one empty")
            << QByteArray("a,b\n\"x\ny\"" + QByteArray(16384, ',')) << "Cannot read file @"
            << "more than 16384 fields in the record at line 2";
        QTest::newRow("only a quote") << QByteArray("\"") << "Cannot read file @"
                                      << "an unbalanced quote at line 1";
    }
    void reportsErrors() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const QString path = Write("data.csv", bytes);
        try {
            CsvReader::ReadFile(path);
            QFAIL("no error");
        } catch (const Failure& failure) {
            // The path is known only at run time, so @ holds its place in the expected text.
            QCOMPARE(failure.text(), QString(text).replace(QLatin1Char('@'), path));
            QCOMPARE(failure.reason(), reason);
        }
    }

    // A file beyond the limit is refused by the bounded reader, with its text.
    void refusesFilesOverTheLimit() {
        const QString path = Dir.filePath("huge.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused.
        QVERIFY(file.resize(CsvReader::DataFileLimit + 1)); // sparse: no disk used
        file.close();
        // Each lambda has a type of its own, so both are wrapped in std::function to share one
        // list. The two ways of reading must refuse the file with the same words.
        for (const auto& read : {std::function([&] { CsvReader::ReadFile(path); }),
                                 std::function([&] { CsvReader::ReadListFile(path); })}) {
            try {
                read();
                QFAIL("no error");
            } catch (const Failure& failure) {
                QCOMPARE(failure.text(), QStringLiteral("Cannot open file %1").arg(path));
                QCOMPARE(failure.reason(),
                         QStringLiteral("the file is ") +
                             BoundedFile::BeyondLimitText(CsvReader::DataFileLimit + 1,
                                                          CsvReader::DataFileLimit));
            }
        }
    }

    void readsLists_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // Unlike in ReadFile, a blank line is kept as an empty row.
        QTest::newRow("LF and CRLF, blank line kept")
            << QByteArray("Accounts\r\n\r\nTaxes 2026\nCaf\xC3\xA9\n")
            << QStringList{"Accounts", "", "Taxes 2026", "Café"};
        // Quotes and separators have no meaning in a list, so the whole line is one cell.
        QTest::newRow("no final line end, quotes and commas as they are")
            << QByteArray("\"a, b\"\n;c") << QStringList{"\"a, b\"", ";c"};
        // A line end closes its line and does not start another, so two of them after the a give
        // one empty row, not two.
        QTest::newRow("blank last line") << QByteArray("a\n\n") << QStringList{"a", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBFOne\n") << QStringList{"One"};
        QTest::newRow("Windows-1252") << QByteArray("K\xF6ln\n") << QStringList{"Köln"};
    }
    void readsLists() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const TDataTable table = CsvReader::ReadListFile(Write("list.txt", bytes));
        // The column is there even when the file is empty and the table has no rows.
        QCOMPARE(table.Columns, QStringList{"Column 1"});
        Rows rows;
        for (const QString& line : lines)
            rows << QStringList{line};
        QCOMPARE(PaddedRows(table), rows);
    }
};

TABWRIGHT_TEST(TestCsvReader);
#include "tst_csvreader.moc"
