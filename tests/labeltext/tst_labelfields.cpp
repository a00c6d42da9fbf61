/*
 * Checks merge and numbering fields from their instruction text to the filled document.
 * Instructions are parsed into TLabelField values, written out again and parsed back, and numbers
 * are formatted from start, step and padding. The later tests build small documents with fields in
 * them, fill them with a callback that gives each field's value, and compare text, formats and
 * barcode data. Refilling is held to a stricter measure: the document must equal a new design
 * filled directly with the same values.
 */
#include "labeltext/LabelDocument.h"
#include "labeltext/LabelFields.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

class TestLabelFields : public QObject {
    Q_OBJECT
private slots:
    void instructions_data();
    void instructions();
    void writtenInstructionsReadBack_data();
    void writtenInstructionsReadBack();
    void numbers_data();
    void numbers();
    void fillReplacesFieldsInTheirFormat();
    void fillMakesParagraphsOfLineBreaks();
    void refillIsAFillOfTheDesign_data();
    void refillIsAFillOfTheDesign();
};

// Qt Test carries the values of data columns as metatypes, so the field type has to be known as
// one before the tables below use it.
Q_DECLARE_METATYPE(TLabelField)

void TestLabelFields::instructions_data() {
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<bool>("isField");
    // In rows where isField is false this column is only a filler and is not compared.
    QTest::addColumn<TLabelField>("field");

    const auto column = [](const QString& name, const QString& switches = {}) {
        TLabelField f = TLabelField::Column(name);
        f.switches = switches;
        return f;
    };
    // The name is fixed because the SEQ rows below all count the same sequence.
    const auto number = [](qint64 start, qint64 step, int digits, const QString& before,
                           const QString& after) {
        TLabelField f;
        f.kind = TLabelField::Kind::Number;
        f.name = QStringLiteral("Number");
        f.start = start, f.step = step, f.digits = digits, f.before = before, f.after = after;
        return f;
    };
    QTest::newRow("plain") << "MERGEFIELD Name" << true << column("Name");
    QTest::newRow("blanks around, Word") << " MERGEFIELD  Name  " << true << column("Name");
    QTest::newRow("quoted name") << "MERGEFIELD \"First Name\"" << true << column("First Name");
    // The keyword is matched without regard to case.
    QTest::newRow("lower case") << "mergefield City" << true << column("City");
    QTest::newRow("MERGEFORMAT kept")
        << "MERGEFIELD Name \\* MERGEFORMAT" << true << column("Name", "\\* MERGEFORMAT");
    // The instruction holds "x \\r 1", which unescapes to the name x \r 1. What looks like a
    // switch inside the quotes is part of the name; the switches start at \b and are kept as
    // written.
    QTest::newRow("switches after a quoted name with backslashes")
        << "MERGEFIELD \"x \\\\r 1\" \\b \"Dear \"" << true << column("x \\r 1", "\\b \"Dear \"");
    QTest::newRow("escaped quote")
        << "MERGEFIELD \"Say \\\"hi\\\"\"" << true << column("Say \"hi\"");
    // An unclosed quote refuses the whole instruction instead of yielding a partial name.
    QTest::newRow("quoted name cut short") << "MERGEFIELD \"First Na" << false << TLabelField();
    QTest::newRow("no name") << "MERGEFIELD" << false << TLabelField();
    // A word that begins with a backslash is a switch and cannot stand in for the missing name.
    QTest::newRow("switch for a name") << "MERGEFIELD \\* MERGEFORMAT" << false << TLabelField();
    QTest::newRow("other field") << "PAGE \\* MERGEFORMAT" << false << TLabelField();
    QTest::newRow("empty") << "" << false << TLabelField();
    // Without switches the start, the step and the number of digits are each 1.
    QTest::newRow("seq bare") << "SEQ Number" << true << number(1, 1, 1, {}, {});
    // \r sets the start and \i the step. In the picture after \#, text in single quotes is literal
    // and the zeros give the padding: '2027-'0000 makes the prefix 2027- and 4 digits.
    QTest::newRow("seq full") << "SEQ Number \\r 101 \\i 2 \\# \"'2027-'0000\"" << true
                              << number(101, 2, 4, "2027-", {});
    // The 9 is inside the single quotes, so it belongs to the suffix and does not count as a digit
    // place.
    QTest::newRow("seq after") << "SEQ Number \\# \"000' of 9'\"" << true
                               << number(1, 1, 3, {}, " of 9");
    // An unreadable start falls back to 1; the field itself is still accepted.
    QTest::newRow("seq bad start") << "SEQ Number \\r x" << true << number(1, 1, 1, {}, {});
    // Forty zeros are cut to MaxDigits, which bounds the padding a document can ask for.
    QTest::newRow("seq absurd digits") << "SEQ Number \\# \"" + QString(40, u'0') + "\"" << true
                                       << number(1, 1, TLabelField::MaxDigits, {}, {});
    // Twenty nines do not fit a qint64, whose largest value is about 9.2 times 10 to the 18th, so
    // the start falls back to 1 like one that is not a number.
    QTest::newRow("seq huge start refused")
        << "SEQ Number \\r 99999999999999999999" << true << number(1, 1, 1, {}, {});
}

