#include "printing/PrinterAvailability.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = 20000;
const QString CupsDaemon = QStringLiteral("/usr/sbin/cupsd");
const QString CupsAdmin = QStringLiteral("/usr/sbin/lpadmin");
// Run as this argument, the test program reports the printer state it sees.
constexpr const char* ReportArgument = "--report-printer-state";

QByteArray StateName(TPrinterState state) {
    switch (state) {
    case TPrinterState::NoPrinters:
        return "NoPrinters";
    case TPrinterState::NoDefault:
        return "NoDefault";
    case TPrinterState::Ready:
        return "Ready";
    }
    return "?";
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A CUPS scheduler of the test's own: configuration, queues, spool and logs in a
// temporary folder, reached only through a Unix socket in that folder. The
// machine's own print system is neither read nor changed. Stopped when destroyed.
class TPrivateCups {
public:
    TPrivateCups() {
        if (!Root.isValid()) {
            Problem = QStringLiteral("no temporary folder");
            return;
        }
        const QString root = Root.path();
        for (const char* folder :
             {"spool", "cache", "state", "tmp", "log", "ppd", "client", "home"})
            QDir(root).mkpath(QString::fromLatin1(folder));

        QByteArray files = "ServerRoot " + Path("") + "\n" + "RequestRoot " + Path("spool") + "\n" +
                           "CacheDir " + Path("cache") + "\n" + "StateDir " + Path("state") + "\n" +
                           "TempDir " + Path("tmp") + "\n" + "ErrorLog " + Path("log/error_log") +
                           "\n" + "AccessLog " + Path("log/access_log") + "\n" + "PageLog " +
                           Path("log/page_log") + "\n" + "ServerKeychain " + Path("ssl") + "\n" +
                           "Printcap " + Path("printcap") + "\n" +
                           "FileDevice Yes\n"
                           "ServerBin /usr/lib/cups\n"
                           "DataDir /usr/share/cups\n";
        if (::geteuid() != 0) {
            // Not root: the scheduler runs as, and trusts, the user running the test.
            const passwd* user = ::getpwuid(::getuid());
            const group* userGroup = ::getgrgid(::getgid());
            if (user && userGroup) {
                files += QByteArray("User ") + user->pw_name + "\nGroup " + userGroup->gr_name +
                         "\nSystemGroup " + userGroup->gr_name + "\n";
            }
        }
        WriteFile(root + QStringLiteral("/cups-files.conf"), files);
        WriteFile(root + QStringLiteral("/cupsd.conf"),
                  "Listen " + Path("cups.sock") +
                      "\n"
                      "Browsing No\n"
                      "BrowseLocalProtocols none\n"
                      "WebInterface No\n"
                      "LogLevel warn\n"
                      "DefaultAuthType None\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n"
                      "  JobPrivateAccess all\n  JobPrivateValues none\n"
                      "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                      "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                      "</Policy>\n");

        Daemon.setProgram(CupsDaemon);
        Daemon.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                             root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                             root + QStringLiteral("/cups-files.conf")});
        Daemon.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        Daemon.setProcessChannelMode(QProcess::MergedChannels);
        // Ends with the test even when the test itself is killed (a CTest timeout).
        Daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        Daemon.start();
        if (!Daemon.waitForStarted(WaitMs)) {
            Problem = QStringLiteral("cupsd did not start: ") + Daemon.errorString();
            return;
        }
        // Ready once the socket takes connections.
        QDeadlineTimer deadline(WaitMs);
        while (!deadline.hasExpired()) {
            if (Daemon.state() == QProcess::NotRunning) {
                Problem = QStringLiteral("cupsd ended at once: ") + Log();
                return;
            }
            QLocalSocket probe;
            probe.connectToServer(SocketPath());
            if (probe.waitForConnected(200)) {
                Ready = true;
                return;
            }
            QTest::qWait(50);
        }
        Problem = QStringLiteral("cupsd did not open its socket: ") + Log();
    }

    ~TPrivateCups() {
        if (Daemon.state() == QProcess::NotRunning)
            return;
        Daemon.terminate();
        if (!Daemon.waitForFinished(WaitMs)) {
            Daemon.kill();
            Daemon.waitForFinished(WaitMs);
        }
    }

    TPrivateCups(const TPrivateCups&) = delete;
    TPrivateCups& operator=(const TPrivateCups&) = delete;

    bool ready() const { return Ready; }
    const QString& problem() const { return Problem; }
    QString SocketPath() const { return Root.path() + QStringLiteral("/cups.sock"); }
    // The client side's own folders: its configuration (lpoptions as root) and HOME
    // (~/.cups/lpoptions otherwise).
    QString ClientRoot() const { return Root.path() + QStringLiteral("/client"); }
    QString Home() const { return Root.path() + QStringLiteral("/home"); }

    // What a CUPS client started by the test sees: this scheduler only, and no
    // default destination from the environment or the machine's files.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), SocketPath());
        env.insert(QStringLiteral("CUPS_SERVERROOT"), ClientRoot());
        env.insert(QStringLiteral("HOME"), Home());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("LPDEST"));
        env.remove(QStringLiteral("PRINTER"));
        return env;
    }

    // Runs lpadmin against this scheduler; the error text when it fails.
    QString Admin(const QStringList& args) const {
        QProcess admin;
        admin.setProcessEnvironment(Environment());
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(CupsAdmin, QStringList{QStringLiteral("-h"), SocketPath()} + args);
        if (!admin.waitForFinished(WaitMs))
            return QStringLiteral("lpadmin did not finish");
        if (admin.exitStatus() != QProcess::NormalExit || admin.exitCode() != 0)
            return QStringLiteral("lpadmin %1: %2")
                .arg(args.join(u' '), QString::fromLocal8Bit(admin.readAll()));
        return {};
    }

    // The printer state that a fresh copy of the program sees, and the text it would
    // show: the test program run as a child, so that the CUPS client reads the
    // environment anew and the printer list is not cached.
    bool Report(QByteArray& state, QByteArray& message, QString& failure) const {
        QProcess child;
        child.setProcessEnvironment(Environment());
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ReportArgument)});
        if (!child.waitForFinished(WaitMs) || child.exitCode() != 0) {
            failure = QStringLiteral("the report did not finish: ") +
                      QString::fromLocal8Bit(child.readAllStandardError());
            return false;
        }
        const QByteArray out = child.readAllStandardOutput();
        const qsizetype end = out.indexOf('\n');
        if (end < 0) {
            failure = QStringLiteral("no report: ") + QString::fromLocal8Bit(out);
            return false;
        }
        state = out.left(end);
        message = out.mid(end + 1);
        return true;
    }

