#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int WaitMs = 10000;

// One copy of the program, played by the probe executable.
class TProbe {
public:
    TProbe() {
        Process.setProgram(QStringLiteral(TABWRIGHT_BIN_DIR "/singleinstance_probe"));
        Process.setProcessChannelMode(QProcess::SeparateChannels);
    }
    ~TProbe() {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(WaitMs);
        }
    }
    TProbe(const TProbe&) = delete;
    TProbe& operator=(const TProbe&) = delete;

    void Start(const QString& key, const QString& folder, const QStringList& extra = {}) {
        Process.setArguments(QStringList{key, folder} + extra);
        Process.start();
    }
    // The next line of standard output without its line end; empty when none came.
    QByteArray ReadLine() {
        QDeadlineTimer deadline(WaitMs);
        while (!Process.canReadLine() && !deadline.hasExpired()) {
            if (!Process.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1))) &&
                Process.state() == QProcess::NotRunning)
                break;
        }
        return Process.canReadLine() ? Process.readLine().chopped(1) : QByteArray();
    }
    void Send(const QByteArray& line) {
        Process.write(line + '\n');
        Process.waitForBytesWritten(WaitMs);
    }
    // The number of requests to come to the front the probe has seen.
    QByteArray Count() {
        Send("count");
        for (QByteArray line = ReadLine(); !line.isEmpty(); line = ReadLine()) {
            if (line.startsWith("count "))
                return line;
        }
        return {};
    }
    bool Finish() { return Process.waitForFinished(WaitMs); }

    QProcess Process;
};

} // namespace

class TstSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void laterCopy_data();
    void laterCopy();
    void everyLaterCopyRaisesOnce();
    void crashedCopyLeavesNoBlockingLock();
    void simultaneousStarts_data();
    void simultaneousStarts();
    void unansweringHolderIsLeftQuietly_data();
    void unansweringHolderIsLeftQuietly();
    void holderThatListensLateIsReached();
    void busyPrimaryAnswersWhenFree();
    void laterCopyHandsOverItsPage_data();
    void laterCopyHandsOverItsPage();
    void defaultFolderIsPrivateAndPerUser_data();
    void defaultFolderIsPrivateAndPerUser();

private:
    // A later copy's whole visible behaviour: one line, code 0, nothing on stderr.
    static void VerifyQuietSecondary(TProbe& probe) {
        QVERIFY(probe.Finish());
        QCOMPARE(probe.Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.Process.exitCode(), 0);
        QCOMPARE(probe.Process.readAllStandardOutput(), QByteArray());
        QCOMPARE(probe.Process.readAllStandardError(), QByteArray());
    }
};

void TstSingleInstance::laterCopyHandsOverItsPage_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QStringLiteral("/home/office/Accounts.FDX");
    QTest::newRow("spaces and letters") << QStringLiteral("/home/office/Tax 2026 – Müller.fdx");
    QTest::newRow("line end in the name") << QStringLiteral("/tmp/odd\nname.FDX");
}

// A later copy started with a page hands it to the first, which opens it (after
// coming to the front); the later copy ends quietly as ever.
void TstSingleInstance::laterCopyHandsOverItsPage() {
    QFETCH(QString, path);
    QTemporaryDir folder;
    TProbe first;
    first.Start(QStringLiteral("tabwright"), folder.path());
    QCOMPARE(first.ReadLine(), QByteArray("primary"));
    TProbe second;
    second.Start(QStringLiteral("tabwright"), folder.path(), {QStringLiteral("--open"), path});
    QCOMPARE(second.ReadLine(), QByteArray("secondary"));
    VerifyQuietSecondary(second);
    QCOMPARE(first.ReadLine(), QByteArray("raise 1"));
    // The name may hold a line end: the probe's line is read up to the name's end.
    QByteArray said = first.ReadLine();
    while (said.size() < ("open " + path.toUtf8()).size()) {
        const QByteArray more = first.ReadLine();
        if (more.isEmpty())
            break;
        said += '\n' + more;
    }
    QCOMPARE(said, "open " + path.toUtf8());
    first.Send("quit");
    QVERIFY(first.Finish());
}

