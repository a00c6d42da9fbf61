#pragma once

// A CUPS scheduler of a test's own, for tests that print through a real queue.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace PrivateCupsDetail {

inline constexpr int WaitMs = 20000;
inline const QString CupsDaemon = QStringLiteral("/usr/sbin/cupsd");
inline const QString CupsAdmin = QStringLiteral("/usr/sbin/lpadmin");

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A CUPS scheduler of the test's own: configuration, queues, spool and logs in a
// temporary folder, reached only through a Unix socket in that folder. The
// machine's own print system is neither read nor changed. Stopped when destroyed.
} // namespace PrivateCupsDetail

class TPrivateCups {
    static constexpr int WaitMs = PrivateCupsDetail::WaitMs;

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
        PrivateCupsDetail::WriteFile(root + QStringLiteral("/cups-files.conf"), files);
        PrivateCupsDetail::WriteFile(
            root + QStringLiteral("/cupsd.conf"),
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

        Daemon.setProgram(PrivateCupsDetail::CupsDaemon);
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
        if (Daemon.state() != QProcess::NotRunning)
            Stop();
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
    QString Admin(const QStringList& args) const { return Run(PrivateCupsDetail::CupsAdmin, args); }

    // Runs a CUPS command (lpadmin, cupsreject, cupsdisable, lpstat) against this
    // scheduler; the error text when it fails. With out, its output.
    QString Run(const QString& program, const QStringList& args, QByteArray* out = nullptr) const {
        QProcess command;
        command.setProcessEnvironment(Environment());
        command.setProcessChannelMode(QProcess::MergedChannels);
        command.start(program, QStringList{QStringLiteral("-h"), SocketPath()} + args);
        const QString name = QFileInfo(program).fileName();
        if (!command.waitForFinished(WaitMs))
            return name + QStringLiteral(" did not finish");
        const QByteArray output = command.readAll();
        if (out)
            *out = output;
        if (command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0)
            return QStringLiteral("%1 %2: %3")
                .arg(name, args.join(u' '), QString::fromLocal8Bit(output));
        return {};
    }

    // Adds an enabled queue of this PPD that writes its jobs to the file out; the
    // error text when it fails.
    QString AddQueue(const QString& name, const QByteArray& ppd, const QString& out) const {
        const QString file = Folder() + QLatin1Char('/') + name + QStringLiteral(".ppd");
        PrivateCupsDetail::WriteFile(file, ppd);
        return Admin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                      QStringLiteral("file://") + out, QStringLiteral("-P"), file});
    }

    // Trouble for a queue: "reject" (it rejects jobs), "pause" (it keeps them),
    // "delete" (it is gone), "stop" (the scheduler stops); the error text when the
    // command for it fails.
    QString MakeTrouble(const QString& trouble, const QString& queue) {
        if (trouble == QLatin1String("reject"))
            return Run(QStringLiteral("/usr/sbin/cupsreject"), {queue});
        if (trouble == QLatin1String("pause"))
            return Run(QStringLiteral("/usr/sbin/cupsdisable"), {queue});
        if (trouble == QLatin1String("delete"))
            return Admin({QStringLiteral("-x"), queue});
        if (trouble == QLatin1String("stop")) {
            Stop();
            return {};
        }
        return QStringLiteral("no such trouble: ") + trouble;
    }

    // Stops the scheduler, as a print system that went away.
    void Stop() {
        Daemon.terminate();
        if (!Daemon.waitForFinished(WaitMs)) {
            Daemon.kill();
            Daemon.waitForFinished(WaitMs);
        }
    }

    // Runs the test program itself as a child with these arguments, in the
    // environment above, so that its CUPS client reads the environment anew and no
    // printer list is cached; its standard output, or false with the failure.
    bool RunChild(const QStringList& args, QByteArray& out, QString& failure) const {
        QProcess child;
        child.setProcessEnvironment(Environment());
        child.start(QCoreApplication::applicationFilePath(), args);
        if (!child.waitForFinished(WaitMs) || child.exitCode() != 0) {
            failure = QStringLiteral("the child did not finish: ") +
                      QString::fromLocal8Bit(child.readAllStandardError());
            return false;
        }
        out = child.readAllStandardOutput();
        return true;
    }

    // Folder of the scheduler's files, for a test's own (a PPD, a queue's output).
    QString Folder() const { return Root.path(); }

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
