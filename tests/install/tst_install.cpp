// The program as a user installs it: cmake --install into a temporary prefix, then
// the installed programs run from there, without a display.

#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The base name shared by the desktop entry, MIME package, metainfo and icon files.
const QString Id = QStringLiteral("org.tabwright.Tabwright");

using Run = TestFiles::ToolRun;
using TestFiles::RunTool;

// An environment without a display of any kind.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: an inherited "offscreen" would let the program start where a test
    // expects it to find no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

// The program offscreen, as a user whose configuration and runtime folders lie in home.
QProcessEnvironment OffscreenIn(const QString& home) {
    QProcessEnvironment environment = NoDisplay();
    // Inserted after NoDisplay has removed any inherited value, so the platform is offscreen
    // whatever the caller's environment says.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    // The runtime folder is home itself, which is where secondStartHandsItsPageToTheFirst looks
    // for the socket.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    return environment;
}

} // namespace

// Qt Test runs initTestCase once before the other slots, and they all work on the one installation
// it puts into Prefix. A test that changes the prefix must therefore put it back, as
// installedProgramRunsFromItsPrefix does with its scope guard. The temporary folder is removed
// when the test object is destroyed.
class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir Prefix;
    QString Installed(const QString& path) const { return Prefix.filePath(path); }

