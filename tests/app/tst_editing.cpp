#include "MainFormFixture.h"
#include "TestPictures.h"
#include "base/ProfileFile.h"
#include "editor/PastedHtml.h"
#include "editor/WPToolBar.h"
#include "labeltext/WPRenderer.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/SheetGeometry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

const QByteArray Folder30 = "File Folder 2/3 x 3-7/16 in, 30/sheet, white (5366, 8366)";
const QByteArray Single = "Full Sheet 8-1/2 x 11 in, 1 per sheet (5165, 8165)";

QString Text(TMainForm& form, int n) {
    return form.FolioPanel->CellRtfText(n)->RtfText()->toPlainText();
}

// The format of the character at a document offset.
QTextCharFormat FormatAt(QTextDocument* document, int position) {
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

// The formatting toolbar's lists, and ways of choosing from them.
enum List { Font, Size, Colour };
enum How { Keys, Mouse, Typed };

QComboBox* ToolbarList(TMainForm& form, int list) {
    return list == Font   ? form.WPToolBar1->FontNameBox()
           : list == Size ? form.WPToolBar1->FontSizeBox()
                          : form.WPToolBar1->ColorBox();
}

// Opens a list's drop-down with a click on its arrow, as a user does.
bool ClickOpen(QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    return QTest::qWaitFor([box] { return box->view()->isVisible(); });
}

// Opens it from the keyboard instead: F4 in the list, which a click into it focuses;
// a list that cannot be typed into would open at the click, so Tab goes to it from
// the field before it.
bool KeyOpen(QComboBox* box) {
    if (box->isEditable()) {
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    } else {
        QWidget* before = box->previousInFocusChain();
        QTest::mouseClick(before, Qt::LeftButton);
        if (!QTest::qWaitFor([before] { return before->hasFocus(); }))
            return false;
        QTest::keyClick(before, Qt::Key_Tab);
    }
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
        return false;
    QTest::keyClick(box->isEditable() ? static_cast<QWidget*>(box->lineEdit()) : box, Qt::Key_F4);
    return QTest::qWaitFor([box] { return box->view()->isVisible(); });
}

// Counts the paints a widget is sent.
struct PaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// A main window shown and active, with a new page of the given layout, cell 1 open.
struct EditingFixture : MainFormFixture {
    TMainForm& Open(const QByteArray& layout = Folder30) {
        TMainForm& form = Start();
        form.show();
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the main window was not shown");
        UI.LayoutAnswers.push_back(layout);
        form.New1->trigger();
        return form;
    }
    void Type(TMainForm& form, const QString& text) { QTest::keyClicks(form.WPRichText1, text); }
    // Fills the open label line by line until a new line no longer fits (the first
    // beep); the number of lines typed.
    int FillUntilFull(TMainForm& form) {
        int lines = 0;
        while (UI.Beeps == 0 && lines < 50) {
            Type(form, QStringLiteral("Line %1").arg(++lines));
            QTest::keyClick(form.WPRichText1, Qt::Key_Return);
        }
        return lines;
    }
    void ClickLabel(TMainForm& form, int n) {
        const TCellRect total = form.FolioPanel->CellRects[n].TotalRect;
        QTest::mouseClick(form.FolioPanel, Qt::LeftButton, {},
                          QPoint(total.Left + 3, (total.Top + total.Bottom) / 2));
    }
};

} // namespace

class TestEditing : public QObject {
    Q_OBJECT

private slots:
    void newPageOpensCellOneOverItsFreeArea() {
        EditingFixture f;
        TMainForm& form = f.Open();
        QVERIFY(!form.FolioPanel->isHidden());
        QCOMPARE(form.CurrentCell, 1);
        QCOMPARE(form.FolioPanel->SelectedCell(), 1);
        QVERIFY(form.Editing);
        QVERIFY(form.EditorLoaded);
        QVERIFY(!form.WPRichText1->isHidden());
        const TCellRect free = form.FolioPanel->CellRects[1].FreeRect;
        QCOMPARE(form.WPRichText1->geometry(),
                 QRect(free.Left + 5 + 1, free.Top + 5 + 1, free.Right - free.Left + 1,
                       free.Bottom - free.Top + 1));
        QVERIFY(form.WPToolBar1->isEnabled());
        QVERIFY(form.ReplicateOnebutton->isEnabled());
        QVERIFY(!form.Modified);
        QVERIFY(f.UI.Log.size() == 1 && f.UI.Log[0].kind == "Layout");
    }

