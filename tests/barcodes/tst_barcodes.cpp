#include "barcodes/BarcodeSymbol.h"
#include "rtf/LabelBarcode.h"

#include <QTest>

using Symbology = TLabelBarcode::Symbology;
using Part = TLabelBarcode::Part;

namespace {

TLabelField Number() {
    TLabelField field;
    field.kind = TLabelField::Kind::Number;
    field.name = QStringLiteral("Number");
    field.start = 7;
    field.digits = 3;
    return field;
}

TLabelBarcode Barcode(Symbology symbology, QList<Part> data) {
    TLabelBarcode barcode;
    barcode.symbology = symbology;
    barcode.data = std::move(data);
    return barcode;
}

Part Text(const QString& text) {
    return {text, std::nullopt};
}
Part Column(const QString& name) {
    return {QString(), TLabelField::Column(name)};
}

} // namespace

Q_DECLARE_METATYPE(TLabelBarcode)

class TestBarcodes : public QObject {
    Q_OBJECT
private slots:
    void instructionsWritten_data();
    void instructionsWritten();
    void instructionsRead_data();
    void instructionsRead();
    void typedDataParsed();
    void symbolsMade_data();
    void symbolsMade();
    void invalidDataRefused_data();
    void invalidDataRefused();
};

void TestBarcodes::instructionsWritten_data() {
    QTest::addColumn<TLabelBarcode>("barcode");
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("rtfText"); // the RTF form with fields as [instruction]

    TLabelBarcode qr = Barcode(Symbology::Qr, {Text("hello")});
    qr.level = 3;
    QTest::newRow("qr text") << qr << R"(DISPLAYBARCODE "hello" QR \q 3)"
                             << R"(DISPLAYBARCODE "hello" QR \q 3)";
    TLabelBarcode ean = Barcode(Symbology::Ean13, {Text("5901234123457")});
    ean.height = 720;
    ean.showText = true;
    ean.scale = 150;
    ean.quietZone = 12;
    QTest::newRow("ean every switch")
        << ean << R"(DISPLAYBARCODE "5901234123457" EAN13 \h 720 \s 150 \t \z 12)"
        << R"(DISPLAYBARCODE "5901234123457" EAN13 \h 720 \s 150 \t \z 12)";
    QTest::newRow("one column") << Barcode(Symbology::Qr, {Column("Number")})
                                << R"(MERGEBARCODE Number QR \q 1)"
                                << R"(MERGEBARCODE Number QR \q 1)";
    QTest::newRow("column with blanks")
        << Barcode(Symbology::Code128, {Column("Case No")}) << R"(MERGEBARCODE "Case No" CODE128)"
        << R"(MERGEBARCODE "Case No" CODE128)";
    QTest::newRow("text and column")
        << Barcode(Symbology::DataMatrix, {Text("CASE-"), Column("Number")})
        << R"(DISPLAYBARCODE "CASE-{MERGEFIELD Number}" DATAMATRIX)"
        << R"(DISPLAYBARCODE "CASE-[MERGEFIELD Number]" DATAMATRIX)";
    QTest::newRow("number field") << Barcode(Symbology::Pdf417,
                                             {Part{QString(), Number()}, Text("/x")})
                                  << R"(DISPLAYBARCODE "{SEQ Number \r 7 \i 1 \# "000"}/x" PDF417)"
                                  << R"(DISPLAYBARCODE "[SEQ Number \r 7 \i 1 \# "000"]/x" PDF417)";
    QTest::newRow("quotes, backslashes and braces")
        << Barcode(Symbology::Code39, {Text(R"(a"b\c{d})")})
        << R"(DISPLAYBARCODE "a\"b\\c\{d\}" CODE39)"
        << R"(DISPLAYBARCODE "a\"b\\c{d}" CODE39)";
    QTest::newRow("column name with a brace")
        << Barcode(Symbology::Itf14, {Text("x"), Column("a}")})
        << R"(DISPLAYBARCODE "x{MERGEFIELD a\}}" ITF14)"
        << R"(DISPLAYBARCODE "x[MERGEFIELD a}]" ITF14)";
    QTest::newRow("upc") << Barcode(Symbology::UpcA, {Text("03600029145")})
                         << R"(DISPLAYBARCODE "03600029145" UPCA)"
                         << R"(DISPLAYBARCODE "03600029145" UPCA)";
}

