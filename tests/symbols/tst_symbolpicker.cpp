#include "symbols/SymbolPicker.h"

#include <QTest>

class TestSymbolPicker : public QObject {
    Q_OBJECT

private slots:
    void keystrokeText_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("space") << 32 << "Keystroke: Spacebar";
        QTest::newRow("!") << 33 << "Keystroke: !";
        QTest::newRow("A") << 65 << "Keystroke: A";
        QTest::newRow("~") << 126 << "Keystroke: ~";
        // No key types them, and Alt+0 codes type nothing on Linux: the code and the
        // Unicode value that types the character (Ctrl+Shift+U) instead.
        QTest::newRow("127") << 127 << "Code 127, U+007F";
        QTest::newRow("no-break space") << 160 << "Code 160, U+00A0";
        QTest::newRow("169") << 169 << "Code 169, U+00A9";
        QTest::newRow("252, the check mark") << 252 << "Code 252, U+00FC";
        QTest::newRow("255") << 255 << "Code 255, U+00FF";
    }
    void keystrokeText() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(SymbolPicker::KeystrokeText(code), text);
    }

    void columnsBySize_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("columns");
        for (auto [size, columns] : {std::pair{6, 14},
                                     {10, 14},
                                     {11, 10},
                                     {20, 10},
                                     {21, 8},
                                     {30, 8},
                                     {31, 6},
                                     {40, 6},
                                     {41, 4},
                                     {50, 4},
                                     {51, 3},
                                     {60, 3},
                                     {61, 2},
                                     {72, 2},
                                     {5, 99},
                                     {73, 99}})
            QTest::newRow(qPrintable(QString::number(size))) << size << columns;
    }
    void columnsBySize() {
        QFETCH(int, size);
        QFETCH(int, columns);
        QCOMPARE(SymbolPicker::Columns(size, 99), columns);
    }

    // 12 points and 8 columns at first; the columns follow the size from its first
    // change; the buttons stop at 6 and 72; the default is 20 (10 columns).
    void sizeButtons() {
        TSymbolPickerState state;
        QCOMPARE(state.GridSize, 12);
        QCOMPARE(state.GridColumns, 8);
        QVERIFY(state.Larger());
        QCOMPARE(state.GridSize, 13);
        QCOMPARE(state.GridColumns, 10);
        state.DefaultSizeClick();
        QCOMPARE(state.GridSize, 20);
        QCOMPARE(state.GridColumns, 10);
        state.GridSize = 7;
        QVERIFY(state.Smaller());
        QCOMPARE(state.GridColumns, 14);
        QVERIFY(!state.Smaller());
        QCOMPARE(state.GridSize, 6);
        state.GridSize = 71;
        QVERIFY(state.Larger());
        QVERIFY(!state.Larger());
        QCOMPARE(state.GridSize, 72);
        QCOMPARE(state.GridColumns, 2);
    }

    // Walked from the last installed name: the first that qualifies is the current
    // font, and stays it while the others are sorted in around it.
    void fontListAndItsCurrentFont() {
        TSymbolPickerState state;
        const QStringList installed{"Arial",       "webdings",  "Symbol",
                                    "DejaVu Sans", "Wingdings", "Marlett"};
        const auto symbol = [](const QString& name) {
            return name != QLatin1String("Arial") && name != QLatin1String("DejaVu Sans");
        };
        QVERIFY(state.LoadFontsList(installed, symbol));
        QCOMPARE(state.SymbolSets, (QStringList{"Marlett", "Symbol", "webdings", "Wingdings"}));
        QCOMPARE(state.GridFontName, QStringLiteral("Marlett"));
        QCOMPARE(state.CurrentSet, 0);
        QCOMPARE(state.CurrentEntry, 0);
        QCOMPARE(state.Keystroke(), QStringLiteral("Keystroke: Spacebar"));
        state.ChooseFont(3);
        QCOMPARE(state.GridFontName, QStringLiteral("Wingdings"));
        QCOMPARE(state.GridSize, 12); // only the font changes

        // Names offered twice (a stand-in's and the installed font's) are listed once.
        TSymbolPickerState twice;
        QVERIFY(
            twice.LoadFontsList({"Symbol", "Wingdings", "Arial", "wingdings", "Symbol"}, symbol));
        QCOMPARE(twice.SymbolSets, (QStringList{"Symbol", "wingdings"}));
        QCOMPARE(twice.GridFontName, QStringLiteral("Symbol"));

        TSymbolPickerState none;
        QVERIFY(!none.LoadFontsList({"Arial", "DejaVu Sans"}, symbol));
        QVERIFY(none.SymbolSets.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSymbolPicker)
#include "tst_symbolpicker.moc"