private slots:
    void initTestCase() {
        QVERIFY(Prefix.isValid());
        // Installs from the build folder compiled in as TABWRIGHT_BUILD_DIR, which must be built
        // already. If this fails, Qt Test does not run the test functions, since there would be
        // nothing to examine.
        const Run install =
            RunTool(QStringLiteral("cmake"),
                    {QStringLiteral("--install"), QStringLiteral(TABWRIGHT_BUILD_DIR),
                     QStringLiteral("--prefix"), Prefix.path()});
        QVERIFY2(install.exitCode == 0, install.out + install.err);
    }

    void everythingIsInstalled() {
        for (const QString& path :
             {QStringLiteral("bin/tabwright"), QStringLiteral("bin/tabwright-page"),
              QStringLiteral("bin/tabwright-llo"), QStringLiteral("share/tabwright/TABWR.LLO"),
              QStringLiteral("share/tabwright/help/contents.html"),
              QStringLiteral("share/applications/") + Id + QStringLiteral(".desktop"),
              QStringLiteral("share/mime/packages/") + Id + QStringLiteral(".xml"),
              QStringLiteral("share/metainfo/") + Id + QStringLiteral(".metainfo.xml"),
              QStringLiteral("share/icons/hicolor/scalable/apps/") + Id + QStringLiteral(".svg"),
              QStringLiteral("share/man/man1/tabwright.1"),
              QStringLiteral("share/man/man1/tabwright-page.1"),
              QStringLiteral("share/man/man1/tabwright-llo.1")})
            QVERIFY2(QFileInfo::exists(Installed(path)), qPrintable(path));
        // A missing or unreadable image loads as a null QImage of size 0 x 0, so comparing the
        // size also checks that the file exists. Both %1 are replaced by the one arg call: 16
        // gives 16x16.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage icon(
                Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + Id +
                          QStringLiteral(".png")));
            QCOMPARE(icon.size(), QSize(size, size));
        }
        // The version in the manual pages is the project's.
        QFile page(Installed(QStringLiteral("share/man/man1/tabwright.1")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("Tabwright " TABWRIGHT_VERSION));
    }

    void desktopFilesValidate() {
        const QString desktop =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        QVERIFY2(!desktop.isEmpty() && !appstream.isEmpty(),
                 "desktop-file-utils and appstream are installed by tabwright.sh");
        // The output must be empty as well, so a remark that leaves the exit status at 0 still
        // fails the test.
        const Run entry =
            RunTool(desktop, {Installed(QStringLiteral("share/applications/") + Id + ".desktop")});
        QVERIFY2(entry.exitCode == 0 && entry.out.isEmpty(), entry.out + entry.err);
        // With --no-net the validator does not try to reach the web addresses in the file, so the
        // result does not depend on a network.
        const Run metainfo = RunTool(
            appstream,
            {QStringLiteral("validate"), QStringLiteral("--no-net"),
             Installed(QStringLiteral("share/metainfo/") + Id + QStringLiteral(".metainfo.xml"))});
        QVERIFY2(metainfo.exitCode == 0, metainfo.out + metainfo.err);
    }

    // Page files are known by their extension in any letter case.
    void pageFilesHaveTheirType() {
        const QString update =
            QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        QVERIFY(!update.isEmpty());
        // update-mime-database reads the packages folder below the folder it is given and writes
        // its results beside it. Working on a copy keeps those generated files out of the shared
        // prefix.
        QTemporaryDir mime;
        QVERIFY(QDir().mkpath(mime.filePath(QStringLiteral("packages"))));
        QVERIFY(QFile::copy(Installed(QStringLiteral("share/mime/packages/") + Id + ".xml"),
                            mime.filePath(QStringLiteral("packages/") + Id + ".xml")));
        QCOMPARE(RunTool(update, {mime.path()}).exitCode, 0);
        QFile globs(mime.filePath(QStringLiteral("globs2")));
        QVERIFY(globs.open(QIODevice::ReadOnly));
        const QByteArray lines = globs.readAll();
        // A line of globs2 reads weight:type:pattern, with optional flags after another colon.
        // Starting the search at the colon accepts any weight, and the newline right after the
        // pattern means no flags: "50:application/x-tabwright-page:*.fdx" matches. The flag cs
        // would make the pattern case-sensitive, which the next check rules out.
        QVERIFY2(lines.contains(":application/x-tabwright-page:*.fdx\n"), lines.constData());
        QVERIFY(!lines.contains("*.fdx:cs"));
        // The database keeps one XML file per type, at a path made of the type's own name.
        QFile type(mime.filePath(QStringLiteral("application/x-tabwright-page.xml")));
        QVERIFY(type.open(QIODevice::ReadOnly));
        QVERIFY(type.readAll().contains("Tabwright label page"));
    }

    // All three answer --help and --version without a display.
    void helpAndVersionWithoutADisplay() {
        for (const char* name : {"tabwright", "tabwright-page", "tabwright-llo"}) {
            const QString program = Installed(QStringLiteral("bin/") + QLatin1String(name));
            const Run version = RunTool(program, {QStringLiteral("--version")}, NoDisplay());
            QCOMPARE(version.exitCode, 0);
            // The whole output is compared, so an extra line or a different program name fails;
            // for --help only the beginning is fixed.
            QCOMPARE(version.out, QByteArray(name) + " " TABWRIGHT_VERSION "\n");
            const Run help = RunTool(program, {QStringLiteral("--help")}, NoDisplay());
            QCOMPARE(help.exitCode, 0);
            QVERIFY2(help.out.startsWith("usage: " + QByteArray(name)), help.out.constData());
            QCOMPARE(help.err, QByteArray());
        }
    }

    // Without a display the program says so and ends with status 1, where Qt would
    // abort with its own message; a platform that needs no display (named by
    // QT_QPA_PLATFORM or -platform) starts.
    void withoutADisplaySaysSo_data() {
        QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, empty for none
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("starts");
        QTest::newRow("no platform named") << QString() << QStringList() << false;
        QTest::newRow("X11") << "xcb" << QStringList() << false;
        // Qt tries the platforms of a semicolon-separated list in order; what follows a colon is
        // an argument for that platform. Here each entry needs a display, so the whole list fails.
        QTest::newRow("Wayland, then X11") << "wayland;xcb:nomitshm" << QStringList() << false;
        // The command line wins over the environment, so the offscreen platform named there does
        // not help.
        QTest::newRow("-platform X11 over offscreen")
            << "offscreen" << QStringList{"-platform", "xcb"} << false;
        QTest::newRow("offscreen") << "offscreen" << QStringList() << true;
        QTest::newRow("-platform offscreen")
            << QString() << QStringList{"-platform", "offscreen"} << true;
        // One platform in the list that needs no display is enough, even when it comes last.
        QTest::newRow("Wayland, else offscreen") << "wayland;offscreen" << QStringList() << true;
    }
    void withoutADisplaySaysSo() {
        QFETCH(QString, platform);
        QFETCH(QStringList, args);
        QFETCH(bool, starts);
        QTemporaryDir home;
        // Taken for its private configuration and runtime folders; the platform it sets is removed
        // again because the row decides it. An empty platform leaves the variable unset rather
        // than set to an empty text.
        QProcessEnvironment environment = OffscreenIn(home.path());
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        // With the probe set, a start that succeeds is expected to print "painted" and end with
        // status 0 by itself, which lets RunTool collect its result.
        environment.insert(QStringLiteral("TABWRIGHT_STARTUP_PROBE"), QStringLiteral("1"));
        const Run run = RunTool(Installed(QStringLiteral("bin/tabwright")), args, environment);
        if (starts) {
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QCOMPARE(run.out, QByteArray("painted\n"));
            return;
        }
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("tabwright needs a graphical display (DISPLAY or "
                                     "WAYLAND_DISPLAY is not set)\n"));
        QCOMPARE(run.out, QByteArray());
    }

    // A second start with a page hands the page to the running copy, which opens it
    // (and so puts it first among the recent files in its settings).
    void secondStartHandsItsPageToTheFirst() {
        QTemporaryDir home;
        QProcessEnvironment environment = OffscreenIn(home.path());
        const QString page = home.filePath(QStringLiteral("Accounts.FDX"));
        const QString lines = home.filePath(QStringLiteral("lines.txt"));
        QFile text(lines);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Accounts\n");
        // Closing writes the buffered text to disk before tabwright-page reads it.
        text.close();
        const Run made = RunTool(Installed(QStringLiteral("bin/tabwright-page")),
                                 {QStringLiteral("new"), QStringLiteral("--layout"),
                                  QStringLiteral("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"),
                                  page, QStringLiteral("--lines"), lines},
                                 environment);
        QVERIFY2(made.exitCode == 0, made.err);

        // A copy of its own, in a folder it may write: its settings lie beside it.
        QTemporaryDir copy;
        // Only the file name is kept, so both files land side by side: share/tabwright/TABWR.LLO
        // becomes TABWR.LLO next to tabwright.
        for (const char* name : {"bin/tabwright", "share/tabwright/TABWR.LLO"})
            QVERIFY(QFile::copy(Installed(QLatin1String(name)),
                                copy.filePath(QFileInfo(QLatin1String(name)).fileName())));
        QFile::setPermissions(copy.filePath(QStringLiteral("tabwright")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(copy.filePath(QStringLiteral("tabwright")), {});
        QVERIFY(first.waitForStarted());
        // A failed check returns from the function early, so the guard is what ends the first copy
        // on every way out. It is declared after the process and therefore runs before the
        // QProcess is destroyed.
        const auto stop = qScopeGuard([&first] {
            first.kill();
            first.waitForFinished();
        });
        // The first copy is the running one once it listens on its socket.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(home.path()).entryList({QStringLiteral("*.socket")}, QDir::System).isEmpty(),
            60000);
        // The same environment gives this start the same runtime folder as the first. It must end
        // by itself, silently and with status 0.
        const Run second = RunTool(copy.filePath(QStringLiteral("tabwright")), {page}, environment);
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.out, QByteArray());
        const QString ini = copy.filePath(QStringLiteral("TABWR.ini"));
        // The file is opened afresh on each try, because the first copy may write it at any moment
        // after the second has ended. While it does not exist, open fails and the check is simply
        // tried again.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QFile settings(ini);
                return settings.open(QIODevice::ReadOnly) &&
                       settings.readAll().contains(QFile::encodeName(page));
            }(),
            60000);
        // Taking over the page must not end the first copy.
        QCOMPARE(first.state(), QProcess::Running);
    }

    // The installed program finds its layouts and help from where it lies, and keeps
    // its settings in the user's folder, whether or not it may write its own folder
    // (as under /usr, or as root under /usr/local and a user under ~/.local); Exit
    // closes it.
    void installedProgramRunsFromItsPrefix_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only prefix") << true;
        QTest::newRow("prefix it may write") << false;
    }
    void installedProgramRunsFromItsPrefix() {
        QFETCH(bool, readOnly);
        QTemporaryDir home;
        QProcessEnvironment environment = OffscreenIn(home.path());
        // With the value "report" the run is expected to print the layouts, help and settings
        // lines checked below, where "1" printed only "painted".
        environment.insert(QStringLiteral("TABWRIGHT_STARTUP_PROBE"), QStringLiteral("report"));

        // The prefix read-only, as under /usr: a read-only mount where we may mount.
        const QString bin = Installed(QStringLiteral("bin"));
        // True only while a mount of ours lies on bin; the guard below uses it to choose between
        // unmounting and restoring permissions.
        bool mounted = false;
        if (!readOnly) {
            // access returns 0 when writing is allowed; otherwise this row would test the same
            // case as the read-only one.
            QVERIFY(::access(QFile::encodeName(bin).constData(), W_OK) == 0);
        } else if (::geteuid() == 0) {
            // Permission bits do not stop root from writing, so root needs a read-only mount. The
            // folder is first bound onto itself and that mount is then remounted read-only, which
            // leaves the rest of the file system writable.
            mounted = QProcess::execute(QStringLiteral("mount"),
                                        {QStringLiteral("--bind"), bin, bin}) == 0;
            if (mounted && QProcess::execute(QStringLiteral("mount"),
                                             {QStringLiteral("-o"),
                                              QStringLiteral("remount,bind,ro"), bin}) != 0) {
                // The bind worked but the remount did not, so the still writable mount is taken
                // off again.
                QProcess::execute(QStringLiteral("umount"), {bin});
                mounted = false;
            }
        } else {
            QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
        }
        // Set up before the skip and the checks, each of which may leave the function, so that the
        // prefix is writable again for other tests and for its removal at the end.
        const auto restore = qScopeGuard([&] {
            if (mounted)
                QProcess::execute(QStringLiteral("umount"), {bin});
            else
                QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        // Judges by the effect rather than by the steps taken: root in a container that refuses
        // mount still has a writable folder here, and the row is skipped.
        if (readOnly && ::access(QFile::encodeName(bin).constData(), W_OK) == 0)
            QSKIP("cannot make the installed program's folder read-only here");

        const Run run = RunTool(Installed(QStringLiteral("bin/tabwright")), {}, environment);
        QVERIFY2(run.exitCode == 0, run.out + run.err);
        const QString settings = home.filePath(QStringLiteral("config/tabwright/TABWR.ini"));
        // The newlines on both sides make this match a whole line, so "layouts 410" would not
        // pass.
        QVERIFY2(run.out.contains("\nlayouts 41\n"), run.out.constData());
        QVERIFY2(run.out.contains("\nhelp found\n"), run.out.constData());
        QVERIFY2(run.out.contains("\nsettings " + QFile::encodeName(settings) + "\n"),
                 run.out.constData());
        QVERIFY2(QFileInfo::exists(settings), "Exit wrote the settings");
        // Matters most in the writable row, where nothing but the program's own choice keeps the
        // settings out of bin.
        QVERIFY(!QFileInfo::exists(Installed(QStringLiteral("bin/TABWR.ini"))));
    }
};

// Runs on a QCoreApplication, so the test itself needs no display; the programs it starts are
// separate processes with their own environment.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