void TestBarcodes::instructionsWritten() {
    QFETCH(TLabelBarcode, barcode);
    QFETCH(QString, instruction);
    QFETCH(QString, rtfText);
    QCOMPARE(barcode.Instruction(), instruction);
    QString rtf;
    for (const Part& part : barcode.RtfInstruction())
        rtf += part.field ? u'[' + part.field->Instruction() + u']' : part.text;
    QCOMPARE(rtf, rtfText);
    // And read back as it was.
    const std::optional<TLabelBarcode> read = TLabelBarcode::FromInstruction(instruction);
    QVERIFY(read);
    QCOMPARE(*read, barcode);
}

void TestBarcodes::instructionsRead_data() {
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<QString>("written"); // as the barcode read writes it

    QTest::newRow("word's own, lower case, extra switches")
        << R"(  displaybarcode "ABC" code128 \h 1000 \r 90 \d \t \b 0xFF0000)" << true
        << R"(DISPLAYBARCODE "ABC" CODE128 \h 1000 \t)";
    QTest::newRow("unquoted data")
        << R"(DISPLAYBARCODE 12345 QR)" << true << R"(DISPLAYBARCODE "12345" QR \q 1)";
    QTest::newRow("values clamped") << R"(DISPLAYBARCODE "x" QR \q 9 \s 5 \z 5000)" << true
                                    << R"(DISPLAYBARCODE "x" QR \s 10 \q 3 \z 100)";
    QTest::newRow("bad number ignored")
        << R"(DISPLAYBARCODE "x" QR \q high \h)" << true << R"(DISPLAYBARCODE "x" QR \q 1)";
    QTest::newRow("merge with data word quoted")
        << R"(MERGEBARCODE "First Name" UPCA)" << true << R"(MERGEBARCODE "First Name" UPCA)";
    QTest::newRow("unknown type") << R"(DISPLAYBARCODE "x" MAXICODE)" << false << QString();
    QTest::newRow("no type") << R"(DISPLAYBARCODE "x")" << false << QString();
    QTest::newRow("quote left open") << R"(DISPLAYBARCODE "x QR)" << false << QString();
    QTest::newRow("brace left open")
        << R"(DISPLAYBARCODE "x{MERGEFIELD a" QR)" << false << QString();
    QTest::newRow("nested field not ours") << R"(DISPLAYBARCODE "{PAGE}" QR)" << false << QString();
    QTest::newRow("a merge field") << R"(MERGEFIELD Number)" << false << QString();
    QTest::newRow("merge of no name") << R"(MERGEBARCODE "" QR)" << false << QString();
    QTest::newRow("empty") << QString() << false << QString();
}

void TestBarcodes::instructionsRead() {
    QFETCH(QString, instruction);
    QFETCH(bool, ours);
    QFETCH(QString, written);
    const std::optional<TLabelBarcode> barcode = TLabelBarcode::FromInstruction(instruction);
    QCOMPARE(barcode.has_value(), ours);
    if (barcode)
        QCOMPARE(barcode->Instruction(), written);
}

void TestBarcodes::typedDataParsed() {
    const QList<TLabelField> fields = {TLabelField::Column("Number"), Number()};
    const QList<Part> parts = TLabelBarcode::Parse("CASE-«Number»-«Other»", fields);
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[0], Text("CASE-"));
    QCOMPARE(parts[1], Column("Number"));
    QCOMPARE(parts[2], Text("-«Other»"));
    TLabelBarcode barcode = Barcode(Symbology::Qr, parts);
    QCOMPARE(barcode.Typed(), QStringLiteral("CASE-«Number»-«Other»"));
    QCOMPARE(barcode.Shown(), QStringLiteral("CASE-«Number»-«Other»"));
    QCOMPARE(barcode.Text([](const TLabelField& f) { return f.name.toLower(); }),
             QStringLiteral("CASE-number-«Other»"));
}

