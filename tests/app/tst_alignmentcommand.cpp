#include "MainFormFixture.h"
#include "PdfPages.h"
#include "ProgramFolderFixture.h"
#include "TestFiles.h"
#include "WhenShown.h"
#include "app/HelpViewer.h"
#include "app/Program.h"
#include "base/LengthConversions.h"
#include "base/ProfileFile.h"
#include "layouts/SheetGeometry.h"
#include "printing/AlignmentReadings.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

const QByteArray Address30("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)");

bool Ink(const QImage& image, int x, int y) {
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
}

// A click as the window system delivers it, past the modal dialog's block.
void ClickThroughWindow(QWidget* widget, QPoint at = QPoint(-1, -1)) {
    QWidget* window = widget->window();
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

// A reading typed as a user does: a click into the box, its text selected, the number.
void Type(QSpinBox* box, const QString& text) {
    ClickThroughWindow(box, QPoint(8, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

THelpViewer* ShownHelpViewer() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<THelpViewer*>(window); viewer && viewer->isVisible())
            return viewer;
    return nullptr;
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
            const TSheetGrid grid = TSheetGrid::Thousandths(form.FolioPanel->CurrentLayout);
            const auto onPaper = [dpi](std::int64_t t) { return ToPaperPixels(t, dpi); };
            const auto cellAt = [&](int c, int r) {
                return grid.CellEdges(c, r, onPaper, onPaper);
            };
            for (const TCellRect& cell : {cellAt(0, 0).TotalRect, cellAt(2, 9).TotalRect}) {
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

    // The whole program with its real dialog: the sheet goes to the program's printer
    // (here writing a PDF), the dialog shows the values of the typed readings, its
    // Help shows the dialog's page, Enter stores them; Cancel afterwards changes
    // nothing.
    void realDialogStoresTheReadings() {
        ProgramFolder folder;
        const QString ini = folder.Path() + "TABWR.ini";
        TestFiles::WriteAll(ini, "[Printer]\nTopMarginNudge=12\nLeftMarginNudge=-7\n"
                                 "VerticalSpacing=3\nHorizontalSpacing=1\n");
        TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);
        form.FolioPanel->SetLayout(Address30, false);
        auto* printer = dynamic_cast<QPrinter*>(&program.UI().Printer());
        QVERIFY(printer);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("sheet.pdf"));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);

        bool done = false;
        WhenShown<TAlignmentReadings>([&](TAlignmentReadings* dialog) {
            auto close = qScopeGuard([dialog] { dialog->reject(); });
            // The sheet is out before the readings are asked for.
            QVERIFY(QFileInfo(pdf).size() > 0);
            QCOMPARE(dialog->LTopMarginNudge->text(), QStringLiteral("None"));
            Type(dialog->FirstTopBox, QStringLiteral("-15"));
            Type(dialog->FirstLeftBox, QStringLiteral("8"));
            Type(dialog->LastBottomBox, QStringLiteral("30"));
            Type(dialog->LastRightBox, QStringLiteral("-1"));
            QCOMPARE(dialog->LTopMarginNudge->text(), QStringLiteral("Decrease by 15/1000\""));
            QCOMPARE(dialog->LVerticalSpacing->text(), QStringLiteral("Increase by 5/1000\""));
            // (-1 - 8) / 2 = -4.5: a half away from zero.
            QCOMPARE(dialog->LHorizontalSpacing->text(), QStringLiteral("Decrease by 5/1000\""));
            ClickThroughWindow(dialog->Helpbutton);
            THelpViewer* viewer = ShownHelpViewer();
            QVERIFY(viewer);
            const QUrl shown = viewer->Browser()->source();
            QCOMPARE(shown.fileName() + "#" + shown.fragment(),
                     QStringLiteral("alignment.html#alignment-readings"));
            QCOMPARE(QApplication::activeModalWidget(), dialog);
            QTest::keyClick(dialog->LastRightBox, Qt::Key_Return);
            close.dismiss();
            done = true;
        });
        form.mnuPrintAlignmentSheetClick();
        QVERIFY(done);
        QCOMPARE(form.Corrections, (TPrinterCorrections{-15, 8, 5, -5}));
        TProfileFile stored(ini);
        QCOMPARE(stored.ReadInteger("Printer", "TopMarginNudge", 0), -15);
        QCOMPARE(stored.ReadInteger("Printer", "HorizontalSpacing", 0), -5);
        const QByteArray saved = TestFiles::ReadAll(ini);

        bool cancelled = false;
        WhenShown<TAlignmentReadings>([&](TAlignmentReadings* dialog) {
            Type(dialog->FirstTopBox, QStringLiteral("90"));
            ClickThroughWindow(dialog->Cancelbutton);
            cancelled = true;
        });
        form.mnuPrintAlignmentSheetClick();
        QVERIFY(cancelled);
        QCOMPARE(form.Corrections, (TPrinterCorrections{-15, 8, 5, -5}));
        QCOMPARE(TestFiles::ReadAll(ini), saved);
        if (THelpViewer* viewer = ShownHelpViewer())
            viewer->close();
        QVERIFY(form.close());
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
