// The whole program with its real dialogs, set up as main() sets it up and driven as
// a person would, in a fresh program folder: make a page, type into two labels, save,
// quit, start again; read the help beside a dialog.

#include "FileChooserDriver.h"
#include "ProgramFolderFixture.h"
#include "ScratchMounts.h"
#include "TemplateFixtures.h"
#include "TestFiles.h"
#include "WhenShown.h"
#include "app/HelpViewer.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "app/QtUserInterface.h"
#include "base/NativeFileName.h"
#include "base/ProfileFile.h"
#include "fonts/SymbolFontFolders.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/LayoutLibrary.h"
#include "layouts/SelectLayout.h"
#include "page/FDXPagePanel.h"
#include "printing/PrintFineTune.h"
#include "printing/SpinButton.h"
#include "symbols/GetSymbol.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const QString Layout = QStringLiteral("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)");

// A click as the window system delivers it, where a modal dialog holds back the
// clicks meant for the windows it blocks.
void ClickThroughWindow(QWidget* widget, QPoint at = QPoint(-1, -1)) {
    QWidget* window = widget->window();
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

THelpViewer* ShownHelpViewer() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* viewer = qobject_cast<THelpViewer*>(window); viewer && viewer->isVisible())
            return viewer;
    return nullptr;
}

// The page a help window shows, with its anchor.
QString Shown(THelpViewer* viewer) {
    const QUrl url = viewer->Browser()->source();
    return url.fileName() + (url.hasFragment() ? "#" + url.fragment() : QString());
}

// A page file, as bytes, whose first label holds text.
QByteArray PageBytes(const QString& text) {
    TFDXPagePanel page(nullptr, 96);
    LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), page.Layouts, [](const QString&) {});
    page.SetLayout(Layout.toLatin1(), false);
    page.CellRtfText(1)->RtfText()->setPlainText(text);
    QTemporaryDir dir;
    page.SaveToFile(dir.path() + "/page.FDX");
    return TestFiles::ReadAll(dir.path() + "/page.FDX");
}

