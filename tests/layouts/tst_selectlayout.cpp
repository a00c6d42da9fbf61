/*
 * Checks the text that describes a label layout, the shortening of long names and the dialog that
 * lists, searches and returns layouts. InchesText, DescribeLayout and ShownLayoutName are called
 * directly. The dialog is either built by hand (set the sources, fill the list, then FormCreate
 * and show where keys are pressed) or opened by ChooseLayout and driven from a timer queued
 * beforehand. Table() and Databases() feed most of the dialog tests, and the expected rows, sizes
 * and search hits are worked out from their numbers, so a changed record there affects several
 * tests at once.
 */
#include "LayoutFixtures.h"
#include "TestSuite.h"
#include "base/Windows1252.h"
#include "layouts/LayoutCatalog.h"
#include "layouts/LayoutDescription.h"
#include "layouts/SelectLayout.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

// Qt Test runs the private slots, each fed row by row from the slot with the same name plus _data
// where there is one. The helpers stay outside that section so that they are not run as tests.
class TestSelectLayout : public QObject {
    Q_OBJECT

    static TLabelLayoutArray Table() {
        TLabelLayoutArray table;
        TLabelLayoutRecord a = FolderLayout("Address 2-5/8");
        // Sizes and margins are in thousandths of an inch, so 2625 is 2.625 inches. Across times
        // down gives the label count shown in the list, here 3 x 10 = 30.
        a.LabelWidth = 2625;
        a.LabelHeight = 667;
        a.NumberAcross = 3;
        a.NumberDown = 10;
        a.LeftMargin = 188;
        a.TopMargin = 500;
        a.PaperSize = 2;
        TLabelLayoutRecord b = FolderLayout("Odd paper");
        // Code 9 has no paper text, so this layout is described in six lines where the first one
        // takes seven.
        b.PaperSize = 9;
        // Differs from the first name only in case. The single column tells the two records apart:
        // a description that begins with 3 across must have come from the first one.
        TLabelLayoutRecord twin = FolderLayout("ADDRESS 2-5/8");
        twin.NumberAcross = 1;
        table.AddLayout(a);
        table.AddLayout(b);
        table.AddLayout(twin);
        return table;
    }

    // Two database layouts and one the library holds too, which is not listed.
    static QList<TOfferedLayout> Databases() {
        const auto offered = [](TLayoutOrigin origin, const char* maker, const char* number,
                                const char* description, int width, int height, int slot) {
            TOfferedLayout layout;
            layout.Origin = origin;
            layout.Maker = QLatin1String(maker);
            layout.Number = QLatin1String(number);
            layout.Description = QLatin1String(description);
            // The record carries the composed name, such as "Avery L7160 Address", which is both
            // the text of the list row and the name that ChooseLayout returns.
            layout.Record = FolderLayout(
                LabelTemplates::LayoutName(layout.Maker, layout.Number, layout.Description));
            layout.Record.LabelWidth = width;
            layout.Record.LabelHeight = height;
            layout.Record.NumberAcross = 3;
            layout.Record.NumberDown = 7;
            layout.Record.PaperSize = 1;
            // Zero marks a product the library lacks. Any other value ties the product to a
            // library row: the entry with slot 1 is found through "Address 2-5/8", the first
            // layout of Table().
            layout.LibrarySlot = slot;
            return layout;
        };
        return {offered(TLayoutOrigin::LibreOffice, "Avery", "L7160", "Address", 2500, 1500, 0),
                offered(TLayoutOrigin::GLabels, "Herma", "4360", "Labels", 2756, 1417, 0),
                offered(TLayoutOrigin::GLabels, "Avery", "5160", "Address Labels", 2625, 1000, 1)};
    }

    // Kept as members because FillWithDatabases hands the dialog their addresses, so they must
    // outlive every dialog filled from them.
    const TLabelLayoutArray LibraryTable = Table();
    const QList<TOfferedLayout> DatabaseLayouts = Databases();

