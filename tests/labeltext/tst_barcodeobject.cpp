/*
 * Follows a barcode through a label document: kept in the format of one object replacement
 * character, written to RTF as a field with a picture, read back, laid out, drawn and filled with
 * values. Small helpers insert a barcode, collect those a document holds and measure the dark
 * pixel runs of a drawn row. Sizes and drawings are checked against the figures of a symbol made
 * from the same barcode. The tests share no state, so their order does not matter.
 */
#include "labeltext/BarcodeObject.h"
#include "labeltext/LabelDocument.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPLabelLayout.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using Symbology = TLabelBarcode::Symbology;

namespace {

TLabelBarcode CaseBarcode() {
    TLabelBarcode barcode;
    barcode.symbology = Symbology::Qr;
    // Each part of the data is either typed text with no field, or a field with empty text. The
    // parts read in order, so this one shows CASE- followed by the value of the Number column.
    barcode.data = {{QStringLiteral("CASE-"), std::nullopt},
                    {QString(), TLabelField::Column(QStringLiteral("Number"))}};
    return barcode;
}

void InsertBarcode(QTextCursor& cursor, const TLabelBarcode& barcode) {
    // Starting from the cursor's own format keeps the font and other properties of the surrounding
    // text on the barcode's character.
    QTextCharFormat format = cursor.charFormat();
    LabelDocument::SetBarcode(format, barcode);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

std::unique_ptr<QTextDocument> Document() {
    return std::unique_ptr<QTextDocument>(LabelDocument::Create(nullptr));
}

// The barcodes of a document in the order of its text.
QList<TLabelBarcode> BarcodesIn(const QTextDocument& document) {
    QList<TLabelBarcode> barcodes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of characters in one format, and the barcode lives in that
            // format, so looking at formats is enough to find it. Ordinary text yields no value
            // and is passed over.
            if (const auto barcode = LabelDocument::BarcodeAt(it.fragment().charFormat()))
                barcodes.append(*barcode);
        }
    }
    return barcodes;
}

TBarcodeObject* Handler(QTextDocument& document) {
    // The layout hands out only Qt's object interface; the cast reaches the class that has
    // Symbol(). It gives null if another kind of handler is registered for the type.
    return dynamic_cast<TBarcodeObject*>(
        document.documentLayout()->handlerForObject(LabelDocument::BarcodeObjectType));
}

// The widths of the dark runs along a row of an image.
QList<int> DarkRuns(const QImage& image, int y) {
    QList<int> runs;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        // Grey values below 128 count as dark, so a blurred edge pixel falls on one side or the
        // other and would change a run's length.
        if (qGray(image.pixel(x, y)) < 128) {
            ++run;
        } else if (run > 0) {
            runs.append(run);
            run = 0;
        }
    }
    // A run that touches the right edge has no light pixel after it to end it.
    if (run > 0)
        runs.append(run);
    return runs;
}

} // namespace

class TestBarcodeObject : public QObject {
    Q_OBJECT
private slots:
    void writtenAsAFieldWithAPicture();
    void readAsWordWritesIt();
    void otherFieldsInAnInstructionStayText();
    void sizedByItsSymbol();
    void modulesAreWholeDevicePixels_data();
    void modulesAreWholeDevicePixels();
    void fillFillsTheData();
};

void TestBarcodeObject::writtenAsAFieldWithAPicture() {
    const auto document = Document();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("File "));
    InsertBarcode(cursor, CaseBarcode());
    cursor.insertText(QStringLiteral(" end"));
    const QByteArray rtf = WriteRtf(document.get());
    // The merge field sits inside the quoted argument of the barcode's instruction, with its own
    // result between guillemets (\'ab and \'bb). The raw string keeps both backslashes of \\q,
    // which is RTF's escape for one: the instruction itself says \q 1.
    const QByteArray field =
        R"({\field{\*\fldinst DISPLAYBARCODE "CASE-{\field{\*\fldinst MERGEFIELD )"
        R"(Number}{\fldrslt \'abNumber\'bb}}" QR \\q 1}{\fldrslt {\pict\pngblip)";
    QVERIFY2(rtf.contains(field), rtf.constData());
    // The picture is a PNG of the symbol at 300 dots per inch of its size.
    const TBarcodeSymbol& symbol = Handler(*document)->Symbol(CaseBarcode());
    const QSizeF twips = symbol.Twips(CaseBarcode());
    // The goal width is in twips, rounded to the nearest; the pixel width is rounded up so that no
    // part of the symbol is cut. A symbol 1000 twips wide would be 208.33 pixels at 300 per inch,
    // and so 209.
    QVERIFY(rtf.contains("\\picwgoal" + QByteArray::number(qRound(twips.width()))));
    QVERIFY(rtf.contains("\\picw" + QByteArray::number(qCeil(twips.width() * 300 / 1440))));

    const auto read = Document();
    QTextCursor into(read.get());
    ReadRtf(rtf, into);
    QCOMPARE(read->toPlainText(), document->toPlainText());
    QCOMPARE(BarcodesIn(*read), QList<TLabelBarcode>{CaseBarcode()});
    // Written again, the same.
    QCOMPARE(WriteRtf(read.get()), rtf);
}

