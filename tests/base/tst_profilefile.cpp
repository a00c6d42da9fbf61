/*
 * Checks TProfileFile, which reads and writes settings as sections of Key=Value lines, against the
 * exact bytes left on disk. Outside a batch, a read goes to the file again and a write changes it
 * at once; a Snapshot answers many reads from one pass over the file, and a Batch holds changes
 * back until Commit. Other tests make writing fail, or the file too large, and check that the old
 * contents stay. Most slots use the same path in one temporary folder, which init() clears first.
 */
#include "ScratchMounts.h"
#include "TestFiles.h"
#include "TestSuite.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/NativeFileName.h"
#include "base/ProfileFile.h"

using TestFiles::ReadAll;
using TestFiles::WriteAll;

class TestProfileFile : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    QString Path() const { return Dir.filePath(QStringLiteral("TABWR.ini")); }

private slots:
    // Qt Test calls this before each test slot and each data row, so none starts with the settings
    // another one left.
    void init() { QFile::remove(Path()); }

    void missingFileGivesDefaults() {
        TProfileFile ini(Path());
        QCOMPARE(ini.ReadString("Default Font", "Name", "Arial"), QStringLiteral("Arial"));
        QCOMPARE(ini.ReadInteger("Zooming", "Main", 100), 100);
        QCOMPARE(ini.ReadBool("Hints", "On", true), true);
        QVERIFY(ini.ReadSectionValues("MRU").isEmpty());
        // Reading defaults must not create the file.
        QVERIFY(!QFile::exists(Path()));
    }

    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "90" << 90;
        QTest::newRow("negative") << "-250" << -250;
        QTest::newRow("hex lower") << "0x1F" << 31;
        QTest::newRow("hex upper prefix") << "0XfF" << 255;
        // Eight hex digits are taken as the 32 bits of an int, so all ones is -1. The nine digits
        // of the next hex row do not fit and give the default.
        QTest::newRow("hex bit pattern") << "0xFFFFFFFF" << -1;
        QTest::newRow("hex too long") << "0x1FFFFFFFF" << 7;
        QTest::newRow("bare prefix") << "0x" << 7;
        QTest::newRow("not a number") << "ninety" << 7;
        QTest::newRow("trailing junk") << "90px" << 7;
        // One more than the largest int: refused, not wrapped to a negative number.
        QTest::newRow("beyond 32 bits") << "2147483648" << 7;
        QTest::newRow("empty") << "" << 7;
        QTest::newRow("padded") << "   42   " << 42;
    }
    void integers() {
        QFETCH(QString, text);
        QFETCH(int, value);
        WriteAll(Path(), "[Zooming]\nMain=" + text.toUtf8() + "\n");
        // No row holds 7 as its value, so a 7 can only be the default.
        QCOMPARE(TProfileFile(Path()).ReadInteger("Zooming", "Main", 7), value);
    }

    void booleans() {
        WriteAll(Path(), "[Hints]\nOn=0\nOff=1\nTwo=2\nWord=yes\n");
        TProfileFile ini(Path());
        // Each default here is the opposite of the expected answer, so the answer must come from
        // the file; any number but 0 counts as true, as Two=2 shows.
        QCOMPARE(ini.ReadBool("Hints", "On", true), false);
        QCOMPARE(ini.ReadBool("Hints", "Off", false), true);
        QCOMPARE(ini.ReadBool("Hints", "Two", false), true);
        QCOMPARE(ini.ReadBool("Hints", "Word", true), true); // unreadable: the default
        ini.WriteBool("Hints", "On", true);
        QCOMPARE(ini.ReadString("Hints", "On", ""), QStringLiteral("1"));
    }

    void namesIgnoreCaseAndValuesAreTrimmed() {
        WriteAll(Path(), "[Default Font]\n  Name =  Times New Roman  \n");
        TProfileFile ini(Path());
        QCOMPARE(ini.ReadString("DEFAULT FONT", "name", ""), QStringLiteral("Times New Roman"));
        // Spaces around the key and the value go when the line is replaced, but only on that line.
        ini.WriteString("default font", "NAME", "Liberation Sans");
        // The existing line is replaced in place, spelled as the file spells the key.
        QCOMPARE(ReadAll(Path()), QByteArray("[Default Font]\nName=Liberation Sans\n"));
    }

    void unrelatedLinesSurviveARewrite() {
        const QByteArray before = "; written by hand\n[Zooming]\nMain=90\n# note\nnot an entry\n\n"
                                  "[Other]\nKey=Value with = signs\n";
        WriteAll(Path(), before);
        // The new key goes after the last line of its section that is not blank, so the blank line
        // before [Other] still parts the two sections.
        TProfileFile(Path()).WriteInteger("Zooming", "Prop", 30);
        QCOMPARE(ReadAll(Path()), QByteArray("; written by hand\n[Zooming]\nMain=90\n# note\n"
                                             "not an entry\nProp=30\n\n[Other]\n"
                                             "Key=Value with = signs\n"));
    }

    void newSectionsAreAppended() {
        TProfileFile ini(Path());
        ini.WriteInteger("Zooming", "Main", 90);
        ini.WriteString("MRU", "F0", "/home/user/a.fdx");
        // A blank line is put before an appended section, but not before the first one in an empty
        // file.
        QCOMPARE(ReadAll(Path()), QByteArray("[Zooming]\nMain=90\n\n[MRU]\nF0=/home/user/a.fdx\n"));
    }

    void lineEndsAreKept_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("CRLF") << QByteArray("[Zooming]\r\nMain=90\r\n")
                              << QByteArray("[Zooming]\r\nMain=80\r\n");
        QTest::newRow("LF") << QByteArray("[Zooming]\nMain=90\n")
                            << QByteArray("[Zooming]\nMain=80\n");
        // The new line takes the CRLF used elsewhere in the file, and the last line gains the end
        // it lacked.
        QTest::newRow("no final line end")
            << QByteArray("[Zooming]\r\nMain=90") << QByteArray("[Zooming]\r\nMain=80\r\n");
    }
    void lineEndsAreKept() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        WriteAll(Path(), before);
        TProfileFile ini(Path());
        QCOMPARE(ini.ReadInteger("Zooming", "Main", 0), 90);
        ini.WriteInteger("Zooming", "Main", 80);
        QCOMPARE(ReadAll(Path()), after);
    }

    void sectionValuesInFileOrder() {
        WriteAll(
            Path(),
            "[MRU]\r\nF2=/c.fdx\r\nF0=/a=b/x.fdx\r\n; gone\r\nF1=/b.fdx\r\n[Next]\r\nF9=z\r\n");
        // Pairs come in the order of the file, not sorted by key. The comment line is left out,
        // the list stops at [Next], and a line is split at its first "=", so /a=b/x.fdx stays
        // whole.
        const auto values = TProfileFile(Path()).ReadSectionValues("mru");
        QCOMPARE(values.size(), 3);
        QCOMPARE(values[0], qMakePair(QStringLiteral("F2"), QStringLiteral("/c.fdx")));
        QCOMPARE(values[1], qMakePair(QStringLiteral("F0"), QStringLiteral("/a=b/x.fdx")));
        QCOMPARE(values[2], qMakePair(QStringLiteral("F1"), QStringLiteral("/b.fdx")));
    }

    void eraseSection() {
        WriteAll(Path(), "[Zooming]\nMain=90\n\n[MRU]\nF0=/a.fdx\nF1=/b.fdx\n\n[Hints]\nOn=1\n");
        TProfileFile ini(Path());
        ini.EraseSection("mru");
        // The blank line after the erased section goes with it, so one blank line, not two, is
        // left between its neighbours.
        QCOMPARE(ReadAll(Path()), QByteArray("[Zooming]\nMain=90\n\n[Hints]\nOn=1\n"));
        QVERIFY(ini.ReadSectionValues("MRU").isEmpty());
        ini.EraseSection("Absent"); // nothing to do, nothing written
        QCOMPARE(ReadAll(Path()), QByteArray("[Zooming]\nMain=90\n\n[Hints]\nOn=1\n"));
    }

    void unicodeValuesRoundTrip() {
        TProfileFile ini(Path());
        const QString path = QString::fromUtf8("/home/zoë/Étiquettes/été.fdx");
        ini.WriteString("MRU", "F0", path);
        QCOMPARE(ini.ReadString("MRU", "F0", ""), path);
    }

    // A file name that is not UTF-8, as the system gives it: read as NativeFileName
    // keeps it and written back byte for byte, beside UTF-8 names written as before.
    void namesThatAreNotUtf8KeepTheirBytes() {
        const QByteArray latin1 = "/tmp/caf\xe9.FDX";
        const QByteArray utf8 = "/tmp/caf\xc3\xa9.FDX";
        WriteAll(Path(), "[MRU]\nF0=" + latin1 + "\nF1=" + utf8 + "\n[Other]\nK=\xff\n");
        TProfileFile ini(Path());
        const auto values = ini.ReadSectionValues("MRU");
        QCOMPARE(values.size(), 2);
        QCOMPARE(NativeFileName::Encode(values[0].second), latin1);
        QCOMPARE(values[1].second, QString::fromUtf8(utf8));
        // Swaps the two names. The section is taken out and appended at the end, so it now follows
        // [Other], whose lone 0xff byte must come through the rewrite unchanged.
        ini.ReplaceSection("MRU", {{"F0", values[1].second}, {"F1", values[0].second}});
        QCOMPARE(ReadAll(Path()), "[Other]\nK=\xff\n\n[MRU]\nF0=" + utf8 + "\nF1=" + latin1 + "\n");
        ini.WriteString("Other", "L", values[0].second);
        QCOMPARE(NativeFileName::Encode(ini.ReadString("Other", "L", "")), latin1);
        QVERIFY(ReadAll(Path()).contains("\nL=" + latin1 + "\n"));
    }

    void refusedWrites_data() {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("read-only file") << false;
    }
    void refusedWrites() {
        QFETCH(bool, readOnlyFolder);
        const QByteArray before = "[Zooming]\nMain=90\n";
        // Declared outside the branch because the path points into the mount until the end of the
        // slot.
        std::unique_ptr<ScratchMount> mount;
        QString path;
        if (readOnlyFolder) {
            mount = std::make_unique<ScratchMount>(
                ScratchMount::ReadOnly,
                QList<QPair<QString, QByteArray>>{{QStringLiteral("TABWR.ini"), before}});
            if (!mount->usable())
                QSKIP("cannot make a read-only folder here");
            path = mount->file(QStringLiteral("TABWR.ini"));
        } else {
            path = Path();
            WriteAll(path, before);
            // The folder stays writable here. Renaming another file over this one would need no
            // more than that, so the refusal has to come from the file's own permissions.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        TProfileFile ini(path);
        try {
            ini.WriteInteger("Zooming", "Main", 80);
            QFAIL("the write was not refused");
        } catch (const Failure& failure) {
            QCOMPARE(failure.text(), QStringLiteral("Unable to write to ") + path);
            QCOMPARE(failure.reason(), readOnlyFolder ? QStringLiteral("the folder is read-only")
                                                      : QStringLiteral("the file is read-only"));
        }
        QCOMPARE(ReadAll(path), before);
        // The refused value is not kept in memory either: the same object still answers 90, not
        // 80.
        QCOMPARE(ini.ReadInteger("Zooming", "Main", 0), 90);
        // Hidden files are listed too, so a temporary file left by the failed write would show. In
        // the read-only file row this is the folder all slots share, so a slot that leaves another
        // file there breaks this check.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("TABWR.ini")});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    void fullDiskKeepsTheOldFile() {
        const QByteArray before = "[Zooming]\nMain=90\n";
        ScratchMount disk(ScratchMount::Tiny, {{QStringLiteral("TABWR.ini"), before}}, 16);
        if (!disk.usable())
            QSKIP("a small file system needs root to mount");
        // Filled only after the settings file is in place, so the old contents exist and the new
        // ones find no room.
        disk.fill();
        TProfileFile ini(disk.file(QStringLiteral("TABWR.ini")));
        try {
            // 65536 characters, far more than the old file takes, so the write cannot get by on
            // the space the old file already holds.
            ini.WriteString("Big", "Value", QString(64 * 1024, 'x'));
            QFAIL("the write was not refused");
        } catch (const Failure& failure) {
            QCOMPARE(failure.reason(), QStringLiteral("the disk is full"));
        }
        QCOMPARE(ReadAll(disk.file(QStringLiteral("TABWR.ini"))), before);
        // A partly written copy named after the file with a further suffix must be gone as well.
        QVERIFY(!disk.entries().join(' ').contains(QStringLiteral("TABWR.ini.")));
    }

    void batchWritesOnceAtCommit() {
        WriteAll(Path(), "[Zooming]\nMain=90\n");
        TProfileFile ini(Path());
        {
            TProfileFile::Batch batch(ini);
            ini.WriteInteger("Zooming", "Main", 80);
            ini.WriteInteger("Zooming", "Prop", 30);
            QCOMPARE(ini.ReadInteger("Zooming", "Main", 0), 80); // the batch's state
            // Up to Commit the changes are seen only through the object; the file still has its
            // old bytes.
            QCOMPARE(ReadAll(Path()), QByteArray("[Zooming]\nMain=90\n"));
            batch.Commit();
        }
        QCOMPARE(ReadAll(Path()), QByteArray("[Zooming]\nMain=80\nProp=30\n"));
        {
            // Goes out of scope without Commit, so the erased section is dropped: the file stays
            // as it was, and the object goes back to answering 80.
            TProfileFile::Batch abandoned(ini);
            ini.EraseSection("Zooming");
        }
        QCOMPARE(ReadAll(Path()), QByteArray("[Zooming]\nMain=80\nProp=30\n"));
        QCOMPARE(ini.ReadInteger("Zooming", "Main", 0), 80);
    }

    void snapshotReadsTheFileOnce() {
        WriteAll(Path(), "[Zooming]\nMain=90\n[Hints]\nOn=0\n[MRU]\nF0=/a.FDX\nF1=/b.FDX\n");
        TProfileFile ini(Path());
        const TProfileFile::Snapshot snapshot = ini.Read();
        QCOMPARE(snapshot.ReadInteger("zooming", "MAIN", 100), 90);
        QCOMPARE(snapshot.ReadInteger("Zooming", "Prop", 30), 30);
        QCOMPARE(snapshot.ReadBool("Hints", "On", true), false);
        QCOMPARE(snapshot.ReadString("Default Font", "Name", "Arial"), QStringLiteral("Arial"));
        QCOMPARE(snapshot.ReadSectionValues("MRU").size(), 2);
        // The five lookups above cost the single read made by Read(), including those that fell
        // back to a default.
        QCOMPARE(ini.DiskReads(), 1);
        // A single value is one read of its own.
        QCOMPARE(ini.ReadInteger("Zooming", "Main", 100), 90);
        QCOMPARE(ini.DiskReads(), 2);
    }

    void replaceSectionWritesOnceAsEraseAndWritesWould() {
        const QByteArray before = "[MRU]\r\nF0=/old.FDX\r\n\r\n[Zooming]\r\nMain=90\r\n";
        WriteAll(Path(), before);
        TProfileFile ini(Path());
        ini.ReplaceSection("mru", {{"F0", "/a=b.FDX"}, {"F1", "/c.FDX"}});
        QCOMPARE(ini.DiskWrites(), 1);
        const QByteArray replaced = ReadAll(Path());
        // Puts the old contents back behind the object's back; this works because the batch starts
        // from what is on disk now. Both ways then have the same starting point.
        WriteAll(Path(), before);
        {
            TProfileFile::Batch batch(ini);
            ini.EraseSection("mru");
            ini.WriteString("mru", "F0", "/a=b.FDX");
            ini.WriteString("mru", "F1", "/c.FDX");
            batch.Commit();
        }
        QCOMPARE(replaced, ReadAll(Path()));
        // The section moves to the end and its header takes the caller's spelling, [mru], since
        // the old header line went with the erase. The CRLF ends are kept.
        QCOMPARE(replaced, QByteArray("[Zooming]\r\nMain=90\r\n\r\n[mru]\r\nF0=/a=b.FDX\r\n"
                                      "F1=/c.FDX\r\n"));
        // An empty list removes the header too; the blank line that stood before the section
        // stays.
        ini.ReplaceSection("MRU", {});
        QCOMPARE(ReadAll(Path()), QByteArray("[Zooming]\r\nMain=90\r\n\r\n"));
    }

    void fileAboveTheLimitIsRefusedAndKept() {
        {
            QFile file(Path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Zooming]\nMain=90\n");
            // One byte over the limit. The contents begin with valid settings, so only the size
            // can be the reason for the refusal.
            QVERIFY(file.resize(BoundedFile::SettingsFileLimit + 1)); // sparse, quick
        }
        const QByteArray head = ReadAll(Path()).left(64);
        TProfileFile ini(Path());
        try {
            ini.ReadInteger("Zooming", "Main", 100);
            QFAIL("a file above the limit was read");
        } catch (const Failure& failure) {
            // Here the reason is part of the text, after a carriage return, and the sizes are in
            // bytes because in MB both would read 16.
            QVERIFY(failure.text().startsWith("Cannot open file " + Path() + "\r"));
            QVERIFY2(failure.text().contains(QStringLiteral(
                         "the file is 16777217 bytes; at most 16777216 bytes are read")),
                     qPrintable(failure.text()));
        }
        QVERIFY(ini.Refused());
        // Told once; then the defaults, without reading the file again.
        QCOMPARE(ini.ReadInteger("Zooming", "Main", 100), 100);
        // A snapshot of a refused file is empty instead of throwing a second time, and the count
        // below shows that the file was not opened for it.
        QCOMPARE(ini.Read().ReadSectionValues("Zooming").size(), 0);
        QCOMPARE(ini.DiskReads(), 1);
        const QString refusedWrite = "Unable to write to " + Path();
        // Gives the text of the failure, or a null string when the write went through, which then
        // differs from the expected message.
        auto writes = [&](auto write) {
            try {
                write();
            } catch (const Failure& failure) {
                return failure.text();
            }
            return QString();
        };
        QCOMPARE(writes([&] { ini.WriteInteger("Zooming", "Main", 80); }), refusedWrite);
        QCOMPARE(writes([&] { ini.EraseSection("Zooming"); }), refusedWrite);
        QCOMPARE(writes([&] { ini.ReplaceSection("MRU", {{"F0", "/a.FDX"}}); }), refusedWrite);
        // Refused as soon as the batch is made, so no changes are gathered that could not be
        // committed.
        QCOMPARE(writes([&] { TProfileFile::Batch batch(ini); }), refusedWrite);
        QCOMPARE(ini.DiskWrites(), 0);
        QCOMPARE(QFileInfo(Path()).size(), BoundedFile::SettingsFileLimit + 1);
        // Size and first 64 bytes together show that the file was neither cut short nor replaced
        // by defaults.
        QCOMPARE(ReadAll(Path()).left(64), head);
    }

    void parserIsTolerant() {
        // Damaged input never crashes and keeps every byte on a rewrite.
        static const char bytes[] = "\xEF\xBB\xBF[Open\n=novalue\n\xFF\xFE\x00\x01=\x80\n[]\nk=v";
        // The length is passed because the text holds a zero byte, at which a plain C string would
        // end; the 1 taken off is the terminator the compiler adds.
        const QByteArray junk(bytes, sizeof bytes - 1);
        const auto doc = TProfileFile::Document::Parse(junk);
        // The missing last line end is the only byte that parsing and writing out again may add.
        QCOMPARE(doc.Serialize(), junk + "\n");
    }
};

TABWRIGHT_TEST(TestProfileFile);
#include "tst_profilefile.moc"
