/*
 * Runs the command-line page tool as a separate process and checks what comes back: the exit code,
 * both output streams, and the page files, PDFs and print jobs it makes. Inputs are written to
 * temporary folders, and results are read back by loading the page in this process, by the tool's
 * own dump, or by rasterising a PDF and finding its ink. The position tests share one 3 x 10 grid
 * page: expected corners are computed from the layout record, and printed sheets are compared with
 * PDFs of the same page. Most print tests share a private scheduler, started on first use, and a
 * copy of the tool with its settings file beside it. That settings file and the printed files
 * outlive a single test, so tests clear them around their runs, and output is read after the queue
 * has emptied.
 */
#include "LabelPrinterPpd.h"
#include "PdfPages.h"
#include "PrivateCups.h"
#include "ScratchMounts.h"
#include "TemplateFixtures.h"
#include "TestFiles.h"
#include "TestLayouts.h"
#include "TestPictures.h"
#include "base/LengthConversions.h"
#include "base/Windows1252.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/LayoutLibrary.h"
#include "page/FDXPage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Run = TestFiles::ToolRun;

// TABWRIGHT_BIN_DIR is joined to the path by literal concatenation, so the build has to define it
// as a string literal without a trailing slash. Tests that must control the environment, the
// program or the working folder use ToolIn or a QProcess of their own instead.
Run Tool(const QStringList& args) {
    return TestFiles::RunTool(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"), args);
}

// This has to be the layout's full name as the shipped library spells it, since the dump and the
// loaded page are compared with it exactly. It is plain ASCII, so its Latin-1 and UTF-8 forms are
// the same bytes and either may be compared.
const QString FolderLayout =
    QStringLiteral("File Folder 2/3 x 3-7/16 in, 30/sheet, white (5366, 8366)");

// The environment given replaces the inherited one whole, so callers pass a complete one, not just
// the variables they change. The program is a parameter because some print tests run a copy of the
// tool from another folder. Both streams are collected by QProcess while it waits and read once
// the tool has ended, or after 60 seconds.
Run ToolIn(const QProcessEnvironment& env, const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The page of the PDF and print checks: 3 x 10 labels on Letter, text in labels
// far enough apart that each one's ink is found around its label alone.
const TLabelLayoutRecord Grid = GridLayout("Grid 30", 3, 10);
// Counted from 0, these stand in column 0 row 0, column 2 row 2, column 0 row 5 and column 2 row
// 9. They cover both outer columns and the first and last rows, so a wrong pitch or spacing adds
// up to a visible shift.
const QList<int> Inked{1, 9, 16, 30};
// The resolution at which PDFs are looked at, and in several tests also made. One pixel is a
// little over 3 thousandths of an inch.
constexpr int Dpi = 300;

// Makes the page in this process, without the tool, so the PDF and print tests do not depend on
// the tool's "new" command. An existing file at the path is replaced, which lets rows of one test
// call it again.
void MakeGridPage(const QString& path, const TLabelLayoutRecord& layout = Grid,
                  const QList<int>& labels = Inked) {
    TFDXPage page;
    // The layout is added first, because the next line chooses it by its name.
    page.AddLayout(layout);
    page.SetLayout(layout.LayoutName, false);
    // Font and size are fixed here so that the ink has the same shape wherever the page is drawn;
    // the ink sizes and the limits on its distance from the corner rest on that.
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Liberation Sans")});
    format.setFontPointSize(14);
    // Labels count from 1, left to right and then down. Labels not listed stay empty, and the
    // tests count on finding no ink there.
    for (int n : labels)
        QTextCursor(page.CellRtfText(n)->RtfText()).insertText(QStringLiteral("HH"), format);
    page.SaveToFile(path);
}

// Multiplies before dividing, so the fraction is lost only once, at the end: 400 gives 120, and
// 2781 gives 834 from 834.3. That is near enough for search areas; where an exact corner matters,
// FreeCorner rounds with ToPaperPixels.
int Pixels(int thousandths) {
    return thousandths * Dpi / 1000;
}

// The ink (grey below 160) around label n of the grid: its rectangle and 0.4 inch
// more on every side, which fine-tuning moves it within.
QRect InkAround(const QImage& image, int n) {
    // n counts from 1, so it is brought to 0 first: label 16 of three across gives column 15 % 3 =
    // 0 and row 15 / 3 = 5.
    const int c = (n - 1) % Grid.NumberAcross;
    const int r = (n - 1) / Grid.NumberAcross;
    // Beginning 400 thousandths early and being 800 larger leaves 120 pixels free on every side at
    // 300 dpi. Neighbouring labels' ink can fall into this area too, which is why the labels with
    // text must lie apart.
    const QRect area(Pixels(Grid.LeftMargin + c * Grid.HorizontalPitch - 400),
                     Pixels(Grid.TopMargin + r * Grid.VerticalPitch - 400),
                     Pixels(Grid.LabelWidth + 800), Pixels(Grid.LabelHeight + 800));
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. If no dark
    // pixel is found it stays null, which callers test with isNull() to tell a blank label from a
    // printed one.
    QRect ink;
    // The area may reach past the sheet's edge for outer labels, and reading pixels there would be
    // out of range. For a null image the intersection is empty, the loops do not run, and the
    // result is "no ink".
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    // The smallest rectangle holding the dark pixels found. Its corner gives the position and its
    // size shows whether the text kept its shape.
    return ink;
}

// The corner of label n's free area, moved by fine-tuning of top, left, vertical and
// horizontal: its exact position in thousandths, rounded once to a pixel.
QPoint FreeCorner(int n, int top = 0, int left = 0, int vertical = 0, int horizontal = 0) {
    // The same numbering as in InkAround, so both functions speak of the same label for a given n.
    const int c = (n - 1) % Grid.NumberAcross;
    const int r = (n - 1) / Grid.NumberAcross;
    const auto px = [](std::int64_t thousandths) { return ToPaperPixels(thousandths, Dpi); };
    // The spacing is added to the pitch, so its effect grows with the row and column. With 100,
    // 50, -20, 30, label 30 (row 9, column 2) moves by 100 - 9 * 20 = -80 down, that is 80 up, and
    // by 50 + 2 * 30 = 110 to the right. Label 16 (row 5, column 0) moves by 0 down and 50 to the
    // right.
    return {px(Grid.LeftMargin + left + c * (Grid.HorizontalPitch + horizontal) + Grid.FreeLeft),
            px(Grid.TopMargin + top + r * (Grid.VerticalPitch + vertical) + Grid.FreeTop)};
}

QString Off(const QPoint& off) {
    return QStringLiteral("off by %1, %2").arg(off.x()).arg(off.y());
}

QString Shown(const QRect& r) {
    return QStringLiteral("(%1, %2 %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// One pixel of difference each way is allowed, because the two positions compared have been
// rounded to pixels separately.
bool Near(const QPoint& a, const QPoint& b) {
    return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1;
}

// "Page size: 612 x 792 pts" and "Pages: 1" of pdfinfo.
struct PdfInfo {
    // Keeps QSizeF's default of -1 x -1 when the output holds no page size, so a comparison with a
    // real sheet fails instead of passing by chance. Pages stays 0 in the same way.
    QSizeF Points;
    int Pages = 0;
};

// Reads the two lines by pattern out of pdfinfo's text. pdfinfo has to be installed; the caller
// looks for it first and skips the test without it.
PdfInfo ReadPdfInfo(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    PdfInfo result;
    // For a PDF of several pages this line gives the size of the first, so the page count is
    // needed to learn about the copies.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(text);
    if (size.hasMatch())
        result.Points = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+([0-9]+)")).match(text);
    if (pages.hasMatch())
        result.Pages = pages.captured(1).toInt();
    return result;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and one with a matching _data
// function once for each row. One object serves the whole run, so Dir, Scheduler and ToolDir are
// shared: what a test leaves in Dir is still there for the next, and tests write their inputs
// again before they use them.
class TestPageTool : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    // The print tests' scheduler, started by the first of them: a default queue
    // "Labels" and a queue "Other", each writing its jobs to a file.
    std::unique_ptr<TPrivateCups> Scheduler;
    // A copy of the tool in a folder of its own, for a TABWR.ini beside it.
    QTemporaryDir ToolDir;

    // There are three outcomes. A null pointer means CUPS is not installed, and callers skip; a
    // scheduler that is not ready means it failed to start, and callers fail with its problem();
    // otherwise the queues have been set up. Callers have to make both checks, in that order.
    TPrivateCups* Cups() {
        if (!QFileInfo(PrivateCupsDetail::CupsDaemon).isExecutable())
            return nullptr;
        // A scheduler that failed to start is handed back here too, so later tests report the same
        // problem instead of starting another.
        if (Scheduler)
            return Scheduler.get();
        // Stored in the member before anything else, because LabelsOut() and OtherOut() below take
        // their folder from it.
        Scheduler = std::make_unique<TPrivateCups>();
        if (!Scheduler->ready())
            return Scheduler.get();
        const QString folder = Scheduler->Folder();
        PrivateCupsDetail::WriteFile(folder + QStringLiteral("/labels.ppd"), LabelPrinterPpd);
        // Both queues use the same printer description, so a difference between their output comes
        // from the options and settings of the job and not from the paper or its margins.
        for (const auto& [queue, out] : {std::pair{QStringLiteral("Labels"), LabelsOut()},
                                         std::pair{QStringLiteral("Other"), OtherOut()}}) {
            const QString problem =
                Scheduler->Admin({QStringLiteral("-p"), queue, QStringLiteral("-E"),
                                  QStringLiteral("-v"), QStringLiteral("file://") + out,
                                  QStringLiteral("-P"), folder + QStringLiteral("/labels.ppd")});
            // A queue that could not be added is only warned about here, and the scheduler is
            // returned all the same. The warning then stands in the log before the failure of the
            // test that prints to it.
            if (!problem.isEmpty())
                qWarning("%s", qPrintable(problem));
        }
        // Done after the loop, since a queue must exist before it can be made the default.
        const QString problem = Scheduler->Admin({QStringLiteral("-d"), QStringLiteral("Labels")});
        if (!problem.isEmpty())
            qWarning("%s", qPrintable(problem));
        return Scheduler.get();
    }
    // These two paths go through Scheduler without a check, so they may be used only after Cups()
    // has created it.
    QString LabelsOut() const { return Scheduler->Folder() + QStringLiteral("/labels-out.pdf"); }
    QString OtherOut() const { return Scheduler->Folder() + QStringLiteral("/other-out.pdf"); }

    // A copy of the tool in a folder of its own with the layout library, as a copied
    // program folder is, so it keeps its settings beside itself.
    QString OwnTool() {
        // Both files are copied once and then reused by later tests. An empty string means that a
        // copy failed, which callers check before they run it. The copy keeps the permissions of
        // the original, so it can be executed.
        const QString tool = ToolDir.filePath(QStringLiteral("tabwright-page"));
        const QString library = ToolDir.filePath(QStringLiteral("TABWR.LLO"));
        // QFile::copy does not overwrite and reports failure when the target exists, so without
        // the check for the file the second call would come back empty.
        if (!QFileInfo::exists(library) &&
            !QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"), library))
            return {};
        if (!QFileInfo::exists(tool) &&
            !QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"), tool))
            return {};
        return tool;
    }

    // Asks lpstat for the jobs of this scheduler through its own socket, so jobs of the machine's
    // real CUPS do not count. Both a zero exit and empty output are required: a scheduler that
    // cannot be reached is not taken for an empty queue.
    static bool QueueEmpty(const TPrivateCups& cups) {
        QProcess status;
        status.setProcessEnvironment(cups.Environment());
        status.start(QStringLiteral("lpstat"),
                     {QStringLiteral("-h"), cups.SocketPath(), QStringLiteral("-o")});
        status.waitForFinished(PrivateCupsDetail::WaitMs);
        return status.exitCode() == 0 && status.readAllStandardOutput().trimmed().isEmpty();
    }

    // Done when the queue holds no job and its file is there.
    static bool WaitForOutput(const TPrivateCups& cups, const QString& out) {
        // Polls for up to a minute; false means the time ran out. The file alone is not enough, as
        // it can be there half written while the job still runs. A file left by an earlier job
        // would satisfy the size check, so a test that prints again to the same queue removes it
        // first.
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            // A new QFileInfo is made each time round, because one object would keep the size it
            // saw first. A missing file has size 0.
            if (QueueEmpty(cups) && QFileInfo(out).size() > 0)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // Writes into the shared folder and returns the full path, ready to be given to the tool.
    // Using a name again replaces the earlier file.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = Dir.filePath(name);
        TestFiles::WriteAll(path, bytes);
        return path;
    }

    // The caller owns the page; the tests put it into a unique_ptr at once.
    TFDXPage* Load(const QString& path) {
        auto* page = new TFDXPage;
        page->LoadFromFile(path);
        return page;
    }

private slots:
    void newFromLines() {
        // The file mixes CRLF and LF endings, has a blank second line and a UTF-8 letter. The
        // blank line must use up a label, so "Taxes 2026" is expected on label 3 and not on label
        // 2.
        const QString lines = Write("lines.txt", "Accounts\r\n\r\nTaxes 2026\nCafé\n");
        const QString out = Dir.filePath("lines.FDX");
        // The name is given in lower case to show that case does not matter in the search. Further
        // down the page is checked to carry the library's spelling, not what was typed.
        const Run run = Tool({"new", "--layout", FolderLayout.toLower(), out, "--lines", lines});
        // Lines the tool writes itself begin with its name. Only those are refused here, so a
        // remark from a library on standard error does not fail the test.
        QVERIFY2(!run.err.contains("tabwright-page:"), run.err.constData());
        QCOMPARE(run.exitCode, 0);
        // Read back with the page class first and with "dump" afterwards, so a fault in writing
        // can be told from one in dumping.
        std::unique_ptr<TFDXPage> page(Load(out));
        QCOMPARE(page->LabelsPerPage(), 30);
        QCOMPARE(page->LayoutDescription(), FolderLayout.toLatin1());
        QCOMPARE(page->CellRtfText(1)->RtfText()->toPlainText(), QStringLiteral("Accounts"));
        QVERIFY(page->CellRtfText(2)->IsEmpty());
        QCOMPARE(page->CellRtfText(3)->RtfText()->toPlainText(), QStringLiteral("Taxes 2026"));
        QCOMPARE(page->CellRtfText(4)->RtfText()->toPlainText(), QStringLiteral("Café"));
        QVERIFY(page->CellRtfText(5)->IsEmpty());

        const Run dump = Tool({"dump", out});
        QCOMPARE(dump.exitCode, 0);
        // The width is 3-7/16 = 3.4375 inch, kept as 3438 thousandths. startsWith also fixes that
        // these two lines come first in the dump.
        QVERIFY(
            dump.out.startsWith("LayoutName: " + FolderLayout.toUtf8() + "\nLabelWidth: 3438\n"));
        QVERIFY(dump.out.contains("Labels: 30\n"));
        QVERIFY(dump.out.contains("\nLabel 1:\n  Accounts\n"));
        QVERIFY(dump.out.contains("\nLabel 2: (empty)\n"));
        QVERIFY(dump.out.contains("\nLabel 4:\n  Café\n"));
        // The RTF is shown only on request: the plain dump must not have it, the one with --rtf
        // must.
        QVERIFY(!dump.out.contains("RTF:"));
        QVERIFY(Tool({"dump", "--rtf", out}).out.contains("\n  RTF: {\\rtf1"));
    }

    // The lines are read as the data sources are: here Windows-1252, as older editors save.
    void newFromADatabaseLayoutOpensWithoutTheDatabases_data() {
        // "layout" is what is asked for, "chosen" the full name that must end up in the page.
        // "ownLibrary" picks a library without these products, so that the name has to be found in
        // the template databases.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("ownLibrary");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("maker and number") << "Avery 5160" << true << "Avery 5160 Address Labels";
        QTest::newRow("an equivalent's name, any case")
            << "avery 5260 ADDRESS labels" << true << "Avery 5260 Address Labels";
        QTest::newRow("LibreOffice")
            << "herma 4360" << true << QStringLiteral("Herma 4360 SuperPrint weiß");
        // The same request as in the first row gives another layout: the shipped library has one
        // that names 5160 itself, and the library goes before the databases.
        QTest::newRow("the shipped library's own Avery 5160")
            << "Avery 5160" << false << "Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)";
    }
    void newFromADatabaseLayoutOpensWithoutTheDatabases() {
        QFETCH(QString, layout);
        QFETCH(bool, ownLibrary);
        QFETCH(QString, chosen);
        const QString databases = Dir.filePath("databases");
        TemplateFixtures::Write(databases);
        // A library of one layout, which holds none of the databases' products.
        const QString library = ownLibrary ? Write("one.LLO", LayoutLibrary::Write({Grid}))
                                           : QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO");
        const QString lines = Write("lines.txt", "Ann\nBob\n");
        const QString out = Dir.filePath("database.FDX");
        const QString tool = QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page");
        // Reading() supplies the environment in which the tool finds the fixture databases, so
        // databases installed on the machine do not decide the result.
        Run run = ToolIn(TemplateFixtures::Reading(databases), tool,
                         {"new", "--library", library, "--layout", layout, out, "--lines", lines});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // Finding the layout in a database is an ordinary success, so standard error has to stay
        // empty.
        QCOMPARE(run.err, QByteArray());

        // Opened with the databases hidden: the layout is the page's own.
        QDir().mkpath(Dir.filePath("empty"));
        // An empty folder now stands in for the databases. If the page held just the layout's
        // name, the measures could not be found again here.
        run = ToolIn(TemplateFixtures::Reading(Dir.filePath("empty")), tool, {"dump", out});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("LayoutName: " + chosen.toUtf8() + "\n"), run.out.constData());
        std::unique_ptr<TFDXPage> page(Load(out));
        // The page keeps the name in Windows-1252, so the expected one is encoded before
        // comparing. It matters for the name ending in "weiß", whose last letter is one byte there
        // and two in UTF-8.
        QCOMPARE(page->CurrentLayout.LayoutName, Windows1252::Encode(chosen));
        QCOMPARE(page->CellRtfText(2)->RtfText()->toPlainText(), QStringLiteral("Bob"));
        // Only the two rows answered by the Avery fixture have these measures. The row for the
        // shipped library expects a name that starts with "Address" and passes by, as does the
        // Herma one.
        if (chosen.startsWith(QLatin1String("Avery"))) {
            // Avery 5160 as converted: 2.625 x 1 in, 3 x 10 from 0.15625 and 0.5 in.
            const TLabelLayoutRecord& r = page->CurrentLayout;
            // Sizes are in thousandths of an inch: 0.15625 becomes 156. The free area is measured
            // from the label's left edge and lies 63 inside both sides, so its right end is 2625 -
            // 63 = 2562.
            QCOMPARE((QList<int>{r.LabelWidth, r.LabelHeight, r.HorizontalPitch, r.VerticalPitch,
                                 r.LeftMargin, r.TopMargin, r.NumberAcross, r.NumberDown,
                                 r.FreeLeft, r.FreeRight}),
                     (QList<int>{2625, 1000, 2781, 1000, 156, 500, 3, 10, 63, 2562}));
        }
    }

    void newWithALayoutNoSourceHas() {
        const QString databases = Dir.filePath("databases");
        TemplateFixtures::Write(databases);
        const Run run = ToolIn(TemplateFixtures::Reading(databases),
                               QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"),
                               {"new", "--layout", "Avery 5294", Dir.filePath("round.FDX"),
                                "--lines", Write("lines.txt", "a\n")});
        // A layout that cannot be found is a failure of the work, exit code 1; 2 is what the tests
        // expect for a command line that is wrong in itself.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("no layout named \"Avery 5294\", nor in the label template "
                                  "databases"),
                 run.err.constData());
        // The output may not be created before the layout is known, or a failed run would leave an
        // empty page behind.
        QVERIFY(!QFile::exists(Dir.filePath("round.FDX")));
    }

    void newFromLinesInWindows1252() {
        // The byte E9 followed by a carriage return is not valid UTF-8, so these lines can only be
        // read with the older encoding. The last line has no line ending and must still fill a
        // label.
        const QString lines = Write("lines1252.txt", "Caf\xE9\r\nK\xF6ln");
        const QString out = Dir.filePath("lines1252.FDX");
        const Run run = Tool({"new", "--layout", FolderLayout, out, "--lines", lines});
        QCOMPARE(run.exitCode, 0);
        std::unique_ptr<TFDXPage> page(Load(out));
        QCOMPARE(page->CellRtfText(1)->RtfText()->toPlainText(), QStringLiteral("Café"));
        QCOMPARE(page->CellRtfText(2)->RtfText()->toPlainText(), QStringLiteral("Köln"));
        QVERIFY(page->CellRtfText(3)->IsEmpty());
    }

    void newFromRtfAndTextFiles() {
        const QString rtf =
            Write("a.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Bold\\b0  label}");
        const QString text = Write("b.txt", "two\nlines\n");
        const QString out = Dir.filePath("files.FDX");
        // Here a whole file fills one label, unlike --lines. Naming the same file twice fills
        // labels 1 and 2, and the check looks at the second.
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--rtf", rtf, rtf}).exitCode, 0);
        std::unique_ptr<TFDXPage> page(Load(out));
        QCOMPARE(page->CellRtfText(2)->RtfText()->toPlainText(), QStringLiteral("Bold label"));
        // Written over the page made just above. Label 2 had text then and must be empty now,
        // which shows that the page is replaced and not added to.
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--text", text}).exitCode, 0);
        page.reset(Load(out));
        // The two lines of the file are two paragraphs of one label; the line ending after the
        // last does not make a third.
        QCOMPARE(page->CellRtfText(1)->RtfText()->blockCount(), 2);
        QVERIFY(page->CellRtfText(2)->IsEmpty());
    }

    // Symbol-font bytes are dumped as the characters they show; the page keeps them.
    void dumpGivesSymbolsAsUnicode() {
        // The byte fc in Wingdings is a check mark and d6 in Symbol is a square root sign. Read as
        // ordinary text they would come out as "ü" and "Ö", so the font's character set has to be
        // respected.
        const QString rtf =
            Write("symbols.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 "
                                 "Wingdings;}{\\f2\\fcharset2 Symbol;}}\\f0 Done "
                                 "\\f1\\'fc\\f2\\'d6\\f0 x}");
        const QString out = Dir.filePath("symbols.FDX");
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--rtf", rtf}).exitCode, 0);
        const Run dump = Tool({"dump", "--rtf", out});
        QCOMPARE(dump.exitCode, 0);
        QVERIFY2(dump.out.contains("\nLabel 1:\n  Done \u2714\u221Ax\n"), dump.out.constData());
        // The RTF in the same dump still has the font and the original byte, so the conversion to
        // Unicode touches only what is shown.
        QVERIFY2(dump.out.contains("\\fcharset2 Wingdings;"), dump.out.constData());
        QVERIFY2(dump.out.contains("\\'fc"), dump.out.constData());
    }

    // new --rtf keeps merge fields in the page; dump shows them as «Name» and the
    // number with its settings.
    void fieldsKeptAndDumped() {
        // The backslashes are escaped twice: four in the C++ string are two in the RTF, which
        // stand for one in the field's instruction. There \r 101 is the first number, \i 2 the
        // step, and \# gives the literal prefix 2027- and four digits, hence "2027-0101, step 2, 4
        // digits" in the dump.
        const QString rtf =
            Write("fields.rtf",
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear {\\b{\\field{\\*\\fldinst "
                  "MERGEFIELD \"First Name\"}{\\fldrslt \\'abFirst Name\\'bb}}},\\par No. "
                  "{\\field{\\*\\fldinst SEQ Number \\\\r 101 \\\\i 2 \\\\# \"'2027-'0000\"}"
                  "{\\fldrslt 2027-0101}}}");
        const QString out = Dir.filePath("fields.FDX");
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--rtf", rtf}).exitCode, 0);
        std::unique_ptr<TFDXPage> page(Load(out));
        // One merge field and one number field. If they were flattened to their results, the text
        // would look right but this count would be 0.
        QCOMPARE(LabelFields::In(page->CellRtfText(1)->RtfText()).size(), 2);
        const Run dump = Tool({"dump", "--rtf", out});
        QCOMPARE(dump.exitCode, 0);
        QVERIFY2(dump.out.contains("\nLabel 1:\n  Dear \u00abFirst Name\u00bb,\n  No. \u00abNumber "
                                   "2027-0101, step 2, 4 digits\u00bb\n"),
                 dump.out.constData());
        QVERIFY2(dump.out.contains("{\\field{\\*\\fldinst MERGEFIELD \"First Name\"}"),
                 dump.out.constData());
    }

    // Barcode fields of RTF files, as Word writes them, are barcodes of the page, and
    // the dump names them with their type, data and size.
    void barcodesKeptAndDumped() {
        // The first barcode has a merge field nested in its quoted data, which the dump must show
        // inside the data. The pictures given as results are stubs of four bytes and one byte, so
        // type, data and size have to come from the instructions.
        const QString rtf = Write(
            "barcodes.rtf",
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 File {\\field{\\*\\fldinst "
            "DISPLAYBARCODE \"CASE-{\\field{\\*\\fldinst MERGEFIELD Number}{\\fldrslt 7}}\" QR "
            "\\\\q 3}{\\fldrslt {\\pict\\pngblip 89504e47}}}\\par {\\field{\\*\\fldinst "
            "MERGEBARCODE Code EAN13 \\\\h 1440 \\\\t}{\\fldrslt {\\pict\\pngblip 00}}}}");
        const QString out = Dir.filePath("barcodes.FDX");
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--rtf", rtf}).exitCode, 0);
        std::unique_ptr<TFDXPage> page(Load(out));
        // The merge field inside the QR code's data is part of that barcode and is not counted by
        // itself.
        QCOMPARE(LabelFields::Barcodes(page->CellRtfText(1)->RtfText()).size(), 2);
        // The widths expected below agree with one module size of about 0.265 mm: the QR code is
        // 25 + 2 * 4 = 33 modules, 8.7 mm, and the EAN-13 code 113 modules, 29.9 mm. The 1440
        // twips given for its bars are 25.4 mm, and the text below makes up the rest of the 27.6.
        const Run dump = Tool({"dump", out});
        QCOMPARE(dump.exitCode, 0);
        // A QR code of 25 modules and 4 of quiet zone each side; EAN-13 113 modules wide,
        // an inch of bars and its text high.
        QVERIFY2(
            dump.out.contains("\nLabel 1:\n  File [QR code \"CASE-\u00abNumber\u00bb\", "
                              "8.7 x 8.7 mm]\n  [EAN-13 \"\u00abCode\u00bb\", 29.9 x 27.6 mm]\n"),
            dump.out.constData());
    }

    // new --rtf keeps pictures in the page as they were; dump names them.
    void picturesKeptAndDumped() {
        // The size on paper is in twips, 1440 to the inch, and is independent of the pixels: 1440
        // x 720 is dumped as 1.00 x 0.50 in, 360 x 720 as 0.25 x 0.50 in.
        const TLabelPicture png = TestPictures::Picture(40, 20, QSizeF(1440, 720));
        const TLabelPicture jpeg = TestPictures::Picture(30, 60, QSizeF(360, 720), "JPEG");
        const QString rtf =
            Write("pictures.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Logo " + png.Rtf() +
                                      "\\par " + jpeg.Rtf() + " end}");
        const QString out = Dir.filePath("pictures.FDX");
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--rtf", rtf}).exitCode, 0);
        std::unique_ptr<TFDXPage> page(Load(out));
        QTextCursor cursor(page->CellRtfText(1)->RtfText());
        // A cursor's format is that of the character before it. "Logo " takes positions 0 to 4 and
        // the picture is the character at 5, so the cursor has to stand at 6 to see it.
        cursor.setPosition(6);
        // Compares the whole picture with the one written, so encoding it again would not pass
        // even if it looked alike.
        QCOMPARE(LabelDocument::PictureAt(cursor.charFormat()), png);
        const Run dump = Tool({"dump", out});
        QCOMPARE(dump.exitCode, 0);
        QVERIFY2(dump.out.contains("\nLabel 1:\n  Logo [picture PNG 40x20 px, 1.00 x 0.50 in]\n"
                                   "  [picture JPEG 30x60 px, 0.25 x 0.50 in] end\n"),
                 dump.out.constData());
    }

    // An @ in the arguments and messages stands for the test folder with its slash; the folder's
    // path is not known until the test runs.
    void errorsNameTheFileAndLeaveNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown layout")
            << QStringList{"new", "--layout", "No Such Sheet", "@out", "--lines", "@lines.txt"}
            << "no layout named \"No Such Sheet\"";
        QTest::newRow("missing input")
            << QStringList{"new", "--layout", FolderLayout, "@out", "--text", "@absent.txt"}
            << "@absent.txt: cannot open";
        // The device has no end, so the tool must stop at its limit instead of trusting a file
        // size or reading until memory runs out.
        QTest::newRow("endless input")
            << QStringList{"new", "--layout", FolderLayout, "@out", "--text", "/dev/zero"}
            << "/dev/zero: cannot open: the file is larger than 32 MB";
        QTest::newRow("folder as input")
            << QStringList{"new", "--layout", FolderLayout, "@out", "--text", "@"}
            << ": cannot open: not a regular file";
        QTest::newRow("dump of a huge page")
            << QStringList{"dump", "@huge.FDX"} << "the file is 40 GB; at most 64 MB are read";
        QTest::newRow("not RTF") << QStringList{"new",  "--layout", FolderLayout,
                                                "@out", "--rtf",    "@lines.txt"}
                                 << "@lines.txt: not an RTF document";
        // lines.txt has three lines and this layout one label, so the surplus must be reported and
        // not dropped silently.
        QTest::newRow("too many labels")
            << QStringList{"new",  "--layout", "Full Sheet 8-1/2 x 11 in, 1 per sheet (5165, 8165)",
                           "@out", "--lines",  "@lines.txt"}
            << "3 labels given, but the layout";
        QTest::newRow("damaged library")
            << QStringList{"new",        "--library", "@lines.txt", "--layout",
                           FolderLayout, "@out",      "--lines",    "@lines.txt"}
            << "@lines.txt: Invalid property value";
        QTest::newRow("unwritable folder")
            << QStringList{"new",     "--layout",  FolderLayout, "@absent/out.FDX",
                           "--lines", "@lines.txt"}
            << "@absent/out.FDX: Cannot create file @absent/out.FDX";
        QTest::newRow("dump of a damaged page")
            << QStringList{"dump", "@lines.txt"} << "@lines.txt: Invalid property value";
    }
    void errorsNameTheFileAndLeaveNothing() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        Write("lines.txt", "a\nb\nc\n");
        {
            // resize() sets the length without writing data, so the 40 GB take next to no space
            // where the file system supports holes. The block closes the file before the tool
            // runs.
            QFile huge(Dir.filePath("huge.FDX"));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(40ll << 30));
        }
        const QString out = Dir.filePath("out");
        // Rows share the folder, so a file left by another row must not be taken for this one's.
        QFile::remove(out);
        for (QString& arg : args)
            arg.replace(QLatin1Char('@'), Dir.path() + QLatin1Char('/'));
        message.replace(QLatin1Char('@'), Dir.path() + QLatin1Char('/'));
        const Run run = Tool(args);
        QCOMPARE(run.exitCode, 1);
        // The path is part of the message, so the error is compared after decoding, and only for
        // the part that belongs to the row.
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        QVERIFY(!QFile::exists(out));
        // Also catches a hidden temporary file, as its name would contain "out". The filter looks
        // for that anywhere in a name, so tests that run before this one must not leave files in
        // Dir with "out" in their names.
        QCOMPARE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).filter("out").size(), 0);
    }

    // File names are the bytes given on the command line, also when they are not
    // UTF-8 (here Latin-1): "new" makes exactly that name, "dump" reads it, and
    // messages show it readably.
    void namesThatAreNotUtf8() {
        // Names are kept as bytes throughout and passed with RunToolWithBytes. Going through
        // QString would decode them, and E9 by itself is not UTF-8, so another name would reach
        // the tool.
        const QByteArray tool = TABWRIGHT_BIN_DIR "/tabwright-page";
        QTemporaryDir own;
        const QByteArray folder = QFile::encodeName(own.path());
        const QByteArray page = folder + "/caf\xe9.FDX";
        const QByteArray lines = folder + "/\xe9tiquettes.txt";
        const QByteArray library = folder + "/biblioth\xe8que.LLO";
        const QByteArray pdf = folder + "/caf\xe9.pdf";
        // Declared after the temporary folder, so it runs before the folder is removed, and also
        // when a check fails and the test returns early.
        const auto removeThem = qScopeGuard([&] {
            for (const QByteArray& name : {page, lines, library, pdf})
                ::unlink(name.constData()); // QDir would decode the names to others
        });
        // QFile can only create names it can encode, so the library is copied under a plain one
        // and then given its Latin-1 name by the system's rename.
        QVERIFY(QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"),
                            own.filePath(QStringLiteral("library"))));
        QVERIFY(::rename(QFile::encodeName(own.filePath(QStringLiteral("library"))).constData(),
                         library.constData()) == 0);
        {
            QFile file;
            // Opened by the system call for the same reason. AutoCloseHandle passes the descriptor
            // to the QFile, and the end of the block flushes and closes it before the tool reads
            // the file.
            const int fd = ::open(lines.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QVERIFY(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
            file.write("Caf\xc3\xa9\nTaxes\n");
        }

        Run run =
            TestFiles::RunToolWithBytes(tool, {"new", "--library", library, "--layout",
                                               FolderLayout.toUtf8(), page, "--lines", lines});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(::access(page.constData(), F_OK) == 0);
        // Exactly that name, and nothing else beside it.
        QCOMPARE(TestFiles::NativeEntries(folder),
                 (QList<QByteArray>{"biblioth\xe8que.LLO", "caf\xe9.FDX", "\xe9tiquettes.txt"}));

        run = TestFiles::RunToolWithBytes(tool, {"dump", page});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(run.out.contains("Labels: 30\n"));
        QVERIFY(run.out.contains("\nLabel 1:\n  Caf\xc3\xa9\n"));
        QVERIFY(run.out.contains("\nLabel 2:\n  Taxes\n"));

        // Replaced in place, again under its own name.
        run = TestFiles::RunToolWithBytes(tool, {"new", "--library", library, "--layout",
                                                 FolderLayout.toUtf8(), page, "--text", lines});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // Still three entries: replacing the page may leave neither a temporary file nor a second
        // page under a decoded name.
        QCOMPARE(TestFiles::NativeEntries(folder).size(), 3);

        // Its PDF, under a name of the same kind.
        run = TestFiles::RunToolWithBytes(tool, {"pdf", page, pdf, "--resolution", "72"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(::access(pdf.constData(), F_OK) == 0);
        QCOMPARE(TestFiles::NativeEntries(folder).size(), 4);

        // The byte that cannot be decoded is expected as the four characters \xE9 in the message,
        // while the rest of the path is shown as it is.
        const QString shown = own.path() + QStringLiteral("/absent\\xE9.FDX");
        run = TestFiles::RunToolWithBytes(tool, {"dump", folder + "/absent\xe9.FDX"});
        QCOMPARE(run.exitCode, 1);
        // Only the last line is compared, so remarks of libraries before it do not matter. The
        // path appears twice in the message, and a single arg() fills both places.
        QCOMPARE(
            QString::fromUtf8(run.err).trimmed().split(QLatin1Char('\n')).last(),
            QStringLiteral("tabwright-page: %1: Cannot open file %1 (No such file or directory)")
                .arg(shown));
    }

    // A folder that refuses the write says why, not "Permission denied".
    void readOnlyFolderSaysSo() {
        ScratchMount mount(ScratchMount::ReadOnly);
        // Making such a mount may not be permitted, for instance in a container; then the test is
        // skipped rather than failed.
        if (!mount.usable())
            QSKIP("cannot make a read-only folder here");
        const QString lines = Write("ro-lines.txt", "a\n");
        const QString out = mount.file(QStringLiteral("out.FDX"));
        const Run run = Tool({"new", "--layout", FolderLayout, out, "--lines", lines});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            QString::fromUtf8(run.err).trimmed().split(QLatin1Char('\n')).last(),
            QStringLiteral("tabwright-page: %1: Cannot create file %1 (the folder is read-only)")
                .arg(out));
        // Nothing may be left there, a temporary file included.
        QCOMPARE(mount.entries(), QStringList());
    }

    // Run from a terminal without a desktop session (ssh, cron, a build): no display,
    // no runtime folder, no platform chosen. The tool works and prints only its own.
    void runsWithoutADesktopAndSaysNothingElse() {
        const QString lines = Write("plain.txt", "One\nTwo\n");
        const QString out = Dir.filePath("plain.FDX");
        // The rest of the environment stays as it is; only what points to a desktop or picks a Qt
        // platform is taken out.
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            bare.remove(QString::fromLatin1(name));
        // The order matters: "new" makes the page that "dump" and "pdf" then read.
        for (const QStringList& args :
             {QStringList{"new", "--layout", FolderLayout, out, "--lines", lines},
              QStringList{"dump", out},
              QStringList{"pdf", out, Dir.filePath("plain.pdf"), "--resolution", "300"}}) {
            QProcess tool;
            tool.setProcessEnvironment(bare);
            tool.start(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"), args);
            QVERIFY(tool.waitForFinished(60000));
            QCOMPARE(tool.exitCode(), 0);
            // All of standard error has to be empty here, so a warning from Qt itself about the
            // missing display or runtime folder fails the test as well.
            QCOMPARE(tool.readAllStandardError(), QByteArray());
        }
    }

    // "--" ends the options: what follows are file names, also ones that start with
    // dashes or are named like Qt's own options. Run in the folder, so the names are
    // given as they are.
    void filesAfterTwoDashes_data() {
        // "made" names the file a row creates, and "shows" is what to find in it; when "made" is
        // empty, the tool's own output is searched.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QByteArray>("shows"); // in the output, or in the dump of made
        QTest::newRow("dump") << QStringList{"dump", "--", "--dashed.FDX"} << 0 << QString()
                              << QByteArray("\nLabel 1:\n  dashed\n");
        // The counterpart to the row above: without the two dashes the same name is read as an
        // unknown option, which is a usage error, exit code 2.
        QTest::newRow("dump without it")
            << QStringList{"dump", "--dashed.FDX"} << 2 << QString() << QByteArray();
        QTest::newRow("dump --rtf") << QStringList{"dump", "--rtf", "--", "--dashed.FDX"} << 0
                                    << QString() << QByteArray("\n  RTF: {\\rtf1");
        QTest::newRow("named like a Qt option") << QStringList{"dump", "--", "-reverse"} << 0
                                                << QString() << QByteArray("\n  reversed\n");
        // Only the first "--" ends the options; the second is a file name. No such file exists, so
        // the tool fails with 1 as for any missing page and not with 2.
        QTest::newRow("a file named --")
            << QStringList{"dump", "--", "--"} << 1 << QString() << QByteArray();
        QTest::newRow("new") << QStringList{"new",    "--layout", FolderLayout, "made.FDX",
                                            "--text", "--",       "--notes.txt"}
                             << 0 << "made.FDX" << QByteArray("\nLabel 1:\n  notes\n");
        // Once the options have ended, --text is a file name like the others, so the command has
        // no source for its labels and is refused as wrong usage.
        QTest::newRow("new, a mode after it")
            << QStringList{"new", "--layout", FolderLayout, "--", "made.FDX", "--text", "a.txt"}
            << 2 << QString() << QByteArray();
        QTest::newRow("pdf") << QStringList{"pdf", "--resolution", "72",
                                            "--",  "--dashed.FDX", "--out.pdf"}
                             << 0 << "--out.pdf" << QByteArray("%PDF-");
    }
    void filesAfterTwoDashes() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, made);
        QFETCH(QByteArray, shows);
        // A folder for each row, since the tool runs inside it and the names must reach it bare.
        // With a path in front they would no longer start with a dash.
        QTemporaryDir folder;
        // Inside this function "made" is the page being built and hides the file name of the same
        // name fetched above.
        const auto page = [&](const QString& name, const QString& text) {
            TFDXPage made;
            made.AddLayout(Grid);
            made.SetLayout(Grid.LayoutName, false);
            QTextCursor(made.CellRtfText(1)->RtfText()).insertText(text);
            made.SaveToFile(folder.filePath(name));
        };
        page("--dashed.FDX", "dashed");
        page("-reverse", "reversed");
        TestFiles::WriteAll(folder.filePath("--notes.txt"), "notes\n");
        TestFiles::WriteAll(folder.filePath("a.txt"), "a\n");
        QProcess tool;
        tool.setWorkingDirectory(folder.path());
        tool.start(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"), args);
        QVERIFY(tool.waitForFinished(60000));
        const QByteArray out = tool.readAllStandardOutput();
        const QByteArray err = tool.readAllStandardError();
        QVERIFY2(tool.exitCode() == exitCode, err.constData());
        if (made.isEmpty()) {
            QVERIFY2(out.contains(shows), out.constData());
            return;
        }
        const QString path = folder.filePath(made);
        // A PDF is checked by its first bytes, read directly. A page is dumped by its full path,
        // so this second run does not depend on how dashes are treated.
        const QByteArray result =
            made.endsWith(u".pdf") ? TestFiles::ReadAll(path) : Tool({"dump", path}).out;
        QVERIFY2(result.contains(shows), result.left(200).constData());
    }

    // The PDF's page is the layout's sheet, to the point, at the default resolution, one
    // page a copy.
    void pdfPageIsTheSheet_data() {
        // Measures are in thousandths of an inch. Letter, 8500 x 11000, must give 612 x 792
        // points, and 4 x 6 inches 288 x 432.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("pages");
        QTest::newRow("Letter") << 8500 << 11000 << QStringList{} << 1;
        QTest::newRow("4 x 6 in, three copies")
            << 4000 << 6000 << QStringList{"--copies", "3"} << 3;
        QTest::newRow("A4, some labels") << 8268 << 11693 << QStringList{"--labels", "1"} << 1;
    }
    void pdfPageIsTheSheet() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QStringList, options);
        QFETCH(int, pages);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is needed to read the PDF");
        // A layout with a single label whose sheet is then replaced by the row's size, so it is
        // the record's page size that decides the PDF's and not a default paper.
        TLabelLayoutRecord sheet = GridLayout("Sheet", 1, 1);
        sheet.PageWidth = width;
        sheet.PageHeight = height;
        const QString page = Dir.filePath("sheet.FDX");
        MakeGridPage(page, sheet, {1});
        const QString out = Dir.filePath("sheet.pdf");
        const Run run = Tool(QStringList{"pdf", page, out} + options);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray());
        // For A4, 8268 * 72 / 1000 is 595.296 and 11693 * 72 / 1000 is 841.896, so the comparison
        // below expects 595 x 842.
        const PdfInfo info = ReadPdfInfo(out);
        // Qt's PDF writer gives a page whole points (A4's 595.3 become 595).
        QCOMPARE(info.Points, QSizeF(qRound(width * 72 / 1000.0), qRound(height * 72 / 1000.0)));
        QCOMPARE(info.Pages, pages);
    }

    // Each label's text starts at the corner of its free area; fine-tuning given moves
    // every label by its margin nudges and its row's and column's spacing.
    void pdfPutsLabelsWhereTheLayoutDoes() {
        const QString page = Dir.filePath("grid.FDX");
        MakeGridPage(page);
        const QString plain = Dir.filePath("plain.pdf");
        const QString tuned = Dir.filePath("tuned.pdf");
        // Made at the resolution it is rasterised at, so a position is not rounded to one grid and
        // then to another.
        Run run = Tool({"pdf", page, plain, "--resolution", QString::number(Dpi)});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        run = Tool({"pdf", "--fine-tuning", "100,50,-20,30", page, tuned, "--resolution",
                    QString::number(Dpi)});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // value(0) gives a null image instead of asserting when no page came back, which the check
        // below turns into a skip.
        const QImage plainImage = PdfPages::Rasterised(plain, Dpi).value(0);
        const QImage tunedImage = PdfPages::Rasterised(tuned, Dpi).value(0);
        if (plainImage.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the PDF");
        QCOMPARE(plainImage.size(), QSize(Pixels(Grid.PageWidth), Pixels(Grid.PageHeight)));
        for (int n : Inked) {
            const QRect ink = InkAround(plainImage, n);
            QVERIFY2(!ink.isNull(), qPrintable(QString::number(n)));
            // The letters' side bearing and the line's space above capitals.
            const QPoint from = ink.topLeft() - FreeCorner(n);
            // The ink may begin up to 6 pixels right of the corner and up to 30 below it. The -1
            // leaves room for rounding on the other side.
            QVERIFY2(from.x() >= -1 && from.x() <= Dpi / 50 && from.y() >= -1 &&
                         from.y() <= Dpi / 10,
                     qPrintable(QStringLiteral("label %1 %2").arg(n).arg(Off(from))));
            const QRect moved = InkAround(tunedImage, n);
            // Fine-tuning moves the text as a whole, so its ink may not grow, shrink or be cut
            // off.
            QCOMPARE(moved.size(), ink.size());
            // Adding the difference of two corners to the ink of the untuned sheet cancels the
            // letters' side bearing. For label 30 the shift is 33 pixels to the right and 24 up;
            // for label 16 it is 15 to the right and none down, since five rows of -20 use up the
            // 100.
            const QPoint want = ink.topLeft() + FreeCorner(n, 100, 50, -20, 30) - FreeCorner(n);
            QVERIFY2(Near(moved.topLeft(), want),
                     qPrintable(QStringLiteral("label %1 %2: %3 from %4")
                                    .arg(n)
                                    .arg(Off(moved.topLeft() - want), Shown(moved), Shown(ink))));
        }
    }

    void pdfLabelsChooses_data() {
        // "printed" lists only labels that have text. A range may cover empty ones too: 9-30
        // leaves ink at 9, 16 and 30.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("all") << QStringList{} << Inked;
        QTest::newRow("list") << QStringList{"--labels", "1,16"} << QList<int>{1, 16};
        QTest::newRow("range") << QStringList{"--labels", "9-30"} << QList<int>{9, 16, 30};
        QTest::newRow("one-label range, any order")
            << QStringList{"--labels", "30,1-1,2-8"} << QList<int>{1, 30};
        // Choosing only empty labels is no error: the tool succeeds and the sheet is blank.
        QTest::newRow("empty labels only") << QStringList{"--labels", "2-8,10-15"} << QList<int>{};
        // A partly used sheet: nothing on the used positions, the rest on their own.
        QTest::newRow("start") << QStringList{"--start", "10"} << QList<int>{16, 30};
        QTest::newRow("start at 1") << QStringList{"--start", "1"} << Inked;
        QTest::newRow("used") << QStringList{"--used", "1,16"} << QList<int>{9, 30};
        // Both options apply together: 9 is chosen but lies on a used position, so 1 and 16
        // remain.
        QTest::newRow("used, labels chosen")
            << QStringList{"--labels", "1,9,16", "--used", "9-15"} << QList<int>{1, 16};
        // The start drops label 1, the used position drops 30.
        QTest::newRow("start and used")
            << QStringList{"--used", "30", "--start", "2"} << QList<int>{9, 16};
    }
    void pdfLabelsChooses() {
        QFETCH(QStringList, options);
        QFETCH(QList<int>, printed);
        const QString page = Dir.filePath("grid.FDX");
        MakeGridPage(page);
        const QString out = Dir.filePath("chosen.pdf");
        const Run run =
            Tool(QStringList{"pdf", page, out, "--resolution", QString::number(Dpi)} + options);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QImage image = PdfPages::Rasterised(out, Dpi).value(0);
        if (image.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the PDF");
        // Each label with text is checked both ways, so one that is printed without being chosen
        // fails just as a missing one does.
        for (int n : Inked)
            QVERIFY2(InkAround(image, n).isNull() != printed.contains(n),
                     qPrintable(QString::number(n)));
    }

    // Errors name the file or the option; an earlier PDF stays as it was and nothing
    // else is left.
    void pdfErrorsLeaveThePdfAlone_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // The usual command, which the rows extend. old.pdf exists before the tool runs, so an
        // error that comes after the output was opened would show as a changed file.
        const QStringList pdf{"pdf", "@grid.FDX", "@old.pdf"};
        QTest::newRow("label beyond the page")
            << pdf + QStringList{"--labels", "1,31"} << 1
            << "@grid.FDX: there is no label 31; the page has labels 1 to 30";
        // A well-formed list that names a label the page does not have is found only against the
        // page, hence exit code 1 and the page's name in the message. A list that cannot be read
        // is exit code 2 and names the option.
        QTest::newRow("label 0") << pdf + QStringList{"--labels", "0-3"} << 1
                                 << "@grid.FDX: there is no label 0";
        // Larger than a 32-bit integer holds, and still to be reported with the digits typed, not
        // wrapped to some other label number.
        QTest::newRow("huge label") << pdf + QStringList{"--labels", "99999999999"} << 1
                                    << "@grid.FDX: there is no label 99999999999";
        for (const char* list : {"1,,3", "3-1", "a", "1-2-3", "", " 1", "-2"})
            QTest::newRow(qPrintable(QStringLiteral("list \"%1\"").arg(list)))
                << pdf + QStringList{"--labels", list} << 2
                << QStringLiteral("--labels \"%1\": not a list of label numbers").arg(list);
        QTest::newRow("used beyond the page")
            << pdf + QStringList{"--used", "31"} << 1
            << "@grid.FDX: there is no label 31; the page has labels 1 to 30";
        QTest::newRow("used list") << pdf + QStringList{"--used", "1-"} << 2
                                   << "--used \"1-\": not a list of label numbers";
        QTest::newRow("start beyond the page")
            << pdf + QStringList{"--start", "31"} << 1
            << "@grid.FDX: there is no label 31; the page has labels 1 to 30";
        // Unlike 0 in a list of labels, this is refused as a bad option value with 2; a start of
        // 31 is a valid number and fails with 1 against the page.
        QTest::newRow("start 0") << pdf + QStringList{"--start", "0"} << 2
                                 << "--start \"0\": the label to start at is a label number";
        // The values are thousandths of an inch, so 501 is the first beyond the half inch allowed.
        QTest::newRow("fine-tuning beyond half an inch")
            << pdf + QStringList{"--fine-tuning", "0,501,0,0"} << 2
            << "--fine-tuning \"0,501,0,0\": four values";
        QTest::newRow("three fine-tuning values")
            << pdf + QStringList{"--fine-tuning", "1,2,3"} << 2 << "--fine-tuning \"1,2,3\"";
        QTest::newRow("no copies") << pdf + QStringList{"--copies", "0"} << 2
                                   << "--copies \"0\": the number of copies is 1 to 999";
        QTest::newRow("resolution") << pdf + QStringList{"--resolution", "high"} << 2
                                    << "--resolution \"high\": the resolution is 72 to 4800";
        QTest::newRow("missing page")
            << QStringList{"pdf", "@absent.FDX", "@old.pdf"} << 1
            << "@absent.FDX: Cannot open file @absent.FDX (No such file or directory)";
        QTest::newRow("folder as page")
            << QStringList{"pdf", "@", "@old.pdf"} << 1 << ": Cannot open file";
        QTest::newRow("damaged page") << QStringList{"pdf", "@lines.txt", "@old.pdf"} << 1
                                      << "@lines.txt: Invalid property value";
        QTest::newRow("output folder missing")
            << QStringList{"pdf", "@grid.FDX", "@absent/out.pdf"} << 1
            << "@absent/out.pdf: Cannot create file @absent/out.pdf (the folder does not exist)";
        QTest::newRow("output a folder")
            << QStringList{"pdf", "@grid.FDX", "@"} << 1 << ": Cannot create file";
    }
    void pdfErrorsLeaveThePdfAlone() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // A new folder for each row, because the listing at the end has to match exactly.
        QTemporaryDir own;
        const QString at = own.path() + QLatin1Char('/');
        MakeGridPage(at + "grid.FDX");
        TestFiles::WriteAll(at + "lines.txt", "a\nb\n");
        TestFiles::WriteAll(at + "old.pdf", "the PDF made before");
        for (QString& arg : args)
            arg.replace(QLatin1Char('@'), at);
        message.replace(QLatin1Char('@'), at);
        const Run run = Tool(args);
        QCOMPARE(run.exitCode, exitCode);
        const QString err = QString::fromUtf8(run.err);
        // One line, starting with the tool's name: neither usage text nor a library's warning may
        // come along with the message.
        QVERIFY2(err.startsWith(QStringLiteral("tabwright-page: ")) && err.count('\n') == 1 &&
                     err.contains(message),
                 run.err.constData());
        QCOMPARE(TestFiles::ReadAll(at + "old.pdf"), QByteArray("the PDF made before"));
        // Folders and hidden files are listed too, so a leftover temporary file or a newly made
        // output folder is noticed. entryList sorts by name, so the expected names stand in that
        // order.
        QCOMPARE(QDir(own.path())
                     .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"grid.FDX", "lines.txt", "old.pdf"}));
    }

    // Through real queues of a scheduler of the test's own, whose paper has unprintable
    // margins: on the default printer the labels land where the PDF of the sheet has
    // them; on a printer named, with the fine-tuning of the TABWR.ini beside the tool,
    // where the PDF with that fine-tuning has them. The PDFs are made at the printer's
    // resolution (Qt's high resolution on CUPS, 1200 dpi, as the program's Export PDF)
    // and all are looked at in pixels of 300 dpi.
    void printOnAQueue() {
        TPrivateCups* cups = Cups();
        // A missing scheduler skips the test, while one that is installed but does not start fails
        // it on the next check.
        if (!cups)
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        QVERIFY2(cups->ready(), qPrintable(cups->problem()));
        const QString page = Dir.filePath("grid.FDX");
        MakeGridPage(page);
        const QString tool = OwnTool();
        QVERIFY(!tool.isEmpty());
        const QString settings = QFileInfo(tool).dir().filePath(QStringLiteral("TABWR.ini"));
        // Removed before the first run as well as at the end, because that run must see no
        // settings and the tool's folder is shared with other print tests.
        QFile::remove(settings);
        const auto removeSettings = qScopeGuard([&] { QFile::remove(settings); });

        // The default printer, no settings file: no fine-tuning.
        Run run = ToolIn(cups->Environment(), tool, {"print", page});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray());
        QVERIFY(WaitForOutput(*cups, LabelsOut()));

        // Another printer, the program's fine-tuning (as it writes it, and in hex as a
        // hand-edited file may have it), three labels, two sheets.
        TestFiles::WriteAll(settings, "[Zooming]\r\nMain=100\r\n[Printer]\r\nTopMarginNudge=100\r\n"
                                      "LeftMarginNudge=50\r\nVerticalSpacing=-20\r\n"
                                      "HorizontalSpacing=0x1E\r\n");
        // The spacing 0x1E written above is 30, so the values equal those given to the tuned PDF
        // below. Labels 9 and 16-30 leave out label 1, and two copies must come out as two pages.
        run = ToolIn(cups->Environment(), tool,
                     {"print", "--printer", "Other", "--labels", "9,16-30", "--copies", "2", page});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(WaitForOutput(*cups, OtherOut()));

        const QString plain = Dir.filePath("sheet.pdf");
        const QString tuned = Dir.filePath("tuned-sheet.pdf");
        // No resolution is given, so these use the tool's default; rasterising then brings PDF and
        // printed sheet to the same 300 dpi.
        QCOMPARE(Tool({"pdf", page, plain}).exitCode, 0);
        QCOMPARE(Tool({"pdf", page, tuned, "--fine-tuning", "100,50,-20,30"}).exitCode, 0);
        const QImage sheet = PdfPages::Rasterised(plain, Dpi).value(0);
        const QImage tunedSheet = PdfPages::Rasterised(tuned, Dpi).value(0);
        if (sheet.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        const QImage onDefault = PdfPages::Rasterised(LabelsOut(), Dpi).value(0);
        const QList<QImage> onOther = PdfPages::Rasterised(OtherOut(), Dpi);
        // The printed page must be the whole sheet. If it were only the printable part, every
        // position would be off by the margins.
        QCOMPARE(onDefault.size(), sheet.size());
        QCOMPARE(onOther.size(), 2);
        // Returns an empty string when the ink agrees to a pixel, otherwise a description for the
        // failure message. That lets the loop use it both to demand agreement and to demand a
        // difference.
        const auto check = [](const QImage& printed, const QImage& pdf, int n) {
            const QRect got = InkAround(printed, n);
            const QRect want = InkAround(pdf, n);
            return Near(got.topLeft(), want.topLeft())
                       ? QString()
                       : QStringLiteral("label %1 %2: %3 for %4")
                             .arg(n)
                             .arg(Off(got.topLeft() - want.topLeft()), Shown(got), Shown(want));
        };
        for (int n : Inked) {
            QVERIFY(!InkAround(onDefault, n).isNull());
            const QString onPaper = check(onDefault, sheet, n);
            QVERIFY2(onPaper.isEmpty(), qPrintable(onPaper));
            for (const QImage& printed : onOther) {
                // Label 1 was not chosen and must be blank on both copies; the other three must be
                // there.
                QCOMPARE(InkAround(printed, n).isNull(), n == 1);
                if (n == 1)
                    continue;
                const QString moved = check(printed, tunedSheet, n);
                QVERIFY2(moved.isEmpty(), qPrintable(moved));
                // The labels must also differ from the untuned sheet, or ignored settings could
                // pass. All three do: even label 16, which does not move down, goes 15 pixels to
                // the right.
                QVERIFY(!check(printed, sheet, n).isEmpty());
            }
        }
    }

    // On a printer with values of its own in the TABWR.ini beside the tool, those
    // values print, a key missing there taken from the program-wide ones, and
    // --verbose says so; another printer takes the program-wide values. The used
    // positions of --start and --used stay blank.
    void printUsesThePrintersOwnValues() {
        TPrivateCups* cups = Cups();
        if (!cups)
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        QVERIFY2(cups->ready(), qPrintable(cups->problem()));
        const QString page = Dir.filePath("grid.FDX");
        MakeGridPage(page);
        const QString tool = OwnTool();
        QVERIFY(!tool.isEmpty());
        const QString settings = QFileInfo(tool).dir().filePath(QStringLiteral("TABWR.ini"));
        const auto removeSettings = qScopeGuard([&] { QFile::remove(settings); });
        // [Printer:Other] has no HorizontalSpacing, so 30 must come from [Printer]. Its top margin
        // of 100 must win over the 7 there, and the queue Labels must get the 7.
        TestFiles::WriteAll(settings, "[Printer]\nTopMarginNudge=7\nLeftMarginNudge=0\n"
                                      "VerticalSpacing=0\nHorizontalSpacing=30\n"
                                      "[Printer:Other]\nTopMarginNudge=100\nLeftMarginNudge=50\n"
                                      "VerticalSpacing=-20\n");
        // An earlier test may have printed to this queue, and WaitForOutput would take the old
        // file for the new one.
        QFile::remove(OtherOut());
        // Starting at 9 leaves positions 1 to 8 blank and --used adds 30, so of the labels with
        // text 9 and 16 remain.
        Run run = ToolIn(
            cups->Environment(), tool,
            {"print", "--printer", "Other", "--verbose", "--start", "9", "--used", "30", page});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray("tabwright-page: fine-tuning for Other (its own values): "
                                     "top 100, left 50, vertical -20, horizontal 30\n"));
        QVERIFY(WaitForOutput(*cups, OtherOut()));
        // The same for the default queue, before the second run prints to it.
        QFile::remove(LabelsOut());
        run = ToolIn(cups->Environment(), tool, {"print", "--verbose", "--labels", "1", page});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray("tabwright-page: fine-tuning for Labels (the program-wide "
                                     "values): top 7, left 0, vertical 0, horizontal 30\n"));
        QVERIFY(WaitForOutput(*cups, LabelsOut()));

        const QString tuned = Dir.filePath("own-values.pdf");
        // The four values as they result for Other, the borrowed 30 included, so this PDF shows
        // where its labels belong.
        QCOMPARE(Tool({"pdf", page, tuned, "--fine-tuning", "100,50,-20,30"}).exitCode, 0);
        const QImage tunedSheet = PdfPages::Rasterised(tuned, Dpi).value(0);
        if (tunedSheet.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        const QImage printed = PdfPages::Rasterised(OtherOut(), Dpi).value(0);
        QVERIFY(!printed.isNull());
        for (int n : Inked) {
            // The used positions are blank and the other labels keep their own places; they are
            // not moved up to fill the gap.
            QCOMPARE(InkAround(printed, n).isNull(), n == 1 || n == 30);
            if (n == 1 || n == 30)
                continue;
            const QRect got = InkAround(printed, n);
            const QRect want = InkAround(tunedSheet, n);
            QVERIFY2(
                Near(got.topLeft(), want.topLeft()),
                qPrintable(
                    QStringLiteral("label %1 %2").arg(n).arg(Off(got.topLeft() - want.topLeft()))));
        }
    }

    // Nothing is printed, and the message says why in one line.
    void printErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown printer")
            << QStringList{"print", "--printer", "Nope", "@grid.FDX"} << QByteArray() << 1
            << "tabwright-page: printer \"Nope\": no such printer";
        QTest::newRow("label beyond the page")
            << QStringList{"print", "--labels", "31", "@grid.FDX"} << QByteArray() << 1
            << "tabwright-page: @grid.FDX: there is no label 31; the page has labels 1 to 30";
        QTest::newRow("damaged page")
            << QStringList{"print", "--printer", "Other", "@lines.txt"} << QByteArray() << 1
            << "tabwright-page: @lines.txt: Invalid property value";
        // "huge" is a marker and not the file's content: the test makes a settings file of 40 MB
        // for it.
        QTest::newRow("settings file too large")
            << QStringList{"print", "@grid.FDX"} << QByteArray("huge") << 1
            << "TABWR.ini: Cannot open file";
        QTest::newRow("no copies") << QStringList{"print", "--copies", "0", "@grid.FDX"}
                                   << QByteArray() << 2 << "tabwright-page: --copies \"0\"";
        QTest::newRow("no page") << QStringList{"print", "--printer", "Other"} << QByteArray() << 2
                                 << "usage: tabwright-page";
    }
    void printErrors() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, settings);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TPrivateCups* cups = Cups();
        if (!cups)
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        QVERIFY2(cups->ready(), qPrintable(cups->problem()));
        // The copy is run and not the built tool, because the settings file must lie beside the
        // program and the build's folder should not get one.
        const QString tool = OwnTool();
        const QString ini = QFileInfo(tool).dir().filePath(QStringLiteral("TABWR.ini"));
        QFile::remove(ini);
        const auto removeIni = qScopeGuard([&] { QFile::remove(ini); });
        // Only the length is set, 40 << 20 bytes, and the block closes the file before the tool
        // starts.
        if (settings == "huge") {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(40ll << 20));
        }
        MakeGridPage(Dir.filePath("grid.FDX"));
        Write("lines.txt", "a\nb\n");
        for (QString& arg : args)
            arg.replace(QLatin1Char('@'), Dir.path() + QLatin1Char('/'));
        message.replace(QLatin1Char('@'), Dir.path() + QLatin1Char('/'));
        const Run run = ToolIn(cups->Environment(), tool, args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        // Failures with exit code 1 are one line. The usage text that can come with code 2 is not
        // held to that.
        if (exitCode == 1)
            QCOMPARE(run.err.count('\n'), 1);
        // lpstat lists the jobs of all queues, so this also covers a job sent to the wrong
        // printer.
        QVERIFY(QueueEmpty(*cups));
    }

    // A scheduler without a queue: no printer to print on; then one queue, but not the
    // default: printed only when named.
    void printWithoutPrinters() {
        if (!QFileInfo(PrivateCupsDetail::CupsDaemon).isExecutable())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        // A scheduler of its own, as the shared one has two queues and a default, and this test
        // needs neither at the start.
        TPrivateCups cups;
        QVERIFY2(cups.ready(), qPrintable(cups.problem()));
        const QString page = Dir.filePath("grid.FDX");
        MakeGridPage(page);
        const QString tool = QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page");
        Run run = ToolIn(cups.Environment(), tool, {"print", page});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("tabwright-page: no printer is installed\n"));

        const QString out = cups.Folder() + QStringLiteral("/only-out.pdf");
        const QString ppd = cups.Folder() + QStringLiteral("/labels.ppd");
        PrivateCupsDetail::WriteFile(ppd, LabelPrinterPpd);
        // The queue is enabled but not made the default, so the next run must ask for a name
        // instead of picking the only printer there is.
        const QString problem = cups.Admin(
            {QStringLiteral("-p"), QStringLiteral("Only"), QStringLiteral("-E"),
             QStringLiteral("-v"), QStringLiteral("file://") + out, QStringLiteral("-P"), ppd});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        run = ToolIn(cups.Environment(), tool, {"print", page});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("tabwright-page: no default printer is set; name one with "
                                     "--printer\n"));
        // The refused runs must not have sent a job before they gave up.
        QVERIFY(QueueEmpty(cups));
        run = ToolIn(cups.Environment(), tool, {"print", "--printer", "Only", page});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(WaitForOutput(cups, out));
    }

    // What CUPS refuses is said on standard error with a non-zero exit: a queue that
    // rejects jobs, a scheduler that is not running; a job left on a paused queue is
    // said too, and the tool succeeds.
    void printRefused_data() {
        // "problem" is handed to MakeTrouble. "named" tells whether the printer is given on the
        // command line or found as the default, which changes how the message begins when CUPS
        // cannot be reached.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("rejecting")
            << "reject" << false << 1
            << "tabwright-page: Unable to print on Only (Destination \"Only\" is not accepting "
               "jobs.)\n";
        // The job has been accepted here, so the tool succeeds; the message only tells why no
        // paper comes out yet.
        QTest::newRow("paused")
            << "pause" << false << 0
            << "tabwright-page: The printer Only is paused; the labels will print when it "
               "resumes.\n";
        // The message breaks off where the reason from CUPS follows, which is why the test
        // compares the beginning only.
        QTest::newRow("scheduler stopped")
            << "stop" << false << 1 << "tabwright-page: Unable to print (CUPS cannot be reached: ";
        QTest::newRow("scheduler stopped, printer named")
            << "stop" << true << 1
            << "tabwright-page: Unable to print on Only (CUPS cannot be reached: ";
    }
    void printRefused() {
        QFETCH(QString, problem);
        QFETCH(bool, named);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        if (!QFileInfo(PrivateCupsDetail::CupsDaemon).isExecutable())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        // A new scheduler for each row, since a stopped one or a paused queue would spoil the rows
        // after it.
        TPrivateCups cups;
        QVERIFY2(cups.ready(), qPrintable(cups.problem()));
        QString failed = cups.AddQueue(QStringLiteral("Only"), LabelPrinterPpd,
                                       cups.Folder() + QStringLiteral("/only-out.pdf"));
        // Each step runs only if those before it succeeded, so "failed" holds the first problem.
        // The trouble comes last, because queue and default can be set only while the scheduler
        // runs.
        if (failed.isEmpty())
            failed = cups.Admin({QStringLiteral("-d"), QStringLiteral("Only")});
        if (failed.isEmpty())
            failed = cups.MakeTrouble(problem, QStringLiteral("Only"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString page = Dir.filePath("grid.FDX");
        MakeGridPage(page);
        const QStringList args =
            named ? QStringList{"print", "--printer", "Only", page} : QStringList{"print", page};
        const Run run =
            ToolIn(cups.Environment(), QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"), args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(QString::fromUtf8(run.err).startsWith(message), run.err.constData());
        // Counts the line endings over all of standard error, so nothing may follow the message,
        // even where only its beginning was compared.
        QCOMPARE(run.err.count('\n'), 1);
    }

    // An option without its value is wrong usage, which is exit code 2.
    void usage() { QCOMPARE(Tool({"new", "--layout"}).exitCode, 2); }
};

// Supplies main(), which creates the application object and runs the slots. The include after it
// is needed because the class with Q_OBJECT is declared in this source file and not in a header,
// so its generated code has to be compiled here.
QTEST_MAIN(TestPageTool)
#include "tst_pagetool.moc"
