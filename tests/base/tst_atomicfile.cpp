#include "ScratchMounts.h"
#include "TestFiles.h"
#include "TestSuite.h"
#include "base/AtomicFile.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Probe = QStringLiteral(TABWRIGHT_BIN_DIR "/atomicsave_probe");

QList<QByteArray> Entries(const QByteArray& folder) {
    return TestFiles::NativeEntries(folder);
}

qsizetype Temporaries(const QList<QByteArray>& names) {
    return std::count_if(names.begin(), names.end(), [](const QByteArray& name) {
        return AtomicFileTesting::IsTemporaryName(name);
    });
}

mode_t ModeOf(const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A complete file of one of the probe's saves (or the one the test wrote first):
// size bytes of a single letter; the letter, or 0 when it is not.
char CompleteLetter(const QByteArray& bytes, qsizetype size) {
    if (bytes.size() != size || bytes.isEmpty())
        return 0;
    const char letter = bytes.at(0);
    return bytes.count(letter) == size ? letter : 0;
}

// The probe as a process: reads its lines, stops and kills it.
class ProbeRun {
public:
    ProbeRun(const QString& file, int kilobytes, const QStringList& options) {
        Process.start(Probe, QStringList{file, QString::number(kilobytes)} + options);
    }
    ~ProbeRun() {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(10000);
        }
    }
    // Reads lines until one starts with prefix; false when the probe ended first.
    bool WaitFor(const QByteArray& prefix) {
        for (;;) {
            while (Process.canReadLine()) {
                const QByteArray line = Process.readLine().trimmed();
                Seen << line;
                if (line.startsWith(prefix))
                    return true;
            }
            if (Process.state() == QProcess::NotRunning)
                return false;
            if (!Process.waitForReadyRead(30000) && !Process.canReadLine())
                return false;
        }
    }
    void Kill() {
        Process.kill(); // SIGKILL
        QVERIFY(Process.waitForFinished(10000));
        QCOMPARE(Process.exitStatus(), QProcess::CrashExit);
    }
    void Resume() { Process.write("go\n"); }
    bool Finish() {
        const bool ended = Process.waitForFinished(30000);
        while (Process.canReadLine())
            Seen << Process.readLine().trimmed();
        return ended && Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0;
    }
    QByteArray Log() const { return Seen.join('\n'); }

private:
    QProcess Process;
    QList<QByteArray> Seen;
};

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // A fresh folder for each case.
    QByteArray Folder(const char* name) {
        const QByteArray folder = QFile::encodeName(Dir.filePath(QString::fromLatin1(name)));
        QDir(QFile::decodeName(folder)).removeRecursively();
        QDir().mkpath(QFile::decodeName(folder));
        return folder;
    }

