#include "TestSuite.h"
#include "base/BoundedFile.h"
#include "base/NativeFileName.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file made with the system's own call, under exactly these bytes.
bool MakeFile(const QByteArray& path, const QByteArray& contents) {
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, contents.constData(), size_t(contents.size())) == ssize_t(contents.size());
    return ::close(fd) == 0 && written;
}

} // namespace

class TestNativeFileName : public QObject {
    Q_OBJECT

private slots:
    // Whatever the bytes, decoding and encoding again gives them back; what reads as
    // UTF-8 decodes as Qt decodes it, and shows with U+FFFD where it does not.
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("/tmp/LF000000.FDX") << "/tmp/LF000000.FDX";
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9.FDX") << "caf\u00e9.FDX";
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.FDX") << "caf\ufffd.FDX";
        QTest::newRow("Latin-1 at the end") << QByteArray("na\xefve") << "na\ufffdve";
        QTest::newRow("every high byte")
            << QByteArray("\x80\xbf\xc0\xff") << "\ufffd\ufffd\ufffd\ufffd";
        QTest::newRow("cut sequence") << QByteArray("a\xe2\x82") << "a\ufffd\ufffd";
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << "\ufffd\ufffd";
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80") << "\ufffd\ufffd\ufffd";
        QTest::newRow("four bytes")
            << QByteArray("\xf0\x9f\x8f\xb7.FDX") << QString::fromUtf8("\xf0\x9f\x8f\xb7.FDX");
        // A real character whose low half lies where kept bytes are kept: U+10080.
        QTest::newRow("pair with a low half in the kept range")
            << QByteArray("\xf0\x90\x82\x80\xe9")
            << QString::fromUtf8("\xf0\x90\x82\x80") + u'\ufffd';
        QTest::newRow("mixed") << QByteArray("/home/\xc3\xa9t\xe9/\xe9t\xc3\xa9.FDX")
                               << "/home/\u00e9t\ufffd/\ufffdt\u00e9.FDX";
    }
    void roundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString name = NativeFileName::Decode(bytes);
        QCOMPARE(NativeFileName::Encode(name), bytes);
        QCOMPARE(NativeFileName::Display(name), shown);
        if (!shown.contains(u'\ufffd')) {
            QCOMPARE(name, QString::fromUtf8(bytes));
        } else {
            // Not the string Qt makes, which cannot find the file again.
            QVERIFY(name != QString::fromUtf8(bytes));
            QCOMPARE(QString::fromUtf8(bytes), shown);
        }
    }

    // Text that holds no kept byte encodes as UTF-8, whatever Qt does with a lone
    // high surrogate.
    void textEncodesAsUtf8() {
        const QString text =
            QStringLiteral("Étiquettes \u20ac ") + QString::fromUtf8("\xf0\x9f\x8f\xb7");
        QCOMPARE(NativeFileName::Encode(text), text.toUtf8());
        QCOMPARE(NativeFileName::Decode(text.toUtf8()), text);
    }

    // A file whose name is not UTF-8, made with the system's call: found and read
    // through its decoded name, and not through the name Qt makes of the bytes.
    void fileWithALatin1Name() {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.path()) + "/caf\xe9.FDX";
        QVERIFY(MakeFile(path, "page"));
        // Qt's own removal does not see the name.
        const auto remove = qScopeGuard([&] { ::unlink(path.constData()); });
        const QString name = NativeFileName::Decode(path);
        QVERIFY(NativeFileName::Exists(name));
        QCOMPARE(BoundedFile::Read(name, 100), QByteArray("page"));
        QVERIFY(!NativeFileName::Exists(QFile::decodeName(path)));
        QVERIFY(!NativeFileName::Exists(NativeFileName::Display(name)));
        QVERIFY(!NativeFileName::Exists(QString()));
    }

    // Made absolute against the current folder as the system names it, even where
    // that folder's name is not UTF-8.
    void absoluteNames() {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + "/\xe9t\xe9";
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        const auto remove = qScopeGuard([&] { ::rmdir(folder.constData()); });
        const QString before = QDir::currentPath();
        QVERIFY(::chdir(folder.constData()) == 0);
        const QString absolute =
            NativeFileName::Absolute(NativeFileName::Decode("./sub/../caf\xe9.FDX"));
        const QString rooted = NativeFileName::Absolute(QStringLiteral("/a//b/./c.FDX"));
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(NativeFileName::Encode(absolute), folder + "/caf\xe9.FDX");
        QCOMPARE(rooted, QStringLiteral("/a/b/c.FDX"));
        QCOMPARE(NativeFileName::Absolute(QString()), QString());
    }
};

TABWRIGHT_TEST(TestNativeFileName);
#include "tst_nativefilename.moc"
