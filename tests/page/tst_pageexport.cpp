#include "PageFixtures.h"
#include "PdfPages.h"
#include "ScratchMounts.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "TestSuite.h"
#include "base/Failure.h"
#include "page/PageExport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>

// The PDF of the sheet itself: its page the layout's size, the labels where the
// layout puts them, whatever the printer fine-tuning; written whole or not at all.
class TestPageExport : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

private slots:
    void proposedName_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("page file") << "/home/office/Accounts.FDX"
                                   << "/home/office/Accounts.pdf";
        QTest::newRow("dots in the name") << "/a/b.c/Tax 2026.v2.fdx"
                                          << "/a/b.c/Tax 2026.v2.pdf";
        QTest::newRow("no extension") << "/a/Labels"
                                      << "/a/Labels.pdf";
        QTest::newRow("no page file") << ""
                                      << "Labels.pdf";
    }
    void proposedName() {
        QFETCH(QString, page);
        QFETCH(QString, pdf);
        QCOMPARE(PageExport::ProposedName(page), pdf);
    }

    // The same labels with and without fine-tuning give the same PDF: the values
    // belong to a printer.
    void fineTuningIsLeftOut() {
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Ten", false);
        SetText(page.CellRtfText(1), QStringLiteral("First"));
        SetText(page.CellRtfText(10), QStringLiteral("Last"));
        page.PrintSelection.fill(true);
        const QList<QImage> plain = PdfPages::Rasterised(Written(page, "plain.pdf"), 100);
        page.TopMarginNudgeThousandthInches = 100;
        page.LeftMarginNudgeThousandthInches = -100;
        page.VerticalSpacingThousandthInches = 20;
        page.HorizontalSpacingThousandthInches = 20;
        const QList<QImage> tuned = PdfPages::Rasterised(Written(page, "tuned.pdf"), 100);
        QCOMPARE(plain.size(), 1);
        QCOMPARE(tuned.size(), 1);
        QCOMPARE(plain.first().size(), QSize(850, 1100)); // Letter at 100 dpi
        QVERIFY(plain.first() == tuned.first());

        // Its fonts travel with it.
        const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
        QVERIFY(!pdffonts.isEmpty());
        QProcess fonts;
        fonts.start(pdffonts, {Dir.filePath(QStringLiteral("plain.pdf"))});
        QVERIFY(fonts.waitForFinished());
        const QStringList lines =
            QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() > 2, qPrintable(lines.join(u'\n'))); // header, rule, fonts
        for (const QString& line : lines.mid(2)) {
            // ... emb sub uni object generation
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(fields.size() >= 5 && fields[fields.size() - 5] == QLatin1String("yes"),
                     qPrintable(line));
        }
    }

    // A picture prints at its shown size from its own pixels: a picture of 151 columns,
    // black and white in turn, at 100 per inch shows every column at 300 and 600 dpi.
    void picturePrintsItsSourcePixels_data() {
        QTest::addColumn<int>("dpi");
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("600 dpi") << 600;
    }
    void picturePrintsItsSourcePixels() {
        QFETCH(int, dpi);
        QImage stripes(151, 50, QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x)
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, x % 2 ? 0xffffffffu : 0xff000000u);
        const std::optional<TLabelPicture> picture =
            TLabelPicture::FromData(TestPictures::Encoded(stripes), QSizeF(151 * 14.4, 50 * 14.4));
        QVERIFY(picture);
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Single", false);
        page.PrintSelection.fill(true);
        QTextCursor cursor(page.CellRtfText(1)->RtfText());
        TestPictures::Insert(cursor, *picture);
        const QString pdf = Written(page, "picture.pdf");
        // The label's free area begins 0.25 in from the left and 0.562 in from the top.
        const QRect area(0, 0, dpi * 3, dpi * 3 / 2);
        const QImage image = PdfPages::RasterisedArea(pdf, dpi, area);
        QVERIFY(!image.isNull());
        const QRect ink = PdfPages::InkIn(image, image.rect());
        QVERIFY(qAbs(ink.width() - 151 * dpi / 100) <= 2);
        QVERIFY(qAbs(ink.height() - 50 * dpi / 100) <= 2);
        QVERIFY(qAbs(ink.left() - dpi / 4) <= 2);
        int columns = 0;
        bool black = false;
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const bool now = qGray(image.pixel(x, ink.center().y())) < 128;
            columns += now && !black;
            black = now;
        }
        QCOMPARE(columns, 76);
    }

    // A file that cannot be written leaves the old one as it was, and says why.
    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("read-only folder") << false;
        QTest::newRow("full disk") << true;
    }
    void failedWriteKeepsTheOldFile() {
        QFETCH(bool, fullDisk);
        TFDXPage page;
        AddTestLayouts(page);
        page.SetLayout("Address 30", false);
        page.PrintSelection.fill(true);
        for (int n = 1; n <= 30; ++n)
            SetText(page.CellRtfText(n), QStringLiteral("Label %1 with some text").arg(n));
        ScratchMount mount(fullDisk ? ScratchMount::Tiny : ScratchMount::ReadOnly,
                           {{QStringLiteral("kept.pdf"), QByteArray("old")}}, 16);
        if (!mount.usable())
            QSKIP("needs root to mount a small file system");
        if (fullDisk)
            mount.fill();
        const QString path = mount.file(QStringLiteral("kept.pdf"));
        QString error;
        try {
            PageExport::WritePdf(page, path);
        } catch (const Failure& failure) {
            error = failure.described();
        }
        QCOMPARE(error, fullDisk ? QStringLiteral("Stream write error (the disk is full)")
                                 : QStringLiteral("Cannot create file ") + path +
                                       QStringLiteral(" (the folder is read-only)"));
        QCOMPARE(TestFiles::ReadAll(path), QByteArray("old"));
        QStringList entries = mount.entries();
        entries.removeAll(QStringLiteral(".filler"));
        QCOMPARE(entries, QStringList{QStringLiteral("kept.pdf")});
    }

private:
    QString Written(TFDXPage& page, const char* name) {
        const QString path = Dir.filePath(QLatin1String(name));
        PageExport::WritePdf(page, path, 600);
        return path;
    }
};

TABWRIGHT_TEST(TestPageExport);
#include "tst_pageexport.moc"
