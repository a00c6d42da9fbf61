/*
 * Pins the byte format that TValueWriter produces and TValueReader accepts: a tag byte, then
 * little-endian data where the value has any. Written values are compared with exact bytes and
 * read back, while hand-made bytes cover wider integers and broken input. One reader is used for
 * several values in a row, so each read has to stop exactly where its value ends. Failures are
 * turned into text by ErrorOf and compared by message.
 */
#include "TestSuite.h"
#include "base/Failure.h"
#include "layouts/ValueStream.h"

namespace {

// Runs a read and gives the error text, or "" when it succeeded.
template <typename Read>
QString ErrorOf(Read read) {
    // Only Failure is turned into text. Any other exception passes through and is not mistaken for
    // an expected error.
    try {
        read();
        // An empty text matches none of the expected messages, so a read that wrongly succeeds
        // fails its test.
        return {};
    } catch (const Failure& failure) {
        return failure.text();
    }
}

} // namespace

class TestValueStream : public QObject {
    Q_OBJECT

private slots:
    void integersInShortestForm_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("bytes");
        // Tag 02 holds one signed byte, 03 two and 04 four, low byte first: 1000 is 0x03E8 and is
        // written E8 03.
        QTest::newRow("100") << 100 << QByteArray::fromHex("0264");
        QTest::newRow("1000") << 1000 << QByteArray::fromHex("03E803");
        QTest::newRow("-1") << -1 << QByteArray::fromHex("02FF");
        QTest::newRow("40000") << 40000 << QByteArray::fromHex("04409C0000");
        QTest::newRow("127") << 127 << QByteArray::fromHex("027F");
        QTest::newRow("-128") << -128 << QByteArray::fromHex("0280");
        // The first value too big for one signed byte. As a single byte, 80 would read back as
        // -128, so the two-byte form is needed.
        QTest::newRow("128") << 128 << QByteArray::fromHex("038000");
        QTest::newRow("-32768") << -32768 << QByteArray::fromHex("030080");
        QTest::newRow("32768") << 32768 << QByteArray::fromHex("0400800000");
        QTest::newRow("int min") << INT32_MIN << QByteArray::fromHex("0400000080");
    }
    void integersInShortestForm() {
        QFETCH(int, value);
        QFETCH(QByteArray, bytes);
        TValueWriter writer;
        writer.WriteInteger(value);
        QCOMPARE(writer.Bytes(), bytes);
        // Reads the expected bytes and not the writer's output, so a mistake shared by both sides
        // cannot cancel out.
        TValueReader reader(bytes);
        QCOMPARE(reader.ReadInteger(), value);
        // Shows that the read consumed the whole value and left nothing for the next one.
        QVERIFY(reader.AtEnd());
    }

    void anyIntegerWidthReads() {
        // A writer other than ours may use a wider form than needed.
        TValueReader reader(QByteArray::fromHex("036400"
                                                "0464000000"
                                                "03FFFF"));
        QCOMPARE(reader.ReadInteger(), 100);
        QCOMPARE(reader.ReadInteger(), 100);
        QCOMPARE(reader.ReadInteger(), -1);
    }

    void strings_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("header");
        QTest::newRow("empty") << 0 << 0x06 << 2;
        // The longest text whose length fits in one byte, giving a header of 2: tag and length.
        // From 256 on, tag 0C with a four-byte length makes it 5.
        QTest::newRow("255") << 255 << 0x06 << 2;
        QTest::newRow("256") << 256 << 0x0C << 5;
        QTest::newRow("300") << 300 << 0x0C << 5;
    }
    void strings() {
        QFETCH(int, length);
        QFETCH(int, tag);
        QFETCH(int, header);
        QByteArray text(length, 'n');
        if (length > 0)
            text[length - 1] = '\xE9'; // a Windows-1252 byte stays a byte
        TValueWriter writer;
        writer.WriteString(text);
        QCOMPARE(int(static_cast<unsigned char>(writer.Bytes().at(0))), tag);
        QCOMPARE(writer.Bytes().size(), header + length);
        // 256 is 0x100 and 300 is 0x12C, so the low byte comes first as 00 01 and 2C 01.
        if (tag == 0x0C) // a 4-byte little-endian length
            QCOMPARE(writer.Bytes().mid(1, 4),
                     QByteArray::fromHex(length == 256 ? "00010000" : "2C010000"));
        TValueReader reader(writer.Bytes());
        QCOMPARE(reader.ReadString(), text);
    }

    void listsAndBinary() {
        TValueWriter writer;
        writer.WriteListBegin();
        // The explicit length keeps the zero byte inside the data. Built from the literal alone,
        // the array would end after "ab".
        writer.WriteBinary(QByteArray("ab\0c", 4));
        writer.WriteListEnd();
        // List start 01, binary tag 0A, length 4, the four data bytes, then list end 00. The data
        // holds a 00 as well, so only the length tells it from the end of the list.
        QCOMPARE(writer.Bytes(), QByteArray::fromHex("010A040000006162006300"));
        TValueReader reader(writer.Bytes());
        reader.ReadListBegin();
        QCOMPARE(reader.ReadBinary(), QByteArray("ab\0c", 4));
        reader.ReadListEnd();
        QVERIFY(reader.AtEnd());
    }

    void errors_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("what"); // 0 integer, 1 string, 2 list start, 3 list end, 4 binary
        QTest::addColumn<QString>("error");
        // Two kinds of failure are kept apart: the data ends too early, or the tag is not one that
        // the called read accepts.
        const QString read = QStringLiteral("Stream read error");
        const QString tag = QStringLiteral("Invalid property value");
        QTest::newRow("nothing left") << QByteArray() << 0 << read;
        QTest::newRow("16-bit cut short") << QByteArray::fromHex("03E8") << 0 << read;
        QTest::newRow("32-bit cut short") << QByteArray::fromHex("04409C00") << 0 << read;
        QTest::newRow("string tag for integer") << QByteArray::fromHex("0600") << 0 << tag;
        QTest::newRow("unknown tag") << QByteArray::fromHex("05") << 0 << tag;
        QTest::newRow("short string cut") << QByteArray::fromHex("0605414243") << 1 << read;
        QTest::newRow("integer for string") << QByteArray::fromHex("0201") << 1 << tag;
        // Claims 2147483647 bytes while one is left. The length has to be checked against the data
        // that remains.
        QTest::newRow("long string length beyond data")
            << QByteArray::fromHex("0CFFFFFF7F41") << 1 << read;
        // Taken as a signed 32-bit number this length would be -1 and slip under a plain upper
        // limit, so it must count as a huge one.
        QTest::newRow("long string length 4 GiB") << QByteArray::fromHex("0CFFFFFFFF") << 1 << read;
        QTest::newRow("binary beyond data") << QByteArray::fromHex("0AFFFFFF7F00") << 4 << read;
        QTest::newRow("binary cut in length") << QByteArray::fromHex("0A0100") << 4 << read;
        QTest::newRow("not binary") << QByteArray::fromHex("0600") << 4 << tag;
        QTest::newRow("list start expected") << QByteArray::fromHex("00") << 2 << tag;
        QTest::newRow("list end expected") << QByteArray::fromHex("01") << 3 << tag;
        // Data that ends where a list end is due is an error and does not close the list silently.
        QTest::newRow("list end missing") << QByteArray() << 3 << read;
    }
    void errors() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, what);
        QFETCH(QString, error);
        TValueReader reader(bytes);
        QCOMPARE(ErrorOf([&] {
                     switch (what) {
                     case 0:
                         reader.ReadInteger();
                         break;
                     case 1:
                         reader.ReadString();
                         break;
                     case 2:
                         reader.ReadListBegin();
                         break;
                     case 3:
                         reader.ReadListEnd();
                         break;
                     // Takes the value 4, a binary read.
                     default:
                         reader.ReadBinary();
                     }
                 }),
                 error);
    }
};

TABWRIGHT_TEST(TestValueStream);
#include "tst_valuestream.moc"
