#include "ScratchMounts.h"
#include "TestFiles.h"
#include "page/FDXPage.h"
#include "richtext/WPRtfStorage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Run = TestFiles::ToolRun;

Run Tool(const QStringList& args) {
    return TestFiles::RunTool(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"), args);
}

const QString FolderLayout =
    QStringLiteral("File Folder 2/3 x 3-7/16 in, 30/sheet, white (5366, 8366)");

} // namespace

class TestPageTool : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = Dir.filePath(name);
        TestFiles::WriteAll(path, bytes);
        return path;
    }

    TFDXPage* Load(const QString& path) {
        auto* page = new TFDXPage;
        page->LoadFromFile(path);
        return page;
    }

private slots:
    void newFromLines() {
        const QString lines = Write("lines.txt", "Accounts\r\n\r\nTaxes 2026\nCafé\n");
        const QString out = Dir.filePath("lines.FDX");
        const Run run = Tool({"new", "--layout", FolderLayout.toLower(), out, "--lines", lines});
        QVERIFY2(!run.err.contains("tabwright-page:"), run.err.constData());
        QCOMPARE(run.exitCode, 0);
        std::unique_ptr<TFDXPage> page(Load(out));
        QCOMPARE(page->LabelsPerPage(), 30);
        QCOMPARE(page->LayoutDescription(), FolderLayout.toLatin1());
        QCOMPARE(page->CellRtfText(1)->RtfText()->toPlainText(), QStringLiteral("Accounts"));
        QVERIFY(page->CellRtfText(2)->IsEmpty());
        QCOMPARE(page->CellRtfText(3)->RtfText()->toPlainText(), QStringLiteral("Taxes 2026"));
        QCOMPARE(page->CellRtfText(4)->RtfText()->toPlainText(), QStringLiteral("Café"));
        QVERIFY(page->CellRtfText(5)->IsEmpty());

        const Run dump = Tool({"dump", out});
        QCOMPARE(dump.exitCode, 0);
        QVERIFY(
            dump.out.startsWith("LayoutName: " + FolderLayout.toUtf8() + "\nLabelWidth: 3438\n"));
        QVERIFY(dump.out.contains("Labels: 30\n"));
        QVERIFY(dump.out.contains("\nLabel 1:\n  Accounts\n"));
        QVERIFY(dump.out.contains("\nLabel 2: (empty)\n"));
        QVERIFY(dump.out.contains("\nLabel 4:\n  Café\n"));
        QVERIFY(!dump.out.contains("RTF:"));
        QVERIFY(Tool({"dump", "--rtf", out}).out.contains("\n  RTF: {\\rtf1"));
    }

    void newFromRtfAndTextFiles() {
        const QString rtf =
            Write("a.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Bold\\b0  label}");
        const QString text = Write("b.txt", "two\nlines\n");
        const QString out = Dir.filePath("files.FDX");
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--rtf", rtf, rtf}).exitCode, 0);
        std::unique_ptr<TFDXPage> page(Load(out));
        QCOMPARE(page->CellRtfText(2)->RtfText()->toPlainText(), QStringLiteral("Bold label"));
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--text", text}).exitCode, 0);
        page.reset(Load(out));
        QCOMPARE(page->CellRtfText(1)->RtfText()->blockCount(), 2);
        QVERIFY(page->CellRtfText(2)->IsEmpty());
    }

    // Symbol-font bytes are dumped as the characters they show; the page keeps them.
    void dumpGivesSymbolsAsUnicode() {
        const QString rtf =
            Write("symbols.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 "
                                 "Wingdings;}{\\f2\\fcharset2 Symbol;}}\\f0 Done "
                                 "\\f1\\'fc\\f2\\'d6\\f0 x}");
        const QString out = Dir.filePath("symbols.FDX");
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--rtf", rtf}).exitCode, 0);
        const Run dump = Tool({"dump", "--rtf", out});
        QCOMPARE(dump.exitCode, 0);
        QVERIFY2(dump.out.contains("\nLabel 1:\n  Done \u2714\u221Ax\n"), dump.out.constData());
        QVERIFY2(dump.out.contains("\\fcharset2 Wingdings;"), dump.out.constData());
        QVERIFY2(dump.out.contains("\\'fc"), dump.out.constData());
    }

    void errorsNameTheFileAndLeaveNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown layout")
            << QStringList{"new", "--layout", "No Such Sheet", "@out", "--lines", "@lines.txt"}
            << "no layout named \"No Such Sheet\"";
        QTest::newRow("missing input")
            << QStringList{"new", "--layout", FolderLayout, "@out", "--text", "@absent.txt"}
            << "@absent.txt: cannot open";
        QTest::newRow("endless input")
            << QStringList{"new", "--layout", FolderLayout, "@out", "--text", "/dev/zero"}
            << "/dev/zero: cannot open: the file is larger than 4 MB";
        QTest::newRow("folder as input")
            << QStringList{"new", "--layout", FolderLayout, "@out", "--text", "@"}
            << ": cannot open: not a regular file";
        QTest::newRow("dump of a huge page")
            << QStringList{"dump", "@huge.FDX"} << "the file is 40 GB; at most 64 MB are read";
        QTest::newRow("not RTF") << QStringList{"new",  "--layout", FolderLayout,
                                                "@out", "--rtf",    "@lines.txt"}
                                 << "@lines.txt: not an RTF document";
        QTest::newRow("too many labels")
            << QStringList{"new",  "--layout", "Full Sheet 8-1/2 x 11 in, 1 per sheet (5165, 8165)",
                           "@out", "--lines",  "@lines.txt"}
            << "3 labels given, but the layout";
        QTest::newRow("damaged library")
            << QStringList{"new",        "--library", "@lines.txt", "--layout",
                           FolderLayout, "@out",      "--lines",    "@lines.txt"}
            << "@lines.txt: Invalid property value";
        QTest::newRow("unwritable folder")
            << QStringList{"new",     "--layout",  FolderLayout, "@absent/out.FDX",
                           "--lines", "@lines.txt"}
            << "@absent/out.FDX: Cannot create file @absent/out.FDX";
        QTest::newRow("dump of a damaged page")
            << QStringList{"dump", "@lines.txt"} << "@lines.txt: Invalid property value";
    }
    void errorsNameTheFileAndLeaveNothing() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        Write("lines.txt", "a\nb\nc\n");
        {
            QFile huge(Dir.filePath("huge.FDX"));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(40ll << 30));
        }
        const QString out = Dir.filePath("out");
        QFile::remove(out);
        for (QString& arg : args)
            arg.replace(QLatin1Char('@'), Dir.path() + QLatin1Char('/'));
        message.replace(QLatin1Char('@'), Dir.path() + QLatin1Char('/'));
        const Run run = Tool(args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).filter("out").size(), 0);
    }

    // File names are the bytes given on the command line, also when they are not
    // UTF-8 (here Latin-1): "new" makes exactly that name, "dump" reads it, and
    // messages show it readably.
    void namesThatAreNotUtf8() {
        const QByteArray tool = TABWRIGHT_BIN_DIR "/tabwright-page";
        QTemporaryDir own;
        const QByteArray folder = QFile::encodeName(own.path());
        const QByteArray page = folder + "/caf\xe9.FDX";
        const QByteArray lines = folder + "/\xe9tiquettes.txt";
        const QByteArray library = folder + "/biblioth\xe8que.LLO";
        const auto removeThem = qScopeGuard([&] {
            for (const QByteArray& name : {page, lines, library})
                ::unlink(name.constData()); // QDir would decode the names to others
        });
        QVERIFY(QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"),
                            own.filePath(QStringLiteral("library"))));
        QVERIFY(::rename(QFile::encodeName(own.filePath(QStringLiteral("library"))).constData(),
                         library.constData()) == 0);
        {
            QFile file;
            const int fd = ::open(lines.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QVERIFY(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
            file.write("Caf\xc3\xa9\nTaxes\n");
        }

        Run run =
            TestFiles::RunToolWithBytes(tool, {"new", "--library", library, "--layout",
                                               FolderLayout.toUtf8(), page, "--lines", lines});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(::access(page.constData(), F_OK) == 0);
        // Exactly that name, and nothing else beside it.
        QCOMPARE(TestFiles::NativeEntries(folder),
                 (QList<QByteArray>{"biblioth\xe8que.LLO", "caf\xe9.FDX", "\xe9tiquettes.txt"}));

        run = TestFiles::RunToolWithBytes(tool, {"dump", page});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(run.out.contains("Labels: 30\n"));
        QVERIFY(run.out.contains("\nLabel 1:\n  Caf\xc3\xa9\n"));
        QVERIFY(run.out.contains("\nLabel 2:\n  Taxes\n"));

        // Replaced in place, again under its own name.
        run = TestFiles::RunToolWithBytes(tool, {"new", "--library", library, "--layout",
                                                 FolderLayout.toUtf8(), page, "--text", lines});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(TestFiles::NativeEntries(folder).size(), 3);

        const QString shown = own.path() + QStringLiteral("/absent\\xE9.FDX");
        run = TestFiles::RunToolWithBytes(tool, {"dump", folder + "/absent\xe9.FDX"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            QString::fromUtf8(run.err).trimmed().split(QLatin1Char('\n')).last(),
            QStringLiteral("tabwright-page: %1: Cannot open file %1 (No such file or directory)")
                .arg(shown));
    }

    // A folder that refuses the write says why, not "Permission denied".
    void readOnlyFolderSaysSo() {
        ScratchMount mount(ScratchMount::ReadOnly);
        if (!mount.usable())
            QSKIP("cannot make a read-only folder here");
        const QString lines = Write("ro-lines.txt", "a\n");
        const QString out = mount.file(QStringLiteral("out.FDX"));
        const Run run = Tool({"new", "--layout", FolderLayout, out, "--lines", lines});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            QString::fromUtf8(run.err).trimmed().split(QLatin1Char('\n')).last(),
            QStringLiteral("tabwright-page: %1: Cannot create file %1 (the folder is read-only)")
                .arg(out));
        QCOMPARE(mount.entries(), QStringList());
    }

    // Run from a terminal without a desktop session (ssh, cron, a build): no display,
    // no runtime folder, no platform chosen. The tool works and prints only its own.
    void runsWithoutADesktopAndSaysNothingElse() {
        const QString lines = Write("plain.txt", "One\nTwo\n");
        const QString out = Dir.filePath("plain.FDX");
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            bare.remove(QString::fromLatin1(name));
        for (const QStringList& args :
             {QStringList{"new", "--layout", FolderLayout, out, "--lines", lines},
              QStringList{"dump", out}}) {
            QProcess tool;
            tool.setProcessEnvironment(bare);
            tool.start(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright-page"), args);
            QVERIFY(tool.waitForFinished(60000));
            QCOMPARE(tool.exitCode(), 0);
            QCOMPARE(tool.readAllStandardError(), QByteArray());
        }
    }

    void usage() { QCOMPARE(Tool({"new", "--layout"}).exitCode, 2); }
};

QTEST_MAIN(TestPageTool)
#include "tst_pagetool.moc"
