#include "TestLayouts.h"
#include "printing/LabelPrintPrep.h"
#include "printing/PrinterSetup.h"

#include <QApplication>
#include <QComboBox>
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

} // namespace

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
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image = Shown(dialog);
        QVERIFY(image.rect().contains(sheet));
        for (const QPoint& corner :
             {sheet.topLeft(), sheet.topRight(), sheet.bottomLeft(), sheet.bottomRight()})
            QCOMPARE(image.pixel(corner), Black);
        QVERIFY(image.pixel(sheet.right() + 1, sheet.top()) != Black);
        QCOMPARE(image.pixel(sheet.left() + 1, sheet.top() + 1), White);
        for (int p = 0; p < 30; ++p) {
            const TCellRect& r = dialog.Selection.LabelRects[p];
            QCOMPARE(image.pixel(r.Left, r.Top), Black);
            QCOMPARE(image.pixel(r.Right - 1, r.Bottom - 1), Black);
            QCOMPARE(image.pixel(r.Left + 1, r.Top + 1), LightRed);
            QCOMPARE(image.pixel(r.Right - 2, r.Bottom - 2), LightRed);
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
        QTRY_COMPARE(Shown(dialog).pixel(Centre(fifth)), White);
        QTest::mouseClick(dialog.PaintBox1, Qt::RightButton, {}, Centre(fifth));
        QVERIFY(dialog.Selection.LabelSelected[4]);
        QTRY_COMPARE(Shown(dialog).pixel(Centre(fifth)), LightRed);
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
        QTRY_COMPARE(Shown(dialog).pixel(Centre(dialog.Selection.LabelRects[0])), White);
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        QCOMPARE(told, QStringList{QStringLiteral("Need at least one label selected")});
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.SelectAll, Qt::LeftButton);
        QTRY_COMPARE(Shown(dialog).pixel(Centre(dialog.Selection.LabelRects[29])), LightRed);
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
        TLabelPrintPrep dialog(GridLayout("Address 30", 3, 10), 96, &printer);
        QCOMPARE(dialog.Copies, 1);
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
};

QTEST_MAIN(TestLabelPrintPrep)
#include "tst_labelprintprep.moc"
