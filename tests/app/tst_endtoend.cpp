// The whole program with its real dialogs, driven as a person would, in a fresh
// program folder: make a page, type into two labels, save, quit; start again.

#include "app/MainForm.h"
#include "app/QtUserInterface.h"
#include "layouts/SelectLayout.h"
#include "page/FDXPagePanel.h"
#include "richtext/WPRtfStorage.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>

namespace {

// Runs action on the next modal dialog of type T once it is shown.
template <typename T>
void WhenShown(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            if (dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(dialog);
            }
        }
    });
    timer->start();
}

const QString Layout = QStringLiteral("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)");

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void makeSaveQuitAndReopen() {
        QTemporaryDir folder;
        const QString programFolder = folder.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"),
                            programFolder + "TABWR.LLO"));
        const QString pagePath = programFolder + "Office labels.FDX";

        {
            TQtUserInterface ui;
            TProgramContext context{programFolder, 96, QRect(0, 0, 1280, 1024), &ui};
            TMainForm form(context);
            ui.SetCentre([&form](QWidget* dialog) { form.CentreDialog(dialog); });
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTRY_VERIFY(!form.FirstActivation);
            QApplication::setActiveWindow(&form);
            QVERIFY(!QFile::exists(programFolder + "TABWR.ini") ||
                    QFile(programFolder + "TABWR.ini").size() > 0);

            // New: the Select Layout dialog, a layout picked from its list.
            WhenShown<TSelectLayout>([](TSelectLayout* dialog) {
                const QList<QListWidgetItem*> items =
                    dialog->LayoutList->findItems(Layout, Qt::MatchExactly);
                QVERIFY(!items.isEmpty());
                dialog->LayoutList->setCurrentItem(items.first());
                QCOMPARE(dialog->ListBox1->item(0)->text(), QStringLiteral("Number Across  :  3"));
                dialog->okbutton->click();
            });
            form.New1->trigger();
            QCOMPARE(form.FolioPanel->LabelsPerPage(), 30);
            QVERIFY(form.WPRichText1->isVisible());

            QTest::keyClicks(form.WPRichText1, "Accounts 2026");
            const TCellRect second = form.FolioPanel->CellRects[2].TotalRect;
            QTest::mouseClick(form.FolioPanel, Qt::LeftButton, {},
                              QPoint(second.Left + 4, (second.Top + second.Bottom) / 2));
            QCOMPARE(form.CurrentCell, 2);
            QTest::keyClicks(form.WPRichText1, "Taxes");
            QVERIFY(form.Savebutton->isVisible());

            // The green Save button on a page without a name: the Save dialog.
            WhenShown<QFileDialog>([&](QFileDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Save Label Page File"));
                QVERIFY(dialog->selectedFiles().value(0).endsWith("LF000000.FDX"));
                // As a person does: replace the proposed name in the name field, press
                // Enter. Keys go to the field whether or not it has the focus yet.
                auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(nameField);
                QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(nameField, QFileInfo(pagePath).fileName());
                QCOMPARE(nameField->text(), QFileInfo(pagePath).fileName());
                QTest::keyClick(nameField, Qt::Key_Return);
            });
            form.Savebutton->click();
            QCOMPARE(form.CurrentFileName, pagePath);
            QVERIFY(QFile::exists(pagePath));
            QVERIFY(!form.Modified);
            QVERIFY(form.close());
        }

        // Start again: the page is back, with its text, its name in the caption and
        // in the File menu.
        TQtUserInterface ui;
        TProgramContext context{programFolder, 96, QRect(0, 0, 1280, 1024), &ui};
        TMainForm form(context);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);
        QCOMPARE(form.CurrentFileName, pagePath);
        QVERIFY(form.FolioPanel->isVisible());
        QCOMPARE(form.FolioPanel->CellRtfText(1)->RtfText()->toPlainText(),
                 QStringLiteral("Accounts 2026"));
        QCOMPARE(form.FolioPanel->CellRtfText(2)->RtfText()->toPlainText(),
                 QStringLiteral("Taxes"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Tabwright   [Office labels.FDX]    [100%]"));
        QCOMPARE(form.FileMenu->actions().last()->text(), "&1 " + pagePath);
        QVERIFY(form.windowState() & Qt::WindowMaximized); // the first run's placement
        QVERIFY(form.close());
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
