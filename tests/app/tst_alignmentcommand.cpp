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
#include <QPrintDialog>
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
        // Like Print Page: only for a page shown; without a printer it stays enabled
        // and, asked, says why.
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
        QVERIFY(form.mnuPrintAlignmentSheet->isEnabled());
        f.UI.ScriptedPrinterState = TPrinterState::NoDefault;
        form.mnuPrintAlignmentSheet->trigger();
        QCOMPARE(f.UI.Messages("Inform"), QStringList{QString(NoDefaultPrinterMessage)});
        QVERIFY(f.UI.JobTitles.isEmpty());
        QVERIFY(f.UI.Messages("Alignment").isEmpty());
    }

    // After the print dialog the sheet goes to the program's printer without the
    // fine-tuning; the readings, at the labels the sheet names, become the
    // fine-tuning, saved at once; cancelled, nothing changes. The sheet's first column
    // lies 0.188 inch from the paper's edge, too near for its scales: they go to the
    // second column's label.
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
            f.UI.PrintDialogAnswers.push_back(true);
            f.UI.AlignmentAnswers.push_back(Alignment::TEdgeReadings{20, -30, 110, 10});
            form.mnuPrintAlignmentSheetClick();
        }
        QVERIFY(f.UI.Messages("Inform").isEmpty());
        // The job says what it is.
        QCOMPARE(f.UI.JobTitles, QStringList{QStringLiteral("Alignment sheet for ") +
                                             QString::fromLatin1(Address30)});
        QCOMPARE(f.UI.Kinds().mid(f.UI.Kinds().indexOf("PrintDialog")),
                 (QStringList{"PrintDialog", "Alignment"}));
        QCOMPARE(f.UI.Messages("Alignment"), QStringList{QString::fromLatin1(Address30)});
        QCOMPARE(f.UI.AlignmentShown.last(), (TPrinterCorrections{100, 100, 5, 5}));
        QCOMPARE(f.UI.AlignmentPlaces.last(), (Alignment::TScalePlaces{{1, 0}, {2, 9}}));
        // Rows 1 to 10: (110 - 20) / 9; columns 2 to 3: (10 + 30) / 1, and column 2
        // takes one of those from the left reading. They are the values of the printer
        // the sheet came out of; the program-wide ones stay.
        QCOMPARE(form.CorrectionsFor(QStringLiteral("Test Printer")),
                 (TPrinterCorrections{20, -70, 10, 40}));
        QCOMPARE(form.Corrections, (TPrinterCorrections{100, 100, 5, 5}));
        TProfileFile ini(f.IniPath());
        QCOMPARE(ini.ReadInteger("Printer:Test Printer", "TopMarginNudge", 0), 20);
        QCOMPARE(ini.ReadInteger("Printer:Test Printer", "LeftMarginNudge", 0), -70);
        QCOMPARE(ini.ReadInteger("Printer:Test Printer", "VerticalSpacing", 0), 10);
        QCOMPARE(ini.ReadInteger("Printer:Test Printer", "HorizontalSpacing", 0), 40);
        QCOMPARE(ini.ReadInteger("Printer", "TopMarginNudge", 0), 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // On paper: the first and last labels' outlines where the layout alone puts
        // them, not a tenth of an inch off as the old fine-tuning would have.
        const QList<QImage> pages = PdfPages::Rasterised(pdf, dpi);
        if (!pages.isEmpty()) {
            QCOMPARE(pages.size(), 1);
            const QImage& paper = pages.first();
            const auto P = [dpi](int thousandths) { return ToPaperPixels(thousandths, dpi); };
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
        f.UI.PrintDialogAnswers.push_back(true);
        f.UI.AlignmentAnswers.push_back(std::nullopt);
        form.mnuPrintAlignmentSheetClick();
        QCOMPARE(form.CorrectionsFor(QStringLiteral("Test Printer")),
                 (TPrinterCorrections{20, -70, 10, 40}));
        QCOMPARE(TestFiles::ReadAll(f.IniPath()), saved);
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // The whole program with its real dialogs: Print in Qt's print dialog sends the
    // sheet to the program's printer (here writing a PDF), the readings dialog names
    // the labels the sheet used and shows the values of the typed readings, its Help
    // shows the dialog's page, Enter stores them; Cancel afterwards changes nothing.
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
        QPrinter* printer = &program.UI().ProgramPrinter().Printer();
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("sheet.pdf"));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageMargins(QMarginsF(0.1, 0.1, 0.1, 0.1), QPageLayout::Inch);
        // Print in the print dialog, as the user does. It offers no printing to a file,
        // so its Print sets up a printer of the system; the test's printer goes back
        // to writing the PDF once the dialog has done so.
        const auto print = [printer, pdf](QPrintDialog* dialog) {
            QObject::connect(dialog, &QDialog::accepted, [printer, pdf] {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(pdf);
                printer->setPageMargins(QMarginsF(0.1, 0.1, 0.1, 0.1), QPageLayout::Inch);
            });
            dialog->accept();
        };

        bool chosen = false;
        WhenShown<QPrintDialog>([&](QPrintDialog* dialog) {
            chosen = true;
            print(dialog);
        });
        bool done = false;
        WhenShown<TAlignmentReadings>([&](TAlignmentReadings* dialog) {
            auto close = qScopeGuard([dialog] { dialog->reject(); });
            // The sheet is out before the readings are asked for.
            QVERIFY(QFileInfo(pdf).size() > 0);
            QCOMPARE(dialog->LTopMarginNudge->text(), QStringLiteral("None"));
            // The first column is too near the paper's edge for its scales.
            QStringList titles;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                titles << label->text();
            QVERIFY(titles.contains(QStringLiteral("Column 2, row 1: top edge")));
            QVERIFY(titles.contains(QStringLiteral("Column 3, row 10: left edge")));
            Type(dialog->FirstTopBox, QStringLiteral("-15"));
            Type(dialog->FirstLeftBox, QStringLiteral("8"));
            Type(dialog->SecondTopBox, QStringLiteral("30"));
            Type(dialog->SecondLeftBox, QStringLiteral("-1"));
            QCOMPARE(dialog->LTopMarginNudge->text(), QStringLiteral("Decrease by 15/1000\""));
            QCOMPARE(dialog->LVerticalSpacing->text(), QStringLiteral("Increase by 5/1000\""));
            // (-1 - 8) / 1 column, and column 2 takes one of them from the left reading.
            QCOMPARE(dialog->LHorizontalSpacing->text(), QStringLiteral("Decrease by 9/1000\""));
            QCOMPARE(dialog->LLeftMarginNudge->text(), QStringLiteral("Increase by 17/1000\""));
            ClickThroughWindow(dialog->Helpbutton);
            THelpViewer* viewer = ShownHelpViewer();
            QVERIFY(viewer);
            const QUrl shown = viewer->Browser()->source();
            QCOMPARE(shown.fileName() + "#" + shown.fragment(),
                     QStringLiteral("alignment.html#alignment-readings"));
            QCOMPARE(QApplication::activeModalWidget(), dialog);
            QTest::keyClick(dialog->SecondLeftBox, Qt::Key_Return);
            close.dismiss();
            done = true;
        });
        form.mnuPrintAlignmentSheetClick();
        QVERIFY(chosen);
        QVERIFY(done);
        QCOMPARE(form.Corrections, (TPrinterCorrections{-15, 17, 5, -9}));
        TProfileFile stored(ini);
        QCOMPARE(stored.ReadInteger("Printer", "TopMarginNudge", 0), -15);
        QCOMPARE(stored.ReadInteger("Printer", "HorizontalSpacing", 0), -9);
        const QByteArray saved = TestFiles::ReadAll(ini);

        WhenShown<QPrintDialog>(print);
        bool cancelled = false;
        WhenShown<TAlignmentReadings>([&](TAlignmentReadings* dialog) {
            Type(dialog->FirstTopBox, QStringLiteral("90"));
            ClickThroughWindow(dialog->Cancelbutton);
            cancelled = true;
        });
        form.mnuPrintAlignmentSheetClick();
        QVERIFY(cancelled);
        QCOMPARE(form.Corrections, (TPrinterCorrections{-15, 17, 5, -9}));
        QCOMPARE(TestFiles::ReadAll(ini), saved);
        if (THelpViewer* viewer = ShownHelpViewer())
            viewer->close();
        QVERIFY(form.close());
    }

    // No sheet, no readings: a printer that refuses the sheet (the user is told), or
    // Cancel in the print dialog (nothing printed); nothing changes.
    void noSheetAsksForNoReadings_data() {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("file");
        QTest::newRow("refused by the printer") << true << QStringLiteral("missing/sheet.pdf");
        QTest::newRow("cancelled in the print dialog") << false << QStringLiteral("sheet.pdf");
    }
    void noSheetAsksForNoReadings() {
        QFETCH(bool, print);
        QFETCH(QString, file);
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(Address30);
        form.New1->trigger();
        form.Corrections = {1, 2, 3, 4};
        QTemporaryDir out;
        QPdfWriter writer(out.filePath(file));
        f.UI.PrintDevice = &writer;
        f.UI.PrintDialogAnswers.push_back(print);
        form.mnuPrintAlignmentSheetClick();
        const QStringList told = f.UI.Messages("Inform");
        if (print) {
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].startsWith(QStringLiteral("Unable to print on Test Printer (")),
                     qPrintable(told[0]));
        } else {
            QVERIFY(told.isEmpty());
            QCOMPARE(f.UI.Kinds().last(), QStringLiteral("PrintDialog"));
            QVERIFY(!QFileInfo::exists(out.filePath(file)));
        }
        QVERIFY(f.UI.Messages("Alignment").isEmpty());
        QCOMPARE(form.Corrections, (TPrinterCorrections{1, 2, 3, 4}));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!f.UI.OutOfAnswers);
    }
};

QTEST_MAIN(TestAlignmentCommand)
#include "tst_alignmentcommand.moc"
