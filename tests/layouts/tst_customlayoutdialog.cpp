// The Custom Layout dialog driven from the keyboard as a user does: measurements typed
// in millimetres, the checks' word on them, Save; editing and deleting one's own
// layouts; and the dialog's craft (names, mnemonics, tab order, fit).

#include "AccessibleNames.h"
#include "TestFiles.h"
#include "TestLayouts.h"
#include "TestSuite.h"
#include "TypedFields.h"
#include "layouts/CustomLayoutDialog.h"
#include "layouts/LabelLayoutArray.h"
#include "layouts/LayoutLibrary.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <set>

namespace {

// The name stands for the one shipped layout most tests start from; it has to differ from the
// names the tests give to their own layouts.
const QByteArray Address = "Address 1 x 2-5/8 in, 30 per sheet";

} // namespace

// Every test makes a library on disk with Library() and drives a dialog through its public
// widgets, then checks what the fields show, what the message says and what the library holds.
// Records keep lengths in whole thousandths of an inch, whatever unit the dialog shows, so the
// expected texts below are those integers converted.
class TestCustomLayoutDialog : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    // Counts the libraries made, so that a layout saved by one test cannot turn up in the library
    // of the next.
    int Made = 0;

    // A library of the shipped layouts given, and no own one yet.
    std::unique_ptr<TOwnLayoutLibrary> Library(const QList<TLabelLayoutRecord>& shipped) {
        // Counted up before use, so the folders are "1", "2" and so on under the one temporary
        // directory, which goes with the test object.
        const QString folder = Dir.filePath(QString::number(++Made));
        QDir().mkpath(folder);
        TestFiles::WriteAll(folder + "/TABWR.LLO", LayoutLibrary::Write(shipped));
        // The shipped file and the user's own file are separate paths. The own one does not exist
        // yet, nor does its folder, so the library starts with the shipped layouts alone.
        auto library =
            std::make_unique<TOwnLayoutLibrary>(folder + "/TABWR.LLO", folder + "/own/TABWR.LLO");
        // Loaded here so that a test gets a library that already knows its layouts, ready to hand
        // to a dialog.
        library->Load();
        return library;
    }

    // The sheet whose numbers the tests rely on: labels 2625 wide, columns 2750 apart, a left
    // margin of 188 on a Letter page 8500 wide.
    static TLabelLayoutRecord AddressSheet() { return GridLayout(Address, 3, 10); }

