// Fill from List from the File menu: the real dialog over the page in the window, its
// PDF read back as pixels, its choices kept in the settings file.

#include "MainFormFixture.h"
#include "PdfPages.h"
#include "TestFiles.h"
#include "editor/WPToolBar.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRtfStorage.h"
#include "merge/FillFromListDialog.h"
#include "page/FDXPage.h"

#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

// Each test queues the answers for the layout, open and save dialogs before it triggers a menu
// action, because the command takes them while it runs. The merge dialog is worked by
// FillFromListScript, which gets the dialog and presses its buttons; by the time trigger() returns
// the script has run and the results can be checked.
class TestMergeCommand : public QObject {
    Q_OBJECT

private slots:
    // From the label in the editor, eight records from label 28 on: three on the first
    // sheet, five on the next; the page's other labels, the design's own place among
    // them, stay blank.
    void fillFromListExportsThePdf() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(QByteArray("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"));
        form.New1->trigger();
        // The name is set by hand and no page file is written. It is there for the export, which
        // proposes Clients.pdf from it.
        form.CurrentFileName = f.Folder() + "Clients.FDX";
        QTextCursor cursor(form.FolioPanel->CellRtfText(2)->RtfText());
        LabelFields::Insert(cursor, TLabelField::Column(QStringLiteral("Name")));
        // Label 7 is outside both lists of labels that may carry ink, so if this text were printed
        // along with the merge the check on that label would fail.
        QTextCursor(form.FolioPanel->CellRtfText(7)->RtfText()).insertText("Not merged");
        // The label opened last before the command becomes the design: the dialog then starts with
        // 2 in its DesignBox.
        form.FolioPanel->ClickCell(2);
        QCOMPARE(form.CurrentCell, 2);
        QVERIFY(form.mnuFillFromList->isEnabled());
        QCOMPARE(QKeySequence::mnemonic(form.mnuFillFromList->text()),
                 QKeySequence(Qt::ALT | Qt::Key_M));

        QByteArray csv = "Name\n";
        for (int n = 1; n <= 8; ++n)
            csv += "Client number " + QByteArray::number(n) + "\n";
        const QString data = f.Folder() + "clients.csv";
        TestFiles::WriteAll(data, csv);
        const QString pdf = f.Folder() + "merged.pdf";
        f.UI.OpenAnswers.push_back(data);
        f.UI.SaveAnswers.push_back(pdf);
        QString counted;
        // The script keeps a reference to counted, which lives until the test ends. A QCOMPARE
        // that fails in here returns from the script only, and the test goes on after trigger().
        f.UI.FillFromListScript = [&counted](TFillFromListDialog& dialog) {
            QCOMPARE(dialog.DesignBox->value(), 2);
            QTest::mouseClick(dialog.BrowseButton, Qt::LeftButton);
            // From label 28 of 30 there is room for records 1 to 3 on the first sheet. Records 4
            // to 8 go to labels 1 to 5 of the second, hence "8 labels on 2 sheets".
            dialog.StartAtLabel->setValue(28);
            counted = dialog.CountLine->text();
            QTest::mouseClick(dialog.ExportButton, Qt::LeftButton);
        };
        form.mnuFillFromList->trigger();
        QCOMPARE(counted, QStringLiteral("8 labels on 2 sheets"));
        // The toolbar offers the columns of the data chosen.
        QCOMPARE(form.WPToolBar1->FieldNames(), QStringList{QStringLiteral("Name")});
        QVERIFY2(f.UI.Messages("Inform").isEmpty(), qPrintable(f.UI.Messages("Inform").join(',')));
        QCOMPARE(f.UI.FileRequests.last().Title, QStringLiteral("Export PDF"));
        QCOMPARE(f.UI.FileRequests.last().ProposedName, QStringLiteral("Clients.pdf"));

