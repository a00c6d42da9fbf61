// Barcodes merged from a CSV file, printed to PDF and read back: every symbology
// rasterised at 300 and 600 dpi and decoded by ZXing gives each record's data, and
// records whose data a barcode cannot hold are listed before anything prints.

#define ZX_USE_UTF8 1

#include "PdfPages.h"
#include "TestLayouts.h"
#include "labeltext/WPRtfStorage.h"
#include "merge/CsvReader.h"
#include "merge/MergeRun.h"
#include "page/FDXPage.h"
#include "rtf/LabelBarcode.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <ZXing/ReadBarcode.h>

using Symbology = TLabelBarcode::Symbology;

namespace {

// Label 1 of a page of "Ten" (2 x 5 on Letter) holds "Case " and a barcode of data.
void Design(TFDXPage& page, const TLabelBarcode& barcode) {
    page.AddLayout(GridLayout("Ten", 2, 5));
    page.SetLayout("Ten", false);
    QTextCursor cursor(page.CellRtfText(1)->RtfText());
    cursor.insertText(QStringLiteral("Case "));
    QTextCharFormat format;
    LabelDocument::SetBarcode(format, barcode);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

TLabelBarcode Barcode(Symbology symbology, const QString& before) {
    TLabelBarcode barcode;
    barcode.symbology = symbology;
    if (!before.isEmpty())
        barcode.data.append({before, std::nullopt});
    barcode.data.append({QString(), TLabelField::Column(QStringLiteral("Code"))});
    return barcode;
}

ZXing::BarcodeFormat FormatOf(Symbology symbology) {
    switch (symbology) {
    case Symbology::Qr:
        return ZXing::BarcodeFormat::QRCode;
    case Symbology::DataMatrix:
        return ZXing::BarcodeFormat::DataMatrix;
    case Symbology::Code128:
        return ZXing::BarcodeFormat::Code128;
    case Symbology::Code39:
        return ZXing::BarcodeFormat::Code39;
    case Symbology::Ean13:
        return ZXing::BarcodeFormat::EAN13;
    case Symbology::UpcA:
        return ZXing::BarcodeFormat::UPCA;
    case Symbology::Itf14:
        return ZXing::BarcodeFormat::ITF;
    case Symbology::Pdf417:
        return ZXing::BarcodeFormat::PDF417;
    }
    return ZXing::BarcodeFormat::None;
}

// The barcode of one format in an area of a grey image, decoded.
QString Decoded(const QImage& page, const QRect& area, Symbology symbology) {
    // The label's ink with a margin, as a scanner aims at it: ZXing looks for a small
    // Data Matrix in a large white area in vain.
    const QRect ink = PdfPages::InkIn(page, area);
    const int margin = page.width() / 100;
    const QImage grey = page.copy(ink.adjusted(-margin, -margin, margin, margin))
                            .convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(FormatOf(symbology));
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// How many images a PDF holds, from pdfimages; -1 without it.
int ImagesIn(const QString& pdf) {
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!list.waitForFinished() || list.exitCode() != 0)
        return -1;
    // Two lines of heading, then one an image.
    return int(list.readAllStandardOutput().trimmed().split('\n').size()) - 2;
}

} // namespace

class TestMergeBarcodes : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

private slots:
    void printedBarcodesReadBack_data() {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("read"); // what a scanner reads of each record

        const QStringList cases{"0042", "0043"};
        const QStringList caseRead{"CASE-0042", "CASE-0043"};
        QTest::newRow("qr") << int(Symbology::Qr) << "CASE-" << cases << caseRead;
        QTest::newRow("data matrix") << int(Symbology::DataMatrix) << "CASE-" << cases << caseRead;
        QTest::newRow("pdf417") << int(Symbology::Pdf417) << "CASE-" << cases << caseRead;
        QTest::newRow("code 128") << int(Symbology::Code128) << "CASE-" << cases << caseRead;
        QTest::newRow("code 39") << int(Symbology::Code39) << "CASE-" << cases << caseRead;
        QTest::newRow("ean-13") << int(Symbology::Ean13) << ""
                                << QStringList{"5901234123457", "400638133393"}
                                << QStringList{"5901234123457", "4006381333931"};
        QTest::newRow("upc-a") << int(Symbology::UpcA) << ""
                               << QStringList{"036000291452", "01234567890"}
                               << QStringList{"036000291452", "012345678905"};
        QTest::newRow("itf-14") << int(Symbology::Itf14) << ""
                                << QStringList{"1234567890123", "00012345678905"}
                                << QStringList{"12345678901231", "00012345678905"};
    }