QString FirstLabel(TMainForm& form) {
    return form.FolioPanel->CellRtfText(1)->RtfText()->toPlainText();
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    // F1 in each dialog that has a Help button opens the help window at the dialog's
    // topic, as the button does, from whichever control has the focus.
    void helpKeyInEveryDialog_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("page");
        QTest::newRow("Select Layout") << "Select Layout"
                                       << "layouts.html#select-layout";
        QTest::newRow("Labels Print") << "Labels Print"
                                      << "printing.html#labels-print";
        QTest::newRow("Printer Fine Tuning") << "Printer Fine Tuning"
                                             << "fine-tuning.html#fine-tuning-dialog";
        QTest::newRow("Symbol Selector") << "Symbol Selector"
                                         << "symbols.html#symbol-selector";
        QTest::newRow("Alignment Readings") << "Alignment Readings"
                                            << "alignment.html#alignment-readings";
    }
    void helpKeyInEveryDialog() {
        QFETCH(QString, dialog);
        QFETCH(QString, page);
        SymbolFontFolders::Register(SymbolFontFolders::Expected());
        THelpViewer viewer(QStringLiteral(TABWRIGHT_BIN_DIR "/help"));
        TQtUserInterface ui;
        ui.SetHelp([&viewer](int contextNumber) { viewer.ShowTopic(contextNumber); });
        TFDXPagePanel source(nullptr, 96);
        LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), source.Layouts, [](const QString&) {});
        source.SetLayout(Layout.toLatin1(), false);
        QWidget main;
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        bool pressed = false;
        WhenShown<QDialog>([&](QDialog* shown) {
            auto close = qScopeGuard([shown] { shown->reject(); });
            // The key goes to the window the user works in: the dialog.
            shown->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), shown);
            QVERIFY(!viewer.isVisible());
            // Without a control that has the focus, the key goes to the dialog itself.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : shown;
            QCOMPARE(focus->window(), shown);
            QTest::keyClick(focus, Qt::Key_F1);
            QVERIFY(viewer.isVisible());
            QCOMPARE(Shown(&viewer), page);
            pressed = true;
        });
        TPrinterCorrections values;
        if (dialog == "Select Layout") {
            ui.ChooseLayout(&main, source);
        } else if (dialog == "Labels Print") {
            std::array<bool, 501> selected{};
            selected.fill(true);
            const std::array<bool, 501> holdsText{};
            std::array<bool, 501> used{};
            int copies = 1;
            ui.ChooseLabelsToPrint(&main, source.CurrentLayout, TLabelsPrintCommand::Print,
                                   holdsText, selected, used, copies);
        } else if (dialog == "Printer Fine Tuning") {
            TFineTuning tuning;
            tuning.ValuesFor = [&values](const QString&) { return values; };
            ui.FineTunePrinter(&main, tuning);
        } else if (dialog == "Symbol Selector") {
            ui.ChooseSymbol(&main);
        } else {
            ui.ReadAlignment(&main, source.CurrentLayout, Alignment::TScalePlaces{}, values);
        }
        QVERIFY(pressed);
    }

    // The help window beside a modal dialog: opened from the dialog's Help button, or
    // open already when the dialog comes; either way it takes clicks while the dialog
    // waits for its answer.
    void helpBesideAModalDialog_data() {
        QTest::addColumn<bool>("openBefore");
        QTest::addColumn<QString>("page");
        QTest::newRow("from the Help button") << false << "layouts.html#select-layout";
        QTest::newRow("open before the dialog") << true << "helponhelp.html";
    }
    void helpBesideAModalDialog() {
        QFETCH(bool, openBefore);
        QFETCH(QString, page);
        ProgramFolder folder;
        TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);
        if (openBefore)
            form.HelponHelp1->trigger();

        bool done = false;
        WhenShown<TSelectLayout>([&](TSelectLayout* dialog) {
            auto close = qScopeGuard([dialog] { dialog->reject(); });
            if (!openBefore)
                ClickThroughWindow(dialog->Helpbutton);
            THelpViewer* viewer = ShownHelpViewer();
            QVERIFY(viewer);
            QVERIFY(QTest::qWaitForWindowExposed(viewer));
            QCOMPARE(Shown(viewer), page);

            viewer->resize(700, 300); // so that the contents need scrolling
            ClickThroughWindow(viewer->ContentsButton());
            QCOMPARE(Shown(viewer), QStringLiteral("contents.html"));
            QScrollBar* bar = viewer->Browser()->verticalScrollBar();
            QTRY_VERIFY(bar->maximum() > 0);
            QCOMPARE(bar->value(), 0);
            ClickThroughWindow(bar, QPoint(bar->width() / 2, bar->height() - 4));
            QVERIFY(bar->value() > 0);
            QCOMPARE(QApplication::activeModalWidget(), dialog); // still waiting
            // The main window, which the dialog is about, stays blocked meanwhile.
            ClickThroughWindow(
                form.menuBar(),
                form.menuBar()->actionGeometry(form.FileMenu->menuAction()).center());
            QVERIFY(!form.FileMenu->isVisible());
            done = true;
        });
        form.New1->trigger();
        QVERIFY(done);
        QVERIFY(form.FolioPanel->isHidden()); // cancelled: still no page
        QVERIFY(form.close());
        QVERIFY(ShownHelpViewer() == nullptr); // the help window goes with the program
    }

    // File > New with a layout of a label template database, found by typing its maker
    // and number in Select Layout; saved, the page opens in a program whose databases
    // are gone, with the layout as it was made.
    void newPageFromADatabaseLayout() {
        QTemporaryDir databases;
        TemplateFixtures::Write(databases.path());
        ProgramFolder folder;
        const QString saved = folder.Path() + "database.FDX";
        TLabelLayoutRecord made;
        {
            TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
            TMainForm& form = program.MainForm();
            form.FolioPanel->Page().Databases.Folders = {databases.path()};
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTRY_VERIFY(!form.FirstActivation);
            QVERIFY(!form.FolioPanel->Page().Databases.IsLoaded()); // not at start
            bool chosen = false;
            WhenShown<TSelectLayout>([&](TSelectLayout* dialog) {
                auto close = qScopeGuard([dialog] { dialog->reject(); });
                QTest::keyClicks(dialog->SearchField, QStringLiteral("avery 5260"));
                QCOMPARE(dialog->HighlightedName().value_or(QByteArray()),
                         QByteArray("Avery 5260 Address Labels"));
                QTest::keyClick(dialog->SearchField, Qt::Key_Return);
                close.dismiss();
                chosen = true;
            });
            form.New1->trigger();
            QVERIFY(chosen);
            made = form.FolioPanel->CurrentLayout;
            QCOMPARE(made.LayoutName, QByteArray("Avery 5260 Address Labels"));
            QCOMPARE(form.FolioPanel->LabelsPerPage(), 30);
            QVERIFY(form.SaveFolioFile(saved));
            QVERIFY(form.close());
        }
        TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);
        QVERIFY(form.OpenFolioFile(saved));
        QCOMPARE(form.FolioPanel->CurrentLayout, made);
        QCOMPARE(made.LabelWidth, 2625);
        QCOMPARE(made.LeftMargin, 156);
        QVERIFY(form.close());
    }

    // Exit with unsaved changes, Yes to "Save changes?", and the save does not happen:
    // the Save As dialog is cancelled, or the page's folder refuses the write. The
    // program stays open with the page; No at the next Exit closes it.
    void exitKeepsAPageThatWasNotSaved_data() {
        QTest::addColumn<bool>("writeFails");
        QTest::newRow("Save As cancelled") << false;
        QTest::newRow("save refused") << true;
    }
    void exitKeepsAPageThatWasNotSaved() {
        QFETCH(bool, writeFails);
        ProgramFolder folder;
        std::unique_ptr<ScratchMount> locked;
        QString name;
        if (writeFails) {
            locked = std::make_unique<ScratchMount>(
                ScratchMount::ReadOnly,
                QList<QPair<QString, QByteArray>>{{"locked.FDX", PageBytes("first label")}});
            if (!locked->usable())
                QSKIP("cannot make a read-only folder here");
            name = locked->file(QStringLiteral("locked.FDX"));
            // The start reopens it.
            TestFiles::WriteAll(folder.Path() + "TABWR.ini", "[MRU]\nF0=" + name.toUtf8() + "\n");
        }
        TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);
        if (!writeFails) {
            WhenShown<TSelectLayout>([](TSelectLayout* dialog) { dialog->okbutton->click(); });
            form.New1->trigger();
        }
        QCOMPARE(form.CurrentFileName, name);
        QVERIFY(form.WPRichText1->isVisible());
        QTest::keyClicks(form.WPRichText1, "typed ");
        const QString typed = FirstLabel(form);
        QVERIFY(typed.startsWith("typed "));

        QStringList seen;
        WhenShown<QMessageBox>([&](QMessageBox* question) {
            seen << question->windowTitle() + ": " + question->text();
            if (writeFails)
                WhenShown<QMessageBox>([&](QMessageBox* told) {
                    seen << told->text();
                    QTest::keyClick(told, Qt::Key_Return);
                });
            else
                WhenShown<TFileChooser>([&](TFileChooser* dialog) {
                    seen << dialog->windowTitle();
                    QTest::keyClick(dialog, Qt::Key_Escape);
                });
            QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
        });
        form.Exit1->trigger();
        QVERIFY(form.isVisible());
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], QStringLiteral("Save: Save changes?"));
        if (writeFails) // the reason as the person saving understands it
            QCOMPARE(seen[1], "Unable to save " + name + ".\nCannot create file " + name +
                                  " (the folder is read-only)");
        else
            QCOMPARE(seen[1], QStringLiteral("Save Label Page File"));
        QVERIFY(form.Modified);
        QVERIFY(form.Savebutton->isVisible());
        QCOMPARE(FirstLabel(form), typed);
        QVERIFY(form.WPRichText1->isVisible()); // back in the label

        WhenShown<QMessageBox>([](QMessageBox* question) {
            QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
        });
        form.Exit1->trigger();
        QVERIFY(!form.isVisible());
    }

    // The dialogs the program centres stand with their centre on the main window's,
    // placed once they have their size.
    void dialogsStandCentredOverTheMainWindow_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Select Layout") << "New";
        QTest::newRow("Default Editor Font") << "Default Editor Font";
        QTest::newRow("About") << "About";
        QTest::newRow("Printer Fine-Tuning") << "Printer Fine Tuning";
    }
    void dialogsStandCentredOverTheMainWindow() {
        QFETCH(QString, command);
        ProgramFolder folder;
        TestFiles::WriteAll(folder.Path() + "TABWR.ini",
                            "[TMainForm_Placement]\nLeft=100\nTop=50\nRight=900\nBottom=650\n"
                            "Maximized=0\n");
        TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);
        QCOMPARE(form.geometry(), QRect(100, 50, 800, 600));

        QRect placed;
        WhenShown<QDialog>([&](QDialog* dialog) {
            placed = dialog->frameGeometry();
            dialog->reject();
        });
        if (command == QLatin1String("New"))
            form.New1->trigger();
        else if (command == QLatin1String("Default Editor Font"))
            form.DefaultEditorFont1->trigger();
        else if (command == QLatin1String("Printer Fine Tuning"))
            form.mnuPrinterFindtuning->trigger();
        else
            form.About1->trigger();
        QVERIFY(placed.width() > 150 && placed.height() > 80); // its own size, not a default
        const QPoint off = placed.center() - form.frameGeometry().center();
        QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                 qPrintable(QStringLiteral("%1 pixels across, %2 down").arg(off.x()).arg(off.y())));
    }

    // The fine-tuning dialog as a user works it: it shows the stored values, an arrow
    // steps one, Help opens its page beside it, Default then Ok stores four zeros at
    // once; Cancel afterwards changes nothing.
    void fineTuningDefaultThenOkStoresZeros() {
        ProgramFolder folder;
        const QString ini = folder.Path() + "TABWR.ini";
        TestFiles::WriteAll(ini, "[Printer]\nTopMarginNudge=12\nLeftMarginNudge=-7\n"
                                 "VerticalSpacing=750\nHorizontalSpacing=1\n");
        TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);

        bool done = false;
        WhenShown<TPrintFineTune>([&](TPrintFineTune* dialog) {
            auto close = qScopeGuard([dialog] { dialog->reject(); });
            QCOMPARE(dialog->lTopMarginNudge->text(), QStringLiteral("Increase by 12/1000\""));
            QCOMPARE(dialog->LVerticalSpacing->text(), QStringLiteral("Increase by 750/1000\""));
            ClickThroughWindow(dialog->VerticalSpacingSpinner->UpButton);
            QCOMPARE(dialog->VerticalSpacingValue, 749);
            ClickThroughWindow(dialog->Helpbutton);
            THelpViewer* viewer = ShownHelpViewer();
            QVERIFY(viewer);
            QCOMPARE(Shown(viewer), QStringLiteral("fine-tuning.html#fine-tuning-dialog"));
            QCOMPARE(QApplication::activeModalWidget(), dialog);
            ClickThroughWindow(dialog->DefaultButton);
            ClickThroughWindow(dialog->OKButton);
            close.dismiss();
            done = true;
        });
        form.mnuPrinterFindtuning->trigger();
        QVERIFY(done);
        TProfileFile stored(ini);
        for (const char* key :
             {"TopMarginNudge", "LeftMarginNudge", "VerticalSpacing", "HorizontalSpacing"})
            QCOMPARE(stored.ReadString("Printer", key, "unset"), QStringLiteral("0"));
        QCOMPARE(form.Corrections, TPrinterCorrections{});

        WhenShown<TPrintFineTune>([&](TPrintFineTune* dialog) {
            ClickThroughWindow(dialog->TopMarginSpinner->DownButton);
            ClickThroughWindow(dialog->Cancelbutton);
        });
        form.mnuPrinterFindtuning->trigger();
        QCOMPARE(form.Corrections, TPrinterCorrections{});
        QCOMPARE(TProfileFile(ini).ReadString("Printer", "TopMarginNudge", "unset"),
                 QStringLiteral("0"));
        QVERIFY(form.close());
    }

    // The symbol picker is kept for the program run and goes with it: opened twice (the
    // second time it is the same dialog), then the program closes and ends cleanly.
    void symbolPickerGoesWithTheProgram() {
        // As main() does: the symbol fonts where fontconfig does not look.
        SymbolFontFolders::Register(SymbolFontFolders::Expected());
        ProgramFolder folder;
        auto program = std::make_unique<TProgram>(
            TProgramContext{folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program->MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);
        WhenShown<TSelectLayout>([](TSelectLayout* dialog) { dialog->okbutton->click(); });
        form.New1->trigger();
        QVERIFY(form.GetSymbolbutton->isEnabled());

        QList<QPointer<TGetSymbol>> seen;
        for (int time = 0; time < 2; ++time) {
            WhenShown<TGetSymbol>([&](TGetSymbol* dialog) {
                seen << dialog;
                dialog->reject();
            });
            ClickThroughWindow(form.GetSymbolbutton);
            QTRY_COMPARE(seen.size(), time + 1);
        }
        QVERIFY(seen[0]);
        QCOMPARE(seen[0], seen[1]);
        form.SetModified(false);
        QVERIFY(form.close());
        program.reset();
        QVERIFY(seen[0].isNull()); // deleted once, with the program
    }

    // The file dialogs show page files by their description and "*.fdx", and list them
    // whatever the letter case of their extension.
    void fileDialogListsPageFilesInAnyCase() {
        ProgramFolder folder;
        for (const char* name : {"a.FDX", "b.fdx", "c.Fdx", "d.txt", "e.fdx2"})
            TestFiles::WriteAll(folder.Path() + name, "x");
        TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);

        bool done = false;
        WhenShown<TFileChooser>([&](TFileChooser* dialog) {
            auto close = qScopeGuard([dialog] { dialog->reject(); });
            QCOMPARE(dialog->FileTypes->currentText(), QStringLiteral("Label Page File (*.fdx)"));
            const QStringList listed = FileChooserDriver::Listed(*dialog->Model);
            QVERIFY(listed.contains("a.FDX") && listed.contains("b.fdx") &&
                    listed.contains("c.Fdx"));
            QVERIFY(!listed.contains("d.txt"));
            QVERIFY(!listed.contains("e.fdx2"));
            done = true;
        });
        form.Open1->trigger();
        QVERIFY(done);
    }

    // A page whose file name is not UTF-8 (the Latin-1 "caf\xe9.FDX") picked in the
    // Open dialog, where it reads with U+FFFD beside a page of the UTF-8 name: the
    // page of those very bytes opens.
    void openAPageWhoseNameIsNotUtf8() {
        ProgramFolder folder;
        const QByteArray bytes = NativeFileName::Encode(folder.Path()) + "caf\xe9.FDX";
        const auto write = [&folder](const QByteArray& name, const QString& text) {
            TFDXPagePanel page(nullptr, 96);
            LoadLLOFile(folder.Path(), page.Layouts, [](const QString&) {});
            page.SetLayout(Layout.toUtf8(), false);
            page.CellRtfText(1)->RtfText()->setPlainText(text);
            page.SaveToNativeFile(name);
        };
        write(bytes, QStringLiteral("Latin-1 page"));
        write(NativeFileName::Encode(folder.Path()) + "caf\xc3\xa9.FDX",
              QStringLiteral("UTF-8 page"));
        const auto remove = qScopeGuard([&] { ::unlink(bytes.constData()); });
        TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);

        WhenShown<TFileChooser>([&](TFileChooser* dialog) {
            // Offered beside the list: the home folder, the page folder, the root.
            QStringList places;
            for (int row = 0; row < dialog->PlacesList->count(); ++row)
                places << dialog->PlacesList->item(row)->text() + "=" +
                              dialog->PlacesList->item(row)->data(Qt::UserRole).toString();
            QVERIFY(places.contains("Home=" + QDir::homePath()));
            QVERIFY(places.contains("Page folder=" + folder.Path().chopped(1)));
            QCOMPARE(places.last(), QStringLiteral("Computer=/"));
            QCOMPARE(dialog->PlacesList->currentItem()->text(), QStringLiteral("Page folder"));
            FileChooserDriver::Click(*dialog, "caf\uFFFD.FDX");
            QCOMPARE(dialog->FileNameEdit->text(), "caf\uFFFD.FDX");
            QTest::mouseClick(dialog->AcceptButton, Qt::LeftButton);
        });
        form.Open1->trigger();
        QCOMPARE(NativeFileName::Encode(form.CurrentFileName), bytes);
        QCOMPARE(FirstLabel(form), QStringLiteral("Latin-1 page"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Tabwright   [caf\uFFFD.FDX]    [100%]"));
        QVERIFY(form.close());
    }

    // Save As of a page whose file name is not UTF-8 (the Latin-1 "caf\xe9.FDX"): the
    // real dialog proposes the name as it reads, with U+FFFD, and Enter on it saves
    // over the page's own file, not a new one under the shown name.
    void saveAsKeepsANameThatIsNotUtf8() {
        ProgramFolder folder;
        const QByteArray bytes = NativeFileName::Encode(folder.Path()) + "caf\xe9.FDX";
        const QString shown = NativeFileName::Display(NativeFileName::Decode(bytes));
        {
            TFDXPagePanel page(nullptr, 96);
            LoadLLOFile(folder.Path(), page.Layouts, [](const QString&) {});
            page.SetLayout("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)", false);
            page.SaveToNativeFile(bytes);
        }
        // Qt's own removal of the folder does not see the name.
        const auto remove = qScopeGuard([&] { ::unlink(bytes.constData()); });
        TestFiles::WriteAll(folder.Path() + "TABWR.ini", "[MRU]\nF0=" + bytes + "\n");
        TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!form.FirstActivation);
        QCOMPARE(NativeFileName::Encode(form.CurrentFileName), bytes);
        QTest::keyClicks(form.WPRichText1, "kept");

        QString proposed;
        QString asked;
        WhenShown<TFileChooser>([&](TFileChooser* dialog) {
            proposed = dialog->FileNameEdit->text();
            WhenShown<QMessageBox>([&](QMessageBox* box) {
                asked = box->text();
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            });
            QTest::keyClick(dialog->FileNameEdit, Qt::Key_Return);
        });
        form.mnuSaveAs->trigger();
        QCOMPARE(proposed, QFileInfo(shown).fileName());
        // The name is the page's own file, which is there: saving over it is asked.
        QCOMPARE(asked,
                 QFileInfo(shown).fileName() + " already exists.\nDo you want to replace it?");
        QCOMPARE(NativeFileName::Encode(form.CurrentFileName), bytes);
        QVERIFY(!form.Modified);
        QVERIFY(!QFile::exists(shown));
        TFDXPagePanel saved(nullptr, 96);
        LoadLLOFile(folder.Path(), saved.Layouts, [](const QString&) {});
        saved.LoadFromNativeFile(bytes);
        QCOMPARE(saved.CellRtfText(1)->RtfText()->toPlainText(), QStringLiteral("kept"));
        QVERIFY(form.close());
    }

    void makeSaveQuitAndReopen() {
        QTemporaryDir folder;
        const QString programFolder = folder.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"),
                            programFolder + "TABWR.LLO"));
        const QString pagePath = programFolder + "Office labels.FDX";

        {
            TProgram program({programFolder, 96, QRect(0, 0, 1280, 1024), nullptr, {}});
            TMainForm& form = program.MainForm();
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
            WhenShown<TFileChooser>([&](TFileChooser* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Save Label Page File"));
                QCOMPARE(dialog->Folder() + '/', programFolder);
                QCOMPARE(dialog->FileNameEdit->text(), QStringLiteral("LF000000.FDX"));
                // As a person does: replace the proposed name in the name field, press
                // Enter. Keys go to the field whether or not it has the focus yet.
                QLineEdit* nameField = dialog->FileNameEdit;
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
        TProgram program({programFolder, 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = program.MainForm();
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