private slots:
    void cleanup() {
        AtomicFileTesting::SetNamedTemporaryOnly(false);
        AtomicFileTesting::SetHook(nullptr);
    }

    void replacesAndKeepsThePermissions_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("unnamed (O_TMPFILE)") << false;
        QTest::newRow("named temporary") << true;
    }
    void replacesAndKeepsThePermissions() {
        QFETCH(bool, named);
        AtomicFileTesting::SetNamedTemporaryOnly(named);
        const QByteArray folder = Folder("replace");
        const QByteArray path = folder + "/page.FDX";

        // A new file: 0666 less the umask.
        const mode_t mask = ::umask(022);
        QVERIFY(WriteNativeFileAtomically(path, "first").ok());
        QCOMPARE(ModeOf(path), mode_t(0644));
        ::umask(077);
        QVERIFY(WriteNativeFileAtomically(folder + "/private.FDX", "first").ok());
        QCOMPARE(ModeOf(folder + "/private.FDX"), mode_t(0600));
        ::umask(mask);

        // A replaced file keeps its own mode, whatever the umask.
        QVERIFY(::chmod(path.constData(), 0664) == 0);
        QVERIFY(WriteNativeFileAtomically(path, "second").ok());
        QCOMPARE(TestFiles::ReadAll(QFile::decodeName(path)), QByteArray("second"));
        QCOMPARE(ModeOf(path), mode_t(0664));

        // Through a symbolic link: the file it names is replaced, the link stays.
        QVERIFY(::symlink("page.FDX", (folder + "/link.FDX").constData()) == 0);
        QVERIFY(WriteNativeFileAtomically(folder + "/link.FDX", "third").ok());
        struct stat link {};
        QVERIFY(::lstat((folder + "/link.FDX").constData(), &link) == 0);
        QVERIFY(S_ISLNK(link.st_mode));
        QCOMPARE(TestFiles::ReadAll(QFile::decodeName(path)), QByteArray("third"));
        QCOMPARE(ModeOf(path), mode_t(0664));

        // A relative name, in the current folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QFile::decodeName(folder)));
        const bool relative = WriteNativeFileAtomically("relative.FDX", "here").ok();
        QDir::setCurrent(previous);
        QVERIFY(relative);

        QCOMPARE(Entries(folder),
                 (QList<QByteArray>{"link.FDX", "page.FDX", "private.FDX", "relative.FDX"}));
    }

    void refusalsSayWhy_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("reason");
        for (const bool named : {false, true}) {
            const char* way = named ? "named" : "unnamed";
            QTest::addRow("read-only folder, new file, %s", way)
                << "read-only folder, new file" << named << int(AtomicWriteResult::CannotCreate)
                << "the folder is read-only";
            QTest::addRow("read-only folder, old file, %s", way)
                << "read-only folder, old file" << named << int(AtomicWriteResult::CannotCreate)
                << "the folder is read-only";
            QTest::addRow("read-only file, %s", way)
                << "read-only file" << named << int(AtomicWriteResult::CannotCreate)
                << "the file is read-only";
            QTest::addRow("full disk, %s", way)
                << "full disk" << named << int(AtomicWriteResult::WriteFailed)
                << "the disk is full";
            QTest::addRow("missing folder, %s", way)
                << "missing folder" << named << int(AtomicWriteResult::CannotCreate)
                << "the folder does not exist";
        }
    }
    void refusalsSayWhy() {
        QFETCH(QString, where);
        QFETCH(bool, named);
        QFETCH(int, stage);
        QFETCH(QString, reason);
        AtomicFileTesting::SetNamedTemporaryOnly(named);
        const QByteArray old = "old contents\n";
        std::unique_ptr<ScratchMount> mount;
        QByteArray folder;
        QByteArray name = "page.FDX";
        if (where.startsWith(QLatin1String("read-only folder")) ||
            where == QLatin1String("full disk")) {
            mount = std::make_unique<ScratchMount>(
                where == QLatin1String("full disk") ? ScratchMount::Tiny : ScratchMount::ReadOnly,
                QList<QPair<QString, QByteArray>>{{QStringLiteral("page.FDX"), old}}, 32);
            if (!mount->usable())
                QSKIP("needs root to mount a read-only or small file system");
            if (where == QLatin1String("full disk"))
                mount->fill();
            folder = QFile::encodeName(mount->path());
            if (where.endsWith(QLatin1String("new file")))
                name = "new.FDX";
        } else if (where == QLatin1String("read-only file")) {
            folder = Folder("readonlyfile");
            TestFiles::WriteAll(QFile::decodeName(folder + "/page.FDX"), old);
            QVERIFY(::chmod((folder + "/page.FDX").constData(), 0444) == 0);
        } else {
            folder = QFile::encodeName(Dir.filePath(QStringLiteral("absent")));
        }
        const QList<QByteArray> before = Entries(folder);
        const AtomicWriteResult result =
            WriteNativeFileAtomically(folder + '/' + name, QByteArray(64 * 1024, 'n'));
        QCOMPARE(int(result.stage), stage);
        QCOMPARE(result.reason, reason);
        QCOMPARE(Entries(folder), before);
        if (before.contains("page.FDX"))
            QCOMPARE(TestFiles::ReadAll(QFile::decodeName(folder + "/page.FDX")), old);
        if (where == QLatin1String("read-only file"))
            ::chmod((folder + "/page.FDX").constData(), 0644);
    }

    // Kills the probe where it stopped, at each point of a save, then checks that the
    // folder holds the file complete (old or new), and after one more save nothing else.
    void killedAtEachPointLeavesNothingForGood_data() {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("oldFile");
        for (const bool named : {false, true})
            for (const char* point : {"created", "half-written", "synced", "linked", "replaced"})
                for (const bool oldFile : {true, false}) {
                    // Only an unnamed file is linked under a temporary name first, and
                    // only when it replaces one.
                    if (QByteArray(point) == "linked" && (named || !oldFile))
                        continue;
                    QTest::addRow("%s, %s, %s", named ? "named" : "unnamed", point,
                                  oldFile ? "replacing" : "new")
                        << named << QString::fromLatin1(point) << oldFile;
                }
    }
    void killedAtEachPointLeavesNothingForGood() {
        QFETCH(bool, named);
        QFETCH(QString, point);
        QFETCH(bool, oldFile);
        const int kilobytes = 4096;
        const qsizetype size = kilobytes * 1024;
        const QByteArray folder = Folder("killed");
        const QByteArray path = folder + "/PAGE.FDX";
        if (oldFile)
            TestFiles::WriteAll(QFile::decodeName(path), QByteArray(size, 'Z'));

        QStringList options{QStringLiteral("--stop-at"), point};
        if (named)
            options << QStringLiteral("--named");
        {
            ProbeRun probe(QFile::decodeName(path), kilobytes, options);
            QVERIFY2(probe.WaitFor("stopped " + point.toLatin1()), probe.Log().constData());
            probe.Kill();
        }
        QList<QByteArray> left = Entries(folder);
        const qsizetype temporaries = Temporaries(left);
        // Written without a name, a file killed before it is linked leaves nothing.
        const bool unnamedBeforeLink =
            !named && point != QLatin1String("linked") && point != QLatin1String("replaced");
        if (unnamedBeforeLink)
            QCOMPARE(temporaries, 0);
        QCOMPARE(left.size() - temporaries, oldFile || point == QLatin1String("replaced") ? 1 : 0);
        if (left.size() > temporaries) {
            const char letter = CompleteLetter(TestFiles::ReadAll(QFile::decodeName(path)), size);
            QCOMPARE(letter, point == QLatin1String("replaced") ? 'b' : 'Z');
        }

        // The next save into the folder, of any file, removes what the killed one left.
        QVERIFY(WriteNativeFileAtomically(folder + "/other.FDX", "other").ok());
        left = Entries(folder);
        QCOMPARE(Temporaries(left), 0);
        QCOMPARE(left.size(), oldFile || point == QLatin1String("replaced") ? 2 : 1);
    }

    // The probe saves a large file again and again and is killed, N times, each time
    // right after it reports a point of its save; it runs on where it is.
    void killedWhileRunningNeverDamages_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("unnamed (O_TMPFILE)") << false;
        QTest::newRow("named temporary") << true;
    }
    void killedWhileRunningNeverDamages() {
        QFETCH(bool, named);
        const int kilobytes = 16 * 1024;
        const qsizetype size = qsizetype(kilobytes) * 1024;
        const QByteArray folder = Folder("running");
        const QByteArray path = folder + "/PAGE.FDX";
        TestFiles::WriteAll(QFile::decodeName(path), QByteArray(size, 'Z'));
        const QList<QByteArray> points{"writing", "at created", "at half-written", "at synced",
                                       "at replaced"};
        int leftovers = 0;
        const int kills = 30;
        for (int n = 0; n < kills; ++n) {
            {
                ProbeRun probe(QFile::decodeName(path), kilobytes,
                               named ? QStringList{QStringLiteral("--named")} : QStringList{});
                // The first save, or a later one.
                if (n % 3 == 2)
                    QVERIFY2(probe.WaitFor("saved 1"), probe.Log().constData());
                QVERIFY2(probe.WaitFor(points[n % points.size()]), probe.Log().constData());
                probe.Kill();
            }
            const QList<QByteArray> left = Entries(folder);
            const qsizetype temporaries = Temporaries(left);
            leftovers += temporaries > 0;
            QVERIFY2(temporaries <= 1, left.join(' ').constData());
            QCOMPARE(left.size() - temporaries, 1);
            QVERIFY2(CompleteLetter(TestFiles::ReadAll(QFile::decodeName(path)), size) != 0,
                     "the file is damaged");
        }
        qInfo("%d of %d kills left a temporary file for the next save to remove", leftovers, kills);
        QVERIFY(WriteNativeFileAtomically(path, QByteArray(size, 'Y')).ok());
        QCOMPARE(Entries(folder), QList<QByteArray>{"PAGE.FDX"});
        QCOMPARE(TestFiles::ReadAll(QFile::decodeName(path)), QByteArray(size, 'Y'));
    }

    // A save in progress in another process is not disturbed by saves into its folder.
    void aSaveInProgressIsLeftAlone_data() {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("point");
        QTest::newRow("named, half-written") << true << "half-written";
        QTest::newRow("named, synced") << true << "synced";
        QTest::newRow("unnamed, linked") << false << "linked";
    }
    void aSaveInProgressIsLeftAlone() {
        QFETCH(bool, named);
        QFETCH(QString, point);
        const QByteArray folder = Folder("inprogress");
        const QByteArray path = folder + "/PAGE.FDX";
        TestFiles::WriteAll(QFile::decodeName(path), QByteArray(1024, 'Z'));
        QStringList options{QStringLiteral("--stop-at"), point, QStringLiteral("--saves"),
                            QStringLiteral("1")};
        if (named)
            options << QStringLiteral("--named");
        ProbeRun probe(QFile::decodeName(path), 1, options);
        QVERIFY2(probe.WaitFor("stopped " + point.toLatin1()), probe.Log().constData());
        QCOMPARE(Temporaries(Entries(folder)), 1);
        // Saves of this process into the folder, named and not, of another file.
        QVERIFY(WriteNativeFileAtomically(folder + "/other.FDX", "other").ok());
        AtomicFileTesting::SetNamedTemporaryOnly(true);
        QVERIFY(WriteNativeFileAtomically(folder + "/other.FDX", "other").ok());
        QCOMPARE(Temporaries(Entries(folder)), 1);
        probe.Resume();
        QVERIFY2(probe.Finish(), probe.Log().constData());
        QVERIFY(probe.Log().contains("saved 1"));
        QCOMPARE(Entries(folder), (QList<QByteArray>{"PAGE.FDX", "other.FDX"}));
        QCOMPARE(TestFiles::ReadAll(QFile::decodeName(path)), QByteArray(1024, 'b'));
    }

    void temporaryNames() {
        using AtomicFileTesting::IsTemporaryName;
        QVERIFY(IsTemporaryName(".PAGE.FDX.tabwright-Ab3dE9"));
        QVERIFY(IsTemporaryName(".x.tabwright-000000"));
        QVERIFY(!IsTemporaryName("..tabwright-000000"));        // no name of a target
        QVERIFY(!IsTemporaryName("PAGE.FDX.tabwright-Ab3dE9")); // not hidden
        QVERIFY(!IsTemporaryName(".PAGE.FDX.tabwright-Ab3dE")); // five letters
        QVERIFY(!IsTemporaryName(".PAGE.FDX.tabwright-Ab3d.9"));
        QVERIFY(!IsTemporaryName(".PAGE.FDX.Ab3dE9")); // what older versions left
        QVERIFY(!IsTemporaryName(".bashrc.backup"));
    }

    void namesThatAreNotUtf8() {
        const QByteArray folder = Folder("latin1");
        const QByteArray path = folder + "/caf\xe9.FDX";
        // QDir cannot remove it: it decodes the name as UTF-8, to another name.
        const auto removeIt = qScopeGuard([&] { ::unlink(path.constData()); });
        QVERIFY(WriteNativeFileAtomically(path, "bytes").ok());
        QCOMPARE(Entries(folder), QList<QByteArray>{"caf\xe9.FDX"});
        QVERIFY(WriteNativeFileAtomically(path, "again").ok());
        QCOMPARE(Entries(folder), QList<QByteArray>{"caf\xe9.FDX"});
        // A long name still has room for the temporary one.
        const QByteArray longName(250, 'l');
        AtomicFileTesting::SetNamedTemporaryOnly(true);
        QVERIFY(WriteNativeFileAtomically(folder + '/' + longName, "long").ok());
        QVERIFY(WriteNativeFileAtomically(folder + '/' + longName, "long").ok());
        QCOMPARE(Entries(folder).size(), 2);
    }

    void readableFileNames() {
        QCOMPARE(ReadableFileName("/home/zo\xc3\xab/page.FDX"),
                 QString::fromUtf8("/home/zoë/page.FDX"));
        QCOMPARE(ReadableFileName("caf\xe9.FDX"), QStringLiteral("caf\\xE9.FDX"));
        QCOMPARE(ReadableFileName("a\\b"), QStringLiteral("a\\b"));
        QCOMPARE(ReadableFileName("a\\b\xff"), QStringLiteral("a\\\\b\\xFF"));
        QCOMPARE(ReadableFileName("line\nbreak"), QStringLiteral("line\\x0Abreak"));
        QCOMPARE(ReadableFileName("\xc3"), QStringLiteral("\\xC3"));                   // cut short
        QCOMPARE(ReadableFileName("\xc0\xaf"), QStringLiteral("\\xC0\\xAF"));          // overlong
        QCOMPARE(ReadableFileName("\xed\xa0\x80"), QStringLiteral("\\xED\\xA0\\x80")); // surrogate
        QCOMPARE(ReadableFileName("\xf0\x9f\x93\x81"), QString::fromUtf8("\xf0\x9f\x93\x81"));
    }
};

TABWRIGHT_TEST(TestAtomicFile);
#include "tst_atomicfile.moc"