    void printedBarcodesReadBack() {
        QFETCH(int, symbology);
        QFETCH(QString, before);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, read);
        TFDXPage page;
        Design(page, Barcode(Symbology(symbology), before));
        const TDataTable data =
            CsvReader::Parse(QStringLiteral("Code\n") + codes.join(u'\n') + u'\n');
        TMergeSettings settings;
        settings.Design = 1;
        const TMergeRun run(page, &data, QStringLiteral("codes.csv"), settings);
        QCOMPARE(run.Problem(), QString());
        QCOMPARE(run.BarcodeReport(), QString());
        QVERIFY(run.RecordsBeyond().isEmpty());
        for (const int dpi : {300, 600}) {
            const QString path =
                Dir.filePath(QStringLiteral("codes-%1-%2.pdf").arg(symbology).arg(dpi));
            run.WritePdf(path, dpi);
            // Drawn as vectors: the PDF holds no image.
            QCOMPARE(ImagesIn(path), 0);
            const QList<QImage> sheets = PdfPages::Rasterised(path, dpi);
            QVERIFY2(!sheets.isEmpty(), "pdftoppm (poppler-utils) reads the PDF");
            std::array<TCellRects, TFDXPage::MaxCells + 1> rects;
            page.DeterminePrinterRectangles(rects, {}, dpi, dpi, false);
            for (int n = 1; n <= int(codes.size()); ++n) {
                const TCellRect& total = rects[n].TotalRect;
                const QRect label(QPoint(total.Left, total.Top), QPoint(total.Right, total.Bottom));
                QCOMPARE(Decoded(sheets[0], label, Symbology(symbology)), read[n - 1]);
            }
        }
    }

    // The fit rule counts a barcode's height: bars taller than the label do not fit,
    // bars a little lower do.
    void theFitRuleCountsABarcode_data() {
        QTest::addColumn<int>("height"); // twips; the label is an inch high
        QTest::addColumn<bool>("fits");
        QTest::newRow("half an inch") << 720 << true;
        QTest::newRow("an inch") << 1440 << false;
    }
    void theFitRuleCountsABarcode() {
        QFETCH(int, height);
        QFETCH(bool, fits);
        TFDXPage page;
        TLabelBarcode barcode = Barcode(Symbology::Code128, QStringLiteral("CASE-"));
        barcode.height = height;
        Design(page, barcode);
        const TDataTable data = CsvReader::Parse(QStringLiteral("Code\n0042\n"));
        TMergeSettings settings;
        settings.Design = 1;
        const TMergeRun run(page, &data, QStringLiteral("codes.csv"), settings);
        QCOMPARE(run.RecordsBeyond().isEmpty(), fits);
    }

    // Records whose data the barcode cannot hold are named with libzint's reason, and
    // the others are not.
    void recordsWithoutABarcodeAreListed() {
        TFDXPage page;
        Design(page, Barcode(Symbology::Ean13, QString()));
        const TDataTable data =
            CsvReader::Parse(QStringLiteral("Code,Name\n5901234123457,Ana\n59012341234A,Bo\n"
                                            "5901234123458,Cy\n400638133393,Di\n"));
        TMergeSettings settings;
        settings.Design = 1;
        const TMergeRun run(page, &data, QStringLiteral("codes.csv"), settings);
        QCOMPARE(run.BarcodeFailures().size(), 2);
        QCOMPARE(run.BarcodeFailures()[0].Record, 1);
        QCOMPARE(run.BarcodeFailures()[1].Record, 2);
        QCOMPARE(run.BarcodeReport(),
                 QStringLiteral("2 of 4 labels have a barcode that cannot be made: record 2 "
                                "(59012341234A, Bo) (Invalid character in data (digits and \"+\" "
                                "only)) and record 3 (5901234123458, Cy) (Invalid check digit "
                                "'8', expecting '7')"));
        // A barcode of text alone that cannot be made fails every record.
        TFDXPage fixed;
        TLabelBarcode text;
        text.symbology = Symbology::UpcA;
        text.data = {{QStringLiteral("ABC"), std::nullopt}};
        Design(fixed, text);
        const TMergeRun all(fixed, &data, QStringLiteral("codes.csv"), settings);
        QCOMPARE(all.BarcodeFailures().size(), 4);
    }
};

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    TestMergeBarcodes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mergebarcodes.moc"
