/*
 * Drives the fill-from-list dialog and its fit dialog through clicks, keys and spin box values,
 * then checks the records read, the merge settings handed over, the preview and the messages. A
 * test designs label 1 of a small page, writes a data file into a shared temporary folder, and
 * opens the dialog with its file chooser replaced by a callback that returns that path. Output is
 * caught the same way: callbacks take the print or export command, the messages and the help
 * request, so nothing is printed or exported. The order within a test matters, because many steps
 * start from the state the step before left in the dialog.
 */
#include "AccessibleNames.h"
#include "TestLayouts.h"
#include "TestSuite.h"
#include "WhenShown.h"
#include "base/ProfileFile.h"
#include "labeltext/LabelFields.h"
#include "labeltext/WPRtfStorage.h"
#include "merge/FillFromListDialog.h"
#include "merge/MergeFitDialog.h"
#include "page/FDXPage.h"
#include "page/FDXPagePanel.h"
#include "printing/LabelPrintPrep.h"
#include "rtf/LabelBarcode.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

// Label n of the page holds the field «Name» in Arial of a size.
void DesignName(TFDXPage& page, int n, double points = 12) {
    QTextDocument* document = page.CellRtfText(n)->RtfText();
    // Emptied first so that a second call replaces the field: previewShowsTheFirstSheet designs
    // label 1 again at 36 points.
    document->clear();
    QTextCursor cursor(document);
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(points);
    // Set on the cursor before the insert, as the field itself is passed without a format.
    cursor.setCharFormat(format);
    LabelFields::Insert(cursor, TLabelField::Column(QStringLiteral("Name")));
}

// A page of 3 x 10 labels whose first label holds the field «Name».
std::unique_ptr<TFDXPage> DesignPage() {
    auto page = std::make_unique<TFDXPage>();
    // The layout is chosen by its name on the next line, so it has to be added first.
    page->AddLayout(GridLayout("Thirty", 3, 10));
    page->SetLayout("Thirty", false);
    // Label 1 is the design that most tests name in the dialog's second argument.
    DesignName(*page, 1);
    return page;
}

// The model has the tick column ahead of the data, so data column 0 is model column 1. The header
// test shows the same shift: model column 2 is "City", the second column of the file.
QString Cell(const TFillFromListDialog& dialog, int row, int column) {
    return dialog.Model->index(row, column + 1).data().toString();
}

// A page of labels a little over an inch wide, on which long names do not fit.
std::unique_ptr<TFDXPage> NarrowPage() {
    auto page = std::make_unique<TFDXPage>();
    page->AddLayout(SheetLayout("Narrow", 2, 5, 1200, 500, 2750, 1000, 188, 500));
    page->SetLayout("Narrow", false);
    DesignName(*page, 1);
    return page;
}

