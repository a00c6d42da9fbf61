#include "TestLayouts.h"
#include "printing/LabelSelection.h"
#include "printing/SheetUse.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TLabelLayoutRecord)

class TestLabelSelection : public QObject {
    Q_OBJECT

private slots:
    // The Letter sheet at 96 pixels per inch: (10, 10)-(173, 221); labels by the
    // sheet rule at S(v) = Trunc(v x 0.0002 x ppi), from (10, 10). The values were
    // worked out apart from the program, in exact arithmetic of 64-bit mantissas.
    void miniPageGeometry_data() {
        QTest::addColumn<int>("ppi");
        QTest::addColumn<TCellRect>("sheet");
        QTest::addColumn<TCellRect>("label1");
        QTest::addColumn<TCellRect>("label6");
        QTest::newRow("96") << 96 << TCellRect{10, 10, 173, 221} << TCellRect{13, 19, 63, 38}
                            << TCellRect{65, 38, 115, 57};
        QTest::newRow("120") << 120 << TCellRect{10, 10, 214, 274} << TCellRect{14, 22, 77, 46}
                             << TCellRect{80, 46, 143, 70};
    }
    void miniPageGeometry() {
        QFETCH(int, ppi);
        QFETCH(TCellRect, sheet);
        QFETCH(TCellRect, label1);
        QFETCH(TCellRect, label6);
        TLabelSelection selection(GridLayout("Grid", 3, 10), ppi);
        QCOMPARE(selection.SheetRect(), sheet);
        QCOMPARE(selection.LabelRects[0], label1);
        QCOMPARE(selection.LabelRects[4], label6);
        QCOMPARE(selection.PanelSize(), ppi == 96 ? QSize(204, 294) : QSize(255, 367));
        QCOMPARE(selection.PositionCount(), 30);
    }

    void panelGrowsForLargeSheets() {
        TLabelLayoutRecord wide = GridLayout("Grid", 3, 10);
        wide.PageWidth = 11000;
        QCOMPARE(TLabelSelection(wide, 96).PanelSize(), QSize(231, 294));
        TLabelLayoutRecord tall = GridLayout("Grid", 3, 10);
        tall.PageHeight = 14000;
        QCOMPARE(TLabelSelection(tall, 96).PanelSize(), QSize(204, 268 + 20 + 14 + 44));
    }

    void gutterShiftsTheRightHalf() {
        TLabelLayoutRecord gutter = GridLayout("Grid", 4, 2);
        gutter.HorizontalGutter = 250;
        const TLabelSelection with(gutter, 96);
        const TLabelSelection without(GridLayout("Grid", 4, 2), 96);
        QCOMPARE(with.LabelRects[1].Left, without.LabelRects[1].Left);
        QCOMPARE(with.LabelRects[2].Left, without.LabelRects[2].Left + 4);
        QCOMPARE(with.LabelRects[3].Left, without.LabelRects[3].Left + 4);
    }

    // Every label starts chosen; a press changes, in each row, the first label that
    // holds the point; between labels nothing changes; twice is back.
    void pressesAndChoices() {
        TLabelSelection selection(GridLayout("Grid", 3, 10), 96);
        for (int p = 0; p < TLabelSelection::Positions; ++p)
            QVERIFY(selection.LabelSelected[p]);
        const TCellRect& fifth = selection.LabelRects[4];
        QCOMPARE(selection.Press(fifth.Left, fifth.Top), QList<int>{4});
        QVERIFY(!selection.LabelSelected[4]);
        QVERIFY(selection.Press(fifth.Right, fifth.Top).isEmpty()); // the right edge is outside
        QCOMPARE(selection.Press(fifth.Left + 1, fifth.Top + 1), QList<int>{4});
        QVERIFY(selection.LabelSelected[4]);
        QVERIFY(selection.Press(11, 11).isEmpty()); // the sheet outside every label
        QVERIFY(selection.Press(500, 500).isEmpty());

        selection.SelectAll(false);
        QVERIFY(!selection.AnyChecked());
        QVERIFY(selection.LabelSelected[30]); // outside the grid: kept as made
        selection.Press(fifth.Left, fifth.Top);
        QVERIFY(selection.AnyChecked());
        selection.SelectAll(true);
        for (int p = 0; p < 30; ++p)
            QVERIFY(selection.LabelSelected[p]);
    }

