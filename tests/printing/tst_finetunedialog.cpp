/*
 * Drives the fine-tuning dialog as a user would, with mouse clicks and key strokes sent to its
 * widgets, and checks the four working values, the texts beside the arrows, the edit fields and
 * the way the dialog ends. The tests build dialogs of their own, so nothing carries over from one
 * to the next. Values go in through the constructor, change through arrows, typing or the Default
 * button, and are read back with Values() or Result(). The four numbers stand in the same order
 * throughout: top margin, left margin, vertical spacing, horizontal spacing. Tests that depend on
 * focus or on a laid-out window wait for it before they send input.
 */
#include "printing/PrintFineTune.h"
#include "printing/SpinButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Qt Test runs the private slots as test functions. A slot whose name ends in _data is not a test
// itself: it supplies the rows for the slot of the same name, which fetches them by column name,
// so slot and column names must stay in step.
class TestFineTuneDialog : public QObject {
    Q_OBJECT

private slots:
    void showsTheValuesAndTheTexts() {
        // One value for each form of text: a positive one, a negative one, zero, and 750, which
        // lies beyond the limit of 500 and must be shown unclamped.
        TPrintFineTune dialog({25, -1, 0, 750});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Printer Fine-Tuning"));
        QCOMPARE(dialog.lTopMarginNudge->text(), QStringLiteral("Increase by 25/1000\""));
        QCOMPARE(dialog.LLeftMarginNudge->text(), QStringLiteral("Decrease by 1/1000\""));
        QCOMPARE(dialog.LVerticalSpacing->text(), QStringLiteral("None"));
        QCOMPARE(dialog.LHorizontalSpacing->text(), QStringLiteral("Increase by 750/1000\""));
        QCOMPARE(dialog.lTopMarginNudge->font().pointSize(), 12);
        QVERIFY(dialog.lTopMarginNudge->font().bold());
        // The tip in FineTune::Boxes breaks its line with a carriage return, while the tool tip is
        // expected with a newline, so the dialog has to convert it.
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
        // findChildren searches the whole widget tree, so the value labels are collected too; that
        // is why the loop below asks whether a text is contained and does not compare whole lists.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            shown << label->text();
        for (const FineTune::TBoxTexts& box : FineTune::Boxes) {
            QVERIFY(shown.contains(QString::fromLatin1(box.Title)));
            // The match is exact, including the space that ends three of the explanations, so a
            // dialog that trimmed the text would fail here.
            QVERIFY(shown.contains(QString::fromLatin1(box.Explanation)));
        }
    }

