/*
 * Checks that BoundedFile hands back the exact bytes of a regular file up to a byte limit and
 * throws a Failure for the other paths tried here, and pins the wording of the sizes it reports.
 * Qt Test runs a slot once for each row of the slot of the same name ending in _data. The rows
 * hold only paths and expected texts; the slots make the files themselves, in one temporary folder
 * that lives as long as the test object.
 */
#include "TestFiles.h"
#include "TestSuite.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using TestFiles::WriteAll;

namespace {

// The failure reading path gives, or an empty one when it was read.
Failure ReadFailure(const QString& path, std::int64_t limit) {
    try {
        BoundedFile::Read(path, limit);
    } catch (const Failure& failure) {
        return failure;
    }
    // Reached only when the read succeeded. The empty text then fails the caller's comparison with
    // "Cannot open file ...", so an accepted file cannot pass as a refused one.
    return Failure(QString());
}

} // namespace

class TestBoundedFile : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    QString Path(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }

private slots:
    void readsAFileWithinTheLimit_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("limit");
        QTest::newRow("empty") << 0 << 10;
        QTest::newRow("below the limit") << 9 << 10;
        // The limit is inclusive: 10 bytes pass a limit of 10.
        QTest::newRow("at the limit") << 10 << 10;
        QTest::newRow("larger than a read") << 100000 << 100000;
    }
    void readsAFileWithinTheLimit() {
        QFETCH(int, size);
        QFETCH(int, limit);
        QByteArray bytes(size, '\0');
        // Seven is odd, so the pattern runs through 256 different values before it repeats; a
        // block put in the wrong place shows up unless it is off by a multiple of 256.
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        WriteAll(Path("page.FDX"), bytes);
        QCOMPARE(BoundedFile::Read(Path("page.FDX"), limit), bytes);
    }

    // Refused before a byte is read: a file larger than the limit (here a sparse one of
    // 40 GB, which takes no disk space), a FIFO (which would block until a writer
    // comes), a device that never ends, a folder, a missing file.
    void refusesWhatNoRealFileIs_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("40 GB") << Path("huge.FDX") << "the file is 40 GB; at most 64 MB are read";
        // Rounded alike, the sizes would not say why.
        QTest::newRow("one byte too many")
            << Path("over.FDX") << "the file is 67108865 bytes; at most 67108864 bytes are read";
        QTest::newRow("FIFO") << Path("fifo.FDX") << "not a regular file";
        QTest::newRow("/dev/zero") << "/dev/zero"
                                   << "not a regular file";
        QTest::newRow("folder") << Dir.path() << "not a regular file";
        QTest::newRow("missing") << Path("missing.FDX") << "No such file or directory";
    }
    void refusesWhatNoRealFileIs() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        {
            // Made again for every row, whichever path the row reads; the block closes both files
            // before Read is tried.
            QFile huge(Path("huge.FDX"));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(40ll << 30));
            QFile over(Path("over.FDX"));
            QVERIFY(over.open(QIODevice::WriteOnly) && over.resize(BoundedFile::PageFileLimit + 1));
        }
        // The FIFO of the row before is still in the folder, and mkfifo fails on a name that
        // exists.
        QFile::remove(Path("fifo.FDX"));
        QCOMPARE(::mkfifo(QFile::encodeName(Path("fifo.FDX")).constData(), 0600), 0);
        const Failure failure = ReadFailure(path, BoundedFile::PageFileLimit);
        QCOMPARE(failure.text(), QStringLiteral("Cannot open file %1").arg(path));
        QCOMPARE(failure.reason(), reason);
    }

    void sizesReadAsPeopleReadThem_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(812) << "812 bytes";
        QTest::newRow("KB") << qint64(1536) << "1.5 KB";
        // 3250585 / 1048576 is 3.0999994, so the text is rounded; cutting the digits would give
        // 3.0.
        QTest::newRow("MB") << qint64(3250585) << "3.1 MB";
        QTest::newRow("GB") << (qint64(40) << 30) << "40 GB";
        QTest::newRow("four digits") << qint64(1023 * 1024) << "1023 KB";
        // 1048575 / 1024 is 1023.999 and rounds to 1024, yet the unit stays KB: it follows the
        // size before rounding.
        QTest::newRow("just below a unit") << qint64(1024 * 1024 - 1) << "1024 KB";
    }
    void sizesReadAsPeopleReadThem() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(BoundedFile::SizeText(bytes), text);
    }

    // A size beyond a limit never reads the same as the limit.
    void beyondTheLimitReadsBeyondIt_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("text");
        QTest::newRow("far beyond")
            << (qint64(40) << 30) << (qint64(64) << 20) << "40 GB; at most 64 MB are read";
        QTest::newRow("apart in the usual digits")
            << qint64(67700000) << (qint64(64) << 20) << "64.6 MB; at most 64 MB are read";
        // 102700 / 1024 is 100.29. In whole KB both sides would read 100, so both get a decimal,
        // the limit's zero included.
        QTest::newRow("apart in one decimal")
            << qint64(102700) << qint64(100 * 1024) << "100.3 KB; at most 100.0 KB are read";
        // 4194305 / 1048576 is 4.000001, which one decimal cannot tell from 4.0, so both sides are
        // given in bytes.
        QTest::newRow("one byte beyond") << (qint64(4) << 20) + 1 << (qint64(4) << 20)
                                         << "4194305 bytes; at most 4194304 bytes are read";
        QTest::newRow("small") << qint64(11) << qint64(10) << "11 bytes; at most 10 bytes are read";
    }
    void beyondTheLimitReadsBeyondIt() {
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(QString, text);
        QCOMPARE(BoundedFile::BeyondLimitText(size, limit), text);
    }
};

TABWRIGHT_TEST(TestBoundedFile);
#include "tst_boundedfile.moc"
