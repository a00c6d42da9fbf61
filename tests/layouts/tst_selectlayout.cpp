#include "LayoutFixtures.h"
#include "TestSuite.h"
#include "base/Windows1252.h"
#include "layouts/LayoutDescription.h"
#include "layouts/SelectLayout.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

class TestSelectLayout : public QObject {
    Q_OBJECT

    static TLabelLayoutArray Table() {
        TLabelLayoutArray table;
        TLabelLayoutRecord a = FolderLayout("Address 2-5/8");
        a.LabelWidth = 2625;
        a.LabelHeight = 667;
        a.NumberAcross = 3;
        a.NumberDown = 10;
        a.LeftMargin = 188;
        a.TopMargin = 500;
        a.PaperSize = 2;
        TLabelLayoutRecord b = FolderLayout("Odd paper");
        b.PaperSize = 9;
        TLabelLayoutRecord twin = FolderLayout("ADDRESS 2-5/8");
        twin.NumberAcross = 1;
        table.AddLayout(a);
        table.AddLayout(b);
        table.AddLayout(twin);
        return table;
    }

private slots:
    void inchesText_data() {
        QTest::addColumn<int>("thousandths");
        QTest::addColumn<QString>("text");
        QTest::newRow("2625") << 2625 << "2.63";
        QTest::newRow("2624") << 2624 << "2.62";
        QTest::newRow("500") << 500 << "0.50";
        QTest::newRow("5") << 5 << "0.01";
        QTest::newRow("4") << 4 << "0.00";
        QTest::newRow("0") << 0 << "0.00";
        QTest::newRow("11000") << 11000 << "11.00";
        QTest::newRow("-2625 rounds away from zero") << -2625 << "-2.63";
        QTest::newRow("int max") << INT32_MAX << "2147483.65";
    }
    void inchesText() {
        QFETCH(int, thousandths);
        QFETCH(QString, text);
        QCOMPARE(InchesText(thousandths, QLocale::c()), text);
    }

    void inchesTextUsesTheLocaleSeparator() {
        QCOMPARE(InchesText(2625, QLocale(QLocale::German)), QStringLiteral("2,63"));
    }

    void description() {
        const TLabelLayoutArray table = Table();
        QStringList lines{"old"};
        QVERIFY(DescribeLayout(table, "address 2-5/8", lines)); // the first of the two
        QCOMPARE(lines, (QStringList{"Number Across  :  3", "Number Down  :  10",
                                     "Label Width  :  " + InchesText(2625) + " inches",
                                     "Label Height  :  " + InchesText(667) + " inches",
                                     "Left Margin  :  " + InchesText(188) + " inches",
                                     "Top Margin  :  " + InchesText(500) + " inches",
                                     "Paper Size  :  Letter Landscape"}));
        QVERIFY(DescribeLayout(table, "Odd paper", lines));
        QCOMPARE(lines.size(), 6);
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
        QCOMPARE(lines.size(), line.isEmpty() ? 6 : 7);
        if (!line.isEmpty())
            QCOMPARE(lines.last(), line);
    }

    void dialogDescribesAndFollowsTheHighlight() {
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
        QTest::keyClick(dialog.LayoutList, Qt::Key_Down);
        QCOMPARE(dialog.ListBox1->count(), 6);
        QTest::keyClick(dialog.LayoutList, Qt::Key_Down);
        // The twin of the first name shows the first one's description.
        QCOMPARE(dialog.ListBox1->item(0)->text(), QStringLiteral("Number Across  :  3"));
        QCOMPARE(*dialog.HighlightedName(), QByteArray("ADDRESS 2-5/8"));
        QTest::keyClick(dialog.LayoutList, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void chooseLayout_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("Enter is OK") << int(Qt::Key_Return) << QByteArray("Address 2-5/8");
        QTest::newRow("Esc is Cancel") << int(Qt::Key_Escape) << QByteArray();
    }
    void chooseLayout() {
        QFETCH(int, key);
        QFETCH(QByteArray, chosen);
        const TLabelLayoutArray table = Table();
        int helped = 0;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TSelectLayout*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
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
        QVERIFY(dialog.LayoutList->fontMetrics().horizontalAdvance(shown) <= ShownLayoutNameWidth);
        QCOMPARE(dialog.LayoutList->item(1)->text(), QStringLiteral("Short"));
        QCOMPARE(*dialog.HighlightedName(), huge);
    }

    void shownLayoutName_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short") << QByteArray("Address 2-5/8") << true;
        QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 \x80 5") << true;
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
            QCOMPARE(shown.toLatin1().size(), name.size());
            QCOMPARE(shown, Windows1252::Decode(name));
        } else {
            QVERIFY(shown.endsWith(QChar(0x2026)));
            QVERIFY(Windows1252::Decode(name).startsWith(shown.chopped(1)));
        }
    }

    void emptyTableGivesNoChoice() {
        const TLabelLayoutArray empty;
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TSelectLayout*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->ListBox1->count(), 0);
            dialog->okbutton->click();
        });
        QVERIFY(!ChooseLayout(nullptr, empty, {}, {}).has_value());
    }
};

TABWRIGHT_TEST(TestSelectLayout);
#include "tst_selectlayout.moc"