private:
    QByteArray Path(const char* name) const {
        const QString path =
            *name ? Root.path() + QLatin1Char('/') + QLatin1String(name) : Root.path();
        return QFile::encodeName(path);
    }
    QString Log() const {
        QFile log(Root.path() + QStringLiteral("/log/error_log"));
        const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        return QString::fromLocal8Bit(text.right(2000));
    }

    QTemporaryDir Root;
    QProcess Daemon;
    bool Ready = false;
    QString Problem;
};

QStringList AddQueue(const char* name) {
    return {QStringLiteral("-p"),
            QLatin1String(name),
            QStringLiteral("-E"),
            QStringLiteral("-v"),
            QStringLiteral("file:///dev/null"),
            QStringLiteral("-m"),
            QStringLiteral("raw")};
}
QStringList SetDefault(const char* name) {
    return {QStringLiteral("-d"), QLatin1String(name)};
}
QStringList DeleteQueue(const char* name) {
    return {QStringLiteral("-x"), QLatin1String(name)};
}

} // namespace

Q_DECLARE_METATYPE(QList<QStringList>)

class TstPrinterAvailability : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void state_data();
    void state();
};

void TstPrinterAvailability::initTestCase() {
    if (!QFileInfo(CupsDaemon).isExecutable() || !QFileInfo(CupsAdmin).isExecutable())
        QSKIP("The CUPS scheduler (/usr/sbin/cupsd, package cups-daemon) or lpadmin (package "
              "cups-client) is not installed");
}

void TstPrinterAvailability::state_data() {
    QTest::addColumn<QList<QStringList>>("admin");
    QTest::addColumn<QByteArray>("userDefault"); // the user's own choice, in lpoptions
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("message");

    const QByteArray noPrinters =
        "There are no installed printers.\r\nUnable to perform printer related operations";
    const QByteArray noDefault =
        "There is no default printer selected.\r\nUnable to perform printer related operations";

    QTest::newRow("no printers") << QList<QStringList>{} << QByteArray() << QByteArray("NoPrinters")
                                 << noPrinters;
    QTest::newRow("a printer, no default") << QList<QStringList>{AddQueue("Office")} << QByteArray()
                                           << QByteArray("NoDefault") << noDefault;
    QTest::newRow("the printer made the default")
        << QList<QStringList>{AddQueue("Office"), SetDefault("Office")} << QByteArray()
        << QByteArray("Ready") << QByteArray();
    QTest::newRow("the second of two the default")
        << QList<QStringList>{AddQueue("Office"), AddQueue("Warehouse"), SetDefault("Warehouse")}
        << QByteArray() << QByteArray("Ready") << QByteArray();
    QTest::newRow("the default deleted, another left")
        << QList<QStringList>{AddQueue("Office"), AddQueue("Warehouse"), SetDefault("Office"),
                              DeleteQueue("Office")}
        << QByteArray() << QByteArray("NoDefault") << noDefault;
    QTest::newRow("the only printer deleted")
        << QList<QStringList>{AddQueue("Office"), SetDefault("Office"), DeleteQueue("Office")}
        << QByteArray() << QByteArray("NoPrinters") << noPrinters;
    QTest::newRow("the user's own default")
        << QList<QStringList>{AddQueue("Office")} << QByteArray("Office") << QByteArray("Ready")
        << QByteArray();
    QTest::newRow("the user's default no longer installed")
        << QList<QStringList>{AddQueue("Office")} << QByteArray("Gone") << QByteArray("NoDefault")
        << noDefault;
}

void TstPrinterAvailability::state() {
    QFETCH(QList<QStringList>, admin);
    QFETCH(QByteArray, userDefault);
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, message);

    const TPrivateCups cups;
    QVERIFY2(cups.ready(), qPrintable(cups.problem()));
    for (const QStringList& args : admin) {
        const QString failure = cups.Admin(args);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    if (!userDefault.isEmpty()) {
        // Where lpoptions -d keeps the choice: the client folder for root, HOME otherwise.
        const QByteArray line = "Default " + userDefault + "\n";
        WriteFile(cups.ClientRoot() + QStringLiteral("/lpoptions"), line);
        WriteFile(cups.Home() + QStringLiteral("/.cups/lpoptions"), line);
    }

    QByteArray seen;
    QByteArray shown;
    QString failure;
    QVERIFY2(cups.Report(seen, shown, failure), qPrintable(failure));
    QCOMPARE(seen, state);
    QCOMPARE(shown, message);
}

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], ReportArgument) == 0) {
        // The CUPS client reads CUPS_SERVER at its first request, after this point.
        QGuiApplication app(argc, argv);
        const TPrinterState state = QueryPrinterState();
        const QByteArray out = StateName(state) + '\n' + PrinterStateMessage(state).toUtf8();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TstPrinterAvailability test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printeravailability.moc"
