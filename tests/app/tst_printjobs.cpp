#include "LabelPrinterPpd.h"
#include "MainFormFixture.h"
#include "PrivateCupsClient.h"
#include "WhenShown.h"
#include "app/QtUserInterface.h"
#include "printing/PrintJobCheck.h"
#include "printing/PrinterAvailability.h"
#include "printing/PrinterSetup.h"
#include "printing/ProgramPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QByteArray Address30("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)");

// A scheduler of the test's own with the queues "Labels" and "Other", "Labels" the
// default unless told otherwise.
struct TQueues : TClientScheduler {
    explicit TQueues(bool withDefault = true)
        : TClientScheduler({QStringLiteral("Labels"), QStringLiteral("Other")}, LabelPrinterPpd,
                           withDefault) {}
};

// The main window on a new page with text in label 1, printing on the program's
// printer of the private scheduler.
struct TPrintingWindow {
    MainFormFixture F;
    TProgramPrinter Printer;
    TMainForm* Form = nullptr;
    TPrintingWindow() {
        F.UI.RealPrinter = &Printer;
        Form = &F.Start();
        F.UI.LayoutAnswers.push_back(Address30);
        Form->New1->trigger();
        QTextCursor(Form->FolioPanel->CellRtfText(1)->RtfText()).insertText("Label");
    }
    // Print Page, answering Labels Print with every label and one copy; before
    // saying Print, the user's world changes as the test says.
    QStringList PrintPage(const std::function<void()>& whileOpen = {}) {
        TScriptedUserInterface::TPrintAnswer answer;
        answer.Selected.fill(true);
        F.UI.PrintAnswers.push_back(answer);
        F.UI.BeforePrint = whileOpen;
        F.UI.Log.clear();
        Form->mnuPrintPage->trigger();
        return F.UI.Messages("Inform");
    }
};

bool HaveCupsDaemon() {
    return QFileInfo(PrivateCupsDetail::CupsDaemon).isExecutable();
}

} // namespace

// Print Page through the scripted seam on real queues: what CUPS refuses is told.
class TestPrintJobs : public QObject {
    Q_OBJECT

private slots:
    // The queue rejects jobs, is deleted, or the scheduler stops while Labels Print is
    // open: the user is told on which printer and why.
    void refusedJobIsTold_data() {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("reason");
        QTest::newRow("rejecting") << "reject"
                                   << "Destination \"Labels\" is not accepting jobs.";
        QTest::newRow("deleted") << "delete"
                                 << "The printer or class does not exist.";
        QTest::newRow("scheduler stopped") << "stop"
                                           << "CUPS cannot be reached: ";
    }
    void refusedJobIsTold() {
        QFETCH(QString, problem);
        QFETCH(QString, reason);
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TQueues queues;
        QVERIFY2(queues.Problem.isEmpty(), qPrintable(queues.Problem));
        TPrintingWindow window;
        QString failed;
        const QStringList told = window.PrintPage(
            [&] { failed = queues.Cups.MakeTrouble(problem, QStringLiteral("Labels")); });
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("Unable to print on Labels (") + reason),
                 qPrintable(told[0]));
        QVERIFY(told[0].endsWith(QLatin1Char(')')));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!window.F.UI.OutOfAnswers);
    }

    // A job on a paused queue waits; the user is told it will print.
    void pausedQueueIsTold() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TQueues queues;
        QVERIFY2(queues.Problem.isEmpty(), qPrintable(queues.Problem));
        const QString failed = queues.Cups.MakeTrouble("pause", QStringLiteral("Labels"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TPrintingWindow window;
        QCOMPARE(window.PrintPage(),
                 QStringList{QStringLiteral(
                     "The printer Labels is paused; the labels will print when it resumes.")});
    }

    // The next print goes to a printer that exists: the default when it changes, the
    // printer chosen in Print Setup, the default again when the chosen one is deleted.
    void printsFollowThePrintSystem() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TQueues queues;
        QVERIFY2(queues.Problem.isEmpty(), qPrintable(queues.Problem));
        TPrintingWindow window;
        QCOMPARE(window.PrintPage(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(queues.Printed(QStringLiteral("Labels")), 60000);
        QFile::remove(queues.Out(QStringLiteral("Labels")));

        QString failed = queues.Cups.Admin({QStringLiteral("-d"), QStringLiteral("Other")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(window.PrintPage(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(queues.Printed(QStringLiteral("Other")), 60000);

        window.F.UI.SetupAnswers.push_back(QStringLiteral("Labels"));
        window.Form->mnuPrintSetup->trigger();
        QCOMPARE(window.PrintPage(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(queues.Printed(QStringLiteral("Labels")), 60000);
        QFile::remove(queues.Out(QStringLiteral("Other")));

        failed = queues.Cups.Admin({QStringLiteral("-x"), QStringLiteral("Labels")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(window.PrintPage(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(queues.Printed(QStringLiteral("Other")), 60000);
        QVERIFY(!window.F.UI.OutOfAnswers);
    }

    // Printers but none the default: printing says so until a printer is chosen in
    // Print Setup, then prints on it.
    void noDefaultPrintsOnTheChosenPrinter() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TQueues queues(false);
        QVERIFY2(queues.Problem.isEmpty(), qPrintable(queues.Problem));
        TPrintingWindow window;
        QVERIFY(!window.Form->PrinterAvailable);
        QVERIFY(window.Form->mnuPrintPage->isEnabled());
        window.F.UI.Log.clear();
        window.Form->mnuPrintPage->trigger();
        QCOMPARE(window.F.UI.Messages("Inform"), QStringList{QString(NoDefaultPrinterMessage)});
        QVERIFY(window.F.UI.JobTitles.isEmpty());

        window.F.UI.SetupAnswers.push_back(QStringLiteral("Other"));
        window.Form->mnuPrintSetup->trigger();
        QVERIFY(window.Form->PrinterAvailable);
        QCOMPARE(window.PrintPage(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(queues.Printed(QStringLiteral("Other")), 60000);
        QCOMPARE(window.F.UI.JobTitles, QStringList{QStringLiteral("Untitled")});
    }

    // The program's Print Setup, with its real dialog: with no default printer, the
    // printer picked there is the one to print on.
    void printSetupDialogChoosesThePrinter() {
        if (!HaveCupsDaemon())
            QSKIP("The CUPS scheduler (/usr/sbin/cupsd) is not installed");
        TQueues queues(false);
        QVERIFY2(queues.Problem.isEmpty(), qPrintable(queues.Problem));
        TQtUserInterface ui;
        QCOMPARE(ui.PrinterState(), TPrinterState::NoDefault);
        QStringList listed;
        WhenShown<TPrinterSetup>([&listed](TPrinterSetup* dialog) {
            for (int i = 0; i < dialog->PrinterList->count(); ++i)
                listed << dialog->PrinterList->itemText(i);
            dialog->PrinterList->setCurrentText(QStringLiteral("Other"));
            dialog->OKButton->click();
        });
        ui.PrinterSetup(nullptr);
        listed.sort();
        QCOMPARE(listed, (QStringList{"Labels", "Other"}));
        QCOMPARE(ui.PrinterState(), TPrinterState::Ready);
        QCOMPARE(ui.PrinterName(), QStringLiteral("Other"));
    }
};

QTEST_MAIN(TestPrintJobs)
#include "tst_printjobs.moc"
