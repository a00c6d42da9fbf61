#include "LabelPrinterPpd.h"
#include "PdfPages.h"
#include "PrivateCupsClient.h"
#include "TestLayouts.h"
#include "labeltext/WPRtfStorage.h"
#include "page/FDXPage.h"
#include "printing/PrintJobCheck.h"
#include "printing/ProgramPrinter.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

// Run with these arguments, the test program prints a page file on the default
// printer, as the program does, and reports the printer's resolution.
constexpr const char* PrintArgument = "--print-page";

void MakePage(TFDXPage& page) {
    page.AddLayout(GridLayout("Address 30", 3, 10));
    page.SetLayout("Address 30", false);
    for (int n : {1, 17, 30})
        QTextCursor(page.CellRtfText(n)->RtfText()).insertText(QStringLiteral("HH %1").arg(n));
    page.PrintSelection.fill(true);
}

// The ink of each third of the page's height, from the top: one box per label row
// printed (cells 1, 17 and 30 lie in rows 0, 5 and 9).
QList<QRect> InkBoxes(const QImage& image) {
    QList<QRect> boxes;
    const int rows[][2] = {{0, 1}, {5, 6}, {9, 10}};
    for (const auto& band : rows) {
        // Label rows start half an inch down and are an inch apart.
        const int dpi = image.width() * 1000 / 8500;
        const int top = (500 + band[0] * 1000) * dpi / 1000;
        const int bottom = (500 + band[1] * 1000) * dpi / 1000;
        QRect ink;
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    ink |= QRect(x, y, 1, 1);
        boxes << ink;
    }
    return boxes;
}

// The page's labels on a PDF of the Letter sheet itself, no margins, at dpi, as
// pixels; a null image without pdftoppm.
QImage LetterSheet(TFDXPage& page, int dpi, const QString& path) {
    {
        QPdfWriter writer(path);
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        page.PrintLabels(writer, 1);
    }
    return PdfPages::Rasterised(path, dpi).value(0);
}

int PrintPage(const QString& pageFile) {
    TFDXPage page;
    page.LoadFromFile(pageFile);
    page.PrintSelection.fill(true);
    const std::unique_ptr<QPrinter> made = MakeProgramPrinter();
    QPrinter& printer = *made;
    if (printer.printerName().isEmpty()) {
        std::fprintf(stderr, "no default printer\n");
        return 1;
    }
    page.PrintLabels(printer, 1);
    std::printf("%d %d\n", printer.logicalDpiX(), printer.logicalDpiY());
    return 0;
}

// The queue "Labels" of a scheduler of the test's own, the default unless told
// otherwise.
struct TLabelsScheduler : TClientScheduler {
    explicit TLabelsScheduler(const QByteArray& ppd = LabelPrinterPpd, bool asDefault = true)
        : TClientScheduler({QStringLiteral("Labels")}, ppd, asDefault) {}
    QString Out() const { return TClientScheduler::Out(QStringLiteral("Labels")); }
};

bool HaveCupsDaemon() {
    return QFileInfo(PrivateCupsDetail::CupsDaemon).isExecutable();
}

// The page's labels as one job named title on the program's printer.
TPrintJobOutcome PrintOn(TProgramPrinter& printer, TFDXPage& page, const QString& title) {
    return RunPrinterJob(printer.Printer(), title,
                         [&page](QPagedPaintDevice& device, const std::function<void()>& abort) {
                             page.PrintLabels(device, 1, abort);
                         });
}

} // namespace

