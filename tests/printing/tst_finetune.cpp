#include "printing/PrinterCorrections.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

class TestFineTune : public QObject {
    Q_OBJECT

private slots:
    void nudgeText_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "None";
        QTest::newRow("one") << 1 << "Increase by 1/1000\"";
        QTest::newRow("minus one") << -1 << "Decrease by 1/1000\"";
        QTest::newRow("25") << 25 << "Increase by 25/1000\"";
        QTest::newRow("limit") << 500 << "Increase by 500/1000\"";
        QTest::newRow("minus limit") << -500 << "Decrease by 500/1000\"";
        // Only a hand-edited settings file holds these; they read the same way.
        QTest::newRow("stored 750") << 750 << "Increase by 750/1000\"";
        QTest::newRow("stored -9999") << -9999 << "Decrease by 9999/1000\"";
        QTest::newRow("smallest int") << INT_MIN << "Decrease by 2147483648/1000\"";
    }
    void nudgeText() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(FineTune::NudgeText(value), text);
    }

    // Down increases and up decreases, stopping silently at the limits; a value
    // beyond them moves only back toward the range.
    void arrows_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("down");
        QTest::addColumn<int>("up");
        QTest::newRow("0") << 0 << 1 << -1;
        QTest::newRow("499") << 499 << 500 << 498;
        QTest::newRow("500") << 500 << 500 << 499;
        QTest::newRow("-500") << -500 << -499 << -500;
        QTest::newRow("750") << 750 << 750 << 749;
        QTest::newRow("-750") << -750 << -749 << -750;
        QTest::newRow("largest int") << INT_MAX << INT_MAX << INT_MAX - 1;
        QTest::newRow("smallest int") << INT_MIN << INT_MIN + 1 << INT_MIN;
    }
    void arrows() {
        QFETCH(int, value);
        QFETCH(int, down);
        QFETCH(int, up);
        QCOMPARE(FineTune::DownArrow(value), down);
        QCOMPARE(FineTune::UpArrow(value), up);
    }

    void boxTexts() {
        QCOMPARE(QString::fromLatin1(FineTune::Boxes[0].Title), QStringLiteral("Top Margin nudge"));
        QCOMPARE(QString::fromLatin1(FineTune::Boxes[3].Title),
                 QStringLiteral("Horizontal Spacing"));
        // Three explanations end in a space; the vertical one quotes "creeps".
        for (int box : {0, 1, 3})
            QVERIFY(QString::fromLatin1(FineTune::Boxes[box].Explanation).endsWith(u' '));
        QVERIFY(QString::fromLatin1(FineTune::Boxes[2].Explanation)
                    .contains(QStringLiteral("printing \"creeps\" between")));
        for (const FineTune::TBoxTexts& box : FineTune::Boxes)
            QVERIFY(QString::fromLatin1(box.Tip).startsWith(
                QStringLiteral("Click here to increase (down arrow) or decrease\r(up arrow) ")));
    }

    // The preferences' "Printer" section as the program writes it, as a person may
    // edit it (other case, hexadecimal, spaces), and no file at all.
    void readFromTheSettingsFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("as written") << QByteArray("[Zooming]\r\nMain=100\r\n[Printer]\r\n"
                                                  "TopMarginNudge=12\r\nLeftMarginNudge=-7\r\n"
                                                  "VerticalSpacing=3\r\nHorizontalSpacing=-500\r\n")
                                    << QList<int>{12, -7, 3, -500};
        QTest::newRow("edited") << QByteArray("[printer]\nleftmarginnudge = 0x10\n")
                                << QList<int>{0, 16, 0, 0};
        QTest::newRow("another section")
            << QByteArray("[Printers]\nTopMarginNudge=5\n") << QList<int>{0, 0, 0, 0};
        QTest::newRow("no file") << QByteArray() << QList<int>{0, 0, 0, 0};
    }
    void readFromTheSettingsFile() {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, values);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("TABWR.ini"));
        if (!file.isEmpty()) {
            QFile ini(name);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(file);
        }
        const TPrinterCorrections read = ReadPrinterCorrections(TProfileFile(name).Read());
        QCOMPARE((QList<int>{read.TopMarginNudge, read.LeftMarginNudge, read.VerticalSpacing,
                             read.HorizontalSpacing}),
                 values);
    }

    // Values written for several printers read back for each, from a file that held
    // only the program-wide values before; a printer without its own values, or
    // without one of the keys, takes the program-wide ones. Queue names as CUPS
    // takes them: letters beyond ASCII and the characters that mean something in the
    // file (']', '=', '[', ';', '%'). CUPS refuses spaces, '#', '/', quotes and '?'.
    void severalPrinters() {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("TABWR.ini"));
        const QByteArray old = "[Printer]\nTopMarginNudge=12\nLeftMarginNudge=-7\n"
                               "VerticalSpacing=3\nHorizontalSpacing=1\n";
        {
            QFile ini(name);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(old);
        }
        TProfileFile file(name);
        const TPrinterCorrections wide{12, -7, 3, 1};
        const QStringList queues = {QStringLiteral("Office_Laser"),
                                    QStringLiteral("B\u00fcro-K\u00fcche"), QStringLiteral("a]b=c"),
                                    QStringLiteral("[x];y%41"), QStringLiteral("Labels:2")};
        // The old file's values stand for every printer.
        for (const QString& queue : queues) {
            QCOMPARE(ReadPrinterCorrections(file.Read(), queue, wide), wide);
            QVERIFY(!HasOwnCorrections(file.Read(), queue));
        }
        for (int i = 0; i < queues.size(); ++i)
            WritePrinterCorrections(file, PrinterSection(queues[i]), {i, -i, 10 * i, 500});
        const TProfileFile::Snapshot read = file.Read();
        for (int i = 0; i < queues.size(); ++i) {
            QVERIFY2(HasOwnCorrections(read, queues[i]), qPrintable(queues[i]));
            QCOMPARE(ReadPrinterCorrections(read, queues[i], wide),
                     (TPrinterCorrections{i, -i, 10 * i, 500}));
        }
        // The program-wide values are where they were, and a printer of none of
        // these names uses them; CUPS compares queue names without regard to case.
        QCOMPARE(ReadPrinterCorrections(read), wide);
        QCOMPARE(ReadPrinterCorrections(read, QStringLiteral("Other"), wide), wide);
        QCOMPARE(ReadPrinterCorrections(read, QStringLiteral("office_laser"), wide),
                 (TPrinterCorrections{0, 0, 0, 500}));
        QVERIFY(file.Read().ReadSectionValues(QStringLiteral("Printer:a")).isEmpty());
        // The old lines stay as they were, at the start.
        QFile ini(name);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.startsWith(old));
        QVERIFY2(text.contains("[Printer:a%5Db=c]\n"), text.constData());
        QVERIFY2(text.contains("[Printer:[x%5D;y%2541]\n"), text.constData());
        QVERIFY2(text.contains("[Printer:B\xc3\xbcro-K\xc3\xbc"
                               "che]\n"),
                 text.constData());
    }

    // A printer's section without some keys: those come from the program-wide values.
    void missingKeysFallBack() {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("TABWR.ini"));
        QFile ini(name);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Printer]\nTopMarginNudge=5\nHorizontalSpacing=9\n"
                  "[Printer:Office]\nLeftMarginNudge=-20\nHorizontalSpacing=2\n"
                  "[Printer:Empty]\n; nothing yet\n");
        ini.close();
        const TProfileFile::Snapshot read = TProfileFile(name).Read();
        const TPrinterCorrections wide = ReadPrinterCorrections(read);
        QCOMPARE(wide, (TPrinterCorrections{5, 0, 0, 9}));
        QCOMPARE(ReadPrinterCorrections(read, QStringLiteral("Office"), wide),
                 (TPrinterCorrections{5, -20, 0, 2}));
        QVERIFY(HasOwnCorrections(read, QStringLiteral("Office")));
        QCOMPARE(ReadPrinterCorrections(read, QStringLiteral("Empty"), wide), wide);
        QVERIFY(!HasOwnCorrections(read, QStringLiteral("Empty")));
        // No printer at all: the program-wide values.
        QCOMPARE(ReadPrinterCorrections(read, QString(), wide), wide);
    }
};

QTEST_GUILESS_MAIN(TestFineTune)
#include "tst_finetune.moc"