    // Overlapping labels (a damaged layout): in each row only the first holding the
    // point changes, and every row is looked at.
    void firstLabelOfEachRow() {
        TLabelLayoutRecord overlapping = GridLayout("Grid", 2, 2);
        overlapping.HorizontalPitch = 0;
        overlapping.VerticalPitch = 0;
        TLabelSelection selection(overlapping, 96);
        const TCellRect& first = selection.LabelRects[0];
        QCOMPARE(selection.Press(first.Left + 2, first.Top + 2), (QList<int>{0, 2}));
    }

    // The arrow keys move by columns and rows and stop at the grid's edges; Space
    // changes the current label only.
    void keyboardMovesAndToggles() {
        TLabelSelection selection(GridLayout("Grid", 3, 10), 96);
        QCOMPARE(selection.Current, 0);
        selection.MoveCurrent(-1, 0);
        selection.MoveCurrent(0, -1);
        QCOMPARE(selection.Current, 0);
        selection.MoveCurrent(1, 0);
        QCOMPARE(selection.Current, 1);
        selection.MoveCurrent(5, 0); // stops at the row's end, not in the next row
        QCOMPARE(selection.Current, 2);
        selection.MoveCurrent(0, 1);
        QCOMPARE(selection.Current, 5);
        selection.MoveCurrent(0, 100);
        QCOMPARE(selection.Current, 29);
        selection.ToggleCurrent();
        QVERIFY(!selection.LabelSelected[29]);
        QVERIFY(selection.LabelSelected[28]);
        selection.ToggleCurrent();
        QVERIFY(selection.LabelSelected[29]);

        // More labels than positions: the last row is partial and the move stops at
        // the last position.
        TLabelSelection cut(GridLayout("Grid", 30, 20), 96);
        QCOMPARE(cut.PositionCount(), 501);
        cut.MoveCurrent(29, 100);
        QCOMPARE(cut.Current, 500);
        cut.MoveCurrent(-100, 0);
        QCOMPARE(cut.Current, 480);
    }

    // Numbers are drawn when they fit inside the outline of every label.
    void numbersFitInsideTheOutline_data() {
        QTest::addColumn<TLabelLayoutRecord>("layout");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<bool>("fits");
        // 96 pixels per inch: labels of 50 x 19 pixels, 48 x 17 inside.
        QTest::newRow("exactly") << GridLayout("Grid", 3, 10) << QSize(48, 17) << true;
        QTest::newRow("a pixel too wide") << GridLayout("Grid", 3, 10) << QSize(49, 17) << false;
        QTest::newRow("a pixel too tall") << GridLayout("Grid", 3, 10) << QSize(48, 18) << false;
        QTest::newRow("tiny labels") << Tiny200() << QSize(12, 7) << true;
        QTest::newRow("tiny labels, wider") << Tiny200() << QSize(13, 7) << false;
        QTest::newRow("no labels") << GridLayout("Grid", 0, 0) << QSize(0, 0) << false;
    }
    void numbersFitInsideTheOutline() {
        QFETCH(TLabelLayoutRecord, layout);
        QFETCH(QSize, text);
        QFETCH(bool, fits);
        QCOMPARE(TLabelSelection(layout, 96).NumbersFit(text), fits);
    }

    void mainButtonNamesTheCommand() {
        QCOMPARE(TLabelSelection::MainCaption(TLabelsPrintCommand::Print),
                 QStringLiteral("&Print"));
        QCOMPARE(TLabelSelection::MainCaption(TLabelsPrintCommand::Preview),
                 QStringLiteral("Pre&view"));
        QCOMPARE(TLabelSelection::MainCaption(TLabelsPrintCommand::Export),
                 QStringLiteral("&Export"));
        QCOMPARE(TLabelSelection::MainHint(TLabelsPrintCommand::Print),
                 QStringLiteral("Click to print"));
    }

    void printSettingsText() {
        QCOMPARE(
            TLabelSelection::PrintSettingsText(QStringLiteral("Office"), QStringLiteral("A4"), 2),
            QStringLiteral("Printer: Office\nPaper: A4\nCopies: 2"));
        QCOMPARE(TLabelSelection::PrintSettingsText({}, {}, 1), QStringLiteral("Copies: 1"));
    }