private slots:
    // Texts such as "2.625 in" and typed values such as "63.5" need a decimal point; under the
    // machine's own locale it could be a comma. Set before any dialog exists, since widgets take
    // the default locale when they are made.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // A sheet off its box in millimetres: the unit converts what is shown, the checks
    // say what is wrong as it is typed, and Save adds the layout.
    void typedInMillimetres() {
        const auto library = Library({AddressSheet()});
        TCustomLayoutDialog dialog(*library, AddressSheet());
        dialog.show();
        // The focus checks below need an active window: until then QApplication::focusWidget()
        // need not be the dialog's field.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Layout"));
        // Started from the highlighted layout, a new one, which needs a name.
        QVERIFY(!dialog.EditsOwnLayout());
        QVERIFY(!dialog.Deletebutton->isVisible());
        QCOMPARE(dialog.Unit(), TLengthUnit::Inches);
        // 2625 thousandths, shown with three decimals in inches.
        QCOMPARE(dialog.LabelWidthBox->text(), QStringLiteral("2.625 in"));
        QCOMPARE(dialog.MessageLabel->text(), QStringLiteral("Give the layout a name."));
        QVERIFY(!dialog.Savebutton->isEnabled());
        QCOMPARE(QApplication::focusWidget(), dialog.NameEdit);
        QTest::keyClicks(dialog.NameEdit, QStringLiteral("My A4 labels"));
        // 3 across times 10 down. With a name given, the message turns from a problem into the
        // count.
        QCOMPARE(dialog.MessageLabel->text(), QStringLiteral("30 labels on the sheet."));

        dialog.UnitBox->setFocus();
        // Down moves the list from inches to the entry after it, as a user would without a mouse.
        QTest::keyClick(dialog.UnitBox, Qt::Key_Down);
        QCOMPARE(dialog.Unit(), TLengthUnit::Millimetres);
        // 2625 x 0.0254 is 66.675 mm, shown with two decimals. Read back, 66.68 mm is 2625.2
        // thousandths, which still rounds to 2625.
        QCOMPARE(dialog.LabelWidthBox->text(), QStringLiteral("66.68 mm"));
        QCOMPARE(dialog.LeftMarginBox->text(), QStringLiteral("4.78 mm"));
        QCOMPARE(dialog.Measurements().LabelWidth, 2625); // converted back, not rounded away
        // A listed paper fixes the sheet's size, so its boxes are off until the choice is "Other
        // size".
        QVERIFY(!dialog.SheetWidthBox->isEnabled());
        dialog.SheetBox->setFocus();
        QTest::keyClick(dialog.SheetBox, Qt::Key_Down);
        // A4 is held as 8268 x 11693 thousandths. 8268 x 0.0254 is 210.007, hence 210.01 and not
        // 210.00; 11693 gives 297.002, hence 297.00.
        QCOMPARE(dialog.SheetWidthBox->text(), QStringLiteral("210.01 mm"));
        QCOMPARE(dialog.SheetHeightBox->text(), QStringLiteral("297.00 mm"));

        TypeInto(dialog.DownBox, QStringLiteral("7"));
        TypeInto(dialog.LabelWidthBox, QStringLiteral("63.5"));
        TypeInto(dialog.LabelHeightBox, QStringLiteral("38.1"));
        // 15.15 mm is 596.46 thousandths and is saved as 596; the 7.2 mm below is 283.46 and is
        // saved as 283.
        TypeInto(dialog.TopMarginBox, QStringLiteral("15.15"));
        TypeInto(dialog.LeftMarginBox, QStringLiteral("7.2"));
        // The spacing can be given as the step from label to label or as the gap between labels.
        // The next entry is the gap, and the two spacing boxes change their caption and value to
        // suit.
        dialog.SpacingBox->setFocus();
        QTest::keyClick(dialog.SpacingBox, Qt::Key_Down);
        QCOMPARE(dialog.SpacingAcrossLabel->text(), QStringLiteral("Hori&zontal gap:"));
        QCOMPARE(dialog.SpacingAcrossBox->text(), QStringLiteral("6.35 mm")); // 69.85 - 63.5
        // -1 mm is -39 thousandths, so the columns are 2500 - 39 = 2461 apart, which is 62.51 mm.
        // The box has to accept a negative gap for the overlap to be reported as such.
        TypeInto(dialog.SpacingAcrossBox, QStringLiteral("-1"));
        QCOMPARE(dialog.MessageLabel->text(),
                 QStringLiteral("The labels overlap: from one column to the next is 62.51 mm, "
                                "less than the label width of 63.50 mm."));
        QVERIFY(!dialog.Savebutton->isEnabled());
        // A gap of 2.54 mm is 100 thousandths, which makes the step across 2600; a gap of 0 down
        // makes the step down equal to the label's height, 1500.
        TypeInto(dialog.SpacingAcrossBox, QStringLiteral("2.54"));
        TypeInto(dialog.SpacingDownBox, QStringLiteral("0"));
        QCOMPARE(dialog.MessageLabel->text(), QStringLiteral("21 labels on the sheet."));
        QVERIFY(dialog.Savebutton->isEnabled());
        // Row 8 ends at 596 + 7 x 1500 + 1500 = 12596 thousandths, or 319.94 mm, while the sheet
        // ends at 11693.
        TypeInto(dialog.DownBox, QStringLiteral("8"));
        QCOMPARE(dialog.MessageLabel->text(),
                 QStringLiteral("The labels run off the sheet: the label in column 1, row 8 ends "
                                "319.94 mm from the sheet's top edge, beyond its height of "
                                "297.00 mm."));
        // Back to a count that fits, since Save is off while the checks find a problem.
        TypeInto(dialog.DownBox, QStringLiteral("7"));

        QCOMPARE(dialog.MessageLabel->text(), QStringLiteral("21 labels on the sheet."));
        QVERIFY(dialog.Savebutton->isEnabled());
        // The button's mnemonic clicks it, as a press that shows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // The animated click ends on a timer, so the result is waited for and not compared at
        // once.
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.SavedName(), std::optional<QByteArray>("My A4 labels"));
        // Read back from the file into a fresh table, so that this checks what was written and not
        // what the dialog or the library still has in memory.
        TLabelLayoutArray table;
        LoadLayoutLibraryFile(library->OwnPath(), table, [](const QString&) {});
        // The shipped layout comes first and the new one second; the table's slots count from 1.
        QCOMPARE(table.LayoutCount(), 2);
        const TLabelLayoutRecord& saved = table[2];
        QCOMPARE(saved.LayoutName, QByteArray("My A4 labels"));
        QCOMPARE(saved.PageWidth, 8268);
        QCOMPARE(saved.PageHeight, 11693);
        QCOMPARE(saved.PaperSize, int(PaperA4));
        QCOMPARE(saved.NumberAcross, 3);
        QCOMPARE(saved.NumberDown, 7);
        QCOMPARE(saved.LabelWidth, 2500);
        QCOMPARE(saved.LabelHeight, 1500);
        // From here on the typed millimetres are checked as stored: 596 and 283 for the margins,
        // 2500 + 100 for the step across, 1500 + 0 for the step down.
        QCOMPARE(saved.TopMargin, 596);
        QCOMPARE(saved.LeftMargin, 283);
        QCOMPARE(saved.HorizontalPitch, 2600);
        QCOMPARE(saved.VerticalPitch, 1500);
        QCOMPARE(saved.FreeLeft, 62);
        // The free area's bottom is an edge measured from the top of the label, not a margin from
        // its foot: 1500 - 62 = 1438. It has to follow the new label height.
        QCOMPARE(saved.FreeBottom, 1500 - 62);
    }

    // Going to millimetres and back shows the same lengths: nothing is lost on the way.
    void unitsRoundTrip() {
        const auto library = Library({AddressSheet()});
        TCustomLayoutDialog dialog(*library, AddressSheet());
        const TLayoutMeasurements before = dialog.Measurements();
        // The dialog is not shown here; setting the index stands for the user's choice. Index 1 is
        // millimetres in this list and the gap in the spacing list.
        dialog.UnitBox->setCurrentIndex(1);
        dialog.SpacingBox->setCurrentIndex(1);
        // The unit goes back first, so the gap itself is converted both ways. It is 2750 - 2625 =
        // 125 thousandths, or 3.175 mm, which two decimals cannot hold exactly, yet 125 must come
        // back.
        dialog.UnitBox->setCurrentIndex(0);
        dialog.SpacingBox->setCurrentIndex(0);
        const TLayoutMeasurements after = dialog.Measurements();
        // Compares the whole records, so a field that drifts without being looked at below is
        // caught too.
        QCOMPARE(after.Layout(), before.Layout());
        QCOMPARE(dialog.SpacingAcrossBox->text(), QStringLiteral("2.750 in"));

        // A sheet of its own keeps its size and its choice in either unit.
        dialog.SheetBox->setCurrentIndex(dialog.SheetBox->findText("Other size"));
        QVERIFY(dialog.SheetWidthBox->isEnabled());
        // The choice starts from the size of the paper it replaces, here Letter, and not from 0.
        QCOMPARE(dialog.SheetWidthBox->text(), QStringLiteral("8.500 in"));
        TypeInto(dialog.SheetWidthBox, QStringLiteral("9"));
        dialog.UnitBox->setCurrentIndex(1);
        // 9 inches is 228.6 mm, which is none of the listed papers; changing the unit must not
        // move the choice to one of them.
        QCOMPARE(dialog.SheetBox->currentText(), QStringLiteral("Other size"));
        QCOMPARE(dialog.SheetWidthBox->text(), QStringLiteral("228.60 mm"));
        QCOMPARE(dialog.Measurements().Layout().PaperSize, int(PaperOwnSize));
        // Choosing a listed paper again drops the typed 9 inches in favour of the paper's own
        // size.
        dialog.SheetBox->setCurrentIndex(dialog.SheetBox->findText("A4 (210 x 297 mm)"));
        QVERIFY(!dialog.SheetWidthBox->isEnabled());
        QCOMPARE(dialog.SheetWidthBox->text(), QStringLiteral("210.01 mm"));
        QCOMPARE(dialog.Measurements().PageWidth, 8268);
    }

    // One's own layouts are edited and deleted in the same dialog; a shipped one only
    // gives a new layout.
    void editAndDeleteOwnLayouts() {
        const auto library = Library({AddressSheet()});
        TLabelLayoutRecord own = AddressSheet();
        own.LayoutName = "Mine";
        own.PaperSize = PaperLetter;
        // Add answers with the problem as text, and an empty text means that the layout was added.
        QCOMPARE(library->Add(own), QString());
        {
            // An own layout opens under its own name, ready to be changed, where a shipped one
            // opens as a new layout without a name.
            TCustomLayoutDialog dialog(*library, own);
            QVERIFY(dialog.EditsOwnLayout());
            QCOMPARE(dialog.NameEdit->text(), QStringLiteral("Mine"));
            TypeInto(dialog.DownBox, QStringLiteral("6"));
            // click() acts at once, unlike the animated mnemonic, so the result can be compared
            // straight away.
            dialog.Savebutton->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Still two: Save put the changed layout in place of the old one under the same name.
        QCOMPARE(library->Layouts().size(), 2);
        // Own layouts follow the shipped ones, which is why the last is "Mine".
        QCOMPARE(library->Layouts().last().NumberDown, 6);
        {
            TCustomLayoutDialog dialog(*library, library->Layouts().last());
            dialog.NameEdit->setText(QStringLiteral("Mine, a copy"));
            // Saves under the new name as a further layout and leaves "Mine" alone, so the library
            // grows to three.
            dialog.SaveNewbutton->click();
            QCOMPARE(dialog.SavedName(), std::optional<QByteArray>("Mine, a copy"));
        }
        QCOMPARE(library->Layouts().size(), 3);
        {
            // Index 0 is the shipped sheet, 1 is "Mine" and 2 is its copy.
            TCustomLayoutDialog dialog(*library, library->Layouts()[1]);
            QString asked;
            bool answer = false;
            // Stands in for the question box. It holds answer by reference, so the same callback
            // says No at the first click and Yes at the second.
            dialog.OnConfirm = [&](const QString& question) {
                asked = question;
                return answer;
            };
            dialog.Deletebutton->click();
            QCOMPARE(asked, QStringLiteral("Delete the layout \"Mine\"?"));
            QCOMPARE(library->Layouts().size(), 3); // No: it stays
            answer = true;
            dialog.Deletebutton->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // Deleting also closes the dialog as accepted, so a caller has to look at SavedName to
            // tell it from a save: after a deletion there is no name.
            QCOMPARE(dialog.SavedName(), std::nullopt);
        }
        QCOMPARE(library->Layouts().size(), 2);
        QVERIFY(!library->Find("Mine"));
        TCustomLayoutDialog shipped(*library, library->Layouts().first());
        QVERIFY(!shipped.EditsOwnLayout());
        // isHidden and not isVisible, because this dialog is not shown: isVisible would be false
        // for every button in it and would prove nothing.
        QVERIFY(shipped.Deletebutton->isHidden());
        QVERIFY(shipped.SaveNewbutton->isHidden());
    }

    // At the library's limit a new layout cannot be saved, and the dialog says so.
    void fullLibrary() {
        QList<TLabelLayoutRecord> shipped;
        // Fills the library to its capacity with shipped layouts alone, under distinct names, so
        // there is no own layout to replace.
        for (int i = 1; i <= TLabelLayoutArray::Capacity; ++i)
            shipped.append(GridLayout("Sheet " + QByteArray::number(i), 3, 10));
        const auto library = Library(shipped);
        TCustomLayoutDialog dialog(*library, shipped.first());
        // Named first, or the message would ask for a name and hide the one about the limit.
        dialog.NameEdit->setText(QStringLiteral("One more"));
        QCOMPARE(dialog.MessageLabel->text(), library->AddProblem());
        QVERIFY(dialog.MessageLabel->text().startsWith("The layout library holds 50 layouts"));
        QVERIFY(!dialog.Savebutton->isEnabled());
    }

    // Every control is named for a screen reader, has a mnemonic of its own, comes in
    // the order of the form from Tab, and shows its whole text.
    void dialogCraft() {
        const auto library = Library({AddressSheet()});
        TLabelLayoutRecord own = AddressSheet();
        own.LayoutName = "Mine";
        library->Add(own);
        TCustomLayoutDialog dialog(*library, own); // every button shown
        dialog.show();
        // The widths compared below are settled by the layout when the dialog is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList nameless = NamelessControls(&dialog);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join("; ")));

        // The one set serves labels and buttons alike, so a letter used by a field and by a button
        // counts as a clash.
        std::set<int> letters;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            QVERIFY2(label->width() >= label->sizeHint().width() || label->wordWrap(),
                     qPrintable(label->text()));
            // A label without a buddy, such as a message, leads to no field and needs no mnemonic.
            if (!label->buddy())
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(label->text());
            QVERIFY2(!mnemonic.isEmpty(), qPrintable(label->text()));
            // insert() gives false in second when the key is already in the set, and the failure
            // names the label that came later.
            QVERIFY2(letters.insert(mnemonic[0].toCombined()).second, qPrintable(label->text()));
        }
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            if (!mnemonic.isEmpty())
                QVERIFY2(letters.insert(mnemonic[0].toCombined()).second,
                         qPrintable(button->text()));
        }

        const QList<QWidget*> order{
            dialog.NameEdit,       dialog.UnitBox,          dialog.SheetBox,
            dialog.AcrossBox,      dialog.DownBox,          dialog.LabelWidthBox,
            dialog.LabelHeightBox, dialog.TopMarginBox,     dialog.LeftMarginBox,
            dialog.SpacingBox,     dialog.SpacingAcrossBox, dialog.SpacingDownBox,
            dialog.Savebutton,     dialog.SaveNewbutton,    dialog.Deletebutton,
            dialog.CancelButton,   dialog.Helpbutton}; // the sheet's size only for Other
        dialog.NameEdit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), dialog.NameEdit);
        // Starts at 1, as the first field already has the focus. The key goes to whichever widget
        // has it, so one wrong stop fails at that step.
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        // A mnemonic takes the focus to its field.
        QTest::keyClick(&dialog, Qt::Key_B, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dialog.LabelWidthBox);
        int helped = 0;
        dialog.OnHelp = [&](int context) { helped = context; };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(helped, TCustomLayoutDialog::HelpContext);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The drawing shows every label where the layout puts it, in the sheet's proportions.
    void drawingFollowsTheFields() {
        const auto library = Library({AddressSheet()});
        TCustomLayoutDialog dialog(*library, AddressSheet());
        dialog.resize(800, 600);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Grabs the widget as painted. The points below are worked out in the widget's own
        // coordinates: its sheet's origin plus thousandths times scale.
        const QImage image = dialog.Drawing->grab().toImage();
        const double scale = dialog.Drawing->Scale();
        QVERIFY(scale > 0);
        const QPoint origin = dialog.Drawing->SheetOrigin();
        // Inside the third label of the first row, and in the gap before it.
        const QPoint inside =
            origin + QPoint(int((188 + 2 * 2750 + 1000) * scale), int((500 + 500) * scale));
        // The first label ends at 188 + 2625 = 2813 and the second begins at 188 + 2750 = 2938, so
        // 2873 lies between them. The point above is at 6688, well inside the third label, which
        // runs from 5688 to 8313.
        const QPoint gap = origin + QPoint(int((188 + 2625 + 60) * scale), int(1000 * scale));
        // On a high-density screen the grabbed image has more pixels than the widget has units, so
        // points are multiplied by the ratio before they are looked up.
        const qreal ratio = image.devicePixelRatio();
        QCOMPARE(image.pixelColor(inside * ratio), QColor(200, 220, 255));
        QCOMPARE(image.pixelColor(gap * ratio), QColor(Qt::white));
        // With two columns the third label is gone. The page is unchanged, so the same point now
        // falls on bare paper.
        TypeInto(dialog.AcrossBox, QStringLiteral("2"));
        const QImage two = dialog.Drawing->grab().toImage();
        QCOMPARE(two.pixelColor(inside * ratio), QColor(Qt::white));
    }
};

TABWRIGHT_TEST(TestCustomLayoutDialog);
#include "tst_customlayoutdialog.moc"
