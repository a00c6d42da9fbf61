// A layout of one's own, end to end with the program's real dialogs: Select Layout's
// Custom Layout, measurements typed in millimetres, Save; the new layout highlighted
// and chosen, the user's library made from the shipped one, and a page on it exported
// to PDF with every label where the layout puts it.

#include "InkEdges.h"
#include "PdfPages.h"
#include "ProgramFolderFixture.h"
#include "ScopedEnvironment.h"
#include "TestFiles.h"
#include "TypedFields.h"
#include "WhenShown.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "app/QtUserInterface.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/CustomLayoutDialog.h"
#include "layouts/LayoutLibrary.h"
#include "layouts/SelectLayout.h"
#include "layouts/SheetGeometry.h"
#include "page/FDXPagePanel.h"
#include "page/PageExport.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The build's own copy of the library, the source that the first test's user library is made from.
const QString Shipped = QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO");
// Has to equal the list entry character for character, because the test looks it up with
// Qt::MatchExactly and expects one hit.
const QByteArray Address = "Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)";

} // namespace

// Two routes to the same dialogs: the first test calls ChooseLayout on a bare page panel and goes
// on to the PDF, the second drives the whole program and starts it twice. Only the first uses Dir;
// the second has its own configuration folder, so neither sees the other's saved layout.
class TestCustomLayoutCommand : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

