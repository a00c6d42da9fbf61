#include "MainFormFixture.h"
#include "PdfPages.h"
#include "TestFiles.h"
#include "base/LengthConversions.h"
#include "base/ProfileFile.h"
#include "layouts/SheetGeometry.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray Address30("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)");

bool Ink(const QImage& image, int x, int y) {
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
}

} // namespace

class TestAlignmentCommand : public QObject {
    Q_OBJECT

private slots:
    void menuEntryFollowsPrinterFineTuning() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        const QList<QAction*> actions = form.FileMenu->actions();
        const qsizetype fineTuning = actions.indexOf(form.mnuPrinterFindtuning);
        QVERIFY(fineTuning >= 0 && fineTuning + 1 < actions.size());
        QCOMPARE(actions[fineTuning + 1], form.mnuPrintAlignmentSheet);
        QCOMPARE(form.mnuPrintAlignmentSheet->text(), QStringLiteral("Print Ali&gnment Sheet"));
        // Like Print Page: only for a page shown and a printer there.
        form.PrinterAvailable = true;
        form.UpdateControls();
        QVERIFY(!form.mnuPrintAlignmentSheet->isEnabled());
        f.UI.LayoutAnswers.push_back(Address30);
        form.New1->trigger();
        form.PrinterAvailable = true;
        form.UpdateControls();
        QVERIFY(form.mnuPrintAlignmentSheet->isEnabled());
        form.PrinterAvailable = false;
        form.UpdateControls();
        QVERIFY(!form.mnuPrintAlignmentSheet->isEnabled());
    }

    // The sheet goes to the program's printer without the fine-tuning; the readings
    // become the fine-tuning, saved at once; cancelled, nothing changes.
    void printsTheSheetAndStoresTheReadings() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(Address30);
        form.New1->trigger();
        QCOMPARE(form.FolioPanel->LabelsPerPage(), 30);
        form.Corrections = {100, 100, 5, 5};
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("sheet.pdf"));
        const int dpi = 600;
        {
            QPdfWriter writer(pdf);
            writer.setResolution(dpi);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(0.2, 0.2, 0.2, 0.2), QPageLayout::Inch);
            f.UI.PrintDevice = &writer;
            f.UI.AlignmentAnswers.push_back(Alignment::TEdgeReadings{20, -30, 110, 10});
            form.mnuPrintAlignmentSheetClick();
        }
        QVERIFY(f.UI.Messages("Inform").isEmpty());
        QCOMPARE(f.UI.Messages("Alignment"), QStringList{QString::fromLatin1(Address30)});
        QCOMPARE(f.UI.AlignmentShown.last(), (TPrinterCorrections{100, 100, 5, 5}));
        // 3 across and 10 down: (110 - 20) / 9 and (10 + 30) / 2.
        QCOMPARE(form.Corrections, (TPrinterCorrections{20, -30, 10, 20}));
        TProfileFile ini(f.IniPath());
        QCOMPARE(ini.ReadInteger("Printer", "TopMarginNudge", 0), 20);
        QCOMPARE(ini.ReadInteger("Printer", "LeftMarginNudge", 0), -30);
        QCOMPARE(ini.ReadInteger("Printer", "VerticalSpacing", 0), 10);
        QCOMPARE(ini.ReadInteger("Printer", "HorizontalSpacing", 0), 20);
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // On paper: the first and last labels' outlines where the layout alone puts
        // them, not a tenth of an inch off as the old fine-tuning would have.
        const QList<QImage> pages = PdfPages::Rasterised(pdf, dpi);
        if (!pages.isEmpty()) {
            QCOMPARE(pages.size(), 1);
            const QImage& paper = pages.first();
            const auto P = [dpi](int thousandths) { return ToPrinterPixels(thousandths, dpi); };
            const TSheetGrid grid = TSheetGrid::From(form.FolioPanel->CurrentLayout, P, P);
            for (const TCellRect& cell : {grid.Cell(0, 0).TotalRect, grid.Cell(2, 9).TotalRect}) {
                const int middleX = (cell.Left + cell.Right) / 2;
                const int middleY = (cell.Top + cell.Bottom) / 2;
                QVERIFY(Ink(paper, middleX, cell.Top));
                QVERIFY(Ink(paper, middleX, cell.Bottom - 1));
                QVERIFY(Ink(paper, cell.Left, middleY));
                QVERIFY(Ink(paper, cell.Right - 1, middleY));
                QVERIFY(!Ink(paper, middleX, cell.Top + P(100)));
            }
        }

        // Cancelled: the values and the settings file stay as they are.
        const QByteArray saved = TestFiles::ReadAll(f.IniPath());
        QPdfWriter again(out.filePath(QStringLiteral("again.pdf")));
        f.UI.PrintDevice = &again;
        f.UI.AlignmentAnswers.push_back(std::nullopt);
        form.mnuPrintAlignmentSheetClick();
        QCOMPARE(form.Corrections, (TPrinterCorrections{20, -30, 10, 20}));
        QCOMPARE(TestFiles::ReadAll(f.IniPath()), saved);
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // A printer that refuses the sheet: the user is told, and no readings are asked for.
    void refusedSheetIsReported() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(Address30);
        form.New1->trigger();
        form.Corrections = {1, 2, 3, 4};
        QTemporaryDir out;
        QPdfWriter writer(out.filePath(QStringLiteral("missing/sheet.pdf")));
        f.UI.PrintDevice = &writer;
        form.mnuPrintAlignmentSheetClick();
        const QStringList told = f.UI.Messages("Inform");
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("Unable to print on Test Printer (")),
                 qPrintable(told[0]));
        QVERIFY(f.UI.Messages("Alignment").isEmpty());
        QCOMPARE(form.Corrections, (TPrinterCorrections{1, 2, 3, 4}));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!f.UI.OutOfAnswers);
    }
};

QTEST_MAIN(TestAlignmentCommand)
#include "tst_alignmentcommand.moc"