    // The dialog over the table and the database layouts, filled.
    void FillWithDatabases(TSelectLayout& dialog) const {
        // FillLayouts takes no arguments and works from these two pointers, so both are set before
        // the call.
        dialog.LayoutSource = &LibraryTable;
        dialog.DatabaseSource = &DatabaseLayouts;
        dialog.FillLayouts();
    }

    static QStringList ShownRows(const TSelectLayout& dialog) {
        QStringList rows;
        // A search hides rows and does not remove them, so count() still includes the hidden ones
        // and row numbers stay the same while filtering.
        for (int row = 0; row < dialog.LayoutList->count(); ++row)
            if (!dialog.LayoutList->item(row)->isHidden())
                rows << dialog.LayoutList->item(row)->text();
        return rows;
    }

private slots:
    void inchesText_data() {
        QTest::addColumn<int>("thousandths");
        QTest::addColumn<QString>("text");
        // Halves round away from zero: 2625 is 2.625 and becomes 2.63, while 2624 becomes 2.62.
        // Likewise 5 gives 0.01 and 4 gives 0.00.
        QTest::newRow("2625") << 2625 << "2.63";
        QTest::newRow("2624") << 2624 << "2.62";
        QTest::newRow("500") << 500 << "0.50";
        QTest::newRow("5") << 5 << "0.01";
        QTest::newRow("4") << 4 << "0.00";
        QTest::newRow("0") << 0 << "0.00";
        QTest::newRow("11000") << 11000 << "11.00";
        QTest::newRow("-2625 rounds away from zero") << -2625 << "-2.63";
        // Adding a rounding term to this value in int arithmetic would overflow, so the row guards
        // the way the rounding is done.
        QTest::newRow("int max") << INT32_MAX << "2147483.65";
    }
    void inchesText() {
        QFETCH(int, thousandths);
        QFETCH(QString, text);
        // The C locale is passed so that the expected point does not depend on the machine's
        // settings.
        QCOMPARE(InchesText(thousandths, QLocale::c()), text);
    }

    void inchesTextUsesTheLocaleSeparator() {
        QCOMPARE(InchesText(2625, QLocale(QLocale::German)), QStringLiteral("2,63"));
    }

    void description() {
        const TLabelLayoutArray table = Table();
        // The old entry must be gone afterwards, which shows that a successful call replaces the
        // list and does not append to it.
        QStringList lines{"old"};
        QVERIFY(DescribeLayout(table, "address 2-5/8", lines)); // the first of the two
        // The sizes go through InchesText with its default locale, as the description does, so the
        // comparison holds whatever decimal separator the machine uses.
        QCOMPARE(lines, (QStringList{"Number Across  :  3", "Number Down  :  10",
                                     "Label Width  :  " + InchesText(2625) + " inches",
                                     "Label Height  :  " + InchesText(667) + " inches",
                                     "Left Margin  :  " + InchesText(188) + " inches",
                                     "Top Margin  :  " + InchesText(500) + " inches",
                                     "Paper Size  :  Letter Landscape"}));
        QVERIFY(DescribeLayout(table, "Odd paper", lines));
        QCOMPARE(lines.size(), 6);
        // A name that is not found returns false and must leave the caller's list as it was.
        lines = QStringList{"kept"};
        QVERIFY(!DescribeLayout(table, "Nothing", lines));
        QCOMPARE(lines, QStringList{"kept"});
    }