        constexpr int Dpi = 100;
        // The PDF is turned into pixels at the same Dpi that is passed for the label rectangles
        // below. Both then share one scale, 100 pixels to the inch, and can be compared directly.
        const QList<QImage> sheets = PdfPages::Rasterised(pdf, Dpi);
        QCOMPARE(sheets.size(), 2);
        // The array is indexed by label number, which starts at 1, so it needs one element more
        // than MaxCells.
        std::array<TCellRects, MaxCells + 1> rects;
        form.FolioPanel->Page().DeterminePrinterRectangles(rects, {}, Dpi, Dpi, false);
        const QList<QList<int>> inked{{28, 29, 30}, {1, 2, 3, 4, 5}};
        for (int sheet = 0; sheet < 2; ++sheet)
            for (int n = 1; n <= 30; ++n) {
                const TCellRect& total = rects[n].TotalRect;
                // The search covers the whole label, not just its free area, so that ink straying
                // into the label's margin is found too. A QRect made of two points includes both
                // corners.
                const QRect ink =
                    PdfPages::InkIn(sheets[sheet], QRect(QPoint(total.Left, total.Top),
                                                         QPoint(total.Right, total.Bottom)));
                const QString where = QStringLiteral("sheet %1 label %2").arg(sheet + 1).arg(n);
                // Label 2 shows the difference between the sheets: on the first it must be blank
                // although it holds the design, on the second it carries record 5.
                if (!inked[sheet].contains(n)) {
                    QVERIFY2(ink.isNull(), qPrintable(where));
                    continue;
                }
                const TCellRect& free = rects[n].FreeRect;
                QVERIFY2(!ink.isNull() &&
                             QRect(QPoint(free.Left, free.Top), QPoint(free.Right, free.Bottom))
                                 .contains(ink),
                         qPrintable(where));
            }

