#include "LabelPrinterPpd.h"
#include "PdfPages.h"
#include "PrivateCups.h"
#include "TestLayouts.h"
#include "page/FDXPage.h"
#include "printing/ProgramPrinter.h"
#include "richtext/WPRtfStorage.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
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

        const QString direct = folder + QStringLiteral("/direct.pdf");
        {
            QPdfWriter writer(direct);
            writer.setResolution(dpi);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            page.PrintLabels(writer, 1);
        }
        const QImage queued = PdfPages::Rasterised(out, dpi).value(0);
        const QImage paper = PdfPages::Rasterised(direct, dpi).value(0);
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
