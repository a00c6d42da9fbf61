#include "TestFiles.h"
#include "page/FDXPagePanel.h"
#include "richtext/WPRtfStorage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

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

    TFDXPagePanel* Load(const QString& path) {
        auto* page = new TFDXPagePanel(nullptr, 96);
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
        std::unique_ptr<TFDXPagePanel> page(Load(out));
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
        std::unique_ptr<TFDXPagePanel> page(Load(out));
        QCOMPARE(page->CellRtfText(2)->RtfText()->toPlainText(), QStringLiteral("Bold label"));
        QCOMPARE(Tool({"new", "--layout", FolderLayout, out, "--text", text}).exitCode, 0);
        page.reset(Load(out));
        QCOMPARE(page->CellRtfText(1)->RtfText()->blockCount(), 2);
        QVERIFY(page->CellRtfText(2)->IsEmpty());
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

    void usage() { QCOMPARE(Tool({"new", "--layout"}).exitCode, 2); }
};

QTEST_MAIN(TestPageTool)
#include "tst_pagetool.moc"
