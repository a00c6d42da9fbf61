/*
 * Checks the Windows-1252 codec both ways: bytes decoded to text, text encoded back to bytes, and
 * the lossless flag that tells whether a character was replaced.
 */
#include "TestSuite.h"
#include "base/Windows1252.h"

class TestWindows1252 : public QObject {
    Q_OBJECT

private slots:
    void decodesTheHighRange() {
        QCOMPARE(Windows1252::Decode("\x80\x99\xE9\x9F"),
                 QString::fromUtf8("\u20AC\u2122\u00E9\u0178"));
    }

    void everyByteRoundTrips() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // Starts with the opposite of the expected answer, so Encode must write the flag.
        bool lossless = false;
        QCOMPARE(Windows1252::Encode(Windows1252::Decode(all), &lossless), all);
        QVERIFY(lossless);
    }

    void undefinedBytesStayDistinct() {
        // 0x81, 0x8D, 0x8F, 0x90, 0x9D have no character; they must not collapse.
        const QString text = Windows1252::Decode("\x81\x8D\x8F\x90\x9D");
        // A set drops duplicates, so two bytes decoded alike would make it smaller than five.
        QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 5);
    }

    void unencodableCharacters() {
        bool lossless = true;
        QCOMPARE(Windows1252::Encode(QString::fromUtf8("a\u4E2Db"), &lossless), QByteArray("a?b"));
        QVERIFY(!lossless);
        QCOMPARE(Windows1252::ByteFor(0x20AC), 0x80);
        QCOMPARE(Windows1252::ByteFor(0x0100), -1);
    }
};

TABWRIGHT_TEST(TestWindows1252);
#include "tst_windows1252.moc"
