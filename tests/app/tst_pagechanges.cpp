#include "MainFormFixture.h"
#include "TestFiles.h"
#include "TestLayouts.h"
#include "WhenShown.h"
#include "app/QtUserInterface.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/LayoutLibrary.h"
#include "layouts/ValueStream.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

// When a page counts as changed, what the question about unsaved changes offers, and
// what Change Layout says of text the new labels cannot show.

namespace {

const QByteArray Folder30 = "File Folder 2/3 x 3-7/16 in, 30/sheet, white (5366, 8366)";
const QByteArray Ten = "Shipping 2 x 4 in, 10 per sheet (5163, 8163)";
const QByteArray Address30 = "Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)";
const QByteArray Suspension24 = "A4 Suspension File 134 x 11 mm, 24 per sheet (L7170)";

QString Text(TMainForm& form, int n) {
    return form.FolioPanel->CellRtfText(n)->RtfText()->toPlainText();
}

// RTF of a number of short paragraphs.
QByteArray Paragraphs(int count) {
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 1; i <= count; ++i)
        rtf += "line " + QByteArray::number(i) + (i < count ? "\\par " : "");
    return rtf + "}";
}

// A page file of the shipped layout whose first label holds rtf as it stands, bytes
// and all, as another program may have written it.
QByteArray PageWithFirstLabel(const QByteArray& layout, const QByteArray& rtf) {
    TFDXPage page;
    LoadLLOFile(QStringLiteral(TABWRIGHT_BIN_DIR "/"), page.Layouts, [](const QString&) {});
    page.SetLayout(layout, false);
    QByteArray bytes = page.SaveToBytes();
    const QByteArray empty("\x01TPF0\x0DTWPRtfStorage\x00\x00\x00\x00", 23);
    TValueWriter cell;
    cell.WriteListBegin();
    cell.WriteBytes("TPF0");
    cell.WriteShortString("TWPRtfStorage");
    cell.WriteShortString("");
    cell.WriteShortString("RtfText.Data");
    cell.WriteBinary(rtf + QByteArray(4, '\0'));
    cell.WriteByte(0);
    cell.WriteByte(0);
    cell.WriteListEnd();
    const qsizetype first = bytes.indexOf(empty);
    return first < 0 ? QByteArray() : bytes.replace(first, empty.size(), cell.Bytes());
}

struct ChangesFixture : MainFormFixture {
    TMainForm& Show(TMainForm& form) {
        form.show();
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the main window was not shown");
        return form;
    }
    // page.FDX of the shipped layout whose first label holds rtf; its bytes.
    QString PagePath() const { return Folder() + "page.FDX"; }
    QByteArray WritePage(const QByteArray& rtf) const {
        const QByteArray bytes = PageWithFirstLabel(Folder30, rtf);
        TestFiles::WriteAll(PagePath(), bytes);
        return bytes;
    }
    TMainForm& NewPage(const QByteArray& layout) {
        TMainForm& form = Form ? *Form : Show(Start());
        UI.LayoutAnswers.push_back(layout);
        form.New1->trigger();
        return form;
    }
};

} // namespace