void TestBarcodeObject::readAsWordWritesIt() {
    const QByteArray rtf =
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 A{\field{\*\fldinst { DISPLAYBARCODE "1\}\{3\\\\})"
        R"({\field{\*\fldinst { MERGEFIELD "First Name" }}{\fldrslt {Ann}}}{" CODE128 \\h 900 \\t )"
        R"(\\r 90 }}{\fldrslt {\pict\pngblip\picw2\pich2 89504e47}}}B)"
        R"({\field{\*\fldinst MERGEBARCODE Number EAN13}{\fldrslt {\pict\wmetafile8 0102}}}C})";
    const auto document = Document();
    QTextCursor cursor(document.get());
    ReadRtf(rtf, cursor);
    const QString object(QChar::ObjectReplacementCharacter);
    // Each barcode field becomes one object character. The stored pictures and the inner result
    // Ann leave no text behind.
    QCOMPARE(document->toPlainText(), u'A' + object + u'B' + object + u'C');
    TLabelBarcode first;
    first.symbology = Symbology::Code128;
    first.data = {{QStringLiteral("1}{3\\"), std::nullopt},
                  {QString(), TLabelField::FromInstruction(uR"(MERGEFIELD "First Name")")}};
    // \h gives the height and \t the text under the bars. The \r 90 in the instruction has no
    // counterpart in the expected barcode.
    first.height = 900;
    first.showText = true;
    TLabelBarcode second;
    second.symbology = Symbology::Ean13;
    // MERGEBARCODE names a column directly instead of quoting data, so the whole data is one field
    // part.
    second.data = {{QString(), TLabelField::Column(QStringLiteral("Number"))}};
    const QList<TLabelBarcode> barcodes = BarcodesIn(*document);
    QCOMPARE(barcodes.size(), 2);
    // Comparing the instructions first makes a mismatch show as two strings.
    QCOMPARE(barcodes[0].Instruction(), first.Instruction());
    QCOMPARE(barcodes[0], first);
    QCOMPARE(barcodes[1], second);
    // Fields inside barcode data count as the document's fields: First Name from the first
    // barcode, Number from the second.
    QCOMPARE(LabelFields::In(document.get()).size(), 2);
}

void TestBarcodeObject::otherFieldsInAnInstructionStayText() {
    // A field none of ours in a barcode's data, or a barcode in a barcode: its result.
    const QByteArray rtf =
        R"({\rtf1\ansi {\field{\*\fldinst DISPLAYBARCODE "{\field{\*\fldinst PAGE}{\fldrslt 1}}" QR})"
        R"({\fldrslt shown}}|{\field{\*\fldinst DISPLAYBARCODE "{\field{\*\fldinst )"
        R"(DISPLAYBARCODE "x" QR}{\fldrslt y}}" QR}{\fldrslt again}}})";
    const auto document = Document();
    QTextCursor cursor(document.get());
    ReadRtf(rtf, cursor);
    // Only the outer results remain. The inner results 1 and y belong to the instructions and must
    // not leak into the text.
    QCOMPARE(document->toPlainText(), QStringLiteral("shown|again"));
}

void TestBarcodeObject::sizedByItsSymbol() {
    const auto document = Document();
    QTextCursor cursor(document.get());
    TLabelBarcode barcode;
    barcode.symbology = Symbology::Ean13;
    barcode.data = {{QStringLiteral("5901234123457"), std::nullopt}};
    barcode.height = 1440;
    // The scale is a percentage: 200 doubles the module from 15 twips to 30. An EAN-13 symbol has
    // 95 modules plus quiet zones of 11 and 7, together 113, so it is 3390 twips wide.
    barcode.scale = 200;
    InsertBarcode(cursor, barcode);
    // Far wider than the symbol, so the line's natural width is the symbol's and not a result of
    // wrapping.
    document->setTextWidth(20000);
    const TBarcodeSymbol symbol = TBarcodeSymbol::Make(barcode, QStringLiteral("5901234123457"));
    // 113 modules of 30 twips wide; an inch of bars high.
    QCOMPARE(symbol.Twips(barcode).width(), 113 * 30.0);
    QVERIFY(symbol.Twips(barcode).height() >= 1440);
    // The line is as high as the symbol, which the fit rule counts.
    QVERIFY(TWPLabelLayout::Of(document.get())->LayOut());
    QVERIFY(TWPLabelLayout::Of(document.get())->Bottom() >= symbol.Twips(barcode).height());
    const QTextLine line = document->begin().layout()->lineAt(0);
    QCOMPARE(line.naturalTextWidth(), 113 * 30.0);

    // Data that cannot be encoded takes the size of its symbology's sample.
    const auto other = Document();
    QTextCursor at(other.get());
    // EAN-13 takes digits only, so a field's placeholder cannot be encoded. The sample has the
    // same fixed number of modules, which is why the width stays 3390 twips.
    barcode.data = {{QStringLiteral("«Number»"), std::nullopt}};
    InsertBarcode(at, barcode);
    other->setTextWidth(20000);
    QVERIFY(TWPLabelLayout::Of(other.get())->LayOut());
    QCOMPARE(other->begin().layout()->lineAt(0).naturalTextWidth(), 113 * 30.0);
}