    // The remembered choice: every label chosen until one is made; then its labels as
    // chosen and those beyond its grid chosen; a smaller layout drops the rest for good.
    void memoryKeepsTheLabelsThatRemain() {
        TLabelsPrintMemory memory;
        for (bool chosen : memory.Start())
            QVERIFY(chosen);
        std::array<bool, 501> made{};
        made[1] = true;
        made[40] = false;
        memory.Remember(made, 30);
        std::array<bool, 501> start = memory.Start();
        QVERIFY(!start[0]);
        QVERIFY(start[1]);
        QVERIFY(!start[29]);
        QVERIFY(start[30]); // beyond the grid it was made for
        QVERIFY(start[40]);

        memory.KeepWithin(10); // the layout now has 10 labels
        memory.KeepWithin(30); // and 30 again: labels 11..30 are new ones
        start = memory.Start();
        QVERIFY(!start[0]);
        QVERIFY(start[1]);
        QVERIFY(!start[9]);
        QVERIFY(start[10]);
        QVERIFY(start[29]);

        memory.Forget();
        for (bool chosen : memory.Start())
            QVERIFY(chosen);
    }

    // The labels with text on used positions, named: one, two, several; none when
    // the labels with text are all free, or beyond the grid.
    void usedTextMessage_data() {
        QTest::addColumn<QList<int>>("text");
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<QString>("message");
        QTest::newRow("one") << QList<int>{1, 2, 9} << QList<int>{2, 3}
                             << "Label 2 holds text but is on a used position; it will not print";
        QTest::newRow("two") << QList<int>{2, 3, 9} << QList<int>{1, 2, 3}
                             << "Labels 2 and 3 hold text but are on used positions; they will "
                                "not print";
        QTest::newRow("three") << QList<int>{2, 3, 5, 30} << QList<int>{2, 3, 5}
                               << "Labels 2, 3 and 5 hold text but are on used positions; they "
                                  "will not print";
        QTest::newRow("none") << QList<int>{4, 5} << QList<int>{1, 2, 3} << QString();
        QTest::newRow("beyond the grid") << QList<int>{31} << QList<int>{31} << QString();
    }
    void usedTextMessage() {
        QFETCH(QList<int>, text);
        QFETCH(QList<int>, used);
        QFETCH(QString, message);
        TLabelSelection selection(GridLayout("Grid", 3, 10), 96);
        for (int n : text)
            selection.HoldsText[n - 1] = true;
        for (int n : used)
            selection.Used[n - 1] = true;
        QCOMPARE(selection.UsedTextMessage(), message);
    }

    // "Start at label N" uses the positions before N and frees the others; nothing
    // prints on a used position, and only used positions chosen is none chosen.
    void startAtAndUsedPositions() {
        TLabelSelection selection(GridLayout("Grid", 3, 10), 96);
        QCOMPARE(selection.FirstFree(), 1);
        selection.Used[20] = true;
        selection.StartAt(4);
        QCOMPARE(selection.FirstFree(), 4);
        for (int p = 0; p < 30; ++p)
            QCOMPARE(selection.Used[p], p < 3);
        const std::array<bool, 501> printed = selection.Printed();
        for (int p = 0; p < 30; ++p)
            QCOMPARE(printed[p], p >= 3);
        selection.SelectAll(false);
        selection.LabelSelected[1] = true;
        QVERIFY(!selection.AnyChecked());
        selection.LabelSelected[3] = true;
        QVERIFY(selection.AnyChecked());
        // Marking: presses change the used positions, not the choice.
        selection.MarkingUsed = true;
        QCOMPARE(selection.Press(selection.LabelRects[4].Left + 1, selection.LabelRects[4].Top + 1),
                 QList<int>{4});
        QVERIFY(selection.Used[4]);
        QVERIFY(!selection.LabelSelected[4]);
        selection.Current = 0;
        selection.ToggleCurrent();
        QCOMPARE(selection.FirstFree(), 1);
        selection.StartAt(31);
        QCOMPARE(selection.FirstFree(), 31);
        selection.NewSheet();
        QCOMPARE(selection.FirstFree(), 1);
        QVERIFY(
            std::none_of(selection.Used.begin(), selection.Used.end(), [](bool u) { return u; }));
    }