void TstSingleInstance::laterCopy_data() {
    QTest::addColumn<QString>("firstKey");
    QTest::addColumn<QString>("secondKey");
    QTest::addColumn<bool>("sameUser");
    QTest::addColumn<bool>("secondIsPrimary");

    const QString name = QStringLiteral("tabwright");
    QTest::newRow("same program file") << name << name << true << false;
    QTest::newRow("same file name with extension")
        << QStringLiteral("tabwright.bin") << QStringLiteral("tabwright.bin") << true << false;
    QTest::newRow("another file name") << name << QStringLiteral("labels") << true << true;
    QTest::newRow("name differing in case") << name << QStringLiteral("Tabwright") << true << true;
    QTest::newRow("another extension") << name << QStringLiteral("tabwright.bin") << true << true;
    // Characters that the lock's file name cannot keep must still tell names apart.
    QTest::newRow("names differing in a replaced character")
        << QStringLiteral("tab wright") << QStringLiteral("tab:wright") << true << true;
    QTest::newRow("long names differing at the end")
        << QString(60, u'x') + u'1' << QString(60, u'x') + u'2' << true << true;
    QTest::newRow("another user") << name << name << false << true;
}

void TstSingleInstance::laterCopy() {
    QFETCH(QString, firstKey);
    QFETCH(QString, secondKey);
    QFETCH(bool, sameUser);
    QFETCH(bool, secondIsPrimary);

    QTemporaryDir userA;
    QTemporaryDir userB;
    TProbe first;
    first.Start(firstKey, userA.path());
    QCOMPARE(first.ReadLine(), QByteArray("primary"));

    TProbe second;
    second.Start(secondKey, sameUser ? userA.path() : userB.path());
    if (secondIsPrimary) {
        QCOMPARE(second.ReadLine(), QByteArray("primary"));
        QCOMPARE(first.Count(), QByteArray("count 0"));
        QCOMPARE(second.Count(), QByteArray("count 0"));
        second.Send("quit");
        QVERIFY(second.Finish());
        QCOMPARE(second.Process.exitCode(), 0);
    } else {
        QCOMPARE(second.ReadLine(), QByteArray("secondary"));
        VerifyQuietSecondary(second);
        QCOMPARE(first.ReadLine(), QByteArray("raise 1"));
    }
    first.Send("quit");
    QVERIFY(first.Finish());
    QCOMPARE(first.Process.exitCode(), 0);
    QCOMPARE(first.Process.readAllStandardError(), QByteArray());
}

void TstSingleInstance::everyLaterCopyRaisesOnce() {
    QTemporaryDir folder;
    TProbe first;
    first.Start(QStringLiteral("tabwright"), folder.path());
    QCOMPARE(first.ReadLine(), QByteArray("primary"));
    for (int n = 1; n <= 3; ++n) {
        TProbe later;
        later.Start(QStringLiteral("tabwright"), folder.path());
        QCOMPARE(later.ReadLine(), QByteArray("secondary"));
        VerifyQuietSecondary(later);
        QCOMPARE(first.ReadLine(), "raise " + QByteArray::number(n));
    }
    QCOMPARE(first.Count(), QByteArray("count 3"));
}

void TstSingleInstance::crashedCopyLeavesNoBlockingLock() {
    QTemporaryDir folder;
    const TSingleInstance names(QStringLiteral("tabwright"), folder.path());
    {
        TProbe crashed;
        crashed.Start(QStringLiteral("tabwright"), folder.path());
        QCOMPARE(crashed.ReadLine(), QByteArray("primary"));
        crashed.Process.kill(); // SIGKILL: no clean-up runs
        QVERIFY(crashed.Finish());
        QCOMPARE(crashed.Process.exitStatus(), QProcess::CrashExit);
    }
    // What a crash leaves behind.
    QVERIFY(QFileInfo::exists(names.LockFilePath()));
    QVERIFY(QFileInfo::exists(names.SocketPath()));

    TProbe next;
    next.Start(QStringLiteral("tabwright"), folder.path());
    QCOMPARE(next.ReadLine(), QByteArray("primary"));
    // And the new copy serves the requests: the old socket file did not stay in the way.
    TProbe later;
    later.Start(QStringLiteral("tabwright"), folder.path());
    QCOMPARE(later.ReadLine(), QByteArray("secondary"));
    VerifyQuietSecondary(later);
    QCOMPARE(next.ReadLine(), QByteArray("raise 1"));

    // A clean end removes both.
    next.Send("quit");
    QVERIFY(next.Finish());
    QVERIFY(!QFileInfo::exists(names.LockFilePath()));
    QVERIFY(!QFileInfo::exists(names.SocketPath()));
}

void TstSingleInstance::simultaneousStarts_data() {
    QTest::addColumn<int>("copies");
    QTest::newRow("two") << 2;
    QTest::newRow("five") << 5;
}

