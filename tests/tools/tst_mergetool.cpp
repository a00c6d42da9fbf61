/*
 * Merges page files with data through tabwright-page and checks the PDFs, page files, print jobs
 * and messages that come out. initTestCase fills a temporary folder with page files, made with the
 * program's own page class, and with data files; the other slots run the tool on them and read
 * results back with PdfText, PdfPages or the tool's dump command. An @ in a data row stands for
 * that folder and is filled in before use. The name out.pdf is kept for runs that must fail, so
 * that its absence shows that nothing was written.
 */
#include "LabelPrinterPpd.h"
#include "PrivateCups.h"
#include "TestFiles.h"
#include "TestLayouts.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRtfStorage.h"
#include "page/FDXPage.h"
#include "rtf/LabelBarcode.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// tabwright-page merge as a process: its outputs, its errors and exit codes, and
// nothing written when it fails.
namespace {

using Run = TestFiles::ToolRun;

Run Tool(const QStringList& args) {
    return TestFiles::RunTool(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"), args);
}

// A page of 3 x 10 labels whose label design holds text; label 30 holds other text.
void MakePage(const QString& path, int design, const QString& text) {
    // The layout is added to the page first and then chosen by its name. Labels count from 1, so
    // 30 is the last of the 3 x 10. Its text is a marker: the merge must use the design label
    // alone, so Other may not turn up in the output.
    TFDXPage page;
    page.AddLayout(GridLayout("Grid 30", 3, 10));
    page.SetLayout("Grid 30", false);
    QTextCursor(page.CellRtfText(design)->RtfText()).insertText(text);
    QTextCursor(page.CellRtfText(30)->RtfText()).insertText(QStringLiteral("Other"));
    page.SaveToFile(path);
}

// A page whose label 1 is "Case " NUMBER ": " «column» (none if empty), the number
// from 101 in four digits.
void MakeFieldPage(const QString& path, const QString& column) {
    TFDXPage page;
    page.AddLayout(GridLayout("Grid 30", 3, 10));
    page.SetLayout("Grid 30", false);
    QTextCursor cursor(page.CellRtfText(1)->RtfText());
    cursor.insertText(QStringLiteral("Case "));
    TLabelField number;
    // With start 101 and four digits the first record prints 0101 and the second 0102. The field
    // is kept in the page file, so the merge and not this function works out the number.
    number.kind = TLabelField::Kind::Number;
    number.name = QStringLiteral("Number");
    number.start = 101;
    number.digits = 4;
    LabelFields::Insert(cursor, number);
    cursor.insertText(QStringLiteral(": "));
    if (!column.isEmpty())
        LabelFields::Insert(cursor, TLabelField::Column(column));
    page.SaveToFile(path);
}

// The final - sends the text to standard output, and -layout keeps words in their places on the
// sheet, so labels side by side come out on one line from left to right. If pdftotext cannot be
// run the result is empty, and a search for a label in it fails.
QString PdfText(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Takes the number from the Pages line that pdfinfo prints. Without such a line, for example when
// the PDF cannot be read, the result is 0, which no caller expects, so the comparison fails.
int PdfPages(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+([0-9]+)"))
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

} // namespace

class TestMergeTool : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    QString Path(const QString& name) const { return Dir.filePath(name); }
    // Works on its own copy of the list. @clients.csv becomes the folder, a slash and clients.csv;
    // a lone @ becomes the folder itself. An @ meant literally cannot be used in a data row that
    // goes through here.
    QStringList Expanded(QStringList args) const {
        for (QString& arg : args)
            arg.replace(QLatin1Char('@'), Dir.path() + QLatin1Char('/'));
        return args;
    }

private slots:
    void initTestCase() {
        QVERIFY(Dir.isValid());
        MakePage(Path("cases.FDX"), 1, QStringLiteral("HH"));
        // 60 repeats of 32 characters make 1920, which still overflow a label at 6 pt. The text
        // stands on label 2, so the merge must be told --design 2.
        MakePage(Path("long.FDX"), 2,
                 QStringLiteral("A text far too long for a label ").repeated(60));
        TestFiles::WriteAll(Path("clients.csv"), "Name,City\nAna,Lyon\nBo,Oslo\n");
        TestFiles::WriteAll(Path("quote.csv"), "Name,City\nAna,Lyon\n\"Bo,Oslo\n");
        // The empty third line counts as a record, and the sheet count in pdfOfAllSheets depends
        // on it.
        TestFiles::WriteAll(Path("list.txt"), "a\nb\n\nd\n");
        MakeFieldPage(Path("fields.FDX"), QStringLiteral("Name"));
        MakeFieldPage(Path("typo.FDX"), QStringLiteral("Adress"));
        MakeFieldPage(Path("numbers.FDX"), QString());
        // A flat ODS of two sheets, as LibreOffice can save one.
        TestFiles::WriteAll(
            Path("clients.fods"),
            "<?xml version=\"1.0\"?><office:document "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
            "<office:spreadsheet><table:table table:name=\"One\"><table:table-row>"
            "<table:table-cell><text:p>Name</text:p></table:table-cell></table:table-row>"
            "<table:table-row><table:table-cell><text:p>Wrong</text:p></table:table-cell>"
            "</table:table-row></table:table><table:table table:name=\"Two\"><table:table-row>"
            "<table:table-cell><text:p>Name</text:p></table:table-cell></table:table-row>"
            "<table:table-row><table:table-cell><text:p>Cleo</text:p></table:table-cell>"
            "</table:table-row><table:table-row><table:table-cell><text:p>Dan</text:p>"
            "</table:table-cell></table:table-row></table:table></office:spreadsheet>"
            "</office:body></office:document>");
    }

    // Fields kept in the page file, filled from a CSV file or a spreadsheet's sheet.
    void fieldsOfThePageFile_data() {
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("csv") << QStringList{"@clients.csv"}
                             << QStringList{"Case 0101: Ana", "Case 0102: Bo"};
        // Sheet One holds the record Wrong, so the expected names appear only if --sheet is
        // obeyed.
        QTest::newRow("spreadsheet sheet") << QStringList{"@clients.fods", "--sheet", "Two"}
                                           << QStringList{"Case 0101: Cleo", "Case 0102: Dan"};
        // Two records printed twice give 0101, 0101, 0102, 0102: copies share a number. Three of
        // the four are looked for.
        QTest::newRow("numbering alone, each twice")
            << QStringList{"--count", "2", "--each", "2"}
            << QStringList{"Case 0101:", "Case 0101:", "Case 0102:"};
    }
    void fieldsOfThePageFile() {
        QFETCH(QStringList, data);
        QFETCH(QStringList, labels);
        // Data given by --count has no columns, so that row needs the page whose label has the
        // number field alone.
        const QString page = data.first() == "--count" ? Path("numbers.FDX") : Path("fields.FDX");
        const QString out = Path("fields.pdf");
        const Run run =
            Tool(QStringList{"merge", page} + Expanded(data) + QStringList{"--pdf", out});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QString text = PdfText(out);
        // The search goes on behind the last label found, so the labels must come in this order
        // and a label expected twice must be there twice.
        qsizetype from = 0;
        for (const QString& label : labels) {
            const qsizetype at = text.indexOf(label, from);
            QVERIFY2(at >= 0,
                     qPrintable(label + " not after " + QString::number(from) + " in " + text));
            from = at + label.size();
        }
        // A guillemet in the PDF would be a field printed by its name, as in «Name», and not by
        // its value.
        QVERIFY(!text.contains(u'«'));
        QVERIFY(!text.contains(QStringLiteral("Other")));
        QFile::remove(out);
    }

    void aFieldNamingNoColumn() {
        const Run run =
            Tool({"merge", Path("typo.FDX"), Path("clients.csv"), "--pdf", Path("out.pdf")});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err).trimmed(),
                 QStringLiteral("tabwright-page: %1: the label uses the field «Adress», which "
                                "%2 has not: its columns are Name, City")
                     .arg(Path("typo.FDX"), Path("clients.csv")));
        QVERIFY(!QFile::exists(Path("out.pdf")));
    }

