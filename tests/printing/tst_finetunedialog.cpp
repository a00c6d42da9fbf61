#include "printing/PrintFineTune.h"
#include "printing/SpinButton.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TestFineTuneDialog : public QObject {
    Q_OBJECT

private slots:
    void showsTheValuesAndTheTexts() {
        TPrintFineTune dialog({25, -1, 0, 750});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Printer Fine-Tuning"));
        QCOMPARE(dialog.lTopMarginNudge->text(), QStringLiteral("Increase by 25/1000\""));
        QCOMPARE(dialog.LLeftMarginNudge->text(), QStringLiteral("Decrease by 1/1000\""));
        QCOMPARE(dialog.LVerticalSpacing->text(), QStringLiteral("None"));
        QCOMPARE(dialog.LHorizontalSpacing->text(), QStringLiteral("Increase by 750/1000\""));
        QCOMPARE(dialog.lTopMarginNudge->font().pointSize(), 12);
        QVERIFY(dialog.lTopMarginNudge->font().bold());
        QCOMPARE(dialog.TopMarginSpinner->toolTip(),
                 QStringLiteral("Click here to increase (down arrow) or decrease\n(up arrow) the "
                                "Top Margin nudge"));
        QCOMPARE(dialog.OKButton->text(), QStringLiteral("Ok"));
        QCOMPARE(dialog.OKButton->toolTip(), QStringLiteral("Click to save changes"));
        QCOMPARE(dialog.Cancelbutton->toolTip(), QStringLiteral("Click to cancel changes"));
        QCOMPARE(dialog.DefaultButton->toolTip(),
                 QStringLiteral("Click to revert to defaults (no adjustments)"));
        QVERIFY(dialog.OKButton->isDefault());
        // Every box's texts are shown.
        QStringList shown;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            shown << label->text();
        for (const FineTune::TBoxTexts& box : FineTune::Boxes) {
            QVERIFY(shown.contains(QString::fromLatin1(box.Title)));
            QVERIFY(shown.contains(QString::fromLatin1(box.Explanation)));
        }
    }

    // Down increases, up decreases, each value on its own; the limits hold silently.
    void arrowsStepTheirOwnValue() {
        TPrintFineTune dialog({499, -499, 0, 0});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.TopMarginSpinner->DownButton, Qt::LeftButton);
        QTest::mouseClick(dialog.TopMarginSpinner->DownButton, Qt::LeftButton);
        QTest::mouseClick(dialog.LeftMarginSpinner->UpButton, Qt::LeftButton);
        QTest::mouseClick(dialog.LeftMarginSpinner->UpButton, Qt::LeftButton);
        QTest::mouseClick(dialog.VerticalSpacingSpinner->UpButton, Qt::LeftButton);
        QTest::mouseClick(dialog.HorizontalSpacingSpinner->DownButton, Qt::LeftButton);
        QCOMPARE(dialog.Values(), (TPrinterCorrections{500, -500, -1, 1}));
        QCOMPARE(dialog.lTopMarginNudge->text(), QStringLiteral("Increase by 500/1000\""));
        QCOMPARE(dialog.LVerticalSpacing->text(), QStringLiteral("Decrease by 1/1000\""));
        // With the focus on an arrow pair, the Up and Down keys work it.
        dialog.HorizontalSpacingSpinner->setFocus();
        QTest::keyClick(dialog.HorizontalSpacingSpinner, Qt::Key_Down);
        QTest::keyClick(dialog.HorizontalSpacingSpinner, Qt::Key_Down);
        QTest::keyClick(dialog.HorizontalSpacingSpinner, Qt::Key_Up);
        QCOMPARE(dialog.HorizontalSpacingValue, 2);
    }

    // Held, an arrow repeats: first after 400 ms, then every 100 ms, up to the limit.
    void heldArrowRepeatsUpToTheLimit() {
        TPrintFineTune dialog({496, 0, 0, 0});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QToolButton* down = dialog.TopMarginSpinner->DownButton;
        QVERIFY(down->autoRepeat());
        QCOMPARE(down->autoRepeatDelay(), 400);
        QCOMPARE(down->autoRepeatInterval(), 100);
        QCOMPARE(dialog.TopMarginSpinner->UpButton->autoRepeatDelay(), 400);
        QCOMPARE(dialog.TopMarginSpinner->UpButton->autoRepeatInterval(), 100);
        QTest::mousePress(down, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.TopMarginNudgeValue, 500, 20000);
        QTest::mouseRelease(down, Qt::LeftButton);
        QCOMPARE(dialog.TopMarginNudgeValue, 500);
    }

    void defaultThenOkOrCancel() {
        TPrintFineTune dialog({5, 6, 7, 8});
        dialog.show();
        QTest::mouseClick(dialog.DefaultButton, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Values(), TPrinterCorrections{});
        QCOMPARE(dialog.lTopMarginNudge->text(), QStringLiteral("None"));
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        TPrintFineTune cancelled({5, 6, 7, 8});
        cancelled.show();
        QTest::mouseClick(cancelled.DefaultButton, Qt::LeftButton);
        QTest::mouseClick(cancelled.Cancelbutton, Qt::LeftButton);
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
    }

    void enterIsOkAndEscapeIsCancel() {
        TPrintFineTune dialog({1, 2, 3, 4});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        TPrintFineTune escaped({1, 2, 3, 4});
        escaped.show();
        QVERIFY(QTest::qWaitForWindowExposed(&escaped));
        QTest::keyClick(&escaped, Qt::Key_Escape);
        QCOMPARE(escaped.result(), int(QDialog::Rejected));
    }

    void helpOpensTopic1003() {
        TPrintFineTune dialog({});
        QList<int> topics;
        dialog.OnHelp = [&](int topic) { topics << topic; };
        QTest::mouseClick(dialog.Helpbutton, Qt::LeftButton);
        QCOMPARE(topics, QList<int>{1003});
    }

    // The dialog fits its contents: every box at least its design size.
    void boxesHaveTheirDesignSize() {
        TPrintFineTune dialog({});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (TSpinButton* spinner : dialog.findChildren<TSpinButton*>()) {
            QCOMPARE(spinner->size(), QSize(23, 39));
            const QWidget* box = spinner->parentWidget();
            QVERIFY(box->width() >= 222 && box->height() >= 135);
            QVERIFY(dialog.rect().contains(box->geometry()));
        }
    }
};

QTEST_MAIN(TestFineTuneDialog)
#include "tst_finetunedialog.moc"