    // Down increases, up decreases, each value on its own; the limits hold silently.
    void arrowsStepTheirOwnValue() {
        // The margins start one step from their limits and get two clicks each, so the second
        // click tests the stop: 499 goes to 500 and stays, -499 goes to -500 and stays. The two
        // spacings start at 0 and get one click each, in opposite directions.
        TPrintFineTune dialog({499, -499, 0, 0});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.TopMarginSpinner->DownButton, Qt::LeftButton);
        QTest::mouseClick(dialog.TopMarginSpinner->DownButton, Qt::LeftButton);
        QTest::mouseClick(dialog.LeftMarginSpinner->UpButton, Qt::LeftButton);
        QTest::mouseClick(dialog.LeftMarginSpinner->UpButton, Qt::LeftButton);
        QTest::mouseClick(dialog.VerticalSpacingSpinner->UpButton, Qt::LeftButton);
        QTest::mouseClick(dialog.HorizontalSpacingSpinner->DownButton, Qt::LeftButton);
        // The parentheses around the braced value are needed: without them the preprocessor would
        // split it at its commas and hand QCOMPARE too many arguments.
        QCOMPARE(dialog.Values(), (TPrinterCorrections{500, -500, -1, 1}));
        QCOMPARE(dialog.lTopMarginNudge->text(), QStringLiteral("Increase by 500/1000\""));
        QCOMPARE(dialog.LVerticalSpacing->text(), QStringLiteral("Decrease by 1/1000\""));
        // The fields follow the arrows.
        QCOMPARE(dialog.TopMarginNudgeEdit->text(), QStringLiteral("500"));
        QCOMPARE(dialog.LeftMarginNudgeEdit->text(), QStringLiteral("-500"));
        QCOMPARE(dialog.VerticalSpacingEdit->text(), QStringLiteral("-1"));
        QCOMPARE(dialog.HorizontalSpacingEdit->text(), QStringLiteral("1"));
        // With the focus on an arrow pair, the Up and Down keys work it.
        dialog.HorizontalSpacingSpinner->setFocus();
        // The keys go to the pair itself, not to one of its buttons. From the 1 left by the click
        // above: 2, 3, then back to 2.
        QTest::keyClick(dialog.HorizontalSpacingSpinner, Qt::Key_Down);
        QTest::keyClick(dialog.HorizontalSpacingSpinner, Qt::Key_Down);
        QTest::keyClick(dialog.HorizontalSpacingSpinner, Qt::Key_Up);
        QCOMPARE(dialog.HorizontalSpacingValue, 2);
    }

    // A value typed into its field is the working copy at once, exactly, and the
    // text beside the arrows says it; the arrows go on from it.
    void typedValuesAreStoredExactly_data() {
        // The box column is an index from 0 to 3 into the arrays of the test below, in the order
        // top, left, vertical, horizontal.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("top 437") << 0 << "437" << 437 << "Increase by 437/1000\"";
        QTest::newRow("left -500") << 1 << "-500" << -500 << "Decrease by 500/1000\"";
        QTest::newRow("vertical 500") << 2 << "500" << 500 << "Increase by 500/1000\"";
        QTest::newRow("horizontal -7") << 3 << "-7" << -7 << "Decrease by 7/1000\"";
        QTest::newRow("horizontal 0") << 3 << "0" << 0 << "None";
    }
    void typedValuesAreStoredExactly() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(int, value);
        QFETCH(QString, shown);
        // Four different starting numbers, so that a value stored in the wrong box shows up.
        TPrintFineTune dialog({11, 22, 33, 44});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Fields and labels must be listed in the order of the members of TPrinterCorrections,
        // because one index picks the field, its label and the value expected to change.
        QLineEdit* fields[4] = {dialog.TopMarginNudgeEdit, dialog.LeftMarginNudgeEdit,
                                dialog.VerticalSpacingEdit, dialog.HorizontalSpacingEdit};
        QLabel* labels[4] = {dialog.lTopMarginNudge, dialog.LLeftMarginNudge,
                             dialog.LVerticalSpacing, dialog.LHorizontalSpacing};
        fields[box]->setFocus();
        // With the old number selected, the first key replaces it; otherwise the typed digits
        // would join the number already there.
        fields[box]->selectAll();
        QTest::keyClicks(fields[box], typed);
        QCOMPARE(fields[box]->text(), typed);
        // Only the typed box may differ from the start: the row "left -500" expects 11, -500, 33,
        // 44.
        int values[4] = {11, 22, 33, 44};
        values[box] = value;
        QCOMPARE(dialog.Values(),
                 (TPrinterCorrections{values[0], values[1], values[2], values[3]}));
        QCOMPARE(labels[box]->text(), shown);
        // Enter is still Ok, with the value typed.
        QTest::keyClick(fields[box], Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Values(),
                 (TPrinterCorrections{values[0], values[1], values[2], values[3]}));
    }

    // Beyond the limits or not a number, a keystroke is refused: the field shows what
    // the value is, never a number it does not hold.
    void typedValuesBeyondTheLimitsAreRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        // Refusal works key by key, so the keys before the refused one stay: 9 and 90 are
        // accepted, 900 would pass 500, and the field keeps 90.
        QTest::newRow("900") << "900"
                             << "90" << 90;
        QTest::newRow("-501") << "-501"
                              << "-50" << -50;
        QTest::newRow("5000") << "5000"
                              << "500" << 500;
        // A refused key in the middle does not stop the ones after it: 1 is taken, a is dropped,
        // and 2 makes 12.
        QTest::newRow("letters") << "1a2"
                                 << "12" << 12;
        QTest::newRow("plus") << "+3"
                              << "3" << 3;
        // The point is dropped and the 5 still arrives, so the result is 25 and not 2 or a rounded
        // 3.
        QTest::newRow("fraction") << "2.5"
                                  << "25" << 25;
    }
    void typedValuesBeyondTheLimitsAreRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(int, value);
        TPrintFineTune dialog({0, 0, 0, 0});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.TopMarginNudgeEdit->setFocus();
        // In the "plus" row the first key is refused, yet the 3 after it must still replace the
        // selected text and not be added to it.
        dialog.TopMarginNudgeEdit->selectAll();
        QTest::keyClicks(dialog.TopMarginNudgeEdit, typed);
        QCOMPARE(dialog.TopMarginNudgeEdit->text(), field);
        QCOMPARE(dialog.TopMarginNudgeValue, value);
        // The expected text comes from NudgeText, so this checks that the label follows the value,
        // not the wording itself.
        QCOMPARE(dialog.lTopMarginNudge->text(), FineTune::NudgeText(value));
    }

    // Left unfinished ("-" or empty), a field shows its value again when the focus
    // leaves it; the value never changed. The arrows step on from a typed value.
    void unfinishedFieldShowsItsValueAgain() {
        TPrintFineTune dialog({0, 0, 0, 0});
        dialog.show();
        // Exposed is not enough here: a widget has the keyboard focus only in an active window,
        // and the test depends on the field gaining and then losing it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.LeftMarginNudgeEdit->setFocus();
        QTRY_VERIFY(dialog.LeftMarginNudgeEdit->hasFocus());
        dialog.LeftMarginNudgeEdit->selectAll();
        QTest::keyClicks(dialog.LeftMarginNudgeEdit, QStringLiteral("-12"));
        QCOMPARE(dialog.LeftMarginNudgeValue, -12);
        // The first Backspace leaves "-1", which is a number and is stored at once. The second
        // leaves "-", which is none, so the value stays at -1 and goes back neither to -12 nor to
        // 0.
        QTest::keyClick(dialog.LeftMarginNudgeEdit, Qt::Key_Backspace);
        QTest::keyClick(dialog.LeftMarginNudgeEdit, Qt::Key_Backspace);
        QCOMPARE(dialog.LeftMarginNudgeEdit->text(), QStringLiteral("-"));
        QCOMPARE(dialog.LeftMarginNudgeValue, -1);
        // Moves the focus without pressing the button; leaving the field is what restores its
        // text. The check that follows retries because the focus change may arrive late.
        dialog.OKButton->setFocus();
        QTRY_COMPARE(dialog.LeftMarginNudgeEdit->text(), QStringLiteral("-1"));
        QCOMPARE(dialog.LeftMarginNudgeValue, -1);
        QTest::mouseClick(dialog.LeftMarginSpinner->UpButton, Qt::LeftButton);
        QCOMPARE(dialog.LeftMarginNudgeValue, -2);
        QCOMPARE(dialog.LeftMarginNudgeEdit->text(), QStringLiteral("-2"));
    }

    // A stored value beyond the limits (a hand-edited settings file) is shown as it is,
    // not as the limit.
    void storedValueBeyondTheLimitsIsShownAsItIs() {
        TPrintFineTune dialog({750, -900, 0, 0});
        QCOMPARE(dialog.TopMarginNudgeEdit->text(), QStringLiteral("750"));
        QCOMPARE(dialog.LeftMarginNudgeEdit->text(), QStringLiteral("-900"));
        QCOMPARE(dialog.Values(), (TPrinterCorrections{750, -900, 0, 0}));
        // One step from 750 gives 749: the arrow moves toward the range and does not jump to 500.
        QTest::mouseClick(dialog.TopMarginSpinner->UpButton, Qt::LeftButton);
        QCOMPARE(dialog.TopMarginNudgeEdit->text(), QStringLiteral("749"));
    }

    // Every field has a name a screen reader says, its box's title.
    void fieldsHaveAccessibleNames() {
        TPrintFineTune dialog(TPrinterCorrections{});
        const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
        // An editable combo box has a line edit as a child and would be counted here, so the count
        // also requires that PrinterChoice is not editable.
        QCOMPARE(fields.size(), 4);
        QLineEdit* ordered[4] = {dialog.TopMarginNudgeEdit, dialog.LeftMarginNudgeEdit,
                                 dialog.VerticalSpacingEdit, dialog.HorizontalSpacingEdit};
        for (int box = 0; box < 4; ++box)
            QCOMPARE(ordered[box]->accessibleName(),
                     QString::fromLatin1(FineTune::Boxes[box].Title) +
                         QStringLiteral(" in thousandths of an inch"));
    }

    // Held, an arrow repeats: first after 400 ms, then every 100 ms, up to the limit.
    void heldArrowRepeatsUpToTheLimit() {
        // Four steps below the limit, so several repeats are needed to reach it.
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
        // The wait runs the event loop, without which the repeat timer would not fire. Four
        // repeats take about 0.7 s (400 ms and three times 100 ms); the 20 s only leave room for a
        // slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.TopMarginNudgeValue, 500, 20000);
        QTest::mouseRelease(down, Qt::LeftButton);
        // Qt counts letting go of a held button as a click too, and the value must still be 500
        // after it.
        QCOMPARE(dialog.TopMarginNudgeValue, 500);
    }

    // Default sets the four working values to zero but does not end the dialog; Ok or Cancel must
    // still follow, and the result tells the caller which it was.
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

    // The keys are sent to the dialog itself, not to a field, so Return has to reach Ok as the
    // default button.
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

    // The handler collects the topics in a list, so the comparison also fails if one click asks
    // for help twice.
    void helpOpensTopic1003() {
        TPrintFineTune dialog(TPrinterCorrections{});
        QList<int> topics;
        dialog.OnHelp = [&](int topic) { topics << topic; };
        QTest::mouseClick(dialog.Helpbutton, Qt::LeftButton);
        QCOMPARE(topics, QList<int>{1003});
    }

    // The dialog fits its contents: every box at least its design size.
    void boxesHaveTheirDesignSize() {
        TPrintFineTune dialog(TPrinterCorrections{});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (TSpinButton* spinner : dialog.findChildren<TSpinButton*>()) {
            QCOMPARE(spinner->size(), QSize(23, 39));
            // Each arrow pair's parent widget is taken as its box, so an extra container between
            // the two would change what is measured here.
            const QWidget* box = spinner->parentWidget();
            QVERIFY(box->width() >= 222 && box->height() >= 135);
            // geometry() is in the coordinates of the box's parent, so comparing it with the
            // dialog's rectangle relies on the boxes being direct children of the dialog.
            QVERIFY(dialog.rect().contains(box->geometry()));
        }
    }

    // The dialog is for the program's printer at first, with its values; another
    // printer chosen shows that printer's, and whether they are its own; Ok hands
    // back the printer, the values and "these values for this printer only" or "for
    // all printers".
    void choosesThePrinterAndTheScope() {
        // Only the second printer has values of its own; the first falls back on the program-wide
        // ones.
        const QMap<QString, TPrinterCorrections> own = {
            {QStringLiteral("B\u00fcro"), {4, 5, 6, 7}}};
        const TPrinterCorrections wide{1, 2, 3, 0};
        TFineTuning tuning;
        tuning.Printers = {QStringLiteral("Office_Laser"), QStringLiteral("B\u00fcro")};
        tuning.Printer = QStringLiteral("Office_Laser");
        // Both callbacks hold references to the maps and values above, which must therefore
        // outlive the dialog; being declared first, they do.
        tuning.ValuesFor = [&](const QString& queue) { return own.value(queue, wide); };
        tuning.HasOwnValues = [&](const QString& queue) { return own.contains(queue); };
        TPrintFineTune dialog(tuning);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.PrinterChoice->currentText(), QStringLiteral("Office_Laser"));
        QCOMPARE(dialog.ThisPrinterOnly->text(),
                 QStringLiteral("these values for this printer only"));
        QCOMPARE(dialog.AllPrinters->text(), QStringLiteral("for all printers"));
        // Office_Laser has no values of its own, so the scope starts at "for all printers"; for
        // the other printer it switches by itself further down.
        QVERIFY(dialog.AllPrinters->isChecked());
        QCOMPARE(dialog.Values(), wide);
        QCOMPARE(dialog.lTopMarginNudge->text(), QStringLiteral("Increase by 1/1000\""));

        // The other printer, from the keyboard.
        dialog.PrinterChoice->setFocus();
        QTest::keyClick(dialog.PrinterChoice, Qt::Key_Down);
        QCOMPARE(dialog.PrinterChoice->currentText(), QStringLiteral("B\u00fcro"));
        QVERIFY(dialog.ThisPrinterOnly->isChecked());
        QCOMPARE(dialog.Values(), (TPrinterCorrections{4, 5, 6, 7}));
        QCOMPARE(dialog.TopMarginNudgeEdit->text(), QStringLiteral("4"));
        // Changes the second printer's top margin from 4 to 5 and then leaves that printer without
        // Ok. The 1 expected at the end for Office_Laser shows that the change did not come along.
        QTest::mouseClick(dialog.TopMarginSpinner->DownButton, Qt::LeftButton);
        QTest::keyClick(dialog.PrinterChoice, Qt::Key_Up);
        QVERIFY(dialog.AllPrinters->isChecked());
        // Clicks near the left edge, on the radio button's indicator, because the widget can be
        // wider than the part that reacts to clicks and its centre may miss.
        QTest::mouseClick(dialog.ThisPrinterOnly, Qt::LeftButton, {},
                          QPoint(4, dialog.ThisPrinterOnly->height() / 2));
        QVERIFY(dialog.ThisPrinterOnly->isChecked());
        QTest::mouseClick(dialog.LeftMarginSpinner->UpButton, Qt::LeftButton);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TFineTuning result = dialog.Result();
        QCOMPARE(result.Printer, QStringLiteral("Office_Laser"));
        QVERIFY(result.ThisPrinterOnly);
        // The program-wide 1, 2, 3, 0 with the left margin stepped up once, from 2 to 1.
        QCOMPARE(result.Values, (TPrinterCorrections{1, 1, 3, 0}));
    }

    // Without printers the values can only be everyone's.
    void withoutPrintersOnlyForAll() {
        // This constructor takes values only, with no list of printers and no callbacks, so the
        // printer choice has nothing to offer.
        TPrintFineTune dialog(TPrinterCorrections{3, 0, 0, 0});
        QVERIFY(!dialog.PrinterChoice->isEnabled());
        QVERIFY(!dialog.ThisPrinterOnly->isEnabled());
        QVERIFY(dialog.AllPrinters->isChecked());
        QVERIFY(!dialog.Result().ThisPrinterOnly);
        QCOMPARE(dialog.Result().Values, (TPrinterCorrections{3, 0, 0, 0}));
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests. The generated
// moc code is included below the class because Q_OBJECT is used in a source file and needs the
// full class definition.
QTEST_MAIN(TestFineTuneDialog)
#include "tst_finetunedialog.moc"