    // One PDF of as many sheets as the labels need, from the start label on.
    void pdfOfAllSheets_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("sheets");
        QTest::newRow("numbering alone") << QStringList{"--count", "35"} << 2;
        // The first sheet takes 26, 28, 29 and 30, the second 30 labels, and the 35th goes to a
        // third. Were position 27 not left out, 5 + 30 = 35 would fit on two, so the count shows
        // that --used is obeyed.
        QTest::newRow("from a start label with used positions")
            << QStringList{"--count", "35", "--start", "26", "--used", "27"} << 3;
        // 2 records times 3 are 6 labels: positions 28 to 30 take three, and the rest need a
        // second sheet.
        QTest::newRow("each record three times")
            << QStringList{"@clients.csv", "--each", "3", "--start", "28"} << 2;
        // Four lines for three positions: two sheets come out because the empty line is a record
        // and the first line is not taken for a header.
        QTest::newRow("a plain text list") << QStringList{"@list.txt", "--start", "28"} << 2;
        QTest::newRow("records chosen")
            << QStringList{"@clients.csv", "--records", "2", "--start", "30"} << 1;
    }
    void pdfOfAllSheets() {
        QFETCH(QStringList, args);
        QFETCH(int, sheets);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is needed to read the PDF");
        const QString out = Path("merged.pdf");
        // Removes the PDF of the data row before, which could otherwise pass for the output of a
        // run that wrote none.
        QFile::remove(out);
        const Run run = Tool(QStringList{"merge", Path("cases.FDX")} + Expanded(args) +
                             QStringList{"--pdf", out, "--resolution", "150"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(PdfPages(out), sheets);
    }

    // A page file per sheet, named after the page file and numbered, that opens with
    // the merged labels in their positions.
    void pagesPerSheet() {
        const QString folder = Path("pages");
        QVERIFY(QDir().mkpath(folder));
        // Four labels from 29 on fill 29 and 30 of the first sheet, then 1 and 2 of the second, so
        // that label 3 there is empty.
        const Run run =
            Tool({"merge", Path("cases.FDX"), "--count", "4", "--start", "29", "--pages", folder});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"cases 1.FDX", "cases 2.FDX"}));
        const Run dump = Tool({"dump", folder + QStringLiteral("/cases 2.FDX")});
        QCOMPARE(dump.exitCode, 0);
        const QString text = QString::fromUtf8(dump.out);
        QVERIFY2(text.contains(QStringLiteral("Label 2:\n  HH\n\nLabel 3: (empty)")),
                 dump.out.constData());
        // The page's other labels are not part of the merge.
        QVERIFY(text.contains(QStringLiteral("Label 30: (empty)")));
    }

    // What does not fit is an error unless shrinking or cutting is asked for.
    void whatDoesNotFit_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("neither") << QStringList{} << 1
                                 << "tabwright-page: 2 of 2 labels do not fit: record 1 (Ana, "
                                    "Lyon) and record 2 (Bo, Oslo); --shrink MINPT or --cut "
                                    "prints them\n";
        QTest::newRow("cut") << QStringList{"--cut"} << 0 << "";
        // Six points are not enough here either, yet the run succeeds: with --shrink the labels
        // that still overflow are cut, and the message is a warning.
        QTest::newRow("shrunk, not enough")
            << QStringList{"--shrink", "6"} << 0
            << "tabwright-page: 2 of 2 labels do not fit even at 6 pt: record 1 (Ana, Lyon) and "
               "record 2 (Bo, Oslo); they print cut off\n";
    }
    void whatDoesNotFit() {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString out = Path("long.pdf");
        QFile::remove(out);
        const Run run = Tool(QStringList{"merge", Path("long.FDX"), Path("clients.csv"), "--design",
                                         "2", "--pdf", out} +
                             options);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(QString::fromUtf8(run.err), message);
        // A PDF must exist exactly when the run succeeded; the one from the data row before was
        // removed above.
        QCOMPARE(QFile::exists(out), exitCode == 0);
    }

    // Records whose barcode cannot be made are an error, named with libzint's reason,
    // and nothing is written.
    void aBarcodeThatCannotBeMade() {
        TFDXPage page;
        page.AddLayout(GridLayout("Grid 30", 3, 10));
        page.SetLayout("Grid 30", false);
        // The barcode is a character format set on a single object replacement character, so it
        // sits in the label's text like a letter. Its data is the Code column, so each record
        // makes its own barcode.
        TLabelBarcode barcode;
        barcode.symbology = TLabelBarcode::Symbology::Ean13;
        barcode.data = {{QString(), TLabelField::Column(QStringLiteral("Code"))}};
        QTextCharFormat format;
        LabelDocument::SetBarcode(format, barcode);
        QTextCursor(page.CellRtfText(1)->RtfText())
            .insertText(QString(QChar::ObjectReplacementCharacter), format);
        page.SaveToFile(Path("ean.FDX"));
        // The first code is a valid EAN-13. In 12A the letter is what libzint objects to; the run
        // fails although record 1 could be made.
        TestFiles::WriteAll(Path("codes.csv"), "Code\n5901234123457\n12A\n");
        const QString out = Path("ean.pdf");
        const Run run = Tool({"merge", Path("ean.FDX"), Path("codes.csv"), "--pdf", out});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("tabwright-page: 1 of 2 labels have a barcode that cannot be "
                                "made: record 2 (12A) (Invalid character in data (digits and "
                                "\"+\" only))\n"));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(out));
        // 400638133393 has twelve digits and lacks the check digit, which follows from them: 20 +
        // 3 * 23 = 89, so 1 completes it to 90. Such a code is accepted.
        TestFiles::WriteAll(Path("codes.csv"), "Code\n5901234123457\n400638133393\n");
        QCOMPARE(Tool({"merge", Path("ean.FDX"), Path("codes.csv"), "--pdf", out}).exitCode, 0);
        QVERIFY(QFile::exists(out));
    }

    // --print: every sheet in one job on the queue, with the printer's fine-tuning
    // from the TABWR.ini beside the tool; a printer that is not there is an error.
    void printsOneJob() {
        if (!QFileInfo(PrivateCupsDetail::CupsDaemon).isExecutable())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        // The runs below reach this scheduler through cups.Environment(), so it has to live until
        // the last of them.
        TPrivateCups cups;
        QVERIFY2(cups.ready(), qPrintable(cups.problem()));
        const QString out = cups.Folder() + QStringLiteral("/labels-out.pdf");
        QString problem = cups.AddQueue(QStringLiteral("Labels"), LabelPrinterPpd, out);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = cups.Admin({QStringLiteral("-d"), QStringLiteral("Labels")});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The tool in a folder of its own, its settings beside it.
        const QString folder = Path("tool");
        QVERIFY(QDir().mkpath(folder));
        const QString tool = folder + QStringLiteral("/tabwright-page");
        QVERIFY(QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"), tool));
        // With its layout library it is a program folder of its own.
        QVERIFY(QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"),
                            folder + QStringLiteral("/TABWR.LLO")));
        TestFiles::WriteAll(
            folder + QStringLiteral("/TABWR.ini"),
            "[Zooming]\r\nMain=100\r\n[Printer]\r\nTopMarginNudge=40\r\nLeftMarginNudge=-10\r\n");
        const auto run = [&](const QStringList& args) {
            return TestFiles::RunTool(tool, args, cups.Environment());
        };
        Run merged = run({"merge", Path("cases.FDX"), "--count", "40", "--print", "--verbose"});
        QVERIFY2(merged.exitCode == 0, merged.err.constData());
        QCOMPARE(QString::fromUtf8(merged.err),
                 QStringLiteral("tabwright-page: fine-tuning for Labels (the program-wide values): "
                                "top 40, left -10, vertical 0, horizontal 0\n"));
        // The file can have content before it is complete, so its size alone is no sign that the
        // job is over; the wait for an empty job list follows.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(out).size() > 0, 60000);
        QByteArray jobs;
        // The comma operator asks lpstat afresh at each try and then tests the answer. lpstat -o
        // lists jobs not yet finished, so an empty list means the PDF can be read.
        QTRY_VERIFY_WITH_TIMEOUT((cups.Run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &jobs),
                                  jobs.trimmed().isEmpty()),
                                 60000);
        cups.Run(QStringLiteral("lpstat"),
                 {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")}, &jobs);
        // lpstat prints a line per job, so no line break after trimming means that both sheets
        // went into one job.
        QCOMPARE(jobs.trimmed().count('\n'), 0);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is needed to read the printed pages");
        QCOMPARE(PdfPages(out), 2);

        merged = run({"merge", Path("cases.FDX"), "--count", "4", "--print", "--printer", "Gone"});
        QCOMPARE(merged.exitCode, 1);
        QCOMPARE(QString::fromUtf8(merged.err),
                 QStringLiteral("tabwright-page: printer \"Gone\": no such printer\n"));
    }

    // Errors name the file and the problem; command-line mistakes exit with 2, others
    // with 1; nothing is written.
    void errors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no output") << QStringList{"@clients.csv"} << 2 << "usage:";
        QTest::newRow("two outputs")
            << QStringList{"@clients.csv", "--pdf", "@out.pdf", "--pages", "@"} << 2 << "usage:";
        QTest::newRow("shrink and cut")
            << QStringList{"@clients.csv", "--shrink", "6", "--cut", "--pdf", "@out.pdf"} << 2
            << "usage:";
        // 0.3 fails twice over: it is below 1 and no multiple of a half.
        QTest::newRow("no size to shrink to")
            << QStringList{"@clients.csv", "--shrink", "0.3", "--pdf", "@out.pdf"} << 2
            << "tabwright-page: --shrink \"0.3\": the smallest size is 1 to 72 points in half "
               "points";
        QTest::newRow("data and a count")
            << QStringList{"@clients.csv", "--count", "3", "--pdf", "@out.pdf"} << 2 << "usage:";
        QTest::newRow("no record list")
            << QStringList{"@clients.csv", "--records", "x", "--pdf", "@out.pdf"} << 2
            << "tabwright-page: --records \"x\": not a list of record numbers";
        QTest::newRow("an unbalanced quote")
            << QStringList{"@quote.csv", "--pdf", "@out.pdf"} << 1
            << "tabwright-page: @quote.csv: an unbalanced quote at line 3";
        QTest::newRow("no data file") << QStringList{"@absent.csv", "--pdf", "@out.pdf"} << 1
                                      << "tabwright-page: @absent.csv: ";
        QTest::newRow("a record the data has not")
            << QStringList{"@clients.csv", "--records", "2-3", "--pdf", "@out.pdf"} << 1
            << "tabwright-page: @clients.csv: there is no record 3: the data has records 1 to 2";
        QTest::newRow("no such design label")
            << QStringList{"@clients.csv", "--design", "31", "--pdf", "@out.pdf"} << 1
            << "tabwright-page: @cases.FDX: there is no label 31 on the page to take as the "
               "design: it has labels 1 to 30";
        // Position 30 is the last of the sheet and is used up, so the merge has no place to begin,
        // and it does not move on to a new sheet.
        QTest::newRow("no free label")
            << QStringList{"@clients.csv", "--start", "30", "--used", "30", "--pdf", "@out.pdf"}
            << 1 << "tabwright-page: @cases.FDX: no label from 30 on is free on the sheet";
        QTest::newRow("a used position the page has not")
            << QStringList{"@clients.csv", "--used", "2,31", "--pdf", "@out.pdf"} << 1
            << "tabwright-page: @cases.FDX: there is no label 31; the page has labels 1 to 30";
        QTest::newRow("a sheet of a CSV file")
            << QStringList{"@clients.csv", "--sheet", "Two", "--pdf", "@out.pdf"} << 1
            << "tabwright-page: @clients.csv: only a spreadsheet has sheets";
        QTest::newRow("no such folder") << QStringList{"@clients.csv", "--pages", "@absent"} << 1
                                        << "tabwright-page: @absent: no such folder";
    }
    void errors() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = Tool(QStringList{"merge", Path("cases.FDX")} + Expanded(args));
        QCOMPARE(run.exitCode, exitCode);
        message.replace(QLatin1Char('@'), Dir.path() + QLatin1Char('/'));
        // startsWith lets a data row give just the beginning of a message, such as usage:, whose
        // rest does not matter here.
        QVERIFY2(QString::fromUtf8(run.err).startsWith(message), run.err.constData());
        QVERIFY(!QFile::exists(Path("out.pdf")));
    }
};

// Needs a GUI application and not just QCoreApplication, because the slots build pages of
// QTextDocument text in this process, and these need fonts.
QTEST_MAIN(TestMergeTool)
#include "tst_mergetool.moc"