class TestPageChanges : public QObject {
    Q_OBJECT

private slots:
    // A page opens, at the start or with Open, and its labels are shown and put into
    // the editor one after another: none of it changes the page, whatever its first
    // label holds, and closing asks nothing.
    void openingNeverMarksThePageChanged_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<bool>("atStart");
        QByteArray paragraphs = "{\\rtf1\\ansi ";
        for (int i = 0; i < 40000; ++i)
            paragraphs += "\\par ";
        paragraphs += "}";
        const QList<std::pair<const char*, QByteArray>> contents{
            {"empty RTF", "{\\rtf1\\ansi\\par}"},
            {"only unknown control words", "{\\rtf1\\ansi\\foo\\bar12\\baz-3\\qux }"},
            {"more text than the label shows", Paragraphs(12)},
            {"40,000 paragraphs", paragraphs},
        };
        for (const auto& [name, rtf] : contents) {
            QTest::addRow("%s, at the start", name) << rtf << true;
            QTest::addRow("%s, with Open", name) << rtf << false;
        }
    }
    void openingNeverMarksThePageChanged() {
        QFETCH(QByteArray, rtf);
        QFETCH(bool, atStart);
        ChangesFixture f;
        const QString path = f.PagePath();
        const QByteArray bytes = f.WritePage(rtf);
        QVERIFY(!bytes.isEmpty());
        TFDXPage alone; // the labels as the page file holds them
        alone.LoadFromFile(path);
        const QString first = alone.CellRtfText(1)->RtfText()->toPlainText();

        if (atStart)
            f.WriteIni("[MRU]\nF0=" + path.toUtf8() + "\n");
        TMainForm& form = f.Show(f.Start());
        if (!atStart) {
            f.UI.OpenAnswers.push_back(path);
            form.Open1->trigger();
        }
        QCOMPARE(form.CurrentFileName, path);
        QTRY_VERIFY(form.WPRichText1->hasFocus());
        QCoreApplication::processEvents();
        QVERIFY(!form.Modified);
        QCOMPARE(form.CurrentCell, 1);

        // Back into the open label from elsewhere in the window, as a click brings it.
        form.FolioPanel->setFocus();
        QTRY_VERIFY(!form.WPRichText1->hasFocus());
        form.WPRichText1->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(form.WPRichText1->hasFocus());
        QCoreApplication::processEvents();
        QVERIFY(!form.Modified);

        // Into label 2 and back, the same label again, another zoom.
        form.FolioPanel->ClickCell(2);
        QVERIFY(!form.Modified);
        form.FolioPanel->ClickCell(1);
        form.FolioPanel->ClickCell(1);
        QCoreApplication::processEvents();
        QVERIFY(!form.Modified);
        form.ZoomMinusButtonClick();
        QCoreApplication::processEvents();
        QVERIFY(!form.Modified);
        QVERIFY(form.Savebutton->isHidden());
        QCOMPARE(Text(form, 1), first);
        QCOMPARE(f.UI.Beeps, 0);

        QVERIFY(form.close());
        QVERIFY(f.UI.Messages("Ask").isEmpty());
    }

    // The editor opened on a label and closed again, nothing typed, leaves the label as
    // it was read: its document untouched, the bytes it was read from still its own,
    // the page unchanged. Saved, and saved again, the file keeps its bytes.
    void openingAndClosingTheEditorLeavesTheLabelAsRead_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("one empty paragraph") << QByteArray("{\\rtf1\\ansi\\par}");
        QTest::newRow("unknown words") << QByteArray("{\\rtf1\\ansi{\\*\\mine kept}\\foo3 Smith}");
        QTest::newRow("more text than shown") << Paragraphs(12);
        QTest::newRow("formatted")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New "
                          "Roman;}}\\f0\\fs30\\b Accounts\\b0\\par\\i 2026}");
    }
    void openingAndClosingTheEditorLeavesTheLabelAsRead() {
        QFETCH(QByteArray, rtf);
        ChangesFixture f;
        const QString path = f.PagePath();
        const QByteArray bytes = f.WritePage(rtf);
        QVERIFY(!bytes.isEmpty());
        TMainForm& form = f.Show(f.Start());
        f.UI.OpenAnswers.push_back(path);
        form.Open1->trigger();
        QTRY_VERIFY(form.WPRichText1->hasFocus());
        QCoreApplication::processEvents();
        const TWPRtfStorage& label = *form.FolioPanel->CellRtfText(1);
        const quint64 changes = label.Changes();
        const QByteArrayView loaded = label.LoadedRtf();
        QCOMPARE(loaded, QByteArrayView(rtf + QByteArray(4, '\0')));

        form.FolioPanel->ClickCell(2); // closes label 1
        QVERIFY(form.WPRichText1->isVisible());
        QCOMPARE(label.Changes(), changes);
        QCOMPARE(label.LoadedRtf().data(), loaded.data()); // the file's bytes, not a copy
        form.FolioPanel->ClickCell(1);
        form.ZoomMinusButtonClick();
        form.EndCellEdit();
        QCoreApplication::processEvents();
        QCOMPARE(label.Changes(), changes);
        QVERIFY(!form.Modified);

        form.FolioPanel->ClickCell(1);
        form.mnuSaveClick();
        QVERIFY(!form.Modified);
        QCOMPARE(TestFiles::ReadAll(path), bytes);
        form.mnuSaveClick();
        QCOMPARE(TestFiles::ReadAll(path), bytes);
        QCOMPARE(label.Changes(), changes);
        QVERIFY(form.close());
        QVERIFY(f.UI.Messages("Ask").isEmpty());
    }

    // The question itself: Yes (the default), No and Cancel, Escape for Cancel; and the
    // warning of Change Layout: OK (the default) and Cancel, Escape for Cancel.
    void questionsWithCancel_data() {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("expected"); // TAnswer; for a warning 0 is OK, 2 Cancel
        using A = TUserInterface::TAnswer;
        QTest::newRow("question, Return") << false << "Return" << int(A::Yes);
        QTest::newRow("question, No") << false << "No" << int(A::No);
        QTest::newRow("question, Cancel") << false << "Cancel" << int(A::Cancel);
        QTest::newRow("question, Escape") << false << "Escape" << int(A::Cancel);
        QTest::newRow("warning, Return") << true << "Return" << int(A::Yes);
        QTest::newRow("warning, Cancel") << true << "Cancel" << int(A::Cancel);
        QTest::newRow("warning, Escape") << true << "Escape" << int(A::Cancel);
    }
    void questionsWithCancel() {
        QFETCH(bool, warning);
        QFETCH(QString, press);
        QFETCH(int, expected);
        QWidget parent;
        parent.show();
        TQtUserInterface ui;
        QMessageBox::StandardButtons buttons;
        bool escapeIsCancel = false;
        QString shown;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            shown = box->windowTitle() + ": " + box->text();
            buttons = box->standardButtons();
            escapeIsCancel = box->escapeButton() == box->button(QMessageBox::Cancel);
            QCOMPARE(box->defaultButton(),
                     box->button(warning ? QMessageBox::Ok : QMessageBox::Yes));
            if (press == QLatin1String("Return"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (press == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(press == QLatin1String("No") ? QMessageBox::No : QMessageBox::Cancel)
                    ->click();
        });
        int answer = -1;
        if (warning)
            answer = int(ui.Warn(&parent, "Labels 2 and 3 hold more", "Change Layout")
                             ? TUserInterface::TAnswer::Yes
                             : TUserInterface::TAnswer::Cancel);
        else
            answer = int(ui.Ask(&parent, "Save changes?", "Save"));
        QCOMPARE(answer, expected);
        QCOMPARE(shown, warning ? QStringLiteral("Change Layout: Labels 2 and 3 hold more")
                                : QStringLiteral("Save: Save changes?"));
        QCOMPARE(buttons, warning ? QMessageBox::Ok | QMessageBox::Cancel
                                  : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(escapeIsCancel);
    }

    // Change Layout names the labels whose text the new labels cannot show whole, before
    // anything changes: OK goes on and keeps the text, Cancel leaves the page as it was.
    // Labels beyond the new layout's last one are not named, nor those that fit.
    void changeLayoutTellsOfTextThatNoLongerFits_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QList<int>>("overfull");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("told");
        const QString rest =
            " more text than the new labels can show. It is kept, but only what fits is printed.";
        QTest::newRow("all fit") << Ten << QList<int>{} << Address30 << true << QString();
        QTest::newRow("one label")
            << Folder30 << QList<int>{2, 25} << Suspension24 << true << "Label 2 holds" + rest;
        QTest::newRow("three labels, OK")
            << Ten << QList<int>{2, 5, 9} << Address30 << true << "Labels 2, 5 and 9 hold" + rest;
        QTest::newRow("three labels, Cancel")
            << Ten << QList<int>{2, 5, 9} << Address30 << false << "Labels 2, 5 and 9 hold" + rest;
        QTest::newRow("many labels")
            << Folder30 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14} << Address30
            << true << "Labels 1, 2, 3, 4, 5, 6, 7, 8 and 6 more hold" + rest;
    }
    void changeLayoutTellsOfTextThatNoLongerFits() {
        QFETCH(QByteArray, from);
        QFETCH(QList<int>, overfull);
        QFETCH(QByteArray, to);
        QFETCH(bool, ok);
        QFETCH(QString, told);
        ChangesFixture f;
        TMainForm& form = f.NewPage(from);
        const int labels = form.FolioPanel->LabelsPerPage();
        form.EndCellEdit(); // label 1 was open
        for (int n = 1; n <= 3; ++n)
            form.FolioPanel->CellRtfText(n)->LoadRtf("{\\rtf1 short}");
        // Stored as a file would bring it: more than even the old labels show.
        for (int n : overfull)
            form.FolioPanel->CellRtfText(n)->LoadRtf(Paragraphs(40));
        form.FolioPanel->ClickCell(3);
        const QString caption = form.windowTitle();
        const QString second = Text(form, 2);
        f.UI.Log.clear();
        f.UI.LayoutAnswers.push_back(to);
        if (!told.isEmpty())
            f.UI.WarnAnswers.push_back(ok);
        form.mnuChangeLayout->trigger();
        QVERIFY(!f.UI.OutOfAnswers);
        QCOMPARE(f.UI.Messages("Warn"), told.isEmpty() ? QStringList() : QStringList{told});
        if (!told.isEmpty())
            QCOMPARE(f.UI.Log.last().caption, QStringLiteral("Change Layout"));
        if (ok) {
            QCOMPARE(form.FolioPanel->LayoutDescription(), to);
            QCOMPARE(Text(form, 2), second);
            QVERIFY(form.Modified);
            return;
        }
        QCOMPARE(form.FolioPanel->LayoutDescription(), from);
        QCOMPARE(form.FolioPanel->LabelsPerPage(), labels);
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(Text(form, 3), QStringLiteral("short"));
        QVERIFY(!form.Modified);
        QVERIFY(!form.WPRichText1->isHidden());
        QCOMPARE(form.CurrentCell, 3);
    }

    // New and Change Layout refuse a layout of the library that no sheet can have, with
    // the reason the page file and the layout tool give; the page stays as it was.
    void unusableLayoutIsRefused_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QString>("reason");
        for (const char* command : {"New", "Change Layout"}) {
            QTest::addRow("%s, too wide", command)
                << QString(command) << QByteArray("Too wide")
                << "field PageWidth: the label in column 4, row 1 ends at 11063, beyond the "
                   "sheet's 8500";
            QTest::addRow("%s, negative margin", command)
                << QString(command) << QByteArray("Negative")
                << "field LeftMargin: the label in column 1, row 1 starts left of the sheet";
            QTest::addRow("%s, no label width", command)
                << QString(command) << QByteArray("No width")
                << "field LabelWidth: must be above 0";
        }
    }
    void unusableLayoutIsRefused() {
        QFETCH(QString, command);
        QFETCH(QByteArray, layout);
        QFETCH(QString, reason);
        ChangesFixture f;
        TLabelLayoutRecord negative = GridLayout("Negative", 3, 10);
        negative.LeftMargin = -100;
        TLabelLayoutRecord noWidth = GridLayout("No width", 3, 10);
        noWidth.LabelWidth = 0;
        TestFiles::WriteAll(
            f.Folder() + "TABWR.LLO",
            LayoutLibrary::Write(
                {GridLayout("Good", 3, 10), GridLayout("Too wide", 4, 10), negative, noWidth}));
        TMainForm& form = f.NewPage("Good");
        QCOMPARE(form.FolioPanel->LayoutDescription(), QByteArray("Good"));
        QTest::keyClicks(form.WPRichText1, "typed");
        const QString caption = form.windowTitle();
        f.UI.Log.clear();
        f.UI.LayoutAnswers.push_back(layout);
        if (command == QLatin1String("New"))
            form.New1->trigger();
        else
            form.mnuChangeLayout->trigger();
        QCOMPARE(f.UI.Kinds(), (QStringList{"Layout", "Inform"}));
        QCOMPARE(f.UI.Log.last().text, "Unable to use the layout " + QString::fromLatin1(layout) +
                                           ".\r(the layout's " + reason + ")");
        QCOMPARE(form.FolioPanel->LayoutDescription(), QByteArray("Good"));
        QCOMPARE(Text(form, 1), QStringLiteral("typed"));
        QCOMPARE(form.windowTitle(), caption);
        QVERIFY(form.Modified);
        QVERIFY(!form.WPRichText1->isHidden());
    }
};

QTEST_MAIN(TestPageChanges)
#include "tst_pagechanges.moc"
