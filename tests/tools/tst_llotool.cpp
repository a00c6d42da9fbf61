/*
 * Runs tabwright-llo as a separate process and judges its build, dump and find commands by exit
 * code, standard output and standard error. Tables are put together from HeaderRow and Row,
 * written into a temporary folder by Write and handed to Tool, and the checks then look at what
 * the run printed and which files it left. Exit code 0 stands for success, 1 for files or data the
 * tool cannot use, and 2 for a command line it does not understand.
 */
#include "ScratchMounts.h"
#include "TemplateFixtures.h"
#include "TestFiles.h"
#include "layouts/LayoutLibrary.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The 23 field names in file order, ending in a line break so that rows can be appended directly.
// Row takes an index into this order: 0 is LayoutName, 8 is PageWidth. Dumps are compared with it
// byte for byte, so it is expected output as well as input.
const QByteArray HeaderRow =
    "LayoutName\tLabelWidth\tLabelHeight\tHorizontalPitch\tVerticalPitch\tLeftMargin\tTopMargin\t"
    "PaperSize\tPageWidth\tPageHeight\tFreeTop\tFreeLeft\tFreeBottom\tFreeRight\tNumberAcross\t"
    "NumberDown\tReserved1\tOutlineStyle\tReserved2\tHorizontalGutter\tVerticalGutter\t"
    "Reserved3\tReserved4\n";

// A valid 30-label row with one field replaced.
QByteArray Row(int field = -1, const QByteArray& value = {}) {
    // Lengths are thousandths of an inch. The last label ends at 531 + 4000 + 3438 = 7969 across
    // and 500 + 15 * 667 = 10505 down, inside the sheet of 8500 by 11000, so one changed field is
    // enough to push it off. FreeBottom and FreeRight are edges counted from the label's corner,
    // not margins: 667 - 62 = 605 and 3438 - 62 = 3376.
    QByteArrayList cells =
        QByteArray("Folder 30\t3438\t667\t4000\t667\t531\t500\t0\t8500\t11000\t62\t"
                   "62\t605\t3376\t2\t15\t0\t1\t0\t0\t0\t0\t0")
            .split('\t');
    if (field >= 0)
        cells[field] = value;
    return cells.join('\t') + '\n';
}

using Run = TestFiles::ToolRun;

Run Tool(const QStringList& args) {
    return TestFiles::RunTool(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-llo"), args);
}

} // namespace

// Qt Test calls the private slots in order of declaration; a slot ending in _data fills the table
// for its namesake, which then runs once per row. They share Dir, so a slot must not rely on a
// file name being unused.
class TestLloTool : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = Dir.filePath(name);
        TestFiles::WriteAll(path, bytes);
        return path;
    }