void TstSingleInstance::simultaneousStarts() {
    QFETCH(int, copies);
    for (int round = 0; round < 4; ++round) {
        QTemporaryDir folder;
        std::vector<std::unique_ptr<TProbe>> probes;
        for (int i = 0; i < copies; ++i)
            probes.push_back(std::make_unique<TProbe>());
        for (auto& probe : probes)
            probe->Start(QStringLiteral("tabwright"), folder.path());

        TProbe* primary = nullptr;
        for (auto& probe : probes) {
            const QByteArray role = probe->ReadLine();
            if (role == "primary") {
                QVERIFY2(!primary, "two copies became primary");
                primary = probe.get();
            } else {
                QCOMPARE(role, QByteArray("secondary"));
                VerifyQuietSecondary(*probe);
            }
        }
        QVERIFY2(primary, "no copy became primary");
        QCOMPARE(primary->Count(), "count " + QByteArray::number(copies - 1));
    }
}

void TstSingleInstance::unansweringHolderIsLeftQuietly_data() {
    QTest::addColumn<bool>("listening");
    QTest::newRow("lock held, nobody listening") << false;
    QTest::newRow("listening, never answering") << true;
}

void TstSingleInstance::unansweringHolderIsLeftQuietly() {
    QFETCH(bool, listening);
    QTemporaryDir folder;
    const TSingleInstance names(QStringLiteral("tabwright"), folder.path());
    // This test process plays a live copy that holds the lock but is not serving.
    QLockFile held(names.LockFilePath());
    QVERIFY(held.tryLock(0));
    QLocalServer server;
    if (listening)
        QVERIFY(server.listen(names.SocketPath()));

    TProbe later;
    later.Start(QStringLiteral("tabwright"), folder.path());
    if (listening)
        QVERIFY(server.waitForNewConnection(WaitMs));
    QCOMPARE(later.ReadLine(), QByteArray("secondary"));
    VerifyQuietSecondary(later);
}

void TstSingleInstance::holderThatListensLateIsReached() {
    QTemporaryDir folder;
    const TSingleInstance names(QStringLiteral("tabwright"), folder.path());
    QLockFile held(names.LockFilePath());
    QVERIFY(held.tryLock(0));

    TProbe later;
    later.Start(QStringLiteral("tabwright"), folder.path());
    QVERIFY(later.Process.waitForStarted(WaitMs));
    QTest::qWait(400); // the lock is taken but nobody listens yet
    QCOMPARE(later.Process.state(), QProcess::Running);

    QLocalServer server;
    QVERIFY(server.listen(names.SocketPath()));
    QVERIFY(server.waitForNewConnection(WaitMs));
    QLocalSocket* request = server.nextPendingConnection();
    QVERIFY(request);
    QVERIFY(request->bytesAvailable() > 0 || request->waitForReadyRead(WaitMs));
    QVERIFY(!request->readAll().isEmpty());
    QCOMPARE(later.ReadLine(), QByteArray("secondary"));
    VerifyQuietSecondary(later);
}

void TstSingleInstance::busyPrimaryAnswersWhenFree() {
    QTemporaryDir folder;
    TProbe first;
    first.Start(QStringLiteral("tabwright"), folder.path(),
                {QStringLiteral("--busy"), QStringLiteral("800")});
    QCOMPARE(first.ReadLine(), QByteArray("primary"));
    TProbe later;
    later.Start(QStringLiteral("tabwright"), folder.path());
    QCOMPARE(later.ReadLine(), QByteArray("secondary"));
    VerifyQuietSecondary(later);
    QCOMPARE(first.ReadLine(), QByteArray("raise 1"));
}

void TstSingleInstance::defaultFolderIsPrivateAndPerUser_data() {
    QTest::addColumn<bool>("sessionFolder");
    QTest::newRow("session runtime folder") << true;
    QTest::newRow("no session runtime folder") << false;
}

void TstSingleInstance::defaultFolderIsPrivateAndPerUser() {
    QFETCH(bool, sessionFolder);
    QTemporaryDir runtime;
    QTemporaryDir temp;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    auto restore = qScopeGuard([&] {
        oldRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", oldRuntime);
        oldTemp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTemp);
    });
    if (sessionFolder)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    else
        qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));

    const QString expected =
        sessionFolder ? runtime.path()
                      : temp.path() + QStringLiteral("/tabwright-") + QString::number(::getuid());
    QCOMPARE(TSingleInstance::DefaultRuntimeFolder(), expected);

    TSingleInstance instance;
    QVERIFY(instance.TryBecomePrimary());
    QVERIFY(instance.IsPrimary());
    const QFileInfo lock(instance.LockFilePath());
    QVERIFY(lock.exists());
    QCOMPARE(lock.absolutePath(), expected);
    // Keyed by this program's file name.
    QVERIFY2(lock.fileName().startsWith(QStringLiteral("tst_singleinstance-")),
             qPrintable(lock.fileName()));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(expected).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    QCOMPARE(info.st_uid, ::getuid());
}

QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
