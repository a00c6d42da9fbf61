// What a screen reader finds: every control of the main window and of every dialog has
// a name; the page view says which label is selected and moves between labels from the
// keyboard.

#include "AccessibleNames.h"
#include "MainFormFixture.h"
#include "TestLayouts.h"
#include "app/AboutBox.h"
#include "app/DefaultFontDialog.h"
#include "app/HelpViewer.h"
#include "editor/WPRichText.h"
#include "fonts/SymbolFontFolders.h"
#include "fonts/SymbolFonts.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/CustomLayoutDialog.h"
#include "layouts/SelectLayout.h"
#include "merge/FillFromListDialog.h"
#include "merge/MergeFitDialog.h"
#include "page/FDXPagePanel.h"
#include "printing/AlignmentReadings.h"
#include "printing/LabelPrintPrep.h"
#include "printing/PrintFineTune.h"
#include "printing/PrinterSetup.h"
#include "symbols/GetSymbol.h"
#include "widgets/FileChooser.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using TMakeWindow = std::function<std::unique_ptr<QWidget>()>;

const QByteArray Folder30 = "File Folder 2/3 x 3-7/16 in, 30/sheet, white (5366, 8366)";

} // namespace

Q_DECLARE_METATYPE(TMakeWindow)

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void everyDialogControlHasAName_data() {
        QTest::addColumn<TMakeWindow>("make");
        QTest::newRow("Select Layout") << TMakeWindow(
            [] { return std::unique_ptr<QWidget>(std::make_unique<TSelectLayout>()); });
        QTest::newRow("Select Layout with Custom Layout") << TMakeWindow([] {
            auto dialog = std::make_unique<TSelectLayout>();
            dialog->CustomLayoutbutton->show();
            return std::unique_ptr<QWidget>(std::move(dialog));
        });
        QTest::newRow("Custom Layout") << TMakeWindow([] {
            // Never saved to: the dialog only reads it.
            static QTemporaryDir config;
            static TOwnLayoutLibrary library(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"),
                                             config.filePath(QStringLiteral("TABWR.LLO")));
            library.Load();
            return std::unique_ptr<QWidget>(
                std::make_unique<TCustomLayoutDialog>(library, GridLayout("Address 30", 3, 10)));
        });
        QTest::newRow("Default Editor Font") << TMakeWindow([] {
            return std::unique_ptr<QWidget>(std::make_unique<TDefaultFontDialog>(TDefaultFont{}));
        });
        QTest::newRow("About") << TMakeWindow(
            [] { return std::unique_ptr<QWidget>(std::make_unique<TAboutBox>()); });
        QTest::newRow("Printer Fine Tuning") << TMakeWindow([] {
            return std::unique_ptr<QWidget>(
                std::make_unique<TPrintFineTune>(TPrinterCorrections{}));
        });
        QTest::newRow("Printer Setup") << TMakeWindow([] {
            return std::unique_ptr<QWidget>(std::make_unique<TPrinterSetup>(
                QStringList{QStringLiteral("Office"), QStringLiteral("Label")},
                QStringLiteral("Office")));
        });
        QTest::newRow("Labels Print") << TMakeWindow([] {
            return std::unique_ptr<QWidget>(
                std::make_unique<TLabelPrintPrep>(GridLayout("Address 30", 3, 10), 96, nullptr));
        });
        QTest::newRow("Fill from List") << TMakeWindow([] {
            // The page outlives every dialog made over it.
            static TFDXPage page;
            if (page.LayoutCount() == 0) {
                page.AddLayout(GridLayout("Address 30", 3, 10));
                page.SetLayout("Address 30", false);
            }
            return std::unique_ptr<QWidget>(std::make_unique<TFillFromListDialog>(
                page, 1, 96, TFillFromListChoices{}, SheetUse::TPositions{}));
        });
        QTest::newRow("Labels That Do Not Fit") << TMakeWindow([] {
            return std::unique_ptr<QWidget>(std::make_unique<TMergeFitDialog>(
                QStringLiteral("1 of 3 labels do not fit: record 2 (Hernández-Oyarzábal)"), 6.0));
        });
        QTest::newRow("Alignment Readings") << TMakeWindow([] {
            return std::unique_ptr<QWidget>(std::make_unique<TAlignmentReadings>(
                GridLayout("Grid", 3, 10), Alignment::TScalePlaces{{0, 0}, {2, 9}},
                TPrinterCorrections{}));
        });
        QTest::newRow("Symbol Selector") << TMakeWindow([] {
            SymbolFontFolders::Register(SymbolFontFolders::Expected());
            return std::unique_ptr<QWidget>(
                std::make_unique<TGetSymbol>(QFontDatabase::families(), [](const QString& family) {
                    return IsSymbolFontFamily(family);
                }));
        });
        for (const auto mode : {TFileChooser::TMode::Open, TFileChooser::TMode::Save})
            QTest::newRow(mode == TFileChooser::TMode::Open ? "Open" : "Save As")
                << TMakeWindow([mode] {
                       const TFileDialogRequest request{
                           QStringLiteral("Open"), QStringLiteral(TABWRIGHT_BIN_DIR),
                           QStringLiteral("FDX"),  QStringLiteral("Label Page File"),
                           QStringLiteral("FDX"),  QStringLiteral("page.FDX")};
                       return std::unique_ptr<QWidget>(std::make_unique<TFileChooser>(
                           mode, request,
                           QList<TFileChooserPlace>{{QStringLiteral("Page folder"),
                                                     QStringLiteral(TABWRIGHT_BIN_DIR)}}));
                   });
        QTest::newRow("Help") << TMakeWindow([] {
            return std::unique_ptr<QWidget>(
                std::make_unique<THelpViewer>(QStringLiteral(TABWRIGHT_BIN_DIR "/help")));
        });
    }
    void everyDialogControlHasAName() {
        QFETCH(TMakeWindow, make);
        std::unique_ptr<QWidget> window = make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList nameless = NamelessControls(window.get());
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
    }

    // The main window before a page is made, and with a label open in the editor.
    void everyMainWindowControlHasAName() {
        MainFormFixture fixture;
        TMainForm& form = Shown(fixture);
        QStringList nameless = NamelessControls(&form);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
        fixture.UI.LayoutAnswers.push_back(Folder30);
        form.New1->trigger();
        QTRY_VERIFY(form.WPRichText1->isVisible());
        nameless = NamelessControls(&form);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
    }

    // The page view from the keyboard: Escape leaves the label for the page view, where
    // the arrows and Tab move the selection, which a screen reader hears by the label's
    // first line; Enter edits the chosen label.
    void pageViewChoosesLabelsByKeyboard() {
        MainFormFixture fixture;
        TMainForm& form = Shown(fixture);
        TFDXPagePanel* panel = form.FolioPanel;
        QCOMPARE(Name(panel), QStringLiteral("Sheet of labels"));
        fixture.UI.LayoutAnswers.push_back(Folder30);
        form.New1->trigger();
        QTRY_VERIFY(form.WPRichText1->hasFocus());
        QCOMPARE(Name(form.WPRichText1), QStringLiteral("Label 1 of 30"));
        const int across = panel->CurrentLayout.NumberAcross;
        QVERIFY(across >= 2);
        const int named = across + 2;
        panel->CellRtfText(named)->RtfText()->setPlainText("\nSmith, John\nCase 2027-0001");

        QTest::keyClick(form.WPRichText1, Qt::Key_Escape);
        QVERIFY(form.WPRichText1->isHidden());
        QTRY_VERIFY(panel->hasFocus());
        QCOMPARE(panel->SelectedCell(), 1);
        QCOMPARE(Name(panel), QStringLiteral("Label 1 of 30: empty"));
        QVERIFY(!form.Modified);

        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int selected;
        };
        const Step steps[] = {
            {Qt::Key_Left, {}, 1},
            {Qt::Key_Up, {}, 1},
            {Qt::Key_Right, {}, 2},
            {Qt::Key_Down, {}, across + 2},
            {Qt::Key_Up, {}, 2},
            {Qt::Key_Tab, {}, 3},
            {Qt::Key_Backtab, Qt::ShiftModifier, 2},
            {Qt::Key_End, {}, 30},
            {Qt::Key_Down, {}, 30},
            {Qt::Key_Right, {}, 30},
            {Qt::Key_Home, {}, 1},
            {Qt::Key_Down, {}, across + 1},
            {Qt::Key_Right, {}, named},
        };
        for (const Step& step : steps) {
            QTest::keyClick(panel, step.key, step.modifiers);
            QCOMPARE(panel->SelectedCell(), step.selected);
            QCOMPARE(Name(panel), QStringLiteral("Label %1 of 30: %2")
                                      .arg(step.selected)
                                      .arg(step.selected == named ? "Smith, John" : "empty"));
        }

        QTest::keyClick(panel, Qt::Key_Return);
        QTRY_VERIFY(form.WPRichText1->isVisible());
        QCOMPARE(form.CurrentCell, named);
        QCOMPARE(Name(form.WPRichText1), QStringLiteral("Label %1 of 30").arg(named));
        QVERIFY(!form.Modified);
    }

    // The label's text as a screen reader reads and edits it: its characters, the caret,
    // where a character is; an edit made through it passes the fit guard as typing does.
    void editorTextReadAndEdited() {
        MainFormFixture fixture;
        TMainForm& form = Shown(fixture);
        fixture.UI.LayoutAnswers.push_back(Folder30);
        form.New1->trigger();
        QTRY_VERIFY(form.WPRichText1->hasFocus());
        QTest::keyClicks(form.WPRichText1, QStringLiteral("Smith"));
        QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(form.WPRichText1);
        QCOMPARE(editor->role(), QAccessible::EditableText);
        QVERIFY(editor->state().editable && editor->state().multiLine);
        QAccessibleTextInterface* text = editor->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 5);
        QCOMPARE(text->text(0, 5), QStringLiteral("Smith"));
        QCOMPARE(text->cursorPosition(), 5);
        QCOMPARE(editor->text(QAccessible::Value), QStringLiteral("Smith"));

        const QRect first = text->characterRect(0);
        const QRect third = text->characterRect(2);
        const QRect shown(form.WPRichText1->mapToGlobal(QPoint(0, 0)), form.WPRichText1->size());
        QVERIFY2(shown.contains(first) && shown.contains(third),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 outside")
                                .arg(third.x())
                                .arg(third.y())
                                .arg(third.width())
                                .arg(third.height())));
        QVERIFY(first.width() > 0 && third.left() >= first.right());
        QCOMPARE(text->offsetAtPoint(third.center() - QPoint(third.width() / 4, 0)), 2);

        text->setSelection(0, 1, 3);
        QCOMPARE(form.WPRichText1->SelectedText(), QStringLiteral("mi"));
        QAccessibleEditableTextInterface* edit = editor->editableTextInterface();
        QVERIFY(edit);
        edit->insertText(0, QStringLiteral("Mr "));
        QCOMPARE(form.FolioPanel->CellRtfText(1)->RtfText()->toPlainText(),
                 QStringLiteral("Mr Smith"));
        QVERIFY(form.Modified);
        edit->insertText(8, QString(QStringLiteral("\nline")).repeated(40));
        QCOMPARE(fixture.UI.Beeps, 1);
        QCOMPARE(form.FolioPanel->CellRtfText(1)->RtfText()->toPlainText(),
                 QStringLiteral("Mr Smith"));
    }

private:
    static QString Name(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
    // The main window shown and active, as a user finds it after the start.
    static TMainForm& Shown(MainFormFixture& fixture) {
        TMainForm& form = fixture.Start();
        form.show();
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the main window was not shown");
        return form;
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