    void paperLines_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("line");
        QTest::newRow("0") << 0 << "Paper Size  :  Letter";
        QTest::newRow("1") << 1 << "Paper Size  :  A4";
        QTest::newRow("2") << 2 << "Paper Size  :  Letter Landscape";
        QTest::newRow("3") << 3 << "Paper Size  :  A4 Landscape";
        // An empty expected text means that the code adds no paper line at all, not an empty one.
        QTest::newRow("7") << 7 << "";
    }
    void paperLines() {
        QFETCH(int, code);
        QFETCH(QString, line);
        TLabelLayoutArray table;
        TLabelLayoutRecord r = FolderLayout();
        r.PaperSize = code;
        table.AddLayout(r);
        QStringList lines;
        DescribeLayout(table, r.LayoutName, lines);
        // Six lines come from the counts, sizes and margins. The paper line is the seventh and
        // last, present only for a known code.
        QCOMPARE(lines.size(), line.isEmpty() ? 6 : 7);
        if (!line.isEmpty())
            QCOMPARE(lines.last(), line);
    }

    void dialogDescribesAndFollowsTheHighlight() {
        // Declared before the dialog so that it is destroyed after it, since the dialog holds a
        // pointer to the table.
        const TLabelLayoutArray table = Table();
        TSelectLayout dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Layout"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(dialog.LayoutList->toolTip(), QStringLiteral("Select a layout from this list"));
        QCOMPARE(dialog.ListBox1->toolTip(),
                 QStringLiteral("This is a description of the selected layout"));
        dialog.LayoutSource = &table;
        dialog.FillLayouts();
        dialog.FormCreate();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Described on opening, without a click.
        QCOMPARE(dialog.ListBox1->count(), 7);
        QCOMPARE(dialog.ListBox1->item(0)->text(), QStringLiteral("Number Across  :  3"));
        // Moves to "Odd paper", whose description lacks the paper line, hence 6 entries in place
        // of 7.
        QTest::keyClick(dialog.LayoutList, Qt::Key_Down);
        QCOMPARE(dialog.ListBox1->count(), 6);
        QTest::keyClick(dialog.LayoutList, Qt::Key_Down);
        // The twin of the first name shows the first one's description.
        QCOMPARE(dialog.ListBox1->item(0)->text(), QStringLiteral("Number Across  :  3"));
        // The highlight keeps the row's own spelling even though the description was looked up by
        // name and came from the first record.
        QCOMPARE(*dialog.HighlightedName(), QByteArray("ADDRESS 2-5/8"));
        QTest::keyClick(dialog.LayoutList, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void chooseLayout_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("Enter is OK") << int(Qt::Key_Return) << QByteArray("Address 2-5/8");
        // An empty array stands for no choice: value_or turns a missing result into one before the
        // comparison.
        QTest::newRow("Esc is Cancel") << int(Qt::Key_Escape) << QByteArray();
    }
    void chooseLayout() {
        QFETCH(int, key);
        QFETCH(QByteArray, chosen);
        const TLabelLayoutArray table = Table();
        int helped = 0;
        // ChooseLayout blocks until its dialog closes, so the key presses are queued first and run
        // inside the dialog's own event loop. Queued after the call, they would come too late.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TSelectLayout*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Help must leave the dialog open, because the key that closes it is sent afterwards.
            // The callback stores context 1001 over the initial 0, which proves that it ran.
            dialog->Helpbutton->click();
            QTest::keyClick(dialog->LayoutList, Qt::Key(key));
        });
        const std::optional<QByteArray> name =
            ChooseLayout(nullptr, table, {}, [&](int context) { helped = context; });
        QCOMPARE(helped, 1001);
        QCOMPARE(name.value_or(QByteArray()), chosen);
    }

    void longNamesAreListedElidedAndChosenWhole() {
        TLabelLayoutArray table;
        // A name of 5 + 1048576 bytes. The list shows a shortened form, so the choice has to come
        // from the stored name and not from the text of the row.
        const QByteArray huge = "Huge " + QByteArray(1 << 20, 'w');
        table.AddLayout(FolderLayout(huge));
        table.AddLayout(FolderLayout("Short"));
        TSelectLayout dialog;
        dialog.LayoutSource = &table;
        dialog.FillLayouts();
        dialog.FormCreate();
        const QString shown = dialog.LayoutList->item(0)->text();
        QVERIFY(shown.startsWith(QStringLiteral("Huge w")));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // The limit applies to the text with its ellipsis included, measured in the font of the
        // list.
        QVERIFY(dialog.LayoutList->fontMetrics().horizontalAdvance(shown) <= ShownLayoutNameWidth);
        QCOMPARE(dialog.LayoutList->item(1)->text(), QStringLiteral("Short"));
        QCOMPARE(*dialog.HighlightedName(), huge);
    }

    void shownLayoutName_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short") << QByteArray("Address 2-5/8") << true;
        // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so
        // decoding with the wrong table fails here.
        QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 \x80 5") << true;
        // Two ways to be too long: 200 of a wide letter and 600 of a narrow one. Both must end in
        // an ellipsis.
        QTest::newRow("wider than the width") << QByteArray(200, 'W') << false;
        QTest::newRow("longer than the cut") << QByteArray(600, '.') << false;
        QTest::newRow("empty") << QByteArray() << true;
    }
    void shownLayoutName() {
        QFETCH(QByteArray, name);
        QFETCH(bool, whole);
        const QFontMetrics metrics(QFont(QStringLiteral("Arial"), 8));
        const QString shown = ShownLayoutName(name, metrics);
        QVERIFY(metrics.horizontalAdvance(shown) <= ShownLayoutNameWidth);
        if (whole) {
            // One character per byte. The euro sign has no Latin-1 form, but its replacement is
            // still a single byte, so the sizes can be compared.
            QCOMPARE(shown.toLatin1().size(), name.size());
            QCOMPARE(shown, Windows1252::Decode(name));
        } else {
            QVERIFY(shown.endsWith(QChar(0x2026)));
            // Without the ellipsis, what remains must be an unchanged beginning of the decoded
            // name.
            QVERIFY(Windows1252::Decode(name).startsWith(shown.chopped(1)));
        }
    }

    void databaseLayoutsAreListedAfterTheLibrarys() {
        TSelectLayout dialog;
        FillWithDatabases(dialog);
        // Three library rows come first in table order, then the two products with slot 0. The
        // third product is left out because the library row stands for it.
        QCOMPARE(ShownRows(dialog), (QStringList{"Address 2-5/8", "Odd paper", "ADDRESS 2-5/8",
                                                 "Avery L7160 Address", "Herma 4360 Labels"}));
        // Each entry says where it comes from, its size both ways and its count.
        QCOMPARE(dialog.LayoutList->item(0)->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral(
                     "Shipped \u00b7 2.625 x 0.667 in \u00b7 66.7 x 16.9 mm \u00b7 30 labels"));
        // Trailing zeros are dropped, so 2500 reads 2.5. The count is 3 x 7 = 21.
        QCOMPARE(dialog.LayoutList->item(3)->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral(
                     "LibreOffice \u00b7 2.5 x 1.5 in \u00b7 63.5 x 38.1 mm \u00b7 21 labels"));
    }

    // The user's own library is a copy of the shipped one with layouts added: only the
    // added ones show as the user's.
    void ownLibrarysShippedLayoutsShowAsShipped() {
        TSelectLayout dialog;
        // The origin and the check for shipped names are set before the helper runs, since that is
        // where the rows are filled.
        dialog.LayoutSourceOrigin = TLayoutOrigin::Own;
        dialog.IsShippedLayout = [](const QByteArray& name) { return name == "Address 2-5/8"; };
        FillWithDatabases(dialog);
        // Takes the part of the row's description before the first middle dot, which names the
        // source.
        const auto origin = [&](int row) {
            return dialog.LayoutList->item(row)
                ->data(Qt::AccessibleDescriptionRole)
                .toString()
                .section(QChar(0xb7), 0, 0)
                .trimmed();
        };
        QCOMPARE(dialog.LayoutList->item(0)->text(), QStringLiteral("Address 2-5/8"));
        QCOMPARE(origin(0), QStringLiteral("Shipped"));
        QCOMPARE(dialog.LayoutList->item(1)->text(), QStringLiteral("Odd paper"));
        QCOMPARE(origin(1), QStringLiteral("Own"));
        // A database row keeps its own source, whatever the origin of the library is.
        QCOMPARE(origin(3), QStringLiteral("LibreOffice"));
    }

    void searchNarrowsAsTheUserTypes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("a number") << "4360" << QStringList{"Herma 4360 Labels"};
        // Letter case does not matter, and the maker and the number may be typed together as they
        // stand in the name.
        QTest::newRow("maker and number, any case")
            << "AVERY l7160" << QStringList{"Avery L7160 Address"};
        QTest::newRow("millimetres") << "63.5 x 38.1" << QStringList{"Avery L7160 Address"};
        // Typed without spaces around the x, it still finds the size that is displayed as "2.625 x
        // 0.667 in".
        QTest::newRow("inches") << "2.625x0.667 in" << QStringList{"Address 2-5/8"};
        // The other gLabels product is held by the library, so its row counts as the library's and
        // is not found by this source.
        QTest::newRow("the source") << "gLabels" << QStringList{"Herma 4360 Labels"};
        // Neither word occurs in the name of the row. It is found through the product whose slot
        // points to it.
        QTest::newRow("a product the library holds, as the library's")
            << "Avery 5160" << QStringList{"Address 2-5/8"};
        QTest::newRow("nothing") << "avery 9999" << QStringList{};
    }
    void searchNarrowsAsTheUserTypes() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        TSelectLayout dialog;
        FillWithDatabases(dialog);
        dialog.FormCreate();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.SearchField, typed);
        QCOMPARE(ShownRows(dialog), shown);
        // With no row left there must be no highlight and no stale description, or OK could return
        // a layout the user cannot see.
        if (shown.isEmpty()) {
            QVERIFY(!dialog.HighlightedName());
            QCOMPARE(dialog.ListBox1->count(), 0);
        } else {
            // The highlight moves to the first row that is still shown, so Enter picks a visible
            // match.
            QCOMPARE(dialog.LayoutList->currentItem()->text(), shown.first());
        }
        // Clearing the field brings back all five rows: three from the library and two from the
        // databases.
        dialog.SearchField->clear();
        QCOMPARE(ShownRows(dialog).size(), 5);
    }

    void chooseADatabaseLayoutByTyping() {
        const TLabelLayoutArray table = Table();
        const QList<TOfferedLayout> databases = Databases();
        QStringList described;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TSelectLayout*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Leaves two rows, "Address 2-5/8" through its linked Avery product and "Avery L7160
            // Address". The first is highlighted, so one Down skips the hidden rows between them
            // and reaches the second.
            QTest::keyClicks(dialog->SearchField, QStringLiteral("avery"));
            // The arrow keys in the search field move in the list.
            QTest::keyClick(dialog->SearchField, Qt::Key_Down);
            QCOMPARE(*dialog->HighlightedName(), QByteArray("Avery L7160 Address"));
            // The texts are copied while the dialog is open, because it can be reached only from
            // inside this callback.
            for (int i = 0; i < dialog->ListBox1->count(); ++i)
                described << dialog->ListBox1->item(i)->text();
            QTest::keyClick(dialog->SearchField, Qt::Key_Return);
        });
        const std::optional<QByteArray> name =
            ChooseLayout(nullptr, table, TLayoutOrigin::Own, databases, {}, {});
        QCOMPARE(name.value_or(QByteArray()), QByteArray("Avery L7160 Address"));
        QStringList expected;
        DescribeLayoutRecord(databases[0].Record, expected);
        QCOMPARE(described, expected);
        // Pins one line as literal text, since the list above is built by the code that describes
        // the record: 2500 thousandths read 2.50.
        QCOMPARE(described[2], QStringLiteral("Label Width  :  2.50 inches"));
    }

    void emptyTableGivesNoChoice() {
        const TLabelLayoutArray empty;
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TSelectLayout*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->ListBox1->count(), 0);
            // OK with nothing highlighted must give no value, which is different from a layout
            // with an empty name.
            dialog->okbutton->click();
        });
        QVERIFY(!ChooseLayout(nullptr, empty, {}, {}).has_value());
    }
};

TABWRIGHT_TEST(TestSelectLayout);
#include "tst_selectlayout.moc"