    void typingGoesStraightIntoTheCell() {
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, "Invoices");
        QCOMPARE(Text(form, 1), QStringLiteral("Invoices"));
        QVERIFY(form.Modified);
        QVERIFY(!form.Savebutton->isHidden());
        QVERIFY(form.CancelButton->isHidden()); // no file name yet
    }

    // The editor paints every pixel of the label it lies over: typing draws the lines
    // it changed there, and the page view beneath is not drawn again.
    void typingDoesNotPaintThePageViewBeneath() {
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, "Invoices"); // the window shows the page as changed from here on
        QTRY_VERIFY(!form.Savebutton->isHidden());
        QCoreApplication::processEvents();
        PaintCounter page;
        PaintCounter editor;
        form.FolioPanel->installEventFilter(&page);
        form.WPRichText1->viewport()->installEventFilter(&editor);
        f.Type(form, " 2026");
        QTRY_VERIFY(editor.Paints > 0);
        QCoreApplication::processEvents();
        QCOMPARE(Text(form, 1), QStringLiteral("Invoices 2026"));
        QCOMPARE(page.Paints, 0);
    }

    void oneCharacterTooManyIsTakenBack() {
        EditingFixture f;
        TMainForm& form = f.Open();
        const int lines = f.FillUntilFull(form);
        QCOMPARE(f.UI.Beeps, 1);
        QVERIFY(lines >= 2);
        const QString accepted = Text(form, 1);
        QVERIFY(accepted.endsWith(QStringLiteral("Line %1").arg(lines)));
        // The caret is where it was after the last accepted keystroke.
        QCOMPARE(form.WPRichText1->GetCaretPosition(), accepted.size());
        QCOMPARE(form.WPRichText1->RtfText()->toPlainText(), accepted);
        QVERIFY(form.WPRichText1->TextHeight() <= form.WPRichText1->height());
        // Typing goes on at the same place.
        f.Type(form, "!");
        QCOMPARE(Text(form, 1), accepted + "!");
    }

    // The symbol picker's character arrives at the caret in its font, replacing the
    // selection, and the page counts as changed.
    void symbolReplacesTheSelection() {
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, "abc");
        form.Modified = false;
        QVERIFY(form.GetSymbolbutton->isEnabled());
        form.WPRichText1->SetCaretPosition(1);
        form.WPRichText1->SetSelLength(1); // the "b"
        f.UI.SymbolAnswers.push_back(QByteArray(
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset2 Wingdings;}}\\f0\\fs24 \\'fc}"));
        QTest::mouseClick(form.GetSymbolbutton, Qt::LeftButton);
        QCOMPARE(Text(form, 1), QStringLiteral("a\u00fcc"));
        QVERIFY(form.Modified);
        QTextCursor symbol(form.FolioPanel->CellRtfText(1)->RtfText());
        symbol.setPosition(2);
        QCOMPARE(symbol.charFormat().fontFamilies().toStringList().value(0),
                 QStringLiteral("Wingdings"));
        // Typing goes on in the font used before the symbol, at its size.
        QTextDocument* cell = form.FolioPanel->CellRtfText(1)->RtfText();
        const auto familyAt = [cell](int position) {
            return FormatAt(cell, position).fontFamilies().toStringList().value(0);
        };
        const QString typing = familyAt(0);
        QVERIFY(!typing.isEmpty() && typing != QLatin1String("Wingdings"));
        QCOMPARE(form.WPRichText1->FontName(form.WPRichText1->GetWritingAttr().FontNr), typing);
        f.Type(form, "d");
        QCOMPARE(Text(form, 1), QStringLiteral("a\u00fcdc"));
        QCOMPARE(familyAt(2), typing);
        QCOMPARE(FormatAt(cell, 2).fontPointSize(), FormatAt(cell, 0).fontPointSize());
        // Cancelled: nothing changes.
        f.UI.SymbolAnswers.push_back(std::nullopt);
        QTest::mouseClick(form.GetSymbolbutton, Qt::LeftButton);
        QCOMPARE(Text(form, 1), QStringLiteral("a\u00fcdc"));
    }

    // Insert Picture puts the file's picture at the caret, made to fit the label (the
    // folder label's free area is 3.3 x 0.54 in); a file that is none is named.
    void insertPictureFromAFile() {
        EditingFixture f;
        TMainForm& form = f.Open();
        form.Modified = false;
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("logo.png"));
        const QByteArray bytes = TestPictures::Encoded(TestPictures::Framed(960, 96));
        QFile file(png);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(form.WPPopupMenu->actions().contains(form.InsertPicture1));
        QCOMPARE(form.InsertPicture1->text(), QStringLiteral("Insert &Picture..."));
        f.UI.OpenAnswers.push_back(png);
        form.InsertPicture1->trigger();
        QCOMPARE(f.UI.Messages(QStringLiteral("Open")),
                 QStringList{QStringLiteral("Insert Picture")});
        QCOMPARE(Text(form, 1), QStringLiteral("\uFFFC"));
        QVERIFY(form.Modified);
        const std::optional<TLabelPicture> picture =
            LabelDocument::PictureAt(FormatAt(form.FolioPanel->CellRtfText(1)->RtfText(), 0));
        QVERIFY(picture);
        QCOMPARE(picture->data, bytes);
        const QSizeF free(FreeWidthTwips(form.FolioPanel->CurrentLayout),
                          FreeHeightTwips(form.FolioPanel->CurrentLayout));
        QVERIFY(picture->shown.width() <= free.width() && picture->shown.height() <= free.height());
        QVERIFY(qFuzzyCompare(picture->shown.width() / picture->shown.height(), 10.0));
        QCOMPARE(picture->shown.width(), free.width());
        // Not a picture: the error names the file.
        const QString text = dir.filePath(QStringLiteral("notes.txt"));
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("notes");
        notes.close();
        f.UI.OpenAnswers.push_back(text);
        form.InsertPicture1->trigger();
        QCOMPARE(f.UI.Messages(QStringLiteral("Error")),
                 QStringList{QStringLiteral("Cannot read the picture ") + text +
                             QStringLiteral(": it is no PNG, JPEG or SVG picture")});
        QCOMPARE(Text(form, 1), QStringLiteral("\uFFFC"));
    }

    // A symbol that does not fit is refused like a typed character, with a beep; the
    // page still counts as changed.
    void refusedSymbolStillSetsModified() {
        EditingFixture f;
        TMainForm& form = f.Open();
        f.FillUntilFull(form);
        QCOMPARE(f.UI.Beeps, 1);
        const QString full = Text(form, 1);
        form.Modified = false;
        f.UI.SymbolAnswers.push_back(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset2 "
                                                "Wingdings;}}\\f0\\fs144 \\'fc\\par\\'fc}"));
        QTest::mouseClick(form.GetSymbolbutton, Qt::LeftButton);
        QCOMPARE(f.UI.Beeps, 2);
        QCOMPARE(Text(form, 1), full);
        QVERIFY(form.Modified);
    }

    void overflowLeavesModifiedAlone() {
        EditingFixture f;
        TMainForm& form = f.Open(Single);
        form.Modified = false; // as after a save
        form.UpdateControls();
        QString tall;
        for (int i = 0; i < 200; ++i)
            tall += QStringLiteral("line %1\n").arg(i);
        auto* data = new QMimeData;
        data->setText(tall);
        QGuiApplication::clipboard()->setMimeData(data);
        form.WPRichText1->PasteFromClipboard();
        QCOMPARE(f.UI.Beeps, 1);
        QVERIFY(form.FolioPanel->CellRtfText(1)->IsEmpty()); // the whole paste taken back
        QVERIFY(form.WPRichText1->RtfText()->isEmpty());
        QVERIFY(!form.Modified);
        QVERIFY(form.Savebutton->isHidden());
    }

    // HTML too deeply nested for its formatting is pasted as its text, and the status bar
    // says why; the bar shows only while it has something to say.
    // HTML too deep for its formatting: its text goes in and the status bar says why.
    // When that text does not fit the label, it is taken back with a beep, and nothing
    // is said about a paste that did not happen.
    void htmlPastedWithoutFormattingIsToldInTheStatusBar_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("fits") << "Deep" << true;
        QTest::newRow("too tall for the label")
            << QStringLiteral("<br>line").repeated(200) << false;
    }
    void htmlPastedWithoutFormattingIsToldInTheStatusBar() {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        EditingFixture f;
        TMainForm& form = f.Open();
        QVERIFY(form.statusBar()->isHidden());
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<b>").repeated(PastedHtml::DepthLimit + 1) + text);
        QGuiApplication::clipboard()->setMimeData(data);
        const int beeps = f.UI.Beeps;
        form.WPRichText1->PasteFromClipboard();
        if (!fits) {
            // The status bar says that the label is full, not how the paste went.
            QCOMPARE(Text(form, 1), QString());
            QCOMPARE(f.UI.Beeps, beeps + 1);
            QVERIFY(!form.statusBar()->isHidden());
            QVERIFY2(form.statusBar()->currentMessage().startsWith(
                         QStringLiteral("The label is full: ")),
                     qPrintable(form.statusBar()->currentMessage()));
            return;
        }
        QCOMPARE(Text(form, 1), text);
        QVERIFY(form.Modified);
        QVERIFY(!form.statusBar()->isHidden());
        QCOMPARE(form.statusBar()->currentMessage(),
                 QStringLiteral("The clipboard's HTML is nested too deeply or has too many "
                                "elements: its text was pasted without formatting."));
        form.statusBar()->clearMessage();
        QVERIFY(form.statusBar()->isHidden());
    }

    // An edit the label cannot hold is refused with a beep, and the status bar says
    // why: how many lines of the refused text the label shows, and how many it has.
    void labelFullIsToldInTheStatusBar_data() {
        QTest::addColumn<int>("pasted"); // lines pasted; 0: the keystroke after a full label
        QTest::addColumn<bool>("counted");
        QTest::newRow("a keystroke") << 0 << true;
        QTest::newRow("a paste of five lines") << 5 << true;
        QTest::newRow("a paste of 100,000 lines") << 100000 << false;
    }
    void labelFullIsToldInTheStatusBar() {
        QFETCH(int, pasted);
        QFETCH(bool, counted);
        EditingFixture f;
        TMainForm& form = f.Open();
        QVERIFY(form.statusBar()->isHidden());
        // How many lines the label holds, found by typing them.
        const int fitting = f.FillUntilFull(form);
        QCOMPARE(f.UI.Beeps, 1);
        QVERIFY(fitting >= 2 && fitting < 5);
        // A keystroke refused: the Return after the last line that fits.
        const QString expected = QStringLiteral("The label is full: %1 of %2 lines fit")
                                     .arg(fitting)
                                     .arg(pasted == 0 ? fitting + 1 : pasted);
        if (pasted > 0) {
            form.Clear1Click();
            form.statusBar()->clearMessage();
            QStringList lines;
            for (int i = 1; i <= pasted; ++i)
                lines << QStringLiteral("Line %1").arg(i);
            auto* data = new QMimeData;
            data->setText(lines.join(u'\n'));
            QGuiApplication::clipboard()->setMimeData(data);
            form.WPRichText1->PasteFromClipboard();
            QCOMPARE(f.UI.Beeps, 2);
            QVERIFY(form.FolioPanel->CellRtfText(1)->IsEmpty());
        }
        QVERIFY(!form.statusBar()->isHidden());
        const QString shown = form.statusBar()->currentMessage();
        if (counted) {
            QCOMPARE(shown, expected);
        } else {
            // Not laid out whole only to be counted.
            const QString start =
                QStringLiteral("The label is full: %1 of more than ").arg(fitting);
            QVERIFY2(shown.startsWith(start) && shown.endsWith(QLatin1String(" lines fit")),
                     qPrintable(shown));
            const int more = shown.mid(start.size()).section(u' ', 0, 0).toInt();
            QVERIFY2(more > fitting && more < pasted, qPrintable(shown));
        }
        // An edit that fits says nothing more.
        form.statusBar()->clearMessage();
        QTest::keyClick(form.WPRichText1, Qt::Key_Backspace);
        QVERIFY(form.statusBar()->isHidden());
    }

    // A label opened again is what its cell holds now, also when the editor held it
    // last and nothing changed (it is then not copied again), with no undo history.
    void labelOpenedAgainShowsWhatItHoldsNow_data() {
        QTest::addColumn<QString>("meanwhile");
        for (const char* meanwhile : {"nothing", "Clear All", "read anew", "zoomed"})
            QTest::newRow(meanwhile) << QString::fromLatin1(meanwhile);
    }
    void labelOpenedAgainShowsWhatItHoldsNow() {
        QFETCH(QString, meanwhile);
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, "Invoices");
        QTest::keyClick(form.WPRichText1, Qt::Key_Escape);
        QVERIFY(form.WPRichText1->isHidden());
        if (meanwhile == "Clear All") {
            f.UI.ConfirmAnswers.push_back(true);
            form.mnuClearAllCellContentsClick();
        } else if (meanwhile == "read anew") {
            form.FolioPanel->CellRtfText(1)->LoadRtf("{\\rtf1\\ansi Receipts}");
        } else if (meanwhile == "zoomed") {
            form.ZoomMinusButtonClick();
        }
        const QString held = Text(form, 1);
        form.FolioPanel->ClickCell(1);
        QCOMPARE(form.WPRichText1->RtfText()->toPlainText(), held);
        QVERIFY(!form.WPRichText1->RtfText()->isUndoAvailable());
        f.Type(form, "!");
        QCOMPARE(Text(form, 1), "!" + held);
        QCOMPARE(form.WPRichText1->RtfText()->toPlainText(), "!" + held);
    }

    void movingBetweenLabelsKeepsTextAndModified() {
        EditingFixture f;
        TMainForm& form = f.Open();
        f.ClickLabel(form, 3);
        QCOMPARE(form.CurrentCell, 3);
        f.Type(form, "Three");
        form.Modified = false;
        f.ClickLabel(form, 7);
        QCOMPARE(form.CurrentCell, 7);
        QCOMPARE(form.FolioPanel->SelectedCell(), 7);
        QCOMPARE(Text(form, 3), QStringLiteral("Three"));
        QVERIFY(!form.Modified);
        // Tab and Shift+Tab move between labels while the editor has the focus.
        QVERIFY(form.WPRichText1->hasFocus());
        QTest::keyClick(form.WPRichText1, Qt::Key_Tab);
        QCOMPARE(form.CurrentCell, 8);
        QTest::keyClick(form.WPRichText1, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(form.CurrentCell, 7);
        QVERIFY(form.WPRichText1->RtfText()->isEmpty()); // no tab was typed
    }

    void copyToAll_data() {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<int>("from");
        QTest::newRow("from label 1 of 30") << Folder30 << 1;
        QTest::newRow("from label 30 of 30") << Folder30 << 30;
        QTest::newRow("one-label page") << Single << 1;
    }
    void copyToAll() {
        QFETCH(QByteArray, layout);
        QFETCH(int, from);
        EditingFixture f;
        TMainForm& form = f.Open(layout);
        form.FolioPanel->ClickCell(from);
        f.Type(form, "Same");
        form.Modified = false;
        form.ReplicateAllbutton->click();
        const int count = form.FolioPanel->LabelsPerPage();
        for (int n = 1; n <= count; ++n)
            QCOMPARE(Text(form, n), QStringLiteral("Same"));
        QCOMPARE(form.Modified, count > 1);
        QCOMPARE(form.CurrentCell, from);
        QVERIFY(!form.WPRichText1->isHidden());
    }

    void copyToNext() {
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, "Next");
        form.ReplicateOnebutton->click();
        QCOMPARE(Text(form, 2), QStringLiteral("Next"));
        QCOMPARE(form.CurrentCell, 1);
        form.FolioPanel->ClickCell(30);
        f.Type(form, "Last");
        form.Modified = false;
        form.UpdateControls();
        form.ReplicateOnebutton->click();
        QVERIFY(!form.Modified);
    }

    void zoomBounds_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("in");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("in at 200") << 200 << true << 200 << 200;
        QTest::newRow("out at 60") << 60 << false << 60 << 60;
        QTest::newRow("in from 100") << 100 << true << 110 << 120;
        QTest::newRow("in from 95") << 95 << true << 105 << 115;
        QTest::newRow("in from 195") << 195 << true << 200 << 200;
        QTest::newRow("out from 65") << 65 << false << 60 << 60;
        QTest::newRow("out from 200") << 200 << false << 190 << 180;
        QTest::newRow("in from 60") << 60 << true << 70 << 80;
    }
    void zoomBounds() {
        QFETCH(int, start);
        QFETCH(bool, in);
        QFETCH(int, first);
        QFETCH(int, second);
        EditingFixture f;
        f.WriteIni("[Zooming]\nMain=" + QByteArray::number(start) + "\n");
        TMainForm& form = f.Open();
        form.FolioPanel->ClickCell(4);
        QToolButton* button = in ? form.ZoomPlusButton : form.ZoomMinusButton;
        button->click();
        QCOMPARE(form.FolioPanel->Magnification(), first);
        button->click();
        QCOMPARE(form.FolioPanel->Magnification(), second);
        // The same cell is open at the new size.
        QCOMPARE(form.CurrentCell, 4);
        QVERIFY(!form.WPRichText1->isHidden());
        QCOMPARE(form.WPRichText1->Zooming(), second);
        QCOMPARE(form.WPRichText1->width(), form.FolioPanel->CellRects[4].FreeRect.Right -
                                                form.FolioPanel->CellRects[4].FreeRect.Left + 1);
        QVERIFY(form.windowTitle().endsWith(QStringLiteral("[%1%]").arg(second)));
    }

    // The View menu's zoom commands and their keys, typed while the editor has the
    // focus: they zoom, and the label stays open with what was typed.
    void zoomKeys_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("zoom");
        QTest::newRow("Ctrl++") << QKeySequence(Qt::CTRL | Qt::Key_Plus) << 110;
        QTest::newRow("Ctrl+=") << QKeySequence(Qt::CTRL | Qt::Key_Equal) << 110;
        QTest::newRow("Ctrl+-") << QKeySequence(Qt::CTRL | Qt::Key_Minus) << 90;
    }
    void zoomKeys() {
        QFETCH(QKeySequence, keys);
        QFETCH(int, zoom);
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, "ab");
        QVERIFY(form.WPRichText1->hasFocus());
        QTest::keySequence(form.WPRichText1, keys);
        QCOMPARE(form.FolioPanel->Magnification(), zoom);
        QCOMPARE(Text(form, 1), QStringLiteral("ab"));
        QCOMPARE(form.CurrentCell, 1);
        QCOMPARE(form.WPRichText1->Zooming(), zoom);
        QVERIFY(form.windowTitle().endsWith(QStringLiteral("[%1%]").arg(zoom)));
    }

    void zoomMenu() {
        EditingFixture f;
        TMainForm& form = f.Create();
        // Without a page there is nothing to zoom.
        for (QAction* action : {form.mnuZoomIn, form.mnuZoomOut, form.mnuFitWidth})
            QVERIFY(!action->isEnabled());
        TMainForm& shown = f.Open();
        QCOMPARE(shown.ViewMenu->title(), QStringLiteral("&View"));
        QCOMPARE(shown.ViewMenu->actions(),
                 (QList<QAction*>{shown.mnuZoomIn, shown.mnuZoomOut, shown.mnuFitWidth}));
        for (QAction* action : shown.ViewMenu->actions())
            QVERIFY(action->isEnabled());
        shown.mnuZoomIn->trigger();
        QCOMPARE(shown.FolioPanel->Magnification(), 110);
        shown.mnuZoomOut->trigger();
        shown.mnuZoomOut->trigger();
        QCOMPARE(shown.FolioPanel->Magnification(), 90);
    }

    // Ctrl+wheel over the page or the label being edited zooms a step per notch (a
    // fine wheel's small turns summed); the wheel alone scrolls as before.
    void controlWheelZooms_data() {
        QTest::addColumn<bool>("overEditor");
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("zoom");
        QTest::newRow("one notch forward") << false << QList<int>{120} << 110;
        QTest::newRow("one notch back, over the editor") << true << QList<int>{-120} << 90;
        QTest::newRow("two notches in one turn") << false << QList<int>{240} << 120;
        QTest::newRow("a fine wheel's small turns") << true << QList<int>{40, 40, 30, 20} << 110;
        QTest::newRow("less than a notch") << false << QList<int>{60, 50} << 100;
        QTest::newRow("forth, then back a notch") << false << QList<int>{100, -60, -70} << 90;
    }
    void controlWheelZooms() {
        QFETCH(bool, overEditor);
        QFETCH(QList<int>, turns);
        QFETCH(int, zoom);
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, "ab");
        for (int turn : turns) {
            // The editor lies over label 1; the page view receives what lies beside it.
            QWidget* target = overEditor ? static_cast<QWidget*>(form.WPRichText1->viewport())
                                         : static_cast<QWidget*>(form.FolioPanel);
            const QPointF at = overEditor ? QPointF(5, 5) : QPointF(2, 2);
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
        }
        QCOMPARE(form.FolioPanel->Magnification(), zoom);
        QCOMPARE(form.CurrentCell, 1);
        QCOMPARE(Text(form, 1), QStringLiteral("ab"));
    }
    void wheelAloneScrolls() {
        EditingFixture f;
        TMainForm& form = f.Open();
        QScrollBar* bar = form.ScrollBox2->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Sent to the page area itself: a wheel event sent, not typed, goes to one widget.
        QWidget* area = form.ScrollBox2->viewport();
        QWheelEvent wheel(QPointF(2, 2), area->mapToGlobal(QPointF(2, 2)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &wheel);
        QVERIFY(bar->value() > 0);
        QCOMPARE(form.FolioPanel->Magnification(), 100);
    }

    // Fit Width: the largest zoom at which the sheet and its margin fit the page area's
    // width beside the vertical scroll bar, set once; the window's size changes it no
    // more, and a step goes on from it.
    void fitWidth_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("zoom");
        // The Letter sheet is 816 pixels wide at 100 %, with its border.
        QTest::newRow("narrow: the smallest zoom") << 400 << 60;
        QTest::newRow("a little wider than the sheet") << 900 << 0;
        QTest::newRow("wide: the largest zoom") << 2400 << 200;
    }
    void fitWidth() {
        QFETCH(int, windowWidth);
        QFETCH(int, zoom);
        EditingFixture f;
        TMainForm& form = f.Open();
        form.resize(windowWidth, 700);
        QTRY_COMPARE(form.width(), windowWidth);
        f.Type(form, "ab");
        form.mnuFitWidth->trigger();
        const int fitted = form.FolioPanel->Magnification();
        if (zoom)
            QCOMPARE(fitted, zoom);
        else
            QVERIFY2(fitted > 100 && fitted < 200, qPrintable(QString::number(fitted)));
        QCOMPARE(form.CurrentCell, 1);
        QCOMPARE(form.WPRichText1->Zooming(), fitted);
        QApplication::processEvents();
        QScrollBar* across = form.ScrollBox2->horizontalScrollBar();
        if (fitted > form.SmallestZoom)
            QCOMPARE(across->maximum(), 0);
        if (fitted < form.LargestZoom) {
            // One percent more would not fit.
            form.FolioPanel->SetMagnification(fitted + 1);
            QApplication::processEvents();
            QVERIFY(across->maximum() > 0);
            form.FolioPanel->SetMagnification(fitted);
        }
        form.resize(windowWidth + 200, 700);
        QTRY_COMPARE(form.width(), windowWidth + 200);
        QCOMPARE(form.FolioPanel->Magnification(), fitted);
        form.mnuZoomOut->trigger();
        QCOMPARE(form.FolioPanel->Magnification(), std::max(fitted - 10, 60));
        QCOMPARE(Text(form, 1), QStringLiteral("ab"));
    }

    void pageKeysZoomWhileTypingButNotInADialog() {
        EditingFixture f;
        f.WriteIni("[Zooming]\nMain=80\n");
        TMainForm& form = f.Open();
        f.Type(form, "ab");
        QTest::keyClick(form.WPRichText1, Qt::Key_PageDown);
        QCOMPARE(form.FolioPanel->Magnification(), 90);
        QCOMPARE(Text(form, 1), QStringLiteral("ab"));
        QTest::keyClick(form.WPRichText1, Qt::Key_PageUp);
        QCOMPARE(form.FolioPanel->Magnification(), 80);

        QDialog dialog(&form);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QTest::keyClick(&dialog, Qt::Key_PageDown);
        QCOMPARE(form.FolioPanel->Magnification(), 80);
    }

    // Formatting picked from the toolbar for an empty label is what the next
    // characters get: the focus coming back from the toolbar is no new entry.
    void formattingChosenInAnEmptyLabelStays_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("how");
        QTest::newRow("size, drop-down by mouse, keys") << int(Size) << "14" << int(Keys);
        QTest::newRow("size typed, Enter") << int(Size) << "13" << int(Typed);
        QTest::newRow("font, drop-down by F4, mouse")
            << int(Font) << "Liberation Serif" << int(Mouse);
        QTest::newRow("font typed, Enter") << int(Font) << "Liberation Mono" << int(Typed);
        QTest::newRow("colour, drop-down by mouse, keys") << int(Colour) << "Red" << int(Keys);
        QTest::newRow("colour, drop-down by F4, mouse") << int(Colour) << "Teal" << int(Mouse);
    }
    void formattingChosenInAnEmptyLabelStays() {
        QFETCH(int, list);
        QFETCH(QString, item);
        QFETCH(int, how);
        EditingFixture f;
        TMainForm& form = f.Open();
        QTRY_VERIFY(form.WPRichText1->hasFocus());
        QComboBox* box = ToolbarList(form, list);
        const int index = box->findText(item);
        QVERIFY(index >= 0 || how == Typed);
        if (how == Typed) {
            QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
            QTRY_VERIFY(box->hasFocus());
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), item);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        } else if (how == Keys) {
            QVERIFY(ClickOpen(box));
            QAbstractItemView* view = box->view();
            for (int step = 0; step < box->count() && view->currentIndex().row() != index; ++step)
                QTest::keyClick(view,
                                view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            QVERIFY(KeyOpen(box));
            QAbstractItemView* view = box->view();
            const QModelIndex wanted = box->model()->index(index, 0);
            view->scrollTo(wanted); // as the wheel would
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(wanted).center());
        }
        QTRY_VERIFY(!box->view()->isVisible());
        QTRY_VERIFY(form.WPRichText1->hasFocus());
        f.Type(form, "xy");
        QCOMPARE(Text(form, 1), QStringLiteral("xy"));
        for (int at : {0, 1}) {
            const QTextCharFormat format = FormatAt(form.FolioPanel->CellRtfText(1)->RtfText(), at);
            if (list == Font)
                QCOMPARE(format.fontFamilies().toStringList().value(0), item);
            else if (list == Size)
                QCOMPARE(format.fontPointSize(), item.toDouble());
            else
                QCOMPARE(format.foreground().color(), WPColor::Standard()[index]);
        }
    }

    // While a list of the toolbar is open, Page Down and Page Up move in the list.
    void pageKeysMoveAnOpenList_data() {
        QTest::addColumn<int>("list");
        QTest::newRow("font") << int(Font);
        QTest::newRow("size") << int(Size);
        QTest::newRow("colour") << int(Colour);
    }
    void pageKeysMoveAnOpenList() {
        QFETCH(int, list);
        EditingFixture f;
        f.WriteIni("[Zooming]\nMain=80\n");
        TMainForm& form = f.Open();
        QComboBox* box = ToolbarList(form, list);
        QVERIFY(ClickOpen(box));
        QAbstractItemView* view = box->view();
        const int before = view->currentIndex().row();
        QTest::keyClick(view, Qt::Key_PageDown);
        const int down = view->currentIndex().row();
        QVERIFY2(down > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(down)));
        QTest::keyClick(view, Qt::Key_PageUp);
        QVERIFY(view->currentIndex().row() < down);
        QCOMPARE(form.FolioPanel->Magnification(), 80);
        QVERIFY(view->isVisible());
        QVERIFY(!form.WPRichText1->isHidden());
        // Closed, the keys zoom again.
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
        form.WPRichText1->SetFocus();
        QTRY_VERIFY(form.WPRichText1->hasFocus());
        QTest::keyClick(form.WPRichText1, Qt::Key_PageDown);
        QCOMPARE(form.FolioPanel->Magnification(), 90);
    }

    // A keystroke refused because the label is full leaves the history of the
    // accepted ones as it was, and no trace of its own.
    void refusedKeystrokeKeepsTheUndoHistory_data() {
        QTest::addColumn<bool>("words");
        QTest::newRow("lines of text") << true;
        QTest::newRow("empty lines") << false;
    }
    void refusedKeystrokeKeepsTheUndoHistory() {
        QFETCH(bool, words);
        EditingFixture f;
        TMainForm& form = f.Open();
        QStringList states{QString()};
        int lines = 0;
        while (f.UI.Beeps == 0 && lines < 50) {
            if (words)
                f.Type(form, QStringLiteral("Line %1").arg(++lines));
            else
                ++lines;
            if (Text(form, 1) != states.last())
                states << Text(form, 1);
            QTest::keyClick(form.WPRichText1, Qt::Key_Return);
            if (Text(form, 1) != states.last())
                states << Text(form, 1);
        }
        QCOMPARE(f.UI.Beeps, 1);
        QCOMPARE(Text(form, 1), states.last());
        QTextDocument* shown = form.WPRichText1->RtfText();
        QVERIFY(!shown->isRedoAvailable());
        // The desktop's own keys for undo and redo (Ctrl+Shift+Z on some desktops).
        const QKeyCombination undo = QKeySequence(QKeySequence::Undo)[0];
        const QKeyCombination redo = QKeySequence(QKeySequence::Redo)[0];
        QTest::keyClick(form.WPRichText1, redo.key(), redo.keyboardModifiers());
        QCOMPARE(f.UI.Beeps, 1);
        QCOMPARE(Text(form, 1), states.last());
        // Each Ctrl+Z goes back to an earlier accepted state, down to the empty label.
        int at = int(states.size()) - 1;
        for (int step = 0; step < 200 && !Text(form, 1).isEmpty(); ++step) {
            QTest::keyClick(form.WPRichText1, undo.key(), undo.keyboardModifiers());
            const int earlier = int(states.lastIndexOf(Text(form, 1), at - 1));
            QVERIFY2(earlier >= 0 && earlier < at, qPrintable(Text(form, 1)));
            QCOMPARE(shown->toPlainText(), Text(form, 1));
            at = earlier;
        }
        QCOMPARE(Text(form, 1), QString());
        // Redo comes back to the last accepted state, never beyond it.
        for (int step = 0; step < 200 && shown->isRedoAvailable(); ++step)
            QTest::keyClick(form.WPRichText1, redo.key(), redo.keyboardModifiers());
        QCOMPARE(Text(form, 1), states.last());
        QCOMPARE(f.UI.Beeps, 1);
    }

    // Opening a label hands the editor the cell's own document, no copy of it, and
    // closing it, nothing typed, changes nothing in the cell.
    void editorEditsTheLabelsOwnText() {
        EditingFixture f;
        TMainForm& form = f.Open();
        TWPRtfStorage& second = *form.FolioPanel->CellRtfText(2);
        const QByteArray rtf("{\\rtf1\\ansi Receipts\\par 2026}");
        second.LoadRtf(rtf, rtf);
        f.Type(form, "Invoices");
        form.FolioPanel->ClickCell(2);
        QCOMPARE(form.WPRichText1->RtfText(), second.RtfText());
        const quint64 changes = second.Changes();
        QVERIFY(!second.LoadedRtf().isNull());
        form.EndCellEdit();
        QCOMPARE(second.Changes(), changes);
        QVERIFY(!second.LoadedRtf().isNull());
        // Label 1 was handed back as typed, and is handed over again when reopened.
        QCOMPARE(Text(form, 1), QStringLiteral("Invoices"));
        form.FolioPanel->ClickCell(1);
        QCOMPARE(form.WPRichText1->RtfText(), form.FolioPanel->CellRtfText(1)->RtfText());
        f.Type(form, "!");
        QCOMPARE(Text(form, 1), QStringLiteral("!Invoices"));
        QCOMPARE(second.Changes(), changes);
    }

    // A letter that no longer fits is taken back by undo, though Qt joins it with the
    // letters typed before it into one step: the text and every step of undo are as
    // if it had not been typed.
    void refusedLetterLeavesTextAndHistoryAsBefore() {
        // The label filled line by line, then letters typed on its last line: count of
        // them, or until one is refused when count is 0. The states undo goes through.
        const auto run = [](int count, int& typed, QString& text) {
            EditingFixture f;
            TMainForm& form = f.Open();
            f.FillUntilFull(form);
            typed = 0;
            while (count > 0 ? typed < count : f.UI.Beeps == 1 && typed < 500) {
                f.Type(form, QStringLiteral("w"));
                ++typed;
            }
            text = Text(form, 1);
            QStringList states{text};
            QTextDocument* shown = form.WPRichText1->RtfText();
            for (int step = 0; step < 200 && shown->isUndoAvailable(); ++step) {
                form.WPRichText1->Undo();
                states << Text(form, 1);
            }
            return states;
        };
        int refusedAt = 0;
        QString refusedText;
        const QStringList refused = run(0, refusedAt, refusedText);
        QVERIFY(refusedAt > 1 && refusedAt < 500);
        int typed = 0;
        QString acceptedText;
        const QStringList accepted = run(refusedAt - 1, typed, acceptedText);
        QCOMPARE(refusedText, acceptedText);
        QCOMPARE(refused, accepted);
        QVERIFY(accepted.size() > 2);
    }

    void defaultFontOnAnEmptyLabelOnly() {
        EditingFixture f;
        f.WriteIni("[Default Font]\nName=Liberation Serif\nSize=14\nBold=1\nColor=255\n");
        TMainForm& form = f.Open();
        TWPWritingAttr attr = form.WPRichText1->GetWritingAttr();
        QCOMPARE(form.WPRichText1->FontName(attr.FontNr), QStringLiteral("Liberation Serif"));
        QCOMPARE(attr.Size, 14.0);
        QVERIFY(attr.Style & WPStyle::Bold);
        QCOMPARE(form.WPRichText1->ColorTableEntry(attr.ColorNr), QColor(255, 0, 0));
        f.Type(form, "x");

        // A filled label keeps its own attributes.
        TWPRtfStorage* cell = form.FolioPanel->CellRtfText(2);
        cell->LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs16 small}");
        form.FolioPanel->ClickCell(2);
        form.WPRichText1->CaretToStart();
        attr = form.WPRichText1->GetWritingAttr();
        QCOMPARE(form.WPRichText1->FontName(attr.FontNr), QStringLiteral("Liberation Sans"));
        QCOMPARE(attr.Size, 8.0);
        QVERIFY(!(attr.Style & WPStyle::Bold));
    }

    // Cancelled, it applies the stored font to the insertion point all the same, but
    // the page is no more changed than it was.
    void cancelledDefaultFontDialogStillAppliesTheStoredFont_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("modified");
        QTest::newRow("empty label, page unchanged") << "" << false;
        QTest::newRow("label with text, page unchanged") << "Taxes" << false;
        QTest::newRow("page changed before") << "Taxes" << true;
    }
    void cancelledDefaultFontDialogStillAppliesTheStoredFont() {
        QFETCH(QString, text);
        QFETCH(bool, modified);
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, text);
        form.Modified = modified; // as after a save, or not
        form.UpdateControls();
        TProfileFile(f.IniPath()).WriteInteger("Default Font", "Size", 20);
        f.UI.FontAnswers.push_back(std::nullopt);
        form.DefaultEditorFont1->trigger();
        QCOMPARE(form.WPRichText1->GetWritingAttr().Size, 20.0);
        QCOMPARE(form.Modified, modified);
        QCOMPARE(form.Savebutton->isHidden(), !modified);
        QCOMPARE(Text(form, 1), text);
        // What is typed next is in it, and that is a change.
        f.Type(form, "x");
        QCOMPARE(
            FormatAt(form.FolioPanel->CellRtfText(1)->RtfText(), int(text.size())).fontPointSize(),
            20.0);
        QVERIFY(form.Modified);
    }

    void ctrlASelectsAllAndTypesNothing() {
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, "Taxes");
        QTest::keyClick(form.WPRichText1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form.WPRichText1->SelLength(), 5);
        QCOMPARE(Text(form, 1), QStringLiteral("Taxes"));
    }

    void clearContentsOnAnEmptyLabelSetsModified() {
        EditingFixture f;
        TMainForm& form = f.Open();
        QVERIFY(!form.Modified);
        form.ClearContents1->trigger();
        QVERIFY(form.Modified);
        QVERIFY(form.FolioPanel->CellRtfText(1)->IsEmpty());
    }

    void clearAll_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void clearAll() {
        QFETCH(bool, yes);
        EditingFixture f;
        TMainForm& form = f.Open();
        f.Type(form, "One");
        form.FolioPanel->ClickCell(2);
        f.Type(form, "Two");
        form.Modified = false;
        f.UI.ConfirmAnswers.push_back(yes);
        form.mnuClearAllCellContents->trigger();
        QCOMPARE(f.UI.Log.last().text, QStringLiteral("Clear all contents?"));
        QCOMPARE(f.UI.Log.last().caption, QStringLiteral("CANCEL"));
        QCOMPARE(Text(form, 1), yes ? QString() : QStringLiteral("One"));
        QCOMPARE(Text(form, 2), yes ? QString() : QStringLiteral("Two"));
        QCOMPARE(form.WPRichText1->isHidden(), yes);
        QCOMPARE(form.Modified, yes);
    }

    // A label holding far more text than it shows: opening it lays out only the lines
    // the label shows (and the first one below), in the page view and in the editor,
    // even inside one paragraph, and the fit check still sees that the text does not fit.
    void tallLabelIsLaidOutOnlyAsDeepAsItShows_data() {
        QTest::addColumn<QByteArray>("rtf");
        QByteArray paragraphs = "{\\rtf1 ";
        for (int i = 0; i < 10000; ++i)
            paragraphs += "Line " + QByteArray::number(i) + "\\par ";
        QTest::newRow("10,000 paragraphs") << paragraphs + "}";
        QTest::newRow("a paragraph of a million letters")
            << "{\\rtf1 " + QByteArray(1000000, 'w') + "}";
        QByteArray table = "{\\rtf1{\\fonttbl";
        QByteArray text;
        for (int i = 0; i < 2000; ++i) {
            table +=
                "{\\f" + QByteArray::number(i) + " Not Installed " + QByteArray::number(i) + ";}";
            text += "{\\f" + QByteArray::number(i) + " w}";
        }
        QTest::newRow("a word in 2,000 fonts not installed here") << table + "}" + text + "}";
    }
    void tallLabelIsLaidOutOnlyAsDeepAsItShows() {
        QFETCH(QByteArray, rtf);
        EditingFixture f;
        TMainForm& form = f.Open();
        form.FolioPanel->CellRtfText(2)->LoadRtf(rtf);
        form.FolioPanel->ClickCell(2);
        QCOMPARE(form.CurrentCell, 2);
        form.FolioPanel->repaint();
        const QTextDocument* editing = form.WPRichText1->RtfText();
        int lines = 0;
        for (QTextBlock block = editing->begin(); block.isValid(); block = block.next())
            lines += block.layout() ? block.layout()->lineCount() : 0;
        // A folder label shows three lines of 10-point text.
        QVERIFY2(lines > 0 && lines <= 6, qPrintable(QString::number(lines)));
        QVERIFY(form.WPRichText1->TextHeight() > form.WPRichText1->LabelHeight());
        // Typing in it is refused as it is in any label that is full.
        f.Type(form, "x");
        QCOMPARE(f.UI.Beeps, 1);
    }

    void editorShowsThePageViewsLines_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("60 %") << 60;
        QTest::newRow("80 %") << 80;
        QTest::newRow("100 %") << 100;
        QTest::newRow("137 %") << 137;
        QTest::newRow("200 %") << 200;
    }
    void editorShowsThePageViewsLines() {
        QFETCH(int, zoom);
        EditingFixture f;
        f.WriteIni("[Zooming]\nMain=" + QByteArray::number(zoom) + "\n");
        TMainForm& form = f.Open();
        f.Type(form, "Quarterly reports and correspondence with the regional offices");
        TWPRenderer paper;
        paper.Assign(*form.FolioPanel->CellRtfText(1));
        paper.SetPageLayout(0, 0, 0, 0, FreeWidthTwips(form.FolioPanel->CurrentLayout),
                            FreeHeightTwips(form.FolioPanel->CurrentLayout));
        QVERIFY(form.WPRichText1->LineCount() >= 2);
        QCOMPARE(form.WPRichText1->LineStarts(), paper.LineStarts());
    }
};

QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