void TestLabelFields::instructions() {
    QFETCH(QString, instruction);
    QFETCH(bool, isField);
    QFETCH(TLabelField, field);
    const std::optional<TLabelField> read = TLabelField::FromInstruction(instruction);
    QCOMPARE(read.has_value(), isField);
    if (isField)
        QCOMPARE(*read, field);
}

void TestLabelFields::writtenInstructionsReadBack_data() {
    QTest::addColumn<TLabelField>("field");
    TLabelField numbering;
    numbering.kind = TLabelField::Kind::Number;
    numbering.name = QStringLiteral("Number");
    // A negative start, and a prefix with a trailing blank, both of which have to survive being
    // written as switches.
    numbering.start = -5, numbering.step = 10, numbering.digits = 6, numbering.before = "Case ",
    numbering.after = "/A";
    TLabelField switches = TLabelField::Column(QStringLiteral("Name"));
    switches.switches = QStringLiteral("\\b \"Dear \"");
    QTest::newRow("column") << TLabelField::Column(QStringLiteral("Name"));
    // The name holds blanks, quotes and a backslash, so writing it needs both quoting and
    // escaping.
    QTest::newRow("column with blanks and quotes")
        << TLabelField::Column(QStringLiteral("a \"b\" \\c"));
    QTest::newRow("column with switches") << switches;
    // The switches begin after the name, whatever backslashes the name holds.
    TLabelField backslashes = TLabelField::Column(QStringLiteral("a \\r 1 \\# "));
    backslashes.switches = QStringLiteral("\\* MERGEFORMAT");
    QTest::newRow("name with backslashes, and switches") << backslashes;
    QTest::newRow("number") << numbering;
}

void TestLabelFields::writtenInstructionsReadBack() {
    QFETCH(TLabelField, field);
    const std::optional<TLabelField> read = TLabelField::FromInstruction(field.Instruction());
    // The value is read through the optional on the next line, so an instruction that was refused
    // has to stop the test here.
    QVERIFY(read);
    QCOMPARE(*read, field);
}

void TestLabelFields::numbers_data() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("digits");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << qint64(101) << qint64(1) << 1 << qint64(0) << "101";
    // The value is start plus n times step, with n counted from zero: the 60th label has n 59, and
    // 101 + 59 is 160.
    QTest::newRow("60th") << qint64(101) << qint64(1) << 1 << qint64(59) << "160";
    QTest::newRow("padded") << qint64(1) << qint64(1) << 4 << qint64(0) << "0001";
    // Padding is a minimum width. 1 + 150 is 151, and no digit is cut to fit 2 places.
    QTest::newRow("wider than padding") << qint64(1) << qint64(1) << 2 << qint64(150) << "151";
    QTest::newRow("step") << qint64(10) << qint64(5) << 3 << qint64(2) << "020";
    // The sign does not count as a digit: -1 + 1 × -1 is -2, padded to three digits after the
    // minus.
    QTest::newRow("negative") << qint64(-1) << qint64(-1) << 3 << qint64(1) << "-002";
}

void TestLabelFields::numbers() {
    QFETCH(qint64, start);
    QFETCH(qint64, step);
    QFETCH(int, digits);
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    TLabelField field;
    field.kind = TLabelField::Kind::Number;
    field.start = start, field.step = step, field.digits = digits;
    // The brackets show that the prefix and suffix go outside the padded number.
    field.before = "[", field.after = "]";
    QCOMPARE(field.Number(n), "[" + expected + "]");
}

