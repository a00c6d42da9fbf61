#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>

// Running LibreOffice in tests: headless, with a profile of its own in profileDir, so
// parallel runs do not share one, and failing the test when it does not finish well.
namespace Soffice {

inline void Run(const QString& soffice, const QString& profileDir, const QStringList& arguments) {
    QProcess process;
    process.setProgram(soffice);
    process.setArguments(QStringList{QStringLiteral("-env:UserInstallation=") +
                                         QUrl::fromLocalFile(profileDir).toString(),
                                     QStringLiteral("--headless"), QStringLiteral("--norestore")} +
                         arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    // A run takes seconds; the first also creates the profile, and a loaded machine
    // may take far longer. A few runs of this wait stay within CTest's time limit.
    const bool finished = process.waitForFinished(90000);
    const QByteArray output = process.readAll();
    if (!finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    QVERIFY2(finished, qPrintable(QStringLiteral("soffice did not finish: ") + output));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             output.constData());
}

} // namespace Soffice
