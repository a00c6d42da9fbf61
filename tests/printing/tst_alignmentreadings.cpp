#include "TestLayouts.h"
#include "printing/AlignmentReadings.h"
#include "printing/AlignmentSheet.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Types a reading as a user does: clicks into the box, selects its text, types.
void Type(QSpinBox* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

// The scales at the top-left corners of the first and the last label.
Alignment::TScalePlaces Corners(int across, int down) {
    return {{0, 0}, {across - 1, down - 1}};
}

} // namespace

class TestAlignmentReadings : public QObject {
    Q_OBJECT

private slots:
    void startsAtNoneWithTheCurrentSpacingsReplaced() {
        TAlignmentReadings dialog(GridLayout("Grid", 3, 10), Corners(3, 10), {1, 2, 3, 4});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Alignment Readings"));
        for (QSpinBox* box :
             {dialog.FirstTopBox, dialog.FirstLeftBox, dialog.SecondTopBox, dialog.SecondLeftBox}) {
            QCOMPARE(box->minimum(), -200);
            QCOMPARE(box->maximum(), 200);
            QCOMPARE(box->value(), 0);
        }
        for (QLabel* value : {dialog.LTopMarginNudge, dialog.LLeftMarginNudge,
                              dialog.LVerticalSpacing, dialog.LHorizontalSpacing})
            QCOMPARE(value->text(), QStringLiteral("None"));
        QCOMPARE(dialog.Values(), TPrinterCorrections{});
        QVERIFY(dialog.OKButton->isDefault());
        QCOMPARE(dialog.OKButton->text(), QStringLiteral("Ok"));
        QCOMPARE(dialog.Cancelbutton->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.Helpbutton->text(), QStringLiteral("Help"));
    }

    // Typed readings show their values at once; Enter in a box is Ok.
    void typedReadingsShowLiveAndEnterIsOk() {
        TAlignmentReadings dialog(GridLayout("Grid", 3, 10), Corners(3, 10), {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Type(dialog.FirstTopBox, QStringLiteral("-35"));
        QCOMPARE(dialog.LTopMarginNudge->text(), QStringLiteral("Decrease by 35/1000\""));
        QCOMPARE(dialog.LVerticalSpacing->text(), QStringLiteral("Increase by 4/1000\""));
        Type(dialog.FirstLeftBox, QStringLiteral("20"));
        Type(dialog.SecondTopBox, QStringLiteral("55"));
        QCOMPARE(dialog.LVerticalSpacing->text(), QStringLiteral("Increase by 10/1000\""));
        Type(dialog.SecondLeftBox, QStringLiteral("-5"));
        // (-5 - 20) / 2 = -12.5, a half away from zero.
        QCOMPARE(dialog.LHorizontalSpacing->text(), QStringLiteral("Decrease by 13/1000\""));
        QCOMPARE(dialog.LLeftMarginNudge->text(), QStringLiteral("Increase by 20/1000\""));
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.SecondLeftBox, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Values(), (TPrinterCorrections{-35, 20, 10, -13}));
    }

    // A reading beyond the scale is not taken.
    void readingsStayOnTheScale() {
        TAlignmentReadings dialog(GridLayout("Grid", 3, 10), Corners(3, 10), {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Type(dialog.FirstTopBox, QStringLiteral("250"));
        QVERIFY(dialog.FirstTopBox->value() <= 200);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.Values().TopMarginNudge <= 200);
    }

    void okClickedCancelAndEscape() {
        TAlignmentReadings clicked(GridLayout("Grid", 2, 2), Corners(2, 2), {});
        clicked.show();
        QVERIFY(QTest::qWaitForWindowActive(&clicked));
        Type(clicked.SecondTopBox, QStringLiteral("7"));
        QTest::mouseClick(clicked.OKButton, Qt::LeftButton);
        QCOMPARE(clicked.result(), int(QDialog::Accepted));
        QCOMPARE(clicked.Values(), (TPrinterCorrections{0, 0, 7, 0}));

        TAlignmentReadings cancelled(GridLayout("Grid", 2, 2), Corners(2, 2), {});
        cancelled.show();
        QVERIFY(QTest::qWaitForWindowActive(&cancelled));
        Type(cancelled.FirstTopBox, QStringLiteral("9"));
        QTest::mouseClick(cancelled.Cancelbutton, Qt::LeftButton);
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));

        TAlignmentReadings escaped(GridLayout("Grid", 2, 2), Corners(2, 2), {});
        escaped.show();
        QVERIFY(QTest::qWaitForWindowActive(&escaped));
        Type(escaped.FirstTopBox, QStringLiteral("9"));
        QTest::keyClick(escaped.FirstTopBox, Qt::Key_Escape);
        QCOMPARE(escaped.result(), int(QDialog::Rejected));
        QVERIFY(!escaped.isVisible());
    }

