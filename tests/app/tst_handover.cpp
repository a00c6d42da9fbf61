// Pages handed over by a later copy of the program while this copy asks a question or
// shows Labels Print, and pages whose names are not UTF-8 from the command line. The later copy is
// the real program file, started with a page as the desktop starts it; this copy is the whole
// program with its real dialogs.

#include "ProgramFolderFixture.h"
#include "TestFiles.h"
#include "WhenShown.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "base/NativeFileName.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/LayoutLibrary.h"
#include "layouts/SelectLayout.h"
#include "page/FDXPagePanel.h"
#include "printing/LabelPrintPrep.h"
#include "widgets/FileChooser.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>
#include <unistd.h>

namespace {

const QByteArray Layout = "Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)";

// A page file whose first label holds text.
void WritePage(const QString& path, const QString& text) {
    TFDXPagePanel page(nullptr, 96);
    LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), page.Layouts, [](const QString&) {});
    page.SetLayout(Layout, false);
    page.CellRtfText(1)->RtfText()->setPlainText(text);
    page.SaveToFile(path);
}

QString FirstLabel(TMainForm& form) {
    return form.FolioPanel->CellRtfText(1)->RtfText()->toPlainText();
}

// Starts program with one argument of exactly these bytes: QProcess passes its
// arguments as UTF-8, so the shell's printf makes them from octal escapes.
void StartWithBytes(QProcess& process, const QString& program, const QByteArray& argument) {
    QByteArray escaped;
    for (const char c : argument)
        escaped += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf \"$1\")\""),
                   program, QString::fromLatin1(escaped)});
}

// This copy of the program, holding the single-instance lock of the program file's
// name in a runtime folder of the test's own, as main() sets it up.
struct RunningCopy {
    ProgramFolder Folder;
    QTemporaryDir Runtime;
    TSingleInstance Instance{QStringLiteral("tabwright"), Runtime.path()};
    std::unique_ptr<TProgram> Program;

    TMainForm& Form() { return Program->MainForm(); }