private slots:
    void shippedTableRoundTrips() {
        // The program's own library, dumped, is the project's table row for row.
        const Run dump =
            Tool({QStringLiteral("dump"), QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO")});
        QCOMPARE(dump.exitCode, 0);
        QFile table(QStringLiteral(TABWRIGHT_SOURCE_DIR "/data/layouts.tsv"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        // A library keeps neither comments nor blank lines, so they are dropped here before
        // comparing. The table's header row stays, because the dump prints one too.
        QByteArrayList rows;
        for (const QByteArray& line : table.readAll().split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith('#'))
                rows << line;
        QCOMPARE(dump.out, rows.join('\n') + '\n');
    }

    void buildAndDumpAccentedNames() {
        const QString table =
            Write("t.tsv", HeaderRow + "# comment\n\n" + Row(0, "Étiquette n°1 – €"));
        const QString library = Dir.filePath("out.LLO");
        const Run build = Tool({"build", table, library});
        QCOMPARE(build.err, QByteArray());
        QCOMPARE(build.exitCode, 0);
        TLabelLayoutArray layouts;
        // Reads the library with the program's loader and not with dump, so that a mistake made
        // alike in build and dump cannot cancel out. QFAIL returns from the callback alone, but
        // the test still counts as failed.
        LoadLayoutLibraryFile(library, layouts, [](const QString& t) { QFAIL(qPrintable(t)); });
        QCOMPARE(layouts.LayoutCount(), 1);
        // Layouts count from 1. Names are stored in Windows-1252 with one byte per character: É is
        // C9, ° is B0, the dash 96 and the euro sign 80. The literal is split because the escape
        // for B0 would otherwise take in the digit 1.
        QCOMPARE(layouts[1].LayoutName, QByteArray("\xC9tiquette n\xB0"
                                                   "1 \x96 \x80"));
        const Run dump = Tool({"dump", library});
        QCOMPARE(dump.out, HeaderRow + Row(0, "Étiquette n°1 – €"));
    }

    void rowErrorsNameTheLineAndField_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("too few fields")
            << Row().replace("\t0\t0\n", "\n") << "t.tsv:3: has 21 fields";
        QTest::newRow("not an integer")
            << Row(8, "85OO") << "t.tsv:3: field PageWidth: \"85OO\" is not a 32-bit integer";
        // This is 2 to the power of 32, which would become a plausible margin of 0 if it were cut
        // to 32 bits.
        QTest::newRow("beyond 32 bits")
            << Row(6, "4294967296") << "t.tsv:3: field TopMargin: \"4294967296\"";
        QTest::newRow("name of 256 bytes")
            << Row(0, QByteArray(256, 'n')) << "t.tsv:3: field LayoutName: is 256 bytes long";
        QTest::newRow("name outside Windows-1252")
            << Row(0, "Label \xE4\xB8\xAD") << "t.tsv:3: field LayoutName: has characters outside";
        QTest::newRow("negative count") << Row(14, "-2") << "t.tsv:3: field NumberAcross";
        QTest::newRow("too many labels")
            << Row(15, "101") << "t.tsv:3: field NumberDown: 2 across by 101 down is 202 labels";
        // 1000 + 15 * 667 = 11005 passes the page height of 11000 by 5, in the last row only. The
        // error names PageHeight although TopMargin was changed.
        QTest::newRow("label below the sheet")
            << Row(6, "1000") << "t.tsv:3: field PageHeight: the label in column 1, row 15 ends";
        QTest::newRow("label right of the sheet")
            << Row(3, "5100") << "t.tsv:3: field PageWidth: the label in column 2, row 1 ends";
        // Its right edge is beyond 32 bits, where it would wrap round to a negative one.
        QTest::newRow("label far right of the sheet")
            << Row(5, "2147483000").replace("\t2\t15\t", "\t1\t15\t")
            << "t.tsv:3: field PageWidth: the label in column 1, row 1 ends at 2147486438, "
               "beyond the sheet's 8500";
        QTest::newRow("free area wider than the label")
            << Row(13, "3500") << "t.tsv:3: field FreeRight";
        QTest::newRow("second row bad") << Row() + Row(1, "x") << "t.tsv:4: field LabelWidth";
    }
    void rowErrorsNameTheLineAndField() {
        QFETCH(QByteArray, rows);
        QFETCH(QString, message);
        const QString table = Write("t.tsv", HeaderRow + "\n" + rows);
        const QString library = Dir.filePath("bad.LLO");
        QFile::remove(library);
        const Run build = Tool({"build", table, library});
        QCOMPARE(build.exitCode, 1);
        QVERIFY2(QString::fromUtf8(build.err).contains(Dir.filePath(message)),
                 build.err.constData());
        QVERIFY(!QFile::exists(library)); // nothing half-built
    }

    void tableLevelErrors() {
        Run build = Tool({"build", Write("h.tsv", "Name\tWidth\n" + Row()), Dir.filePath("x.LLO")});
        QCOMPARE(build.exitCode, 1);
        QVERIFY(build.err.contains("h.tsv:1: the header row must name the fields"));

        QByteArray many = HeaderRow;
        for (int i = 0; i < 51; ++i)
            many += Row();
        build = Tool({"build", Write("m.tsv", many), Dir.filePath("x.LLO")});
        QCOMPARE(build.exitCode, 1);
        QVERIFY(build.err.contains("m.tsv:52: the program holds at most 50 layouts"));

        build = Tool({"build", Dir.filePath("absent.tsv"), Dir.filePath("x.LLO")});
        QCOMPARE(build.exitCode, 1);
        QVERIFY(build.err.contains("cannot open"));

        QCOMPARE(Tool({"frobnicate"}).exitCode, 2);
    }

    void dumpShowsWhatTheProgramHolds() {
        // 20 * 20 = 400 labels is more than the 202 that build refuses, so the library is written
        // directly. The dump leaves this layout out and still succeeds.
        TLabelLayoutRecord big;
        big.LayoutName = "Too big";
        big.NumberAcross = 20;
        big.NumberDown = 20;
        TLabelLayoutRecord fine;
        fine.LayoutName = "Fine";
        const QString library = Write("odd.LLO", LayoutLibrary::Write({big, fine}));
        const Run dump = Tool({"dump", library});
        QCOMPARE(dump.exitCode, 0);
        QVERIFY(!dump.out.contains("Too big"));
        QVERIFY(dump.out.contains("\nFine\t"));

        const Run damaged = Tool({"dump", Write("damaged.LLO", "\x01\x02")});
        QCOMPARE(damaged.exitCode, 1);
        QVERIFY(damaged.err.contains("Stream read error"));
        const Run missing = Tool({"dump", Dir.filePath("none.LLO")});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.err.contains("Cannot open file " + Dir.filePath("none.LLO").toUtf8()));
    }

    // Without a desktop session the tool works and prints only its own output.
    void runsWithoutADesktopAndSaysNothingElse() {
        // Keeps the rest of the environment, such as PATH. QT_QPA_PLATFORM goes too, because a
        // value like offscreen, set for the test run, would hide that the tool needs a display.
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            bare.remove(QString::fromLatin1(name));
        QProcess tool;
        tool.setProcessEnvironment(bare);
        tool.start(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-llo"),
                   {QStringLiteral("dump"), QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(!tool.readAllStandardOutput().isEmpty());
        QCOMPARE(tool.readAllStandardError(), QByteArray());
    }

    // File names are the bytes given on the command line, also when they are not UTF-8.
    void namesThatAreNotUtf8() {
        // Paths stay byte arrays from here on: in UTF-8 the byte E8 cannot stand before a plain
        // letter, so a QString would not give it back.
        const QByteArray tool = TABWRIGHT_BIN_DIR "/tabwright-llo";
        const QByteArray folder = QFile::encodeName(Dir.path());
        const QByteArray table = folder + "/mod\xe8les.tsv";
        const QByteArray library = folder + "/biblioth\xe8que.LLO";
        // Declared before the first check, because a failing QVERIFY returns at once and the guard
        // still has to run.
        const auto removeThem = qScopeGuard([&] {
            ::unlink(table.constData()); // QDir would decode the names to others
            ::unlink(library.constData());
        });
        const QString plain = Write("plain.tsv", HeaderRow + Row());
        QVERIFY(::rename(QFile::encodeName(plain).constData(), table.constData()) == 0);

        Run run = TestFiles::RunToolWithBytes(tool, {"build", table, library});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(::access(library.constData(), F_OK) == 0);
        // Decoding puts a replacement character for E8, so this is a different name; a tool that
        // passed its arguments through QString would have written there.
        QVERIFY(!QFile::exists(QFile::decodeName(library)));
        run = TestFiles::RunToolWithBytes(tool, {"dump", library});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, HeaderRow + Row());

        // Errors name the file readably.
        const QByteArray bad = folder + "/mauvais\xe9.tsv";
        const auto removeBad = qScopeGuard([&] { ::unlink(bad.constData()); });
        const QString badPlain = Write("bad.tsv", HeaderRow + Row(1, "x"));
        QVERIFY(::rename(QFile::encodeName(badPlain).constData(), bad.constData()) == 0);
        run = TestFiles::RunToolWithBytes(tool, {"build", bad, library});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(Dir.path() + "/mauvais\\xE9.tsv:2: field "
                                                                  "LabelWidth"),
                 run.err.constData());
    }

    // A folder that refuses the write says why.
    void readOnlyFolderSaysSo() {
        ScratchMount mount(ScratchMount::ReadOnly);
        if (!mount.usable())
            QSKIP("cannot make a read-only folder here");
        const QString library = mount.file(QStringLiteral("x.LLO"));
        const Run build = Tool({"build", Write("ro.tsv", HeaderRow + Row()), library});
        QCOMPARE(build.exitCode, 1);
        QCOMPARE(
            QString::fromUtf8(build.err).trimmed(),
            QStringLiteral("tabwright-llo: cannot write %1: the folder is read-only").arg(library));
    }

    void findListsTheLayoutsOfEverySource() {
        const QString folder = Dir.filePath("databases");
        TemplateFixtures::Write(folder, true);
        const auto find = [&](const QStringList& args) {
            return TestFiles::RunTool(
                QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-llo"),
                QStringList{"find", "--library", TABWRIGHT_BIN_DIR "/TABWR.LLO"} + args,
                TemplateFixtures::Reading(folder));
        };
        const QByteArray header = "Source\t" + HeaderRow;
        const QByteArray shipped5160 = "Shipped\tAddress 1 x 2-5/8 in, 30 per sheet (5160, 8160)\t";
        // The library holds Avery 5160 (and 8160): its own layout is listed for them.
        Run run = find({"avery", "5160"});
        QCOMPARE(run.exitCode, 0);
        QByteArrayList rows = run.out.split('\n');
        // The header, one layout, and the empty piece that split leaves after the last line break.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0] + '\n', header);
        QVERIFY2(rows[1].startsWith(shipped5160), rows[1].constData());
        // The damaged file: one line, naming it.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.startsWith("tabwright-llo: " + QFile::encodeName(folder) +
                                    "/broken-templates.xml: line "),
                 run.err.constData());

        // An equivalent under its own number, with the geometry of the one it names.
        run = find({"5260"});
        QCOMPARE(run.out,
                 header + "gLabels\tAvery 5260 Address Labels\t2625\t1000\t2781\t1000\t156\t"
                          "500\t0\t8500\t11000\t63\t63\t937\t2562\t3\t10\t0\t0\t0\t0\t0\t0\t0\n");
        // A size in millimetres, of a LibreOffice format.
        run = find({"70x36", "herma"});
        // 70 / 25.4 = 2.7559 and 36 / 25.4 = 1.4173 inches, hence 2756 and 1417 in the row. The
        // two line breaks are those of the header and one row.
        QCOMPARE(run.out.count('\n'), 2);
        QVERIFY(run.out.contains("\nLibreOffice\tHerma 4360 SuperPrint wei\xc3\x9f\t2756\t1417\t"));

        // With --all, the templates that are no layouts, with the reason.
        run = find({"--all", "avery"});
        QCOMPARE(run.exitCode, 0);
        rows = run.out.split('\n');
        QCOMPARE(rows[0] + '\n', header.chopped(1) + "\tRefused\n");
        // A refused template without a geometry leaves the 22 fields after the name empty; the
        // extra tab leads to the Refused column.
        QVERIFY(rows.contains("gLabels\tAvery 5294 Round Labels" + QByteArray(22, '\t') +
                              "\tround label"));
        QVERIFY(rows.contains(
            "gLabels\tAvery 8160 Address Labels\t2625\t1000\t2781\t1000\t156\t500\t0\t8500\t"
            "11000\t63\t63\t937\t2562\t3\t10\t0\t0\t0\t0\t0\t0\t0\tthe library's \"Address 1 x "
            "2-5/8 in, 30 per sheet (5160, 8160)\" is listed instead"));
        QCOMPARE(rows.size(), 1 + 5 + 1); // shipped 5160, 5260, 5160 and 8160 listed instead, 5294
    }

    void findWithoutDatabases() {
        const Run run = TestFiles::RunTool(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-llo"),
                                           {"find", "--library", TABWRIGHT_BIN_DIR "/TABWR.LLO"},
                                           TemplateFixtures::Reading(Dir.filePath("none")));
        QCOMPARE(run.exitCode, 0);
        // The match takes in the line break before the row, so this counts rows by their source
        // column.
        QCOMPARE(run.out.count("\nShipped\t"), 41);
        QCOMPARE(run.err, "tabwright-llo: " + QFile::encodeName(Dir.filePath("none")) +
                              ": no such folder\n");
        QCOMPARE(Tool({"find", "--frobnicate"}).exitCode, 2);
    }
};

// QCoreApplication is enough here, since the tests draw nothing themselves. The moc file below is
// included because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestLloTool)
#include "tst_llotool.moc"