        // The next time starts from the same file and choices.
        QVERIFY2(f.Ini().contains("[Fill from List]"), f.Ini().constData());
        // With an empty script the second dialog opens and nothing is pressed. Only what it was
        // opened with is looked at.
        f.UI.FillFromListScript = {};
        form.mnuFillFromList->trigger();
        QCOMPARE(f.UI.FillFromListAsked.size(), 2);
        QCOMPARE(f.UI.FillFromListAsked.last().Choices.DataFile, data);
        QCOMPARE(f.UI.FillFromListAsked.last().DesignLabel, 2);
    }

    // Make Pages: a page file per sheet beside the name chosen, each with its labels.
    void makePagesWritesAPageFilePerSheet() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(QByteArray("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"));
        form.New1->trigger();
        QTextCursor cursor(form.FolioPanel->CellRtfText(3)->RtfText());
        LabelFields::Insert(cursor, TLabelField::Column(QStringLiteral("Name")));
        QTextCursor(form.FolioPanel->CellRtfText(2)->RtfText()).insertText("Kept on the page");
        form.FolioPanel->ClickCell(3);
        QByteArray csv = "Name\n";
        // With 30 labels to a sheet, 32 records fill the first page file and leave two for labels
        // 1 and 2 of the second.
        for (int n = 1; n <= 32; ++n)
            csv += "Client " + QByteArray::number(n) + "\n";
        const QString data = f.Folder() + "clients.csv";
        TestFiles::WriteAll(data, csv);
        f.UI.OpenAnswers.push_back(data);
        // This name is only the pattern: the sheet number goes in before the extension, giving
        // "Clients 1.FDX" and "Clients 2.FDX".
        f.UI.SaveAnswers.push_back(f.Folder() + "Clients.FDX");
        f.UI.FillFromListScript = [](TFillFromListDialog& dialog) {
            QTest::mouseClick(dialog.BrowseButton, Qt::LeftButton);
            QTest::mouseClick(dialog.PagesButton, Qt::LeftButton);
        };
        form.mnuFillFromList->trigger();
        QCOMPARE(f.UI.FileRequests.last().Title, QStringLiteral("Make Pages as Label Page File"));
        QCOMPARE(f.UI.Messages("Inform"),
                 QStringList{QStringLiteral("2 page files made: Clients 1.FDX to Clients 2.FDX")});
        // The texts are those of labels 1, 2 and 30. Label 2 must hold a record and not the page's
        // own "Kept on the page", and label 30 of the second sheet is empty because the records
        // end at label 2.
        const QList<std::pair<QString, QStringList>> sheets{
            {"Clients 1.FDX", {"Client 1", "Client 2", "Client 30"}},
            {"Clients 2.FDX", {"Client 31", "Client 32", ""}}};
        for (const auto& [name, texts] : sheets) {
            // A new page object for each file, so no text of the first sheet can be left over when
            // the second is checked.
            TFDXPage made;
            made.LoadFromFile(f.Folder() + name);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(made.CellRtfText(QList<int>{1, 2, 30}[i])->RtfText()->toPlainText(),
                         texts[i]);
        }
        // The page itself is as it was.
        QCOMPARE(form.FolioPanel->CellRtfText(2)->RtfText()->toPlainText(),
                 QStringLiteral("Kept on the page"));
    }

    // Print: all sheets as one job on the program's printer with its fine-tuning; the
    // sheet the run ends on is kept with its used labels, as after Print Page.
    void printIsOneJobWithTheFineTuning() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(QByteArray("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"));
        form.New1->trigger();
        QTextCursor cursor(form.FolioPanel->CellRtfText(4)->RtfText());
        LabelFields::Insert(cursor, TLabelField::Column(QStringLiteral("Name")));
        form.FolioPanel->ClickCell(4);
        // Four different values, so that a mixed-up order would show: the first must arrive as the
        // top margin nudge and the last as the horizontal spacing.
        form.Corrections = {1, 2, 3, 4};
        QByteArray csv = "Name\n";
        // 33 records are one full sheet of 30 and three more, which is where the "Positions=1-3"
        // expected at the end comes from.
        for (int n = 1; n <= 33; ++n)
            csv += "Client " + QByteArray::number(n) + "\n";
        const QString data = f.Folder() + "clients.csv";
        TestFiles::WriteAll(data, csv);
        const QString pdf = f.Folder() + "job.pdf";
        QPdfWriter writer(pdf);
        // Printing goes into a PDF file in place of a printer, so the sheets of the job can be
        // counted afterwards.
        f.UI.PrintDevice = &writer;
        f.UI.OpenAnswers.push_back(data);
        f.UI.FillFromListScript = [](TFillFromListDialog& dialog) {
            QTest::mouseClick(dialog.BrowseButton, Qt::LeftButton);
            QTest::mouseClick(dialog.PrintButton, Qt::LeftButton);
        };
        form.mnuFillFromList->trigger();
        QVERIFY2(f.UI.Messages("Inform").isEmpty(), qPrintable(f.UI.Messages("Inform").join(',')));
        QCOMPARE(f.UI.JobTitles, QStringList{QStringLiteral("Untitled")});
        QCOMPARE(form.FolioPanel->TopMarginNudgeThousandthInches, 1);
        QCOMPARE(form.FolioPanel->HorizontalSpacingThousandthInches, 4);
        // Only the number of sheets matters here, so a coarse 20 dpi will do.
        QCOMPARE(PdfPages::Rasterised(pdf, 20).size(), 2);
        QVERIFY2(f.Ini().contains("Positions=1-3"), f.Ini().constData());
    }

    // Without a page there is nothing to fill.
    void noPageNoFill() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        QVERIFY(!form.mnuFillFromList->isEnabled());
    }
};

// Supplies main(), which runs the private slots one by one as tests. A slot whose name ends in
// _data is not a test itself but fills the table of rows for the slot it is named after.
QTEST_MAIN(TestMergeCommand)
#include "tst_mergecommand.moc"