    // One row: the vertical spacing cannot be measured and stays as it was.
    void oneRowKeepsItsVerticalSpacing() {
        TAlignmentReadings dialog(GridLayout("Strip", 4, 1), Corners(4, 1), {0, 0, -8, 6});
        QCOMPARE(dialog.LVerticalSpacing->text(), QStringLiteral("Decrease by 8/1000\""));
        QCOMPARE(dialog.LHorizontalSpacing->text(), QStringLiteral("None"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Type(dialog.SecondTopBox, QStringLiteral("100"));
        Type(dialog.SecondLeftBox, QStringLiteral("30"));
        QCOMPARE(dialog.LVerticalSpacing->text(), QStringLiteral("Decrease by 8/1000\""));
        QCOMPARE(dialog.LHorizontalSpacing->text(), QStringLiteral("Increase by 10/1000\""));
        QStringList shown;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            shown << label->text();
        QVERIFY(shown.contains(QStringLiteral("Vertical Spacing (one row: kept)")));
        // Its reading would count for nothing: there is nothing to type there.
        QVERIFY(!dialog.SecondTopBox->isEnabled());
        QVERIFY(dialog.SecondLeftBox->isEnabled());
    }

    // The boxes name the labels the sheet used; their rows and columns between them
    // share the difference, and the nudge is the first label's reading less its own
    // rows' (columns') share.
    void labelsInwardGiveTheirOwnArithmetic() {
        TAlignmentReadings dialog(GridLayout("Grid", 4, 10), {{1, 1}, {3, 8}}, {});
        QStringList shown;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            shown << label->text();
        for (const char* title : {"Column 2, row 2: top edge", "Column 2, row 2: left edge",
                                  "Column 4, row 9: top edge", "Column 4, row 9: left edge"})
            QVERIFY2(shown.contains(QLatin1String(title)), title);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Type(dialog.FirstTopBox, QStringLiteral("20"));
        Type(dialog.SecondTopBox, QStringLiteral("90"));
        Type(dialog.FirstLeftBox, QStringLiteral("-5"));
        Type(dialog.SecondLeftBox, QStringLiteral("15"));
        // Down: 70 over 7 rows is 10, and row 1 takes 10 of the 20. Across: 20 over 2
        // columns is 10, and column 1 takes 10 of the -5.
        QCOMPARE(dialog.Values(), (TPrinterCorrections{10, -15, 10, 10}));
        QCOMPARE(dialog.LTopMarginNudge->text(), QStringLiteral("Increase by 10/1000\""));
        QCOMPARE(dialog.LLeftMarginNudge->text(), QStringLiteral("Decrease by 15/1000\""));

        // Two labels of one row: the vertical spacing stays, the nudge still takes
        // the first label's row into account.
        TAlignmentReadings sameRow(GridLayout("Grid", 4, 10), {{0, 2}, {3, 2}}, {0, 0, -4, 0});
        QVERIFY(!sameRow.SecondTopBox->isEnabled());
        QCOMPARE(sameRow.LVerticalSpacing->text(), QStringLiteral("Decrease by 4/1000\""));
        shown.clear();
        for (const QLabel* label : sameRow.findChildren<QLabel*>())
            shown << label->text();
        QVERIFY(shown.contains(QStringLiteral("Vertical Spacing (same row: kept)")));
        sameRow.FirstTopBox->setValue(12);
        QCOMPARE(sameRow.Values().TopMarginNudge, 12 + 2 * 4);
    }

    // Tab goes through the readings in the order the sheet is read, then the buttons.
    void tabOrder() {
        TAlignmentReadings dialog(GridLayout("Grid", 3, 10), Corners(3, 10), {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::mouseClick(dialog.FirstTopBox, Qt::LeftButton, {},
                          QPoint(8, dialog.FirstTopBox->height() / 2));
        QCOMPARE(QApplication::focusWidget(), dialog.FirstTopBox);
        const QList<QWidget*> order = {
            dialog.FirstLeftBox, dialog.SecondTopBox, dialog.SecondLeftBox, dialog.OKButton,
            dialog.Cancelbutton, dialog.Helpbutton,   dialog.FirstTopBox};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Tabbed into, a box's number is selected, so typing replaces it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QCOMPARE(dialog.FirstTopBox->value(), 12);
    }

    void helpOpensItsTopic() {
        TAlignmentReadings dialog(GridLayout("Grid", 3, 10), Corners(3, 10), {});
        QList<int> topics;
        dialog.OnHelp = [&](int topic) { topics << topic; };
        QTest::mouseClick(dialog.Helpbutton, Qt::LeftButton);
        QCOMPARE(topics, QList<int>{1010});
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestAlignmentReadings)
#include "tst_alignmentreadings.moc"