    bool Start() {
        if (!Instance.TryBecomePrimary())
            return false;
        Program = std::make_unique<TProgram>(
            TProgramContext{Folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        Program->ServeLaterCopies(Instance);
        Form().show();
        return QTest::qWaitForWindowExposed(&Form());
    }

    // `tabwright PAGE` started beside this copy: it hands the page over and ends. The
    // page is named by bytes, which need not be UTF-8.
    std::unique_ptr<QProcess> HandOver(const QByteArray& page) {
        auto later = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        later->setProcessEnvironment(env);
        later->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        StartWithBytes(*later, QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright"), page);
        return later;
    }
    std::unique_ptr<QProcess> HandOver(const QString& page) {
        return HandOver(NativeFileName::Encode(page));
    }

    ~RunningCopy() {
        if (Program && Form().isVisible()) {
            // No page is to be kept at the end of a test.
            Form().SetModified(false);
            Form().close();
        }
    }
};

// The later copy ended as a later copy does: at once, quietly, with success.
#define VERIFY_HANDED_OVER(later)                                                                  \
    do {                                                                                           \
        QTRY_VERIFY_WITH_TIMEOUT((later)->state() == QProcess::NotRunning, 20000);                 \
        QCOMPARE((later)->exitStatus(), QProcess::NormalExit);                                     \
        QCOMPARE((later)->exitCode(), 0);                                                          \
    } while (false)

} // namespace

class TestHandOver : public QObject {
    Q_OBJECT

private slots:
    // A changed page, and a page handed over: "Save changes?" comes; Yes and No go on,
    // Cancel keeps the changed page. A second page handed over while the question is
    // open waits its turn and opens after the first, or asks again when the first did
    // not open.
    void pageHandedOverWhileTheSaveQuestionIsOpen_data() {
        QTest::addColumn<bool>("titled");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("othersOpen");
        QTest::newRow("titled, No") << true << "No" << true;
        QTest::newRow("titled, Yes") << true << "Yes" << true;
        // Yes on an untitled page asks for a name; Cancel there keeps the page.
        QTest::newRow("untitled, Yes, Save As cancelled") << false << "Yes" << false;
        QTest::newRow("untitled, No") << false << "No" << true;
        QTest::newRow("titled, Cancel") << true << "Cancel" << false;
        QTest::newRow("untitled, Cancel") << false << "Cancel" << false;
    }
    void pageHandedOverWhileTheSaveQuestionIsOpen() {
        QFETCH(bool, titled);
        QFETCH(QString, answer);
        QFETCH(bool, othersOpen);
        RunningCopy copy;
        const QString first = copy.Folder.Path() + "first.FDX";
        const QString second = copy.Folder.Path() + "second.FDX";
        const QString third = copy.Folder.Path() + "third.FDX";
        WritePage(first, "first page");
        WritePage(second, "second page");
        WritePage(third, "third page");
        if (titled)
            TestFiles::WriteAll(copy.Folder.Path() + "TABWR.ini",
                                "[MRU]\nF0=" + first.toUtf8() + "\n");
        QVERIFY(copy.Start());
        TMainForm& form = copy.Form();
        QTRY_VERIFY(!form.FirstActivation);
        if (!titled) {
            WhenShown<TSelectLayout>([](TSelectLayout* dialog) { dialog->okbutton->click(); });
            form.New1->trigger();
        }
        QCOMPARE(form.CurrentFileName, titled ? first : QString());
        QVERIFY(form.WPRichText1->isVisible());
        QTest::keyClicks(form.WPRichText1, "typed ");
        QVERIFY(form.Modified);
        const QString typed = FirstLabel(form);

        std::unique_ptr<QProcess> secondCopy;
        QString question;
        QString nextQuestion;
        bool saveAsShown = false;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            // Meanwhile a third page comes; it must not open under the question.
            secondCopy = copy.HandOver(third);
            QTRY_COMPARE_WITH_TIMEOUT(form.PendingHandOvers, QStringList{third}, 20000);
            QCOMPARE(QApplication::activeModalWidget(), box);
            if (!othersOpen) {
                if (answer == QLatin1String("Yes"))
                    WhenShown<TFileChooser>([&](TFileChooser* dialog) {
                        saveAsShown = true;
                        dialog->reject();
                    });
                // Then the third page's turn: the page is still changed, so it asks
                // again; No opens it.
                WhenShown<QMessageBox>([&](QMessageBox* next) {
                    nextQuestion = next->text();
                    QCOMPARE(form.CurrentFileName, titled ? first : QString());
                    QCOMPARE(FirstLabel(form), typed);
                    QTest::mouseClick(next->button(QMessageBox::No), Qt::LeftButton);
                });
            }
            QTest::mouseClick(box->button(answer == QLatin1String("Yes")  ? QMessageBox::Yes
                                          : answer == QLatin1String("No") ? QMessageBox::No
                                                                          : QMessageBox::Cancel),
                              Qt::LeftButton);
        });
        const std::unique_ptr<QProcess> firstCopy = copy.HandOver(second);
        VERIFY_HANDED_OVER(firstCopy);
        QTRY_VERIFY_WITH_TIMEOUT(!question.isEmpty(), 20000);
        QCOMPARE(question, QStringLiteral("Save changes?"));
        VERIFY_HANDED_OVER(secondCopy);

        if (othersOpen) {
            // The second page, then the third, which asks nothing: the second is
            // unchanged.
            QTRY_COMPARE_WITH_TIMEOUT(form.CurrentFileName, third, 20000);
            QCOMPARE(FirstLabel(form), QStringLiteral("third page"));
            QVERIFY(!form.Modified);
            if (titled && answer == QLatin1String("Yes")) {
                TFDXPagePanel saved(nullptr, 96); // the first page as saved
                LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), saved.Layouts,
                            [](const QString&) {});
                saved.LoadFromFile(first);
                QCOMPARE(saved.CellRtfText(1)->RtfText()->toPlainText(), typed);
            }
        } else {
            // Save As or the question cancelled: the second page did not open over the
            // changed one.
            QTRY_COMPARE_WITH_TIMEOUT(form.CurrentFileName, third, 20000);
            QCOMPARE(saveAsShown, answer == QLatin1String("Yes"));
            QCOMPARE(nextQuestion, QStringLiteral("Save changes?"));
        }
        QVERIFY(form.PendingHandOvers.isEmpty());
    }

    // A page whose file name is not UTF-8 (the Latin-1 "caf\xe9.FDX"), handed over
    // by a later copy started with those bytes: it opens under its own name.
    void pageWhoseNameIsNotUtf8HandedOver() {
        RunningCopy copy;
        const QByteArray bytes = NativeFileName::Encode(copy.Folder.Path()) + "caf\xe9.FDX";
        WritePage(NativeFileName::Decode(bytes), "caf\u00e9 page");
        // Qt's own removal of the folder does not see the name.
        const auto remove = qScopeGuard([&] { ::unlink(bytes.constData()); });
        QVERIFY(copy.Start());
        TMainForm& form = copy.Form();
        QTRY_VERIFY(!form.FirstActivation);
        const std::unique_ptr<QProcess> later = copy.HandOver(bytes);
        VERIFY_HANDED_OVER(later);
        QTRY_COMPARE_WITH_TIMEOUT(NativeFileName::Encode(form.CurrentFileName), bytes, 20000);
        QCOMPARE(FirstLabel(form), QStringLiteral("caf\u00e9 page"));
        QVERIFY(form.windowTitle().contains(QStringLiteral("[caf\ufffd.FDX]")));
    }

    // The program started with a page whose name is not UTF-8, named in full or from
    // the folder it starts in: it opens that page and lists it, bytes and all, in its
    // settings file. The real program file, alone in a program folder of its own.
    void startedWithAPageWhoseNameIsNotUtf8_data() {
        QTest::addColumn<bool>("relative");
        QTest::newRow("full path") << false;
        QTest::newRow("from the current folder") << true;
    }
    void startedWithAPageWhoseNameIsNotUtf8() {
        QFETCH(bool, relative);
        ProgramFolder folder;
        QTemporaryDir runtime;
        const QString program = folder.Path() + "tabwright";
        QVERIFY(QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/tabwright"), program));
        const QByteArray bytes = NativeFileName::Encode(folder.Path()) + "caf\xe9.FDX";
        WritePage(NativeFileName::Decode(bytes), "started");
        const auto remove = qScopeGuard([&] { ::unlink(bytes.constData()); });

        QProcess started;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("HOME"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TABWRIGHT_STARTUP_PROBE"), QStringLiteral("report"));
        started.setProcessEnvironment(env);
        started.setWorkingDirectory(folder.Path());
        started.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        StartWithBytes(started, program, relative ? QByteArray("caf\xe9.FDX") : bytes);
        QVERIFY(started.waitForFinished(60000));
        QCOMPARE(started.exitStatus(), QProcess::NormalExit);
        QCOMPARE(started.exitCode(), 0);
        const QByteArray report = started.readAllStandardOutput();
        QVERIFY2(report.contains("\npage " + folder.Path().toUtf8() + "caf\\xE9.FDX\n"),
                 report.constData());
        QVERIFY(TestFiles::ReadAll(folder.Path() + "TABWR.ini").contains("\nF0=" + bytes + "\n"));
    }

    // A page that is not there, handed over to an unchanged page: the message, OK, and
    // the page shown stays.
    void missingPageHandedOver() {
        RunningCopy copy;
        const QString first = copy.Folder.Path() + "first.FDX";
        WritePage(first, "first page");
        TestFiles::WriteAll(copy.Folder.Path() + "TABWR.ini", "[MRU]\nF0=" + first.toUtf8() + "\n");
        QVERIFY(copy.Start());
        TMainForm& form = copy.Form();
        QTRY_VERIFY(!form.FirstActivation);
        QCOMPARE(form.CurrentFileName, first);

        const QString missing = copy.Folder.Path() + "missing.FDX";
        QString told;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            told = box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        const std::unique_ptr<QProcess> later = copy.HandOver(missing);
        VERIFY_HANDED_OVER(later);
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), 20000);
        QCOMPARE(told, "File: " + missing + "\ndoes not exist");
        QCOMPARE(form.CurrentFileName, first);
        QCOMPARE(FirstLabel(form), QStringLiteral("first page"));
        QVERIFY(!form.Modified);
    }

    // A page handed over while Labels Print is open does not replace the page under
    // the dialog: it opens once the dialog has closed.
    void pageHandedOverWhileLabelsPrintIsOpen() {
        RunningCopy copy;
        const QString first = copy.Folder.Path() + "first.FDX";
        const QString second = copy.Folder.Path() + "second.FDX";
        WritePage(first, "first page");
        WritePage(second, "second page");
        TestFiles::WriteAll(copy.Folder.Path() + "TABWR.ini", "[MRU]\nF0=" + first.toUtf8() + "\n");
        QVERIFY(copy.Start());
        TMainForm& form = copy.Form();
        QTRY_VERIFY(!form.FirstActivation);
        QCOMPARE(form.CurrentFileName, first);

        bool shown = false;
        std::unique_ptr<QProcess> later;
        WhenShown<TLabelPrintPrep>([&](TLabelPrintPrep* dialog) {
            shown = true;
            later = copy.HandOver(second);
            QTRY_COMPARE_WITH_TIMEOUT(form.PendingHandOvers, QStringList{second}, 20000);
            QCOMPARE(form.CurrentFileName, first);
            QCOMPARE(FirstLabel(form), QStringLiteral("first page"));
            QCOMPARE(QApplication::activeModalWidget(), dialog);
            dialog->reject();
        });
        // Labels Print, as Export PDF shows it, needs no printer.
        form.mnuExportPdf->trigger();
        QVERIFY(shown);
        VERIFY_HANDED_OVER(later);
        QTRY_COMPARE_WITH_TIMEOUT(form.CurrentFileName, second, 20000);
        QCOMPARE(FirstLabel(form), QStringLiteral("second page"));
    }
};

QTEST_MAIN(TestHandOver)
#include "tst_handover.moc"
