#include "TestLayouts.h"
#include "printing/LabelPrintPrep.h"
#include "printing/PrinterSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QRgb LightRed = qRgb(255, 128, 128);
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

QImage Shown(TLabelPrintPrep& dialog) {
    return dialog.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint Centre(const TCellRect& r) {
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A pixel of a label's fill clear of its number, its text mark and the focus mark.
QPoint Fill(const TCellRect& r) {
    return QPoint(r.Left + 2, r.Bottom - 3);
}

// The dark (text) pixels inside a label, within its outline and the focus mark.
int DarkInside(const QImage& image, const TCellRect& r) {
    int dark = 0;
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
        for (int x = r.Left + 2; x < r.Right - 2; ++x)
            dark += qGray(image.pixel(x, y)) < 110;
    return dark;
}

// Shown, active and with the keyboard on the mini page, as it opens.
bool ShownWithFocus(TLabelPrintPrep& dialog) {
    dialog.show();
    return QTest::qWaitForWindowActive(&dialog) &&
           QTest::qWaitFor([&dialog] { return dialog.PaintBox1->hasFocus(); }, 10000);
}

} // namespace

Q_DECLARE_METATYPE(TLabelLayoutRecord)
Q_DECLARE_METATYPE(TLabelsPrintCommand)

class TestLabelPrintPrep : public QObject {
    Q_OBJECT

private slots:
    // The mini page's pixels are the formulas': the sheet's outline and white inside,
    // every label outlined and light red (chosen) at first.
    void miniPagePixels_data() {
        QTest::addColumn<int>("ppi");
        QTest::addColumn<QRect>("sheet");
        QTest::newRow("96") << 96 << QRect(QPoint(10, 10), QPoint(172, 220));
        QTest::newRow("120") << 120 << QRect(QPoint(10, 10), QPoint(213, 273));
    }
    void miniPagePixels() {
        QFETCH(int, ppi);
        QFETCH(QRect, sheet);
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), ppi, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Labels Print"));
        QVERIFY(ShownWithFocus(dialog));
        const QImage image = Shown(dialog);
        const QRgb focus = dialog.PaintBox1->palette().color(QPalette::Highlight).rgb();
        QVERIFY(image.rect().contains(sheet));
        for (const QPoint& corner :
             {sheet.topLeft(), sheet.topRight(), sheet.bottomLeft(), sheet.bottomRight()})
            QCOMPARE(image.pixel(corner), Black);
        QVERIFY(image.pixel(sheet.right() + 1, sheet.top()) != Black);
        QCOMPARE(image.pixel(sheet.left() + 1, sheet.top() + 1), White);
        for (int p = 0; p < 30; ++p) {
            const TCellRect& r = dialog.Selection.LabelRects[p];
            // The first label carries the focus mark on its outline and inside it.
            QCOMPARE(image.pixel(r.Left, r.Top), p == 0 ? focus : Black);
            QCOMPARE(image.pixel(r.Right - 1, r.Bottom - 1), p == 0 ? focus : Black);
            QCOMPARE(image.pixel(r.Left + 1, r.Top + 1), p == 0 ? focus : LightRed);
            QCOMPARE(image.pixel(r.Right - 2, r.Bottom - 2), p == 0 ? focus : LightRed);
            QCOMPARE(image.pixel(Fill(r)), LightRed);
            QVERIFY(image.pixel(r.Right, r.Top + 1) != LightRed);
        }
    }

    void clicksInAndBetweenLabels() {
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const TCellRect& fifth = dialog.Selection.LabelRects[4];
        QTest::mouseClick(dialog.PaintBox1, Qt::LeftButton, {}, Centre(fifth));
        QVERIFY(!dialog.Selection.LabelSelected[4]);
        QTRY_COMPARE(Shown(dialog).pixel(Fill(fifth)), White);
        QTest::mouseClick(dialog.PaintBox1, Qt::RightButton, {}, Centre(fifth));
        QVERIFY(dialog.Selection.LabelSelected[4]);
        QTRY_COMPARE(Shown(dialog).pixel(Fill(fifth)), LightRed);
        // The keyboard goes on from the label clicked.
        QCOMPARE(dialog.Selection.Current, 4);
        // Between two labels, and on the sheet beside them: nothing changes.
        QTest::mouseClick(dialog.PaintBox1, Qt::LeftButton, {}, QPoint(fifth.Right + 1, fifth.Top));
        QTest::mouseClick(dialog.PaintBox1, Qt::LeftButton, {}, QPoint(11, 11));
        for (int p = 0; p < 30; ++p)
            QVERIFY(dialog.Selection.LabelSelected[p]);
    }

    void allNonePrintAndCancel() {
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, nullptr);
        QStringList told;
        dialog.OnInform = [&](const QString& text) { told << text; };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.Selectnone->text(), QStringLiteral("&None"));
        QTest::mouseClick(dialog.Selectnone, Qt::LeftButton);
        QVERIFY(!dialog.Selection.AnyChecked());
        QTRY_COMPARE(Shown(dialog).pixel(Fill(dialog.Selection.LabelRects[0])), White);
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        QCOMPARE(told, QStringList{QStringLiteral("Need at least one label selected")});
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.SelectAll, Qt::LeftButton);
        QTRY_COMPARE(Shown(dialog).pixel(Fill(dialog.Selection.LabelRects[29])), LightRed);
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        QCOMPARE(dialog.result(), TLabelPrintPrep::ResultPrint);

        TLabelPrintPrep cancelled(GridLayout("Address 30", 3, 10), 96, nullptr);
        cancelled.show();
        QTest::mouseClick(cancelled.BitBtn3, Qt::LeftButton);
        QCOMPARE(cancelled.result(), TLabelPrintPrep::ResultCancel);
        TLabelPrintPrep escaped(GridLayout("Address 30", 3, 10), 96, nullptr);
        escaped.show();
        QVERIFY(QTest::qWaitForWindowExposed(&escaped));
        QTest::keyClick(&escaped, Qt::Key_Escape);
        QCOMPARE(escaped.result(), TLabelPrintPrep::ResultCancel);
    }

    void helpOpensTopic1002() {
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, nullptr);
        QList<int> topics;
        dialog.OnHelp = [&](int topic) { topics << topic; };
        QTest::mouseClick(dialog.Helpbutton, Qt::LeftButton);
        QCOMPARE(topics, QList<int>{1002});
    }

    void panelGrowsForAWideSheet() {
        TLabelLayoutRecord wide = GridLayout("Address 30", 3, 10);
        wide.PageWidth = 11000;
        TLabelPrintPrep dialog(wide, 96, nullptr);
        QCOMPARE(dialog.PagePanel->size(), QSize(231, 294));
        TLabelPrintPrep letter(GridLayout("Address 30", 3, 10), 96, nullptr);
        QCOMPARE(letter.PagePanel->size(), QSize(204, 294));
    }

    // Setup is Qt's print dialog on the program's printer: copies 1 at first; the
    // copies chosen there are what the dialog hands over.
    void setupChoosesTheCopies() {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, &printer);
        QCOMPARE(dialog.Copies, 1);
        // A file printer has no name: its paper and the copies.
        QCOMPARE(dialog.PrintSettings->text(), QStringLiteral("Paper: A4\nCopies: 1"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!print || !print->isVisible())
                return;
            poll.stop();
            // Whatever the checks find, the dialog closes and the test goes on.
            auto close = qScopeGuard([print] { print->reject(); });
            QVERIFY(!print->testOption(QAbstractPrintDialog::PrintToFile));
            auto* copies = print->findChild<QSpinBox*>(QStringLiteral("copies"));
            QVERIFY(copies);
            QCOMPARE(copies->value(), 1);
            QCOMPARE(copies->minimum(), 1);
            // It chooses; it prints nothing.
            auto* buttons = print->findChild<QDialogButtonBox*>();
            QVERIFY(buttons);
            QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
            copies->setValue(3);
            seen = true;
            close.dismiss();
            print->accept();
        });
        poll.start();
        QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(dialog.Copies, 3);
        QCOMPARE(printer.copyCount(), 1); // the copies are pages of the job
        QCOMPARE(dialog.PrintSettings->text(), QStringLiteral("Paper: A4\nCopies: 3"));
    }

    // An export goes to a file: no printer or paper shown, only the copies. Printed,
    // the paper says when it is used sideways.
    void printSettingsForExportAndLandscape() {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, &printer,
                               TLabelsPrintCommand::Export);
        QCOMPARE(dialog.PrintSettings->text(), QStringLiteral("Copies: 1"));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageSize(QPageSize(QPageSize::A4));
        TLabelPrintPrep printed(GridLayout("Address 30", 3, 10), 96, &printer);
        QCOMPARE(printed.PrintSettings->text(), QStringLiteral("Paper: A4, landscape\nCopies: 1"));
    }

    // Arrows move the focus mark, Space changes the marked label, Enter is the main
    // button; the mark stops at the grid's edges.
    void keyboardWorksTheMiniPage() {
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, nullptr);
        QVERIFY(ShownWithFocus(dialog));
        const QRgb focus = dialog.PaintBox1->palette().color(QPalette::Highlight).rgb();
        const auto& rects = dialog.Selection.LabelRects;
        QCOMPARE(Shown(dialog).pixel(rects[0].Left, rects[0].Top), focus);
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                            Qt::Key_Down, Qt::Key_Left})
            QTest::keyClick(dialog.PaintBox1, key);
        QCOMPARE(dialog.Selection.Current, 4);
        QTRY_COMPARE(Shown(dialog).pixel(rects[4].Left, rects[4].Top), focus);
        QCOMPARE(Shown(dialog).pixel(rects[0].Left, rects[0].Top), Black);
        QTest::keyClick(dialog.PaintBox1, Qt::Key_Space);
        QVERIFY(!dialog.Selection.LabelSelected[4]);
        QTRY_COMPARE(Shown(dialog).pixel(Fill(rects[4])), White);
        QCOMPARE(dialog.PaintBox1->accessibleDescription(),
                 QStringLiteral("Label 5 of 30, not to print"));
        QTest::keyClick(dialog.PaintBox1, Qt::Key_Down);
        QTest::keyClick(dialog.PaintBox1, Qt::Key_Space);
        QTest::keyClick(dialog.PaintBox1, Qt::Key_Space);
        QTest::keyClick(dialog.PaintBox1, Qt::Key_Space);
        QVERIFY(!dialog.Selection.LabelSelected[7]);
        for (int p = 0; p < 30; ++p)
            QCOMPARE(dialog.Selection.LabelSelected[p], p != 4 && p != 7);
        // Enter is the main button, and the focus stays where it was.
        QTest::keyClick(dialog.PaintBox1, Qt::Key_Return);
        QCOMPARE(dialog.result(), TLabelPrintPrep::ResultPrint);
    }

    // Numbers where the widest fits inside the labels; none on tiny labels.
    void numbersOnlyWhereTheyFit_data() {
        QTest::addColumn<TLabelLayoutRecord>("layout");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("30 labels") << GridLayout("Address 30", 3, 10) << true;
        QTest::newRow("200 labels") << Tiny200() << false;
    }
    void numbersOnlyWhereTheyFit() {
        QFETCH(TLabelLayoutRecord, layout);
        QFETCH(bool, numbered);
        TLabelPrintPrep dialog(layout, 96, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.PaintBox1->NumbersShown(), numbered);
        const QImage image = Shown(dialog);
        for (int p : {1, dialog.Selection.PositionCount() - 1})
            QCOMPARE(DarkInside(image, dialog.Selection.LabelRects[p]) > 0, numbered);
        // Two digits take more of the label than one.
        if (numbered)
            QVERIFY(DarkInside(image, dialog.Selection.LabelRects[9]) >
                    DarkInside(image, dialog.Selection.LabelRects[0]));
    }

    // A label that holds text carries a dog-ear in its top right corner, chosen or not.
    void labelsWithTextAreMarked() {
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, nullptr);
        dialog.Selection.HoldsText[3] = true;
        dialog.Selection.HoldsText[5] = true;
        dialog.Selection.LabelSelected[5] = false;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image = Shown(dialog);
        const auto ear = [](const TCellRect& r) { return QPoint(r.Right - 3, r.Top + 2); };
        const auto& rects = dialog.Selection.LabelRects;
        QCOMPARE(image.pixel(ear(rects[3])), TMiniPage::TextMark.rgb());
        QCOMPARE(image.pixel(ear(rects[5])), TMiniPage::TextMark.rgb());
        QCOMPARE(image.pixel(ear(rects[4])), LightRed);
        QCOMPARE(image.pixel(Fill(rects[3])), LightRed);
        QCOMPARE(image.pixel(Fill(rects[5])), White);
    }

    // The main button says what it does, and does it.
    void mainButtonNamesTheCommand_data() {
        QTest::addColumn<TLabelsPrintCommand>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("print") << TLabelsPrintCommand::Print << QStringLiteral("&Print");
        QTest::newRow("preview") << TLabelsPrintCommand::Preview << QStringLiteral("Pre&view");
        QTest::newRow("export") << TLabelsPrintCommand::Export << QStringLiteral("&Export");
    }
    void mainButtonNamesTheCommand() {
        QFETCH(TLabelsPrintCommand, command);
        QFETCH(QString, caption);
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, nullptr, command);
        QCOMPARE(dialog.BitBtn1->text(), caption);
        QVERIFY(dialog.BitBtn1->isDefault());
        dialog.show();
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        QCOMPARE(dialog.result(), TLabelPrintPrep::ResultPrint);
    }

    // Print Setup lists the printers with the current one shown; its Paper button
    // opens the page set-up of the printer picked, and Ok hands that printer back.
    void printSetupChoosesThePrinter() {
        TPrinterSetup dialog({"Labels", "Office", "Other"}, "Office");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Print Setup"));
        QCOMPARE(dialog.PrinterList->count(), 3);
        QCOMPARE(dialog.PrinterName(), QStringLiteral("Office"));
        QStringList paperFor;
        dialog.OnPageSetup = [&paperFor](const QString& name) { paperFor << name; };
        dialog.PrinterList->setCurrentIndex(2);
        QTest::mouseClick(dialog.PaperButton, Qt::LeftButton);
        QCOMPARE(paperFor, QStringList{"Other"});
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.PrinterName(), QStringLiteral("Other"));

        // No printers: nothing to choose, only Cancel.
        TPrinterSetup none({}, {});
        QVERIFY(!none.OKButton->isEnabled());
        QVERIFY(!none.PaperButton->isEnabled());
        QCOMPARE(none.PrinterName(), QString());
    }

    // A partly used sheet, as the user works it: "Start at label" typed greys the
    // labels before it and names the ones with text there; "Labels already used on
    // this sheet" makes clicks mark labels used or free; "New sheet" frees them all.
    // Print hands back the used positions with the choice.
    void partlyUsedSheet() {
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, nullptr);
        dialog.Selection.HoldsText[1] = dialog.Selection.HoldsText[2] = true;
        dialog.Selection.HoldsText[9] = true;
        dialog.Selection.Used[1] = true; // as the last print left the sheet
        dialog.ShowSheetUse();
        int result = -1;
        connect(&dialog, &QDialog::finished, [&result](int r) { result = r; });
        QVERIFY(ShownWithFocus(dialog));
        QCOMPARE(dialog.StartAtLabel->value(), 1);
        QVERIFY(dialog.UsedMessage->isVisible());
        QCOMPARE(dialog.UsedMessage->text(),
                 QStringLiteral("Label 2 holds text but is on a used position; it will not print"));
        QTRY_COMPARE(Shown(dialog).pixel(Fill(dialog.Selection.LabelRects[1])),
                     TMiniPage::UsedFill.rgb());

        dialog.StartAtLabel->setFocus();
        QTest::keyClick(dialog.StartAtLabel, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog.StartAtLabel, QStringLiteral("4"));
        QCOMPARE(dialog.StartAtLabel->value(), 4);
        for (int p = 0; p < 30; ++p)
            QCOMPARE(dialog.Selection.Used[p], p < 3);
        QCOMPARE(dialog.UsedMessage->text(),
                 QStringLiteral(
                     "Labels 2 and 3 hold text but are on used positions; they will not print"));
        const QImage greyed = Shown(dialog);
        for (int p = 0; p < 5; ++p)
            QCOMPARE(greyed.pixel(Fill(dialog.Selection.LabelRects[p])),
                     p < 3 ? TMiniPage::UsedFill.rgb() : LightRed);

        // Marking: label 5 becomes used, label 1 free again; the choice stays.
        QTest::mouseClick(dialog.MarkUsed, Qt::LeftButton, {},
                          QPoint(4, dialog.MarkUsed->height() / 2));
        QVERIFY(dialog.MarkUsed->isChecked());
        QTest::mouseClick(dialog.PaintBox1, Qt::LeftButton, {},
                          Centre(dialog.Selection.LabelRects[4]));
        QTest::mouseClick(dialog.PaintBox1, Qt::LeftButton, {},
                          Centre(dialog.Selection.LabelRects[0]));
        QVERIFY(dialog.Selection.Used[4]);
        QVERIFY(!dialog.Selection.Used[0]);
        QVERIFY(dialog.Selection.LabelSelected[4]);
        QCOMPARE(dialog.StartAtLabel->value(), 1);
        QTRY_COMPARE(Shown(dialog).pixel(Fill(dialog.Selection.LabelRects[4])),
                     TMiniPage::UsedFill.rgb());
        QCOMPARE(dialog.PaintBox1->accessibleDescription(),
                 QStringLiteral("Label 1 of 30, to print"));

        QTest::mouseClick(dialog.NewSheetButton, Qt::LeftButton);
        QVERIFY(std::none_of(dialog.Selection.Used.begin(), dialog.Selection.Used.end(),
                             [](bool used) { return used; }));
        QVERIFY(!dialog.UsedMessage->isVisible());
        QTRY_COMPARE(Shown(dialog).pixel(Fill(dialog.Selection.LabelRects[4])), LightRed);

        // Every chosen label used: nothing to print.
        QStringList told;
        dialog.OnInform = [&told](const QString& text) { told << text; };
        dialog.Selection.SelectAll(false);
        dialog.Selection.LabelSelected[6] = true;
        dialog.Selection.Used[6] = true;
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        QCOMPARE(told, QStringList{QStringLiteral("Need at least one label selected")});
        dialog.Selection.LabelSelected[7] = true;
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        QCOMPARE(result, TLabelPrintPrep::ResultPrint);
        QVERIFY(dialog.Selection.Used[6]);
    }

    // The printer's paper is not the layout's: Print asks, and Yes gives the printer
    // the layout's paper; No prints on the printer's paper. The same paper, a
    // preview or an export ask nothing.
    void paperMismatchIsAsked_data() {
        QTest::addColumn<TLabelsPrintCommand>("command");
        QTest::addColumn<int>("printerPaper");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("paperAfter");
        QTest::newRow("A4, yes") << TLabelsPrintCommand::Print << int(QPageSize::A4) << true << true
                                 << int(QPageSize::Letter);
        QTest::newRow("A4, no") << TLabelsPrintCommand::Print << int(QPageSize::A4) << false << true
                                << int(QPageSize::A4);
        QTest::newRow("Letter") << TLabelsPrintCommand::Print << int(QPageSize::Letter) << true
                                << false << int(QPageSize::Letter);
        QTest::newRow("preview") << TLabelsPrintCommand::Preview << int(QPageSize::A4) << true
                                 << false << int(QPageSize::A4);
        QTest::newRow("export") << TLabelsPrintCommand::Export << int(QPageSize::A4) << true
                                << false << int(QPageSize::A4);
    }
    void paperMismatchIsAsked() {
        QFETCH(TLabelsPrintCommand, command);
        QFETCH(int, printerPaper);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(int, paperAfter);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(printerPaper)));
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, &printer, command);
        QStringList questions;
        dialog.OnConfirm = [&](const QString& text) {
            questions << text;
            return answer;
        };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        QCOMPARE(dialog.result(), TLabelPrintPrep::ResultPrint);
        QCOMPARE(questions,
                 asked ? QStringList{QStringLiteral(
                             "The printer's paper is A4; this layout is for Letter. Print on "
                             "Letter?")}
                       : QStringList{});
        QCOMPARE(int(printer.pageLayout().pageSize().id()), paperAfter);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    }
};

QTEST_MAIN(TestLabelPrintPrep)
#include "tst_labelprintprep.moc"