// The dark pixels of an image inside a rectangle.
int DarkIn(const QImage& image, const QRect& area) {
    int dark = 0;
    // Clipping keeps every pixel read inside the image. An area wholly outside gives an empty
    // rectangle whose bottom lies above its top, so the loop does not run and the count is 0.
    const QRect inside = area.intersected(image.rect());
    // QRect's bottom and right are the last pixels inside it, hence <= in both loops. Greys run
    // from 0 to 255 and only those under 100 add 1, so pale smoothed edges are not counted as ink.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

// Gives the point to click for a label on the mini page; halves are cut off by the integer
// division.
QPoint Centre(const TCellRect& r) {
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data supplies its
// rows, which QFETCH reads by column name. Helpers stay outside the slots section so that they are
// not run as tests. Dir is shared by all tests of the object, so a file written by one is there
// for the next: absent.csv must never be written.
class TestFillFromList : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // Hands back the full path so that a call can stand as an argument to Open. An existing file
    // is overwritten, which tests with several rows rely on, as they write the same name once per
    // row.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = Dir.filePath(name);
        QFile file(path);
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // QString; a failed write ends the program instead of letting a test go on with half a
        // file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        // The file is closed and flushed as it goes out of scope here, before the caller reads the
        // path.
        return path;
    }

    // The dialog over page, the data file chosen through the file dialog as a user
    // chooses it.
    std::unique_ptr<TFillFromListDialog> Open(TFDXPage& page, const QString& path = {},
                                              TFillFromListChoices choices = {}) {
        auto dialog =
            std::make_unique<TFillFromListDialog>(page, 1, 96, choices, SheetUse::TPositions{});
        // The path is copied into the callback, not referenced, because the dialog outlives this
        // call and its browse button may be clicked later.
        dialog->OnOpenFile = [path](const TFileDialogRequest&) { return std::optional(path); };
        // Without a path nothing is clicked, which leaves the dialog without a file for the
        // clipboard and numbering tests.
        if (!path.isEmpty())
            QTest::mouseClick(dialog->BrowseButton, Qt::LeftButton);
        return dialog;
    }

private slots:
    void chosenFileShowsItsRecords() {
        auto page = DesignPage();
        // The semicolon is the separator here, and the last cell holds one inside quotes. It must
        // stay in the cell as "Köln; Süd" and not start a third column.
        const QString path = Write("clients.csv", "Name;City\r\nAnn;Bonn\r\nBob;\"Köln; Süd\"\r\n");
        TFileDialogRequest asked;
        TFillFromListDialog dialog(*page, 1, 96, {}, {});
        // Keeps the request as well as answering it, so that the filter offered can be checked
        // after the click.
        dialog.OnOpenFile = [&](const TFileDialogRequest& request) {
            asked = request;
            return std::optional(path);
        };
        QTest::mouseClick(dialog.BrowseButton, Qt::LeftButton);
        // The file dialog offers the data files the dialog reads.
        QCOMPARE(FileDialogFilter(asked),
                 QStringLiteral("Data File (*.csv *.tsv *.txt *.ods *.xlsx)"));
        QVERIFY(dialog.FileSource->isChecked());
        QCOMPARE(dialog.FileName->text(), path);
        QCOMPARE(dialog.Data().Columns, (QStringList{"Name", "City"}));
        QCOMPARE(dialog.Model->rowCount(), 2);
        QCOMPARE(dialog.Model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "City");
        QCOMPARE(Cell(dialog, 1, 1), QStringLiteral("Köln; Süd"));
        QVERIFY(dialog.SourceError->isHidden());
        // The name is the file's own, without its folder.
        QCOMPARE(dialog.DataName(), QStringLiteral("clients.csv"));
    }

    // A spreadsheet's sheets: the first read at first, another chosen, kept for next time.
    void spreadsheetSheetChosen() {
        // Builds one table of the book with a single column, each string becoming a row. The first
        // string is therefore the column name and the others are the records.
        const auto sheet = [](const char* name, const QStringList& cells) {
            QString rows;
            for (const QString& cell : cells)
                rows += QStringLiteral("<table:table-row><table:table-cell "
                                       "office:value-type=\"string\"><text:p>%1</text:p>"
                                       "</table:table-cell></table:table-row>")
                            .arg(cell);
            return QStringLiteral("<table:table table:name=\"%1\">%2</table:table>")
                .arg(QLatin1String(name), rows);
        };
        // A flat OpenDocument spreadsheet is one XML document, so it can be written as plain text
        // without a zip archive. Both tables go in through one arg call, which fills %1 and %2 in
        // a single pass and never looks for markers in the text it has put in.
        const QString book =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<office:document "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "office:version=\"1.3\" "
                "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
                "<office:body><office:spreadsheet>%1%2</office:spreadsheet></office:body>"
                "</office:document>")
                .arg(sheet("Clients", {"Name", "Ann", "Bob"}),
                     sheet("Orders", {"Name", "Order 1", "Order 2", "Order 3"}));
        // The bytes must be UTF-8 to agree with the encoding the XML declaration names.
        const QString path = Write("book.fods", book.toUtf8());
        auto page = DesignPage();
        auto dialog = Open(*page, path);
        QVERIFY2(dialog->SourceError->isHidden(), qPrintable(dialog->SourceError->text()));
        QCOMPARE(dialog->SheetBox->count(), 2);
        QVERIFY(dialog->SheetBox->isEnabled());
        QCOMPARE(dialog->SheetBox->currentText(), QStringLiteral("Clients"));
        // "Clients" has three rows, of which the first gives the column name, so two records are
        // left; "Orders" has four and gives three.
        QCOMPARE(dialog->Data().RowCount(), 2);
        dialog->SheetBox->setFocus();
        // Down on a closed combo box moves to the next entry, and the records are expected to
        // change at once, with no further button.
        QTest::keyClick(dialog->SheetBox, Qt::Key_Down);
        QCOMPARE(dialog->SheetBox->currentText(), QStringLiteral("Orders"));
        QCOMPARE(dialog->Data().RowCount(), 3);
        QCOMPARE(Cell(*dialog, 2, 0), QStringLiteral("Order 3"));
        const TFillFromListChoices kept = dialog->Choices();
        QCOMPARE(kept.Sheet, QStringLiteral("Orders"));
        // No file is chosen in this second dialog: it has to read the file and sheet again from
        // the kept choices alone.
        TFillFromListDialog again(*page, 1, 96, kept, {});
        QCOMPARE(again.SheetBox->currentText(), QStringLiteral("Orders"));
        QCOMPARE(again.Data().RowCount(), 3);
    }

    // Without a header row the first row is a record and the columns are numbered.
    void firstRowHoldsTheNamesOrNot() {
        auto page = DesignPage();
        auto dialog = Open(*page, Write("names.csv", "Name,City\nAnn,Bonn\n"));
        QCOMPARE(dialog->Data().RowCount(), 1);
        // The file is not chosen again; the click alone makes the dialog read the same data the
        // other way. The one record Ann becomes two, with "Name" as the first cell of row 0.
        QTest::mouseClick(dialog->FirstRowNames, Qt::LeftButton);
        QVERIFY(!dialog->FirstRowNames->isChecked());
        QCOMPARE(dialog->Data().Columns, (QStringList{"Column 1", "Column 2"}));
        QCOMPARE(dialog->Data().RowCount(), 2);
        QCOMPARE(Cell(*dialog, 0, 0), QStringLiteral("Name"));
        QVERIFY(!dialog->Choices().FirstRowNames);
    }

    // A plain text list is one label per line, and has no header row to choose.
    void textListIsALabelPerLine() {
        auto page = DesignPage();
        // The empty line in the middle counts as a record, so "Third" is row 2, while the line
        // break at the end starts no fourth one.
        auto dialog = Open(*page, Write("list.txt", "First\n\nThird\n"));
        QCOMPARE(dialog->Data().RowCount(), 3);
        QCOMPARE(Cell(*dialog, 2, 0), QStringLiteral("Third"));
        QVERIFY(!dialog->FirstRowNames->isEnabled());
    }

    void badFileIsToldWithItsNameAndProblem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        // The quote before Bob is never closed, so the rest of the file would belong to one cell.
        QTest::newRow("unbalanced quote")
            << "quote.csv" << QByteArray("Name\nAnn\n\"Bob\nCarl\n") << "an unbalanced quote";
        // The empty name tells the test to write no file and to choose a path that does not exist.
        QTest::newRow("missing") << "" << QByteArray() << "Cannot open file";
    }
    void badFileIsToldWithItsNameAndProblem() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        auto page = DesignPage();
        const QString path = name.isEmpty() ? Dir.filePath("absent.csv") : Write(name, bytes);
        auto dialog = Open(*page, path);
        // The dialog is never shown here, so isVisible would be false in any case. isVisibleTo
        // tells whether the message would be seen once the dialog is.
        QVERIFY(dialog->SourceError->isVisibleTo(dialog.get()));
        QVERIFY2(dialog->SourceError->text().contains(path),
                 qPrintable(dialog->SourceError->text()));
        QVERIFY2(dialog->SourceError->text().contains(problem),
                 qPrintable(dialog->SourceError->text()));
        // A file that fails leaves no records behind, not even Ann, who stands before the bad
        // quote.
        QCOMPARE(dialog->Data().RowCount(), 0);
        // A good file next clears the message.
        dialog->OnOpenFile = [this](const TFileDialogRequest&) {
            return std::optional(Write("good.csv", "Name\nAnn\n"));
        };
        QTest::mouseClick(dialog->BrowseButton, Qt::LeftButton);
        QVERIFY(dialog->SourceError->isHidden());
        QCOMPARE(dialog->Data().RowCount(), 1);
    }

    // Cells copied in a spreadsheet reach the clipboard as tab-separated text, a cell
    // with a line break in quotes, and as an HTML table.
    void pastedRowsAreRecords_data() {
        QTest::addColumn<bool>("html");
        QTest::newRow("text") << false;
        QTest::newRow("html and text") << true;
    }
    void pastedRowsAreRecords() {
        QFETCH(bool, html);
        auto page = DesignPage();
        // The clipboard takes ownership in setMimeData, so the object is neither deleted here nor
        // kept in a smart pointer.
        auto* copied = new QMimeData;
        copied->setText(QStringLiteral("Name\tCity\nAnn\tBonn\n\"Bob\nJunior\"\tKöln\n"));
        // With both formats on the clipboard the expected records are the same, so the <br> in the
        // HTML has to come out as the line break that the quoted text cell has.
        if (html)
            copied->setHtml(QStringLiteral(
                "<table><tr><td>Name</td><td>City</td></tr><tr><td>Ann</td><td>Bonn</td></tr>"
                "<tr><td>Bob<br>Junior</td><td>Köln</td></tr></table>"));
        QGuiApplication::clipboard()->setMimeData(copied);
        auto dialog = Open(*page);
        QTest::mouseClick(dialog->PasteButton, Qt::LeftButton);
        QVERIFY(dialog->ClipboardSource->isChecked());
        QCOMPARE(dialog->Data().Columns, (QStringList{"Name", "City"}));
        QCOMPARE(dialog->Data().RowCount(), 2);
        QCOMPARE(dialog->Data().Cell(1, 0).toString(), QStringLiteral("Bob\nJunior"));
        QCOMPARE(dialog->Data().Cell(1, 1).toString(), QStringLiteral("Köln"));
        QCOMPARE(dialog->DataName(), QStringLiteral("the clipboard"));
        // A paste that fails also drops the records of the paste before it, so the two rows above
        // must be gone.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(dialog->PasteButton, Qt::LeftButton);
        QVERIFY2(dialog->SourceError->text().startsWith("Cannot read the clipboard"),
                 qPrintable(dialog->SourceError->text()));
        QCOMPARE(dialog->Data().RowCount(), 0);
    }

    // Goes from all records to a range, to ticked rows and back to all in one dialog, each step
    // starting from what the last one left.
    void recordsAllRangeOrTicked() {
        auto page = DesignPage();
        QByteArray csv = "Name\n";
        for (int n = 1; n <= 12; ++n)
            csv += "Person " + QByteArray::number(n) + "\n";
        auto dialog = Open(*page, Write("twelve.csv", csv));
        QCOMPARE(dialog->Settings().Records, TMergeSettings::TRecords::All);
        // Typing a range chooses it.
        dialog->FromRecord->setValue(3);
        dialog->ToRecord->setValue(7);
        QVERIFY(dialog->RangeRecords->isChecked());
        TMergeSettings settings = dialog->Settings();
        QCOMPARE(settings.Records, TMergeSettings::TRecords::Range);
        // The spin boxes count records from 1 and the settings from 0, with both ends included: 3
        // to 7 becomes First 2 and Last 6.
        QCOMPARE(settings.First, 2);
        QCOMPARE(settings.Last, 6);
        // The end of a range never comes before its start.
        dialog->ToRecord->setValue(2);
        // An end of 2 is below the start of 3, so the start is pulled down to 2 and the new end is
        // not refused.
        QCOMPARE(dialog->FromRecord->value(), 2);
        // The upper bound stays the number of records read, whatever range is chosen.
        QCOMPARE(dialog->ToRecord->maximum(), 12);
        // Ticking a row chooses the ticked records, clicked in the tick column.
        for (int row : {4, 1}) {
            // visualRect answers in the coordinates of the viewport, so the click below goes to
            // the viewport and not to the view around it.
            const QRect tick =
                dialog->Records->visualRect(dialog->Model->index(row, TDataTableModel::TickColumn));
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            // A click on the box of the tick column's cell.
            QTest::mouseClick(dialog->Records->viewport(), Qt::LeftButton, {},
                              QPoint(tick.left() + tick.height() / 2, tick.center().y()));
        }
        QVERIFY(dialog->TickedRecords->isChecked());
        settings = dialog->Settings();
        QCOMPARE(settings.Records, TMergeSettings::TRecords::List);
        // Row 4 was ticked before row 1, but the indexes come in row order, counted from 0.
        QCOMPARE(settings.Indexes, (QList<qsizetype>{1, 4}));
        // The ticks go with the records read: the next dialog starts with all records.
        TFillFromListDialog next(*page, 1, 96, dialog->Choices(), {});
        QVERIFY(next.AllRecords->isChecked());
        // Clicked near the left edge, on the round mark. A radio button reacts only on its mark
        // and text, so a click in the middle of one stretched wide could miss.
        QTest::mouseClick(dialog->AllRecords, Qt::LeftButton, {},
                          QPoint(4, dialog->AllRecords->height() / 2));
        QCOMPARE(dialog->Settings().Records, TMergeSettings::TRecords::All);
        QCOMPARE(dialog->Choices().Records, TFillFromListChoices::TRecords::All);
    }

    // Space ticks the current record from the keyboard.
    void tickedFromTheKeyboard() {
        auto page = DesignPage();
        auto dialog = Open(*page, Write("keys.csv", "Name\nAnn\nBob\nCy\n"));
        dialog->show();
        // Keyboard focus needs an active window, so being exposed would not be enough here.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        dialog->Records->setFocus();
        // Space acts on the current cell, so the tick column of the row has to be made current
        // first.
        dialog->Records->setCurrentIndex(dialog->Model->index(2, TDataTableModel::TickColumn));
        QTest::keyClick(dialog->Records, Qt::Key_Space);
        QVERIFY(dialog->Model->Ticked(2));
        QVERIFY(dialog->TickedRecords->isChecked());
        // Rows count from 0, so index 2 is the third record, Cy.
        QCOMPARE(dialog->Settings().Indexes, QList<qsizetype>{2});
    }

    // Numbering needs no data file: the number of labels comes from its own box, and the record
    // table and the header choice go out of use.
    void numberingAlone() {
        auto page = DesignPage();
        auto dialog = Open(*page);
        QTest::mouseClick(dialog->NumberingSource, Qt::LeftButton, {},
                          QPoint(4, dialog->NumberingSource->height() / 2));
        dialog->NumberedLabels->setValue(60);
        const TMergeSettings settings = dialog->Settings();
        QCOMPARE(settings.Count, 60);
        QVERIFY(dialog->Records->isHidden());
        QVERIFY(!dialog->FirstRowNames->isEnabled());
    }

    void designAndLabelsPerRecord() {
        auto page = DesignPage();
        TFillFromListChoices choices;
        choices.Each = 3;
        TFillFromListDialog dialog(*page, 7, 96, choices, {});
        QCOMPARE(dialog.DesignBox->value(), 7);
        // The layout has 3 x 10 labels, and any of them can be the design. Design labels count
        // from 1, so 30 is the last.
        QCOMPARE(dialog.DesignBox->maximum(), 30);
        QCOMPARE(dialog.Settings().Design, 7);
        QCOMPARE(dialog.Settings().Each, 3);
    }

    // The start label and the used labels of a partly used sheet, on the mini page.
    void startLabelAndUsedLabels() {
        auto page = DesignPage();
        SheetUse::TPositions used{};
        // Positions count from 0 while StartAtLabel counts from 1, so this marks label 2 as used.
        // Label 1 is still free, and the start stays at 1.
        used[1] = true;
        TFillFromListDialog dialog(*page, 1, 96, {}, used);
        QCOMPARE(dialog.StartAtLabel->value(), 1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A click marks a label used; the first free label follows.
        QTest::mouseClick(dialog.MiniPage, Qt::LeftButton, {},
                          Centre(dialog.Selection.LabelRects[0]));
        // With label 1 now used as well as label 2, the first free label is 3.
        QVERIFY(dialog.UsedPositions()[0]);
        QCOMPARE(dialog.StartAtLabel->value(), 3);
        QCOMPARE(dialog.Settings().Used, dialog.UsedPositions());
        // Starting at label 8 uses the seven before it and frees the rest.
        dialog.StartAtLabel->setValue(8);
        // Label 8 is position 7, so positions 0 to 6 are used and 7 to 29 are free. The value set
        // replaces the marks made before it.
        for (int p = 0; p < 30; ++p)
            QCOMPARE(dialog.UsedPositions()[p], p < 7);
        QTest::mouseClick(dialog.NewSheetButton, Qt::LeftButton);
        QCOMPARE(dialog.StartAtLabel->value(), 1);
        QCOMPARE(dialog.UsedPositions(), SheetUse::TPositions{});
    }

    // A hundred thousand records come into the view a step at a time as it scrolls.
    void manyRecordsComeInSteps() {
        auto page = DesignPage();
        QByteArray csv = "Name,Number\n";
        // The text comes to about 1.3 million bytes, as a line is at most 14 bytes long, so it
        // grows without being copied to a larger buffer.
        csv.reserve(2'000'000);
        for (int n = 1; n <= 100'000; ++n)
            csv += "Person," + QByteArray::number(n) + "\n";
        auto dialog = Open(*page, Write("many.csv", csv));
        QCOMPARE(dialog->Data().RowCount(), 100'000);
        // Data holds all the records at once; only the rows the model reports to the view are held
        // back. The range box below therefore goes up to 100,000 and not to the rows fetched so
        // far.
        QCOMPARE(dialog->Model->rowCount(), TDataTableModel::FetchStep);
        QCOMPARE(dialog->ToRecord->maximum(), 100'000);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QScrollBar* bar = dialog->Records->verticalScrollBar();
        bar->setValue(bar->maximum());
        // Retried with the event loop running, as the view may ask for more rows only after the
        // scroll has been handled.
        QTRY_VERIFY(dialog->Model->rowCount() > TDataTableModel::FetchStep);
        QVERIFY(dialog->Model->rowCount() < 100'000);
        // This is the first row of the second step. Rows count from 0 and the numbers in the file
        // from 1, so row r holds r + 1.
        QCOMPARE(Cell(*dialog, TDataTableModel::FetchStep, 1),
                 QString::number(TDataTableModel::FetchStep + 1));
    }

    // The count line and the buttons follow the choices.
    void countsFollowTheChoices() {
        auto page = DesignPage();
        QByteArray csv = "Name\n";
        for (int n = 1; n <= 12; ++n)
            csv += "Person " + QByteArray::number(n) + "\n";
        auto dialog = Open(*page, Write("counted.csv", csv));
        // Twelve records at one label each fit on a sheet of 30.
        QCOMPARE(dialog->CountLine->text(), QStringLiteral("12 labels on 1 sheet"));
        dialog->EachBox->setValue(2);
        dialog->StartAtLabel->setValue(25);
        // Twelve records twice are 24 labels. From label 25 the first sheet takes 6, up to label
        // 30, and the other 18 go on a second.
        QCOMPARE(dialog->CountLine->text(), QStringLiteral("24 labels on 2 sheets"));
        dialog->FromRecord->setValue(12);
        // The range is now 12 to 12, so one record gives two labels, which fit at 25 and 26.
        QCOMPARE(dialog->CountLine->text(), QStringLiteral("2 labels on 1 sheet"));
        QTest::mouseClick(dialog->TickedRecords, Qt::LeftButton, {},
                          QPoint(4, dialog->TickedRecords->height() / 2));
        // Ticked records are chosen while no row is ticked, which leaves nothing to make, so the
        // export button must be off.
        QCOMPARE(dialog->CountLine->text(), QStringLiteral("0 labels on 0 sheets"));
        QVERIFY(!dialog->ExportButton->isEnabled());
        // Ticked through the model and not by a click, yet the count and the button must still
        // follow. One record at two labels each makes 2.
        dialog->Model->SetTicked(3, true);
        QCOMPARE(dialog->CountLine->text(), QStringLiteral("2 labels on 1 sheet"));
        QVERIFY(dialog->ExportButton->isEnabled());
    }

    // The preview shows the first sheet as it prints: the merged labels from the start
    // label on, not the page's other labels.
    void previewShowsTheFirstSheet() {
        auto page = DesignPage();
        DesignName(*page, 1, 36);
        // RTF gives sizes in half points, so \fs72 is 36 points, as large as the design. Were the
        // page's own label 3 drawn, its ink could not be overlooked.
        page->CellRtfText(3)->LoadRtf("{\\rtf1\\ansi\\fs72 WWWWWWWW\\par}");
        auto dialog = Open(*page, Write("preview.csv", "Name\nWWWWWWWW\nWWWWWWWW\n"));
        const auto shown = [&dialog](int n) {
            // The pixmap is fetched anew on each call, because changing the start label replaces
            // the picture.
            const QImage image = dialog->Preview->pixmap().toImage();
            const TCellRect& r = dialog->PreviewPanel->CellRects[n].FreeRect;
            // The rectangles leave out the border around the page in the picture, so it is added
            // to each side. The corners are also moved a little inwards, so that a line along the
            // label's edge is not counted as text.
            const int border = dialog->PreviewPanel->BorderWidth();
            return DarkIn(image, QRect(QPoint(r.Left + border + 1, r.Top + border + 1),
                                       QPoint(r.Right + border - 2, r.Bottom + border - 2)));
        };
        QVERIFY(!dialog->Preview->pixmap().isNull());
        QVERIFY(shown(1) > 0);
        QVERIFY(shown(2) > 0);
        // Two records fill labels 1 and 2 only, so label 3 must be blank although the page has
        // text there.
        QCOMPARE(shown(3), 0);
        dialog->StartAtLabel->setValue(4);
        // Label 1 carries the design, but with the merge starting at 4 not even that is drawn; the
        // two records are on labels 4 and 5.
        QCOMPARE(shown(1), 0);
        QCOMPARE(shown(3), 0);
        QVERIFY(shown(4) > 0);
        QVERIFY(shown(5) > 0);
        QCOMPARE(shown(6), 0);
    }

    // Before any output the labels that do not fit are listed, with the choice.
    void labelsThatDoNotFit_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("run");
        QTest::addColumn<int>("overflow");
        QTest::newRow("shrink") << int(TMergeFitDialog::TChoice::Shrink) << true
                                << int(TMergeSettings::TOverflow::Shrink);
        QTest::newRow("cut off") << int(TMergeFitDialog::TChoice::CutOff) << true
                                 << int(TMergeSettings::TOverflow::Cut);
        // Going back runs nothing, so the 0 in the last column is never compared.
        QTest::newRow("go back") << int(TMergeFitDialog::TChoice::GoBack) << false << 0;
    }
    void labelsThatDoNotFit() {
        QFETCH(int, choice);
        QFETCH(bool, run);
        QFETCH(int, overflow);
        auto page = NarrowPage();
        TFillFromListChoices choices;
        // This size has to turn up in the fit dialog as its first value, which is checked through
        // offered.
        choices.SmallestPoints = 8;
        TFillFromListDialog dialog(*page, 1, 96, choices, {});
        const QString path =
            Write("long.csv", "Name\nLi\nHernández-Oyarzábal Vasconcelos de la Fuente\nNg\n");
        dialog.OnOpenFile = [&path](const TFileDialogRequest&) { return std::optional(path); };
        QTest::mouseClick(dialog.BrowseButton, Qt::LeftButton);
        QList<TMergeSettings> ran;
        // Takes the place of the export and keeps the settings the run was made with, so the
        // answer given in the fit dialog can be checked.
        dialog.OnCommand = [&ran](TMergeCommand command, const TMergeRun& merge) {
            QCOMPARE(command, TMergeCommand::Export);
            ran << merge.Settings();
        };
        QStringList told;
        dialog.OnInform = [&told](const QString& text) { told << text; };
        QString report;
        double offered = 0;
        // Set up before the click on Export, since report and offered are checked straight after
        // it. By the time that click returns, the fit dialog must have been shown, answered and
        // closed.
        WhenShown<TMergeFitDialog>([&](TMergeFitDialog* fit) {
            report = fit->Report->toPlainText();
            // Read before the box is changed on the next line, so it is the size offered and not
            // the one chosen.
            offered = fit->SmallestPoints();
            fit->Smallest->setValue(7.5);
            const QHash<int, QPushButton*> buttons{
                {int(TMergeFitDialog::TChoice::Shrink), fit->ShrinkButton},
                {int(TMergeFitDialog::TChoice::CutOff), fit->CutOffButton},
                {int(TMergeFitDialog::TChoice::GoBack), fit->GoBackButton}};
            buttons.value(choice)->click();
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.ExportButton, Qt::LeftButton);
        QVERIFY2(report.startsWith(QStringLiteral("1 of 3 labels do not fit: record 2 "
                                                  "(Hernández-Oyarzábal")),
                 qPrintable(report));
        QCOMPARE(offered, 8.0);
        QCOMPARE(ran.size(), run ? 1 : 0);
        if (run) {
            QCOMPARE(int(ran.first().Overflow), overflow);
            // The 7.5 points chosen must reach the run and also the dialog's own choices, where
            // they are kept in place of the 8 it started with.
            if (ran.first().Overflow == TMergeSettings::TOverflow::Shrink) {
                QCOMPARE(ran.first().SmallestPoints, 7.5);
                QCOMPARE(dialog.Choices().SmallestPoints, 7.5);
            }
        }
    }

    // A field the data has no column for is told before anything is made.
    void fieldWithoutColumnIsTold() {
        auto page = DesignPage();
        // The label asks for «Name» and the file has only City, so no record could fill the field.
        auto dialog = Open(*page, Write("cities.csv", "City\nBonn\n"));
        QStringList told;
        dialog->OnInform = [&told](const QString& text) { told << text; };
        bool ran = false;
        dialog->OnCommand = [&ran](TMergeCommand, const TMergeRun&) { ran = true; };
        QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
        QVERIFY(!ran);
        // One message for the whole merge, naming the field and the file.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("«Name»")) &&
                     told.first().contains(QStringLiteral("cities.csv")),
                 qPrintable(told.first()));
    }

    // Records whose barcode cannot be made are told before anything is made.
    void barcodesThatCannotBeMadeAreTold() {
        auto page = DesignPage();
        TLabelBarcode barcode;
        barcode.symbology = TLabelBarcode::Symbology::Ean13;
        // The barcode has no fixed text before its field, so each record's Name is the whole of
        // its data.
        barcode.data = {{QString(), TLabelField::Column(QStringLiteral("Name"))}};
        QTextCharFormat format;
        LabelDocument::SetBarcode(format, barcode);
        // A barcode stands in the text as one object replacement character whose format holds it.
        // A new cursor is at the start of the document, so the barcode goes ahead of the «Name»
        // already there.
        QTextCursor(page->CellRtfText(1)->RtfText())
            .insertText(QString(QChar::ObjectReplacementCharacter), format);
        // The first value is a full EAN-13 number with a correct check digit; the second has
        // letters, so just one of the two records fails.
        auto dialog = Open(*page, Write("codes.csv", "Name\n5901234123457\nBonn\n"));
        QStringList told;
        dialog->OnInform = [&told](const QString& text) { told << text; };
        bool ran = false;
        dialog->OnCommand = [&ran](TMergeCommand, const TMergeRun&) { ran = true; };
        QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
        QVERIFY(!ran);
        // The whole list is compared, so there must be exactly one message. Records count from 1
        // in it, which makes Bonn record 2.
        QCOMPARE(told, QStringList{"1 of 2 labels have a barcode that cannot be made: record 2 "
                                   "(Bonn) (Invalid character in data (digits and \"+\" only))"});
    }

    void choicesKeptInTheSettingsFile() {
        const QString ini = Dir.filePath("kept.ini");
        TProfileFile settings(ini);
        // The file does not exist yet, and reading it must give the defaults and not fail.
        QCOMPARE(TFillFromListChoices::Read(settings.Read()), TFillFromListChoices{});
        TFillFromListChoices c;
        c.Source = TFillFromListChoices::TSource::Numbering;
        c.DataFile = QStringLiteral("/data/Kunden Süd.csv");
        c.Sheet = QStringLiteral("Sheet 2");
        c.FirstRowNames = false;
        c.NumberedLabels = 60;
        c.Records = TFillFromListChoices::TRecords::Range;
        c.From = 17;
        c.To = 40;
        c.Each = 2;
        c.SmallestPoints = 7.5;
        c.Write(settings);
        QCOMPARE(TFillFromListChoices::Read(settings.Read()), c);
        // The dialog starts from them and hands them back.
        auto page = DesignPage();
        TFillFromListDialog dialog(*page, 1, 96, c, {});
        // Numbering is the source and no records are read, yet the file, the sheet and the range
        // 17 to 40 must come back as they went in, not cleared or cut to the data.
        QCOMPARE(dialog.Choices(), c);
    }

    // Values no dialog writes read as the nearest that can be used.
    void choicesOutOfBoundsAreKeptWithin() {
        const QString ini = Write("odd.ini", "[Fill from List]\nSource=Elsewhere\nEach=0\n"
                                             "From=9\nTo=3\nSmallestTenths=63\nRecords=ticked\n");
        const TFillFromListChoices c = TFillFromListChoices::Read(TProfileFile(ini).Read());
        // An unknown word for the source falls back to a file.
        QCOMPARE(c.Source, TFillFromListChoices::TSource::File);
        QCOMPARE(c.Each, 1);
        QCOMPARE(c.From, 9);
        // An end of 3 before a start of 9 is raised to the start; the start is not lowered.
        QCOMPARE(c.To, 9);
        // The size is stored in tenths of a point: 63 is 6.3, and the nearest half point is 6.5.
        QCOMPARE(c.SmallestPoints, 6.5);
        // The word is found although it is written in small letters.
        QCOMPARE(c.Records, TFillFromListChoices::TRecords::Ticked);
    }

    void countLine_data() {
        QTest::addColumn<qsizetype>("labels");
        QTest::addColumn<qsizetype>("sheets");
        QTest::addColumn<QString>("line");
        // A row's values must have exactly the type of their column, and a plain 120 would be an
        // int, hence the casts.
        QTest::newRow("many") << qsizetype(120) << qsizetype(4) << "120 labels on 4 sheets";
        QTest::newRow("one") << qsizetype(1) << qsizetype(1) << "1 label on 1 sheet";
        QTest::newRow("none") << qsizetype(0) << qsizetype(0) << "0 labels on 0 sheets";
    }
    void countLine() {
        QFETCH(qsizetype, labels);
        QFETCH(qsizetype, sheets);
        QFETCH(QString, line);
        QCOMPARE(FillFromList::CountLine(labels, sheets), line);
    }

    void fitChoices_data() {
        // The button is given by name because the dialog that owns it is made only when the test
        // itself runs.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("result");
        QTest::newRow("shrink") << "ShrinkButton" << int(TMergeFitDialog::TChoice::Shrink)
                                << int(QDialog::Accepted);
        QTest::newRow("cut off") << "CutOffButton" << int(TMergeFitDialog::TChoice::CutOff)
                                 << int(QDialog::Accepted);
        QTest::newRow("go back") << "GoBackButton" << int(TMergeFitDialog::TChoice::GoBack)
                                 << int(QDialog::Rejected);
        // The empty name stands for the Escape key, which must count as going back.
        QTest::newRow("escape") << "" << int(TMergeFitDialog::TChoice::GoBack)
                                << int(QDialog::Rejected);
    }
    void fitChoices() {
        QFETCH(QString, button);
        QFETCH(int, choice);
        QFETCH(int, result);
        const QString report = QStringLiteral(
            "3 of 120 labels do not fit: record 17 (Hernández-Oyarzábal, María José), ...");
        TMergeFitDialog dialog(report, 6.0);
        QCOMPARE(dialog.Report->toPlainText(), report);
        QCOMPARE(dialog.SmallestPoints(), 6.0);
        dialog.show();
        // The keys below, Escape included, need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Up twice from 6 pt: half points.
        dialog.Smallest->setFocus();
        QTest::keyClick(dialog.Smallest, Qt::Key_Up);
        QTest::keyClick(dialog.Smallest, Qt::Key_Up);
        QCOMPARE(dialog.SmallestPoints(), 7.0);
        const QHash<QString, QPushButton*> buttons{{"ShrinkButton", dialog.ShrinkButton},
                                                   {"CutOffButton", dialog.CutOffButton},
                                                   {"GoBackButton", dialog.GoBackButton}};
        if (button.isEmpty())
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(buttons.value(button), Qt::LeftButton);
        // The answer is read after the dialog has closed, as its caller would read it.
        QCOMPARE(int(dialog.Choice()), choice);
        // Shrinking and cutting off both end as accepted, so only Choice tells them apart.
        QCOMPARE(dialog.result(), result);
        QVERIFY(dialog.isHidden());
    }

    // What a screen reader finds, and the letters of the dialog's controls.
    void everyControlNamedWithALetterOfItsOwn() {
        auto page = DesignPage();
        TFillFromListDialog dialog(*page, 1, 96, {}, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(NamelessControls(&dialog), QStringList());
        QHash<QKeySequence, QString> taken;
        const auto take = [&taken](const QString& text) {
            // "&Print" gives Alt+P. A text without a marked letter gives an empty sequence and is
            // left out.
            const QKeySequence letter = QKeySequence::mnemonic(text);
            if (letter.isEmpty())
                return;
            // The macro returns from the lambda alone, so a clash is recorded as a failure while
            // the loops go on to the remaining controls.
            QVERIFY2(!taken.contains(letter),
                     qPrintable(text + " has the letter of " + taken.value(letter)));
            taken.insert(letter, text);
        };
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            take(button->text());
        // A label's letter works only by moving the focus to its buddy, so labels without one take
        // no letter.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy())
                take(label->text());
        // Guards the loops themselves: if they found few or no marked controls, the check for
        // clashes would pass without having tested much.
        QVERIFY(taken.size() >= 20);
        TMergeFitDialog fit(QStringLiteral("1 of 1 labels do not fit"), 6.0);
        fit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fit));
        QCOMPARE(NamelessControls(&fit), QStringList());
    }

    void helpKeyOpensItsPage() {
        auto page = DesignPage();
        TFillFromListDialog dialog(*page, 1, 96, {}, {});
        QList<int> asked;
        dialog.OnHelp = [&asked](int context) { asked << context; };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_F1);
        // The whole list is compared, so F1 must ask for help once and with this dialog's own
        // page.
        QCOMPARE(asked, QList<int>{TFillFromListDialog::HelpContext});
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the code moc makes for it is included
// below, after the class is complete.
TABWRIGHT_TEST(TestFillFromList);
#include "tst_fillfromlist.moc"