class TestCupsPrint : public QObject {
    Q_OBJECT

private slots:
    // Through a real queue whose paper has unprintable margins, the labels land where
    // they land in a PDF of the whole paper, to one device pixel.
    void printedThroughAQueueLandsWhereThePdfPuts() {
        if (!QFileInfo(PrivateCupsDetail::CupsDaemon).isExecutable())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TPrivateCups cups;
        QVERIFY2(cups.ready(), qPrintable(cups.problem()));
        const QString folder = cups.Folder();
        PrivateCupsDetail::WriteFile(folder + QStringLiteral("/labels.ppd"), LabelPrinterPpd);
        const QString out = folder + QStringLiteral("/out.pdf");
        QString problem =
            cups.Admin({QStringLiteral("-p"), QStringLiteral("Labels"), QStringLiteral("-E"),
                        QStringLiteral("-v"), QStringLiteral("file://") + out, QStringLiteral("-P"),
                        folder + QStringLiteral("/labels.ppd")});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = cups.Admin({QStringLiteral("-d"), QStringLiteral("Labels")});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        TFDXPage page;
        MakePage(page);
        const QString pageFile = folder + QStringLiteral("/page.FDX");
        page.SaveToFile(pageFile);
        QByteArray report;
        QString failure;
        QVERIFY2(cups.RunChild({QString::fromLatin1(PrintArgument), pageFile}, report, failure),
                 qPrintable(failure));
        const QList<QByteArray> dpis = report.trimmed().split(' ');
        QCOMPARE(dpis.size(), 2);
        const int dpi = dpis[0].toInt();
        QVERIFY(dpi >= 72);
        QCOMPARE(dpis[1].toInt(), dpi);

        // Done when the queue holds no job and its file is there.
        const auto done = [&] {
            QProcess status;
            status.setProcessEnvironment(cups.Environment());
            status.start(QStringLiteral("lpstat"),
                         {QStringLiteral("-h"), cups.SocketPath(), QStringLiteral("-o")});
            status.waitForFinished(PrivateCupsDetail::WaitMs);
            return status.readAllStandardOutput().trimmed().isEmpty() && QFileInfo(out).size() > 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(done(), 60000);

        const QImage queued = PdfPages::Rasterised(out, dpi).value(0);
        const QImage paper = LetterSheet(page, dpi, folder + QStringLiteral("/direct.pdf"));
        if (paper.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        QVERIFY2(!queued.isNull(), "the queue's output is not a PDF");
        QCOMPARE(queued.size(), paper.size());
        const QList<QRect> want = InkBoxes(paper);
        const QList<QRect> got = InkBoxes(queued);
        for (int i = 0; i < want.size(); ++i) {
            QVERIFY(!want[i].isNull());
            QVERIFY2(!got[i].isNull(), qPrintable(QString::number(i)));
            const QPoint off = got[i].topLeft() - want[i].topLeft();
            QVERIFY2(
                qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                qPrintable(
                    QStringLiteral("row box %1 off by %2, %3").arg(i).arg(off.x()).arg(off.y())));
        }
    }

    // A job the print system does not take is a failure with CUPS's reason: a queue
    // that rejects jobs, a queue deleted after the printer was chosen, a scheduler
    // that stopped. Nothing is left queued.
    void refusedJobsAreReported_data() {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("reason");
        QTest::newRow("rejecting") << "reject"
                                   << "not accepting jobs";
        QTest::newRow("deleted") << "delete"
                                 << "does not exist";
        QTest::newRow("scheduler stopped") << "stop"
                                           << "CUPS cannot be reached";
    }
    void refusedJobsAreReported() {
        QFETCH(QString, problem);
        QFETCH(QString, reason);
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TLabelsScheduler scheduler;
        QVERIFY2(scheduler.Problem.isEmpty(), qPrintable(scheduler.Problem));
        TProgramPrinter printer;
        QCOMPARE(printer.Refresh(), TPrinterState::Ready);
        QCOMPARE(printer.Name(), QStringLiteral("Labels"));
        const QString failed = scheduler.Cups.MakeTrouble(problem, QStringLiteral("Labels"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        TFDXPage page;
        MakePage(page);
        const TPrintJobOutcome outcome = PrintOn(printer, page, QStringLiteral("page.FDX"));
        QCOMPARE(outcome.Kind, TPrintJobOutcome::TKind::Failed);
        QVERIFY2(!outcome.Reason.isEmpty() && outcome.Reason.contains(reason),
                 qPrintable(outcome.Reason));
        QCOMPARE(printer.Name(), QStringLiteral("Labels"));
        if (problem != QLatin1String("stop"))
            QCOMPARE(scheduler.OpenJobs(), QByteArray());
    }

    // A job on a paused queue waits there, and the outcome says so.
    void pausedQueueHoldsTheJob() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TLabelsScheduler scheduler;
        QVERIFY2(scheduler.Problem.isEmpty(), qPrintable(scheduler.Problem));
        const QString failed = scheduler.Cups.MakeTrouble("pause", QStringLiteral("Labels"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TProgramPrinter printer;
        QCOMPARE(printer.Refresh(), TPrinterState::Ready);
        TFDXPage page;
        MakePage(page);
        const TPrintJobOutcome outcome = PrintOn(printer, page, QStringLiteral("page.FDX"));
        QCOMPARE(outcome.Kind, TPrintJobOutcome::TKind::Paused);
        QVERIFY(outcome.JobId > 0);
        QCOMPARE(JobAttribute(outcome.JobId, "job-state"), QByteArray::number(IPP_JSTATE_PENDING));
        QVERIFY(!scheduler.OpenJobs().isEmpty());
    }

    // The job carries the page's name; it prints one-sided on a queue whose default is
    // both sides, one page per sheet, every page, whatever a print dialog left.
    void jobIsNamedAndOneSided() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TLabelsScheduler scheduler(DuplexLabelPrinterPpd);
        QVERIFY2(scheduler.Problem.isEmpty(), qPrintable(scheduler.Problem));
        // Paused, so the job stays to be looked at.
        const QString failed = scheduler.Cups.MakeTrouble("pause", QStringLiteral("Labels"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TProgramPrinter printer;
        QCOMPARE(printer.Refresh(), TPrinterState::Ready);
        QCOMPARE(printer.Printer().duplex(), QPrinter::DuplexLongSide);
        // What Qt's print dialog sets for two pages per sheet and odd pages only.
        printer.Printer().printEngine()->setProperty(
            QPrintEngine::PrintEnginePropertyKey(0xfe00),
            QStringList{"number-up", "2", "page-set", "odd", "job-priority", "60"});
        TFDXPage page;
        MakePage(page);
        const TPrintJobOutcome outcome = PrintOn(printer, page, QStringLiteral("Shelf labels.FDX"));
        QVERIFY(outcome.JobId > 0);
        QCOMPARE(JobAttribute(outcome.JobId, "job-name"), QByteArray("Shelf labels.FDX"));
        QCOMPARE(JobAttribute(outcome.JobId, "sides"), QByteArray("one-sided"));
        QCOMPARE(JobAttribute(outcome.JobId, "number-up"), QByteArray("1"));
        QCOMPARE(JobAttribute(outcome.JobId, "page-set"), QByteArray());
        // The dialog's other choices stay.
        QCOMPARE(JobAttribute(outcome.JobId, "job-priority"), QByteArray("60"));
    }

    // The program's printer follows the print system: a default printer that changes
    // or appears, a chosen printer that is deleted; with printers but no default, the
    // one chosen prints.
    void printerFollowsThePrintSystem() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TLabelsScheduler scheduler(LabelPrinterPpd, false);
        QVERIFY2(scheduler.Problem.isEmpty(), qPrintable(scheduler.Problem));
        TPrivateCups& cups = scheduler.Cups;
        QString failed = cups.AddQueue(QStringLiteral("Other"), LabelPrinterPpd,
                                       cups.Folder() + QStringLiteral("/other-out.pdf"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        TProgramPrinter printer;
        QCOMPARE(printer.Refresh(), TPrinterState::NoDefault);
        // The printer to print on after lpadmin did this; lpadmin's complaint if any.
        const auto after = [&](const QStringList& args) {
            const QString problem = cups.Admin(args);
            if (!problem.isEmpty())
                return problem;
            return printer.Refresh() == TPrinterState::Ready ? printer.Name() : QString();
        };
        // The default appears, then changes.
        QCOMPARE(after({QStringLiteral("-d"), QStringLiteral("Other")}), QStringLiteral("Other"));
        QCOMPARE(after({QStringLiteral("-d"), QStringLiteral("Labels")}), QStringLiteral("Labels"));
        // A chosen printer stays chosen when the default changes, until it is deleted.
        printer.Choose(QStringLiteral("Other"));
        QCOMPARE(after({QStringLiteral("-d"), QStringLiteral("Labels")}), QStringLiteral("Other"));
        QCOMPARE(after({QStringLiteral("-x"), QStringLiteral("Other")}), QStringLiteral("Labels"));
        QCOMPARE(printer.Chosen(), QString());
        TFDXPage page;
        MakePage(page);
        QCOMPARE(PrintOn(printer, page, QStringLiteral("page.FDX")).Kind,
                 TPrintJobOutcome::TKind::Accepted);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(scheduler.Out()).size() > 0, 60000);
        // The last printer goes.
        failed = cups.Admin({QStringLiteral("-x"), QStringLiteral("Labels")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(printer.Refresh(), TPrinterState::NoPrinters);
    }

    // Printers but none the default: the one chosen prints.
    void noDefaultPrintsOnTheChosenPrinter() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TLabelsScheduler scheduler(LabelPrinterPpd, false);
        QVERIFY2(scheduler.Problem.isEmpty(), qPrintable(scheduler.Problem));
        TProgramPrinter printer;
        QCOMPARE(printer.Refresh(), TPrinterState::NoDefault);
        printer.Choose(QStringLiteral("Labels"));
        QCOMPARE(printer.Refresh(), TPrinterState::Ready);
        TFDXPage page;
        MakePage(page);
        const TPrintJobOutcome outcome = PrintOn(printer, page, QStringLiteral("page.FDX"));
        QCOMPARE(outcome.Kind, TPrintJobOutcome::TKind::Accepted);
        QVERIFY(outcome.JobId > 0);
        QTRY_VERIFY_WITH_TIMEOUT(scheduler.OpenJobs().isEmpty(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(scheduler.Out()).size() > 0, 60000);
    }

    // Every job asks CUPS for no scaling, whatever a print dialog left.
    void jobAsksForNoScaling() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TLabelsScheduler scheduler;
        QVERIFY2(scheduler.Problem.isEmpty(), qPrintable(scheduler.Problem));
        // Paused, so the job stays to be looked at.
        const QString failed = scheduler.Cups.MakeTrouble("pause", QStringLiteral("Labels"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TProgramPrinter printer;
        QCOMPARE(printer.Refresh(), TPrinterState::Ready);
        printer.Printer().printEngine()->setProperty(
            QPrintEngine::PrintEnginePropertyKey(0xfe00),
            QStringList{"fit-to-page", "true", "print-scaling", "fit", "fitplot", "true"});
        TFDXPage page;
        MakePage(page);
        const TPrintJobOutcome outcome = PrintOn(printer, page, QStringLiteral("Shelf.FDX"));
        QVERIFY(outcome.JobId > 0);
        QCOMPARE(JobAttribute(outcome.JobId, "print-scaling"), QByteArray("none"));
        QCOMPARE(JobAttribute(outcome.JobId, "fit-to-page"), QByteArray("false"));
        QCOMPARE(JobAttribute(outcome.JobId, "fitplot"), QByteArray());
    }

    // A Letter layout on a printer whose paper is A4 and which cannot print at the
    // paper's edges: the question names both papers, and printed on Letter as its
    // answer asks, through the queue and CUPS's filters, every label lands where it
    // lands on a PDF of the Letter sheet itself, to the pixel.
    void letterLayoutOnAnA4Printer() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TClientScheduler scheduler({QStringLiteral("Office")}, OfficePrinterPpd);
        QVERIFY2(scheduler.Problem.isEmpty(), qPrintable(scheduler.Problem));
        TProgramPrinter printer;
        QCOMPARE(printer.Refresh(), TPrinterState::Ready);
        QCOMPARE(printer.Printer().pageLayout().pageSize().id(), QPageSize::A4);
        TFDXPage page;
        MakePage(page);
        QCOMPARE(PaperQuestion(printer.Printer().pageLayout(), page.CurrentLayout),
                 QStringLiteral(
                     "The printer's paper is A4; this layout is for Letter. Print on Letter?"));
        UseLayoutPaper(printer.Printer(), page.CurrentLayout);
        QCOMPARE(PaperQuestion(printer.Printer().pageLayout(), page.CurrentLayout), QString());
        const int dpi = printer.Printer().resolution();
        const TPrintJobOutcome outcome = PrintOn(printer, page, QStringLiteral("Letter.FDX"));
        QCOMPARE(outcome.Kind, TPrintJobOutcome::TKind::Accepted);
        QTRY_VERIFY_WITH_TIMEOUT(
            scheduler.OpenJobs().isEmpty() && scheduler.Printed(QStringLiteral("Office")), 60000);

        QTemporaryDir folder;
        const QImage paper = LetterSheet(page, dpi, folder.filePath(QStringLiteral("direct.pdf")));
        if (paper.isNull())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        const QImage queued =
            PdfPages::Rasterised(scheduler.Out(QStringLiteral("Office")), dpi).value(0);
        QVERIFY2(!queued.isNull(), "the queue's output is not a PDF");
        QCOMPARE(queued.size(), paper.size());
        const QList<QRect> want = InkBoxes(paper);
        const QList<QRect> got = InkBoxes(queued);
        for (int i = 0; i < want.size(); ++i) {
            QVERIFY(!want[i].isNull());
            QCOMPARE(got[i], want[i]);
        }
    }
};

int main(int argc, char* argv[]) {
    if (argc == 3 && qstrcmp(argv[1], PrintArgument) == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return PrintPage(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestCupsPrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cupsprint.moc"