void TestBarcodeObject::modulesAreWholeDevicePixels_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("pixels"); // a module's width in device pixels

    // 15 twips are 3.125 pixels at 300 dpi, 6.25 at 600, 4.17 at 400.
    QTest::newRow("300 dpi") << 300 << 100 << 3;
    QTest::newRow("600 dpi") << 600 << 100 << 6;
    QTest::newRow("400 dpi") << 400 << 100 << 4;
    // A module is 15 twips times the scale, converted at 1440 twips per inch and rounded: 22.5
    // twips at 300 dpi are 4.69 pixels, so 5.
    QTest::newRow("300 dpi, scale 150") << 300 << 150 << 5;
    // 12.5 at 1200 dpi, Export PDF's: a half rounds down, so that the symbol is not
    // wider than its room.
    QTest::newRow("1200 dpi") << 1200 << 100 << 12;
}

void TestBarcodeObject::modulesAreWholeDevicePixels() {
    QFETCH(int, dpi);
    QFETCH(int, scale);
    QFETCH(int, pixels);
    TLabelBarcode barcode;
    barcode.symbology = Symbology::Code128;
    barcode.scale = scale;
    barcode.data = {{QStringLiteral("ABC-123"), std::nullopt}};
    const TBarcodeSymbol symbol = TBarcodeSymbol::Make(barcode, QStringLiteral("ABC-123"));
    const QSizeF twips = symbol.Twips(barcode);
    // The 40 extra pixels hold the offset the symbol is drawn at: at 1200 dpi, 41.7 twips are
    // nearly 35 pixels.
    QImage image(int(twips.width() * dpi / 1440) + 40, int(twips.height() * dpi / 1440) + 40,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has to end before the image is read, hence the inner scope. Its scale lets
        // Draw work in twips.
        QPainter painter(&image);
        painter.scale(dpi / 1440.0, dpi / 1440.0);
        // At a position off the pixel grid.
        TBarcodeObject::Draw(&painter, QRectF(QPointF(33.3, 41.7), twips), barcode, symbol, QFont(),
                             Qt::black);
    }
    const QList<int> runs = DarkRuns(image, image.height() / 2);
    // Code 128's bars are 1 to 4 modules wide.
    QVERIFY(!runs.isEmpty());
    int modules = 0;
    for (const int run : runs) {
        // Divisibility alone would accept a bar that is missing or a whole module too wide; the
        // sum compared at the end catches those. With 3 pixels to a module, a run of 6 counts as
        // 2.
        QCOMPARE(run % pixels, 0);
        modules += run / pixels;
    }
    int barModules = 0;
    for (const QRectF& bar : symbol.bars)
        barModules += int(bar.width());
    QCOMPARE(modules, barModules);
}

void TestBarcodeObject::fillFillsTheData() {
    const auto document = Document();
    QTextCursor cursor(document.get());
    InsertBarcode(cursor, CaseBarcode());
    // This field shares the name Number with the barcode's column but is of another kind, so the
    // two must be told apart by kind.
    TLabelField number;
    number.kind = TLabelField::Kind::Number;
    number.name = QStringLiteral("Number");
    LabelFields::Insert(cursor, number);
    QCOMPARE(LabelFields::In(document.get()),
             (QList<TLabelField>{TLabelField::Column(QStringLiteral("Number")), number}));
    LabelFields::Fill(document.get(), [](const TLabelField& field) {
        return field.kind == TLabelField::Kind::Column ? QStringLiteral("0042")
                                                       : QStringLiteral("7");
    });
    QCOMPARE(document->toPlainText(), QString(QChar::ObjectReplacementCharacter) + u'7');
    TLabelBarcode filled = CaseBarcode();
    // The filled value joins the typed text before it, leaving a single part rather than CASE- and
    // 0042 side by side.
    filled.data = {{QStringLiteral("CASE-0042"), std::nullopt}};
    QCOMPARE(BarcodesIn(*document), QList<TLabelBarcode>{filled});
    QVERIFY(LabelFields::In(document.get()).isEmpty());
}

// This main makes a GUI application, which fonts and text layout need.
QTEST_MAIN(TestBarcodeObject)
#include "tst_barcodeobject.moc"