private slots:
    // The C locale gives a decimal point, which both the typed "63.5" and the expected "2.625 in"
    // rely on. It is set before any widget exists, since widgets take up the default locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void customLayoutSavedChosenAndPrinted() {
        // The folders below Dir do not exist yet; saving the layout has to create them.
        const QString own = Dir.filePath(QStringLiteral("config/tabwright/TABWR.LLO"));
        TQtUserInterface ui;
        ui.SetLayoutLibraries(Shipped, own);
        TFDXPagePanel source(nullptr, 96);
        // Load errors are ignored here because an empty library is caught by the count just below.
        LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), source.Layouts, [](const QString&) {});
        const int shipped = source.LayoutCount();
        QVERIFY(shipped > 0);

        bool typed = false;
        bool highlighted = false;
        // Handlers are registered before the call that opens their dialog, as that call returns
        // only once the dialog is closed. The inner handler is therefore set up before the button
        // is clicked, and this one before ChooseLayout.
        WhenShown<TSelectLayout>([&](TSelectLayout* select) {
            // A failed QVERIFY only returns from the lambda. Without this guard the dialog would
            // stay open and the test would hang in it; the guard is dismissed once the dialog is
            // to be accepted.
            auto close = qScopeGuard([select] { select->reject(); });
            QVERIFY(select->CustomLayoutbutton->isVisible());
            // Start from the address sheet.
            const QList<QListWidgetItem*> items =
                select->LayoutList->findItems(QString::fromLatin1(Address), Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            select->LayoutList->setCurrentItem(items.first());
            WhenShown<TCustomLayoutDialog>([&](TCustomLayoutDialog* dialog) {
                auto cancel = qScopeGuard([dialog] { dialog->reject(); });
                dialog->activateWindow();
                QTRY_COMPARE(QApplication::activeWindow(), dialog);
                // The dialog starts from the highlighted layout: 2-5/8 in is 2.625 in, still in
                // inches because the unit is changed later.
                QCOMPARE(dialog->LabelWidthBox->text(), QStringLiteral("2.625 in"));
                QTest::keyClicks(dialog->NameEdit, QStringLiteral("My labels 63.5 x 38.1 mm"));
                dialog->UnitBox->setFocus();
                QTest::keyClick(dialog->UnitBox, Qt::Key_Down); // millimetres
                dialog->SheetBox->setFocus();
                QTest::keyClick(dialog->SheetBox, Qt::Key_Down); // A4
                // Only the rows are typed. The three columns stay from the address sheet (3 x 10 =
                // 30), so 7 rows give the 21 labels expected below.
                TypeInto(dialog->DownBox, QStringLiteral("7"));
                TypeInto(dialog->LabelWidthBox, QStringLiteral("63.5"));
                TypeInto(dialog->LabelHeightBox, QStringLiteral("38.1"));
                TypeInto(dialog->TopMarginBox, QStringLiteral("15.15"));
                TypeInto(dialog->LeftMarginBox, QStringLiteral("7.2"));
                // A step of 60 mm is less than the label's 63.5 mm width, so neighbours would
                // overlap by 3.5 mm. The message must say so, and go away with the next entry.
                TypeInto(dialog->SpacingAcrossBox, QStringLiteral("60"));
                QVERIFY(dialog->MessageLabel->text().startsWith("The labels overlap"));
                TypeInto(dialog->SpacingAcrossBox, QStringLiteral("66.04"));
                TypeInto(dialog->SpacingDownBox, QStringLiteral("38.1"));
                QCOMPARE(dialog->MessageLabel->text(), QStringLiteral("21 labels on the sheet."));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
                // A button's shortcut animates its click, so the result arrives a little later and
                // has to be waited for.
                QTRY_COMPARE(dialog->result(), int(QDialog::Accepted));
                cancel.dismiss();
                // Reached only if every check above passed; the flag carries that out of the
                // lambda.
                typed = true;
            });
            select->CustomLayoutbutton->click();
            QVERIFY(typed);
            QCOMPARE(select->HighlightedName(),
                     std::optional<QByteArray>("My labels 63.5 x 38.1 mm"));
            QCOMPARE(select->ListBox1->item(1)->text(), QStringLiteral("Number Down  :  7"));
            highlighted = true;
            close.dismiss();
            QTest::keyClick(select->LayoutList, Qt::Key_Return);
        });
        const std::optional<QByteArray> chosen = ui.ChooseLayout(nullptr, source);
        // Looked at after the dialogs are gone, since a check that failed inside a handler does
        // not end this function.
        QVERIFY(highlighted);
        QCOMPARE(chosen, std::optional<QByteArray>("My labels 63.5 x 38.1 mm"));

        // The user's library: the shipped layouts and the new one after them.
        QCOMPARE(source.LayoutCount(), shipped + 1);
        TLabelLayoutArray read;
        LoadLayoutLibraryFile(own, read, [](const QString& text) { QFAIL(qPrintable(text)); });
        QCOMPARE(read.LayoutCount(), shipped + 1);
        // Layouts count from 1: the first shipped one must survive the round trip through the
        // file, and the new one stands at shipped + 1.
        QCOMPARE(read[1], source.Layouts[1]);
        QCOMPARE(read[shipped + 1], source.Layouts[shipped + 1]);

        // A page on it: a bar of ink at the start of every label's text area.
        source.SetLayout(*chosen, false);
        const TLabelLayoutRecord& layout = source.CurrentLayout;
        // In thousandths of an inch: 63.5 mm / 25.4 = 2.5 in, and the step of 66.04 mm / 25.4 =
        // 2.6 in.
        QCOMPARE(layout.LabelWidth, 2500);
        QCOMPARE(layout.HorizontalPitch, 2600);
        QCOMPARE(source.LabelsPerPage(), 21);
        const int dpi = 100;
        // The size is in 1/144 inch: 25 * 144 / 100 = 36, a quarter of an inch, or 25 pixels in
        // the rasterised page.
        for (int cell = 1; cell <= 21; ++cell)
            source.CellRtfText(cell)->LoadRtf(InkEdges::BlocksRtf("\\ql", 1, 25 * 144 / dpi));
        source.Page().PrintSelection.fill(true);
        const QString pdf = Dir.filePath(QStringLiteral("custom.pdf"));
        PageExport::WritePdf(source.Page(), pdf, 600);
        const QList<QImage> pages = PdfPages::Rasterised(pdf, dpi);
        if (pages.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
        QCOMPARE(pages.size(), 1);
        const QImage& page = pages.first();
        // 210 mm / 25.4 * 100 = 826.8, rounded up to 827.
        QCOMPARE(page.width(), 827); // A4 at 100 dpi
        const TSheetGrid grid = TSheetGrid::Thousandths(layout);
        // Keeps the fraction, so 2500 gives 250.0 and 283 gives 28.3 pixels; the edge check below
        // compares against the unrounded place.
        const auto px = [dpi](std::int64_t thousandths) {
            return double(thousandths) * dpi / 1000;
        };
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 3; ++column) {
                const TCellRects cell = grid.Cell(column, row);
                // QRect's corner points are inclusive, hence the - 1: edges at 0 and 250 cover
                // pixels 0 to 249, and the next label's first pixel stays out.
                const QRect label(
                    QPoint(int(px(cell.TotalRect.Left)), int(px(cell.TotalRect.Top))),
                    QPoint(int(px(cell.TotalRect.Right)) - 1, int(px(cell.TotalRect.Bottom)) - 1));
                const QString where =
                    QStringLiteral("column %1, row %2").arg(column + 1).arg(row + 1);
                const QList<int> bands = InkEdges::BandMiddles(page, label);
                // Exactly one band: none means the label was not printed, more means ink that does
                // not belong there.
                QVERIFY2(bands.size() == 1, qPrintable(where));
                const auto edges = InkEdges::RowEdges(page, label, bands.first());
                QVERIFY2(edges, qPrintable(where));
                // One pixel of tolerance is a hundredth of an inch, room for the rounding to whole
                // pixels.
                QVERIFY2(std::abs(edges->Left - px(cell.FreeRect.Left)) <= 1.0,
                         qPrintable(where + QStringLiteral(": ink from %1, text area from %2")
                                                .arg(edges->Left)
                                                .arg(px(cell.FreeRect.Left))));
                QVERIFY2(bands.first() > px(cell.FreeRect.Top) &&
                             bands.first() < px(cell.FreeRect.Bottom),
                         qPrintable(where));
            }
    }

    // The program as main() sets it up: File > New, Custom Layout from the first
    // layout, Save, Ok; the page is on the new layout, and the next start reads the
    // user's library, which the first save made in the configuration folder.
    void newPageOnAnOwnLayoutAndTheNextStart() {
        QTemporaryDir config;
        // Set before the first program starts and kept until the test ends, so that both programs
        // find the same configuration folder.
        const ScopedEnvironment userConfig("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString own = config.path() + QStringLiteral("/tabwright/TABWR.LLO");
        ProgramFolder folder;
        int shipped = 0;
        {
            // The block ends this program before the second one starts, so the second can know the
            // new layout only from disk.
            TProgram program({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
            TMainForm& form = program.MainForm();
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTRY_VERIFY(!form.FirstActivation);
            shipped = form.FolioPanel->LayoutCount();
            bool saved = false;
            WhenShown<TSelectLayout>([&](TSelectLayout* select) {
                auto close = qScopeGuard([select] { select->reject(); });
                WhenShown<TCustomLayoutDialog>([&](TCustomLayoutDialog* dialog) {
                    auto cancel = qScopeGuard([dialog] { dialog->reject(); });
                    // Keys go to the window the user works in, once it is that.
                    dialog->activateWindow();
                    QTRY_COMPARE(QApplication::activeWindow(), dialog);
                    QTest::keyClicks(dialog->NameEdit, QStringLiteral("My folder labels, 28"));
                    // The first layout has two columns, which are kept: 2 x 14 = 28 labels.
                    TypeInto(dialog->DownBox, QStringLiteral("14"));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
                    QTRY_COMPARE(dialog->result(), int(QDialog::Accepted));
                    cancel.dismiss();
                    saved = true;
                });
                select->activateWindow();
                QTRY_COMPARE(QApplication::activeWindow(), select);
                QTest::keyClick(select->LayoutList, Qt::Key_C, Qt::AltModifier);
                // The key only starts the button's animated click; the wait runs the event loop in
                // which the inner dialog opens and is worked through.
                QTRY_VERIFY(saved);
                QCOMPARE(select->HighlightedName(),
                         std::optional<QByteArray>("My folder labels, 28"));
                close.dismiss();
                QTest::keyClick(select->LayoutList, Qt::Key_Return);
            });
            form.New1->trigger();
            QVERIFY(saved);
            QCOMPARE(form.FolioPanel->CurrentLayout.LayoutName, QByteArray("My folder labels, 28"));
            QCOMPARE(form.FolioPanel->LabelsPerPage(), 28);
            QCOMPARE(form.FolioPanel->CurrentLayout.OutlineStyle, 1); // the folder bars kept
            QVERIFY(QFile::exists(own));
            form.SetModified(false);
            // QWidget::close() returns false when the window refuses to close, so this also checks
            // that nothing held it open.
            QVERIFY(form.close());
        }
        TProgram again({folder.Path(), 96, QRect(0, 0, 1280, 1024), nullptr, {}});
        TMainForm& form = again.MainForm();
        // This window is never shown, so its activation is called by hand.
        form.FormActivate();
        QCOMPARE(form.FolioPanel->LayoutCount(), shipped + 1);
        QCOMPARE(form.FolioPanel->Layouts[shipped + 1].LayoutName,
                 QByteArray("My folder labels, 28"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include follows because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCustomLayoutCommand)
#include "tst_customlayout.moc"