    // A label list both ways, and what is not one.
    void labelLists_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("list"); // of the positions it names, on 30; "bad": none
        QTest::newRow("one") << QByteArray("7") << "7";
        QTest::newRow("runs") << QByteArray("1,2,3,7-9,12") << "1-3,7-9,12";
        QTest::newRow("unordered") << QByteArray("9,1-2") << "1-2,9";
        QTest::newRow("empty") << QByteArray("") << "bad";
        QTest::newRow("space") << QByteArray("1, 2") << "bad";
        QTest::newRow("backwards") << QByteArray("5-3") << "bad";
        QTest::newRow("three ends") << QByteArray("1-2-3") << "bad";
        QTest::newRow("sign") << QByteArray("-3") << "bad";
    }
    void labelLists() {
        QFETCH(QByteArray, text);
        QFETCH(QString, list);
        const auto ranges = SheetUse::ParseLabelList(text);
        QCOMPARE(!ranges, list == QLatin1String("bad"));
        if (!ranges)
            return;
        SheetUse::TPositions positions{};
        for (const auto& [first, last] : *ranges)
            for (long long n = first; n <= last; ++n)
                positions[n - 1] = true;
        QCOMPARE(SheetUse::LabelList(positions, 30), list);
    }

    // The used positions of each layout, kept in the settings file and read back by
    // another object (the program started again); layout names with the characters
    // that mean something there. A list that cannot be read, or numbers beyond the
    // layout, use nothing; none used leaves no section.
    void usedPositionsKeptPerLayout() {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("TABWR.ini"));
        const QStringList layouts = {QStringLiteral("Address 1 x 2-5/8 in, 30 per sheet (5160)"),
                                     QStringLiteral("Odd ]=[; name "), QStringLiteral("Caf\u00e9")};
        {
            TProfileFile file(name);
            for (int i = 0; i < layouts.size(); ++i) {
                SheetUse::TPositions used{};
                for (int p = 0; p <= i; ++p)
                    used[p] = true;
                used[20] = true;
                SheetUse::Write(file, layouts[i], used, 30);
            }
        }
        const TProfileFile again(name);
        const TProfileFile::Snapshot read = again.Read();
        for (int i = 0; i < layouts.size(); ++i) {
            const SheetUse::TPositions used = SheetUse::Read(read, layouts[i], 30);
            for (int p = 0; p < 30; ++p)
                QCOMPARE(used[p], p <= i || p == 20);
            // A sheet of fewer labels than were used keeps those it has.
            QCOMPARE(SheetUse::Read(read, layouts[i], 10)[20], false);
        }
        QCOMPARE(read.ReadString(SheetUse::Section(layouts[0]), QStringLiteral("Positions"), {}),
                 QStringLiteral("1,21"));
        QVERIFY(!SheetUse::Read(read, QStringLiteral("Odd ]=[; name"), 30)[0]);
        TProfileFile file(name);
        SheetUse::Write(file, layouts[1], SheetUse::TPositions{}, 30);
        QVERIFY(file.ReadSectionValues(SheetUse::Section(layouts[1])).isEmpty());
        file.WriteString(SheetUse::Section(layouts[2]), QStringLiteral("Positions"),
                         QStringLiteral("1,x"));
        const SheetUse::TPositions none = SheetUse::Read(file.Read(), layouts[2], 30);
        QVERIFY(std::none_of(none.begin(), none.end(), [](bool u) { return u; }));
    }

    // After a print: the positions a label was printed on are used; a chosen empty
    // label leaves its place free.
    void afterPrinting() {
        SheetUse::TPositions used{}, printed{}, text{};
        used[0] = true;
        printed[1] = printed[2] = true;
        text[1] = text[5] = true;
        const SheetUse::TPositions after = SheetUse::AfterPrinting(used, printed, text, 30);
        for (int p = 0; p < 30; ++p)
            QCOMPARE(after[p], p <= 1);
    }
};

QTEST_GUILESS_MAIN(TestLabelSelection)
#include "tst_labelselection.moc"
