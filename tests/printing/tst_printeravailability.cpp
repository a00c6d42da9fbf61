#include "PrivateCups.h"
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

using PrivateCupsDetail::CupsAdmin;
using PrivateCupsDetail::CupsDaemon;
using PrivateCupsDetail::WriteFile;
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

// The printer state that a fresh copy of the program sees, and the text it would
// show.
bool Report(const TPrivateCups& cups, QByteArray& state, QByteArray& message, QString& failure) {
    QByteArray out;
    if (!cups.RunChild({QString::fromLatin1(ReportArgument)}, out, failure))
        return false;
    const qsizetype end = out.indexOf('\n');
    if (end < 0) {
        failure = QStringLiteral("no report: ") + QString::fromLocal8Bit(out);
        return false;
    }
    state = out.left(end);
    message = out.mid(end + 1);
    return true;
}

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
    QVERIFY2(Report(cups, seen, shown, failure), qPrintable(failure));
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