namespace {

// "To: ", the fields Name and City in bold, "!"; and a QR code of "CASE-«Name»".
void AddressDesign(QTextDocument& document, bool withBarcode = false) {
    LabelDocument::Configure(&document);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("To: "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Fields take the cursor's format when inserted, so bold is set before them and cleared again
    // before the exclamation mark.
    cursor.setCharFormat(bold);
    LabelFields::Insert(cursor, TLabelField::Column(QStringLiteral("Name")));
    LabelFields::Insert(cursor, TLabelField::Column(QStringLiteral("City")));
    cursor.setCharFormat(QTextCharFormat());
    cursor.insertText(QStringLiteral("!"));
    if (!withBarcode)
        return;
    TLabelBarcode barcode;
    // The barcode uses the Name column as well, so one value has to reach both the text and the
    // barcode's data.
    barcode.data = {{QStringLiteral("CASE-"), std::nullopt},
                    {QString(), TLabelField::Column(QStringLiteral("Name"))}};
    QTextCharFormat format;
    LabelDocument::SetBarcode(format, barcode);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

} // namespace

void TestLabelFields::fillReplacesFieldsInTheirFormat() {
    QTextDocument document;
    AddressDesign(document);

    const QList<TLabelField> fields = LabelFields::In(&document);
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[0].name, "Name");
    QCOMPARE(fields[1].name, "City");
    QCOMPARE(document.characterCount(), 8); // "To: ", two fields, "!" and the end

    // City gets an empty value, so its field character goes and nothing takes its place.
    LabelFields::Fill(&document, [](const TLabelField& f) {
        return f.name == "Name" ? QStringLiteral("Ann") : QString();
    });
    QCOMPARE(document.toPlainText(), "To: Ann!");
    QVERIFY(LabelFields::In(&document).isEmpty());
    const QTextBlock block = document.begin();
    bool sawBold = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // A filled value must be plain text. If it kept the field's object type, the layout would
        // go on treating it as an object.
        QCOMPARE(fragment.charFormat().objectType(), int(QTextFormat::NoObject));
        if (fragment.text() == "Ann") {
            sawBold = true;
            QCOMPARE(fragment.charFormat().fontWeight(), int(QFont::Bold));
        }
    }
    // Without this check the loop would also pass if no fragment held exactly Ann.
    QVERIFY(sawBold);
}

// A document filled and then filled again with other values, in place, is what filling
// the design with those values makes: text and formats. Values that make paragraphs
// are not filled in place; the document is left as it was.
void TestLabelFields::refillIsAFillOfTheDesign_data() {
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("then");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("longer") << QStringList{"Ann", "Graz"} << QStringList{"Bartholomew", "Oslo"}
                            << true;
    QTest::newRow("shorter and empty")
        << QStringList{"Bartholomew", "Lyon"} << QStringList{"", "X"} << true;
    QTest::newRow("then a line break")
        << QStringList{"Ann", "Graz"} << QStringList{"Li\nBo", "Rome"} << false;
    // Here the new values have no break, but the earlier fill has already split a paragraph, so
    // filling in place is refused too.
    QTest::newRow("first a line break")
        << QStringList{"Li\nBo", "Graz"} << QStringList{"Ann", "Rome"} << false;
}

void TestLabelFields::refillIsAFillOfTheDesign() {
    QFETCH(QStringList, first);
    QFETCH(QStringList, then);
    QFETCH(bool, inPlace);
    const auto values = [](const QStringList& list) {
        // The returned function outlives this call, so it holds its own copy of the list and not
        // the reference.
        return [list](const TLabelField& f) { return f.name == "Name" ? list[0] : list[1]; };
    };
    QTextDocument refilled;
    AddressDesign(refilled, true);
    // FillTelling fills like Fill and returns the record that Refill needs for filling the same
    // document again.
    LabelFields::TFilled filled = LabelFields::FillTelling(&refilled, values(first));
    const QString before = refilled.toHtml();
    QCOMPARE(LabelFields::Refill(&refilled, filled, values(then)), inPlace);
    QTextDocument expected;
    AddressDesign(expected, true);
    // After a refusal the document must still show the first values, so those are what the
    // comparison design is filled with.
    LabelFields::Fill(&expected, values(inPlace ? then : first));
    QCOMPARE(refilled.toHtml(), expected.toHtml());
    // The barcode's data is filled in again too.
    const QList<TLabelBarcode> barcodes = LabelFields::Barcodes(&refilled);
    QCOMPARE(barcodes.size(), 1);
    QCOMPARE(barcodes, LabelFields::Barcodes(&expected));
    // Barcode data keeps a line break as a character where the text makes a paragraph of it: the
    // last row gives CASE-Li, a line break, then Bo.
    QCOMPARE(barcodes[0].Typed(), "CASE-" + (inPlace ? then : first)[0]);
    if (!inPlace)
        QCOMPARE(refilled.toHtml(), before);
}

void TestLabelFields::fillMakesParagraphsOfLineBreaks() {
    QTextDocument document;
    LabelDocument::Configure(&document);
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The alignment is set before filling, so the paragraphs that the value creates have one to
    // inherit.
    cursor.setBlockFormat(centred);
    LabelFields::Insert(cursor, TLabelField::Column(QStringLiteral("Address")));
    LabelFields::Fill(&document, [](const TLabelField&) {
        // The pair \r\n counts as one break and a lone \r as another, which gives three paragraphs
        // and no empty one between them. The tab stays in the text.
        return QStringLiteral("1 Main St\r\nSpringfield\rUSA\tX");
    });
    QCOMPARE(document.blockCount(), 3);
    QCOMPARE(document.toPlainText(), "1 Main St\nSpringfield\nUSA\tX");
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        QCOMPARE(b.blockFormat().alignment(), Qt::AlignHCenter);
}

QTEST_MAIN(TestLabelFields)
#include "tst_labelfields.moc"