void TestBarcodes::symbolsMade_data() {
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("quietZone");
    QTest::addColumn<QSizeF>("size"); // in modules
    QTest::addColumn<int>("texts");

    // A QR code of version 1 is 21 modules with 4 of quiet zone each side.
    QTest::newRow("qr") << int(Symbology::Qr) << "hello" << -1 << QSizeF(29, 29) << 0;
    QTest::newRow("qr own quiet zone") << int(Symbology::Qr) << "hello" << 1 << QSizeF(23, 23) << 0;
    QTest::newRow("data matrix") << int(Symbology::DataMatrix) << "hi" << -1 << QSizeF(12, 12) << 0;
    // EAN-13 is 95 modules, 11 and 7 of quiet zone; its text counts in the height.
    QTest::newRow("ean13") << int(Symbology::Ean13) << "5901234123457" << -1 << QSizeF(113, 58.2)
                           << 3;
    QTest::newRow("code39 no quiet zone")
        << int(Symbology::Code39) << "ABC" << 0 << QSizeF(64, 59.45) << 1;
}

void TestBarcodes::symbolsMade() {
    QFETCH(int, symbology);
    QFETCH(QString, data);
    QFETCH(int, quietZone);
    QFETCH(QSizeF, size);
    QFETCH(int, texts);
    TLabelBarcode barcode = Barcode(Symbology(symbology), {Text(data)});
    barcode.quietZone = quietZone;
    barcode.showText = true;
    const TBarcodeSymbol symbol = TBarcodeSymbol::Make(barcode, data);
    QVERIFY2(symbol.Valid(), qPrintable(symbol.error));
    QCOMPARE(symbol.size.width(), size.width());
    QVERIFY(qAbs(symbol.size.height() - size.height()) < 0.01);
    QCOMPARE(symbol.texts.size(), barcode.TwoDimensional() ? 0 : texts);
    QVERIFY(!symbol.bars.isEmpty());
    const QRectF whole(QPointF(), symbol.size);
    for (const QRectF& bar : symbol.bars)
        QVERIFY(whole.contains(bar));
    QCOMPARE(symbol.Twips(barcode).width(), size.width() * 15);
}

void TestBarcodes::invalidDataRefused_data() {
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("reason");

    QTest::newRow("letters in ean13") << int(Symbology::Ean13) << "12A"
                                      << R"(Invalid character in data (digits and "+" only))";
    QTest::newRow("ean13 check digit") << int(Symbology::Ean13) << "5901234123458"
                                       << "Invalid check digit '8', expecting '7'";
    QTest::newRow("upc check digit") << int(Symbology::UpcA) << "036000291453"
                                     << "Invalid check digit '3', expecting '2'";
    QTest::newRow("itf14 check digit") << int(Symbology::Itf14) << "12345678901234"
                                       << "Invalid check digit '4', expecting '1'";
    QTest::newRow("itf14 too long") << int(Symbology::Itf14) << "123456789012345"
                                    << "Input too long (13 character maximum)";
    QTest::newRow("code39 tilde") << int(Symbology::Code39) << "AB~"
                                  << "";
    QTest::newRow("qr too long") << int(Symbology::Qr) << QString(8000, u'x') << "";
    QTest::newRow("empty") << int(Symbology::DataMatrix) << ""
                           << "";
}

void TestBarcodes::invalidDataRefused() {
    QFETCH(int, symbology);
    QFETCH(QString, data);
    QFETCH(QString, reason);
    const TBarcodeSymbol symbol =
        TBarcodeSymbol::Make(Barcode(Symbology(symbology), {Text(data)}), data);
    QVERIFY(!symbol.Valid());
    QVERIFY(!symbol.error.startsWith(u"Error"));
    if (!reason.isEmpty())
        QCOMPARE(symbol.error, reason);
    QVERIFY(symbol.bars.isEmpty());
}

QTEST_GUILESS_MAIN(TestBarcodes)
#include "tst_barcodes.moc"
