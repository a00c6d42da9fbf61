/*
 * Drives the page commands of the main window (New, Open, Save, Save As, Change Layout, the recent
 * files, cancelling changes, closing) and checks what the user is asked and what the page, the
 * caption and the files hold afterwards. A test queues answers in UI, triggers an action, then
 * reads UI.Log and the form's own fields. The answers must be queued first, since the command
 * takes them while it runs, and many tests clear the log just before the step they check so that
 * questions from the setup do not count. Saved files are often read back through a second panel,
 * independent of the window.
 */
#include "MainFormFixture.h"
#include "ScratchMounts.h"
#include "TestFiles.h"
#include "TestLayouts.h"
#include "app/QtUserInterface.h"
#include "base/NativeFileName.h"
#include "base/ProfileFile.h"
#include "editor/WPToolBar.h"
#include "labeltext/WPRtfStorage.h"
#include "layouts/ValueStream.h"
#include "widgets/MRUFileList.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The layouts are picked by these exact names. One has 30 labels and the other 10, so
// LabelsPerPage() is enough to tell which page is showing.
const QByteArray Folder30 = "File Folder 2/3 x 3-7/16 in, 30/sheet, white (5366, 8366)";
const QByteArray Ten = "Shipping 2 x 4 in, 10 per sheet (5163, 8163)";

// Reads the label as the page holds it, not what the editor widget displays; n counts from 1.
QString Text(TMainForm& form, int n) {
    return form.FolioPanel->CellRtfText(n)->RtfText()->toPlainText();
}

struct CommandFixture : MainFormFixture {
    // Starts the form and waits until its window is really on screen, since the tests type into it
    // and check what is visible. A window that never appears ends the whole run through qFatal, as
    // the tests that follow would fail for the same reason.
    TMainForm& Show() {
        TMainForm& form = Start();
        form.show();
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the main window was not shown");
        return form;
    }
    // Starts and shows the form if there is none yet, otherwise uses the one at hand. If that one
    // has unsaved changes, New asks about them after the layout, so the caller must have queued an
    // answer for that as well.
    TMainForm& NewPage(const QByteArray& layout = Folder30) {
        TMainForm& form = Form ? *Form : Show();
        UI.LayoutAnswers.push_back(layout);
        form.New1->trigger();
        return form;
    }
    // The keys go to the editor, so the text lands in the label that is open, at the caret.
    void Type(TMainForm& form, const QString& text) { QTest::keyClicks(form.WPRichText1, text); }
    // Opens a two-label page whose layout, of the given name, the library does not hold.
    QString OpenPageOfLayout(const QByteArray& name, const QString& file) {
        // The page is built in a panel of its own, apart from the window. Its layout therefore
        // reaches the program only through the page file and is never added to the window's
        // library. Form must already exist, since Open is triggered on it at the end.
        TFDXPagePanel maker(nullptr, 96);
        TLabelLayoutRecord layout = maker.CurrentLayout;
        layout.LayoutName = name;
        layout.NumberAcross = 1;
        layout.NumberDown = 2;
        layout.PageWidth = 8500;
        layout.PageHeight = 11000;
        // Pitch equals size, so the labels touch. One label of 8000 in a width of 8500 and two of
        // 4000 in a height of 11000 leave 500 and 3000 for the margins that come with the copied
        // record.
        layout.LabelWidth = layout.HorizontalPitch = 8000;
        layout.LabelHeight = layout.VerticalPitch = 4000;
        layout.FreeRight = 7900;
        layout.FreeBottom = 3900;
        // The layout has to be added before SetLayout, which looks it up by name.
        maker.AddLayout(layout);
        maker.SetLayout(layout.LayoutName, false);
        const QString path = Folder() + file;
        maker.SaveToFile(path);
        UI.OpenAnswers.push_back(path);
        Form->Open1->trigger();
        return path;
    }
    // A page file made by the program itself.
    QString MakeFile(const QString& name, const QString& firstLabel) {
        // Form must exist and have no unsaved changes, or New would ask a question that has no
        // answer queued. Afterwards the new file is the current page, unmodified and first among
        // the recent files, and the editor is closed, so callers usually click a label before they
        // type.
        TMainForm& form = *Form;
        NewPage();
        Type(form, firstLabel);
        const QString path = Folder() + name;
        UI.SaveAnswers.push_back(path);
        form.mnuSaveAs->trigger();
        return path;
    }
    QStringList Recent() const { return Form->MRUList->Files(); }
};

} // namespace

// Each test makes its own CommandFixture, so no window, queued answer or log entry passes from one
// test to the next.
class TestPageCommands : public QObject {
    Q_OBJECT

private slots:
    // New asks for the layout first and about unsaved changes second, so both answers are queued.
    // No drops the typed text, and the new page starts empty, unmodified and with label 1 open.
    void newWithUnsavedChangesAsksAfterTheLayout() {
        CommandFixture f;
        TMainForm& form = f.NewPage();
        f.Type(form, "unsaved");
        f.UI.Log.clear();
        f.UI.LayoutAnswers.push_back(Ten);
        f.UI.AskAnswers.push_back(TUserInterface::TAnswer::No);
        form.New1->trigger();
        QCOMPARE(f.UI.Kinds(), (QStringList{"Layout", "Ask"}));
        QCOMPARE(f.UI.Log[1].text, QStringLiteral("Save changes?"));
        QCOMPARE(f.UI.Log[1].caption, QStringLiteral("Save"));
        QCOMPARE(form.FolioPanel->LabelsPerPage(), 10);
        QVERIFY(form.FolioPanel->CellRtfText(1)->IsEmpty());
        QVERIFY(!form.Modified);
        QCOMPARE(form.CurrentCell, 1);
    }

    void newCancelledChangesNothing() {
        CommandFixture f;
        TMainForm& form = f.NewPage();
        f.Type(form, "kept");
        // std::nullopt stands for a dialog that was cancelled. New ends there, before the question
        // about unsaved changes, and so no answer to that is queued.
        f.UI.LayoutAnswers.push_back(std::nullopt);
        form.New1->trigger();
        QCOMPARE(Text(form, 1), QStringLiteral("kept"));
        QVERIFY(form.Modified);
        QVERIFY(!form.WPRichText1->isHidden());
    }

    // Open works the other way round from New: the question about changes comes before the file
    // dialog. Answering No does not yet drop anything, so when the dialog is then cancelled the
    // typed text is still there and label 4 is open again.
    void openAsksFirstAndCancelReopensTheCell() {
        CommandFixture f;
        TMainForm& form = f.NewPage();
        form.FolioPanel->ClickCell(4);
        f.Type(form, "four");
        f.UI.Log.clear();
        f.UI.AskAnswers.push_back(TUserInterface::TAnswer::No);
        f.UI.OpenAnswers.push_back(std::nullopt);
        form.Open1->trigger();
        QCOMPARE(f.UI.Kinds(), (QStringList{"Ask", "Open"}));
        const TFileDialogRequest& request = f.UI.FileRequests.last();
        QCOMPARE(request.Title, QStringLiteral("Open Label Page File"));
        QCOMPARE(request.Folder, f.Folder());
        QCOMPARE(request.DefaultExtension, QStringLiteral("FDX"));
        QCOMPARE(FileDialogFilter(request), QStringLiteral("Label Page File (*.fdx)"));
        QVERIFY(!form.WPRichText1->isHidden());
        QCOMPARE(form.CurrentCell, 4);
        QCOMPARE(Text(form, 4), QStringLiteral("four"));
    }

    // Case does not matter, but the extension must be exactly FDX: "fdx2" is refused here,
    // although Save As accepts it.
    void openChecksTheExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opened");
        QTest::newRow("FDX") << "a.FDX" << true;
        QTest::newRow("fdx") << "b.fdx" << true;
        QTest::newRow("Fdx") << "c.Fdx" << true;
        QTest::newRow("fdx2") << "d.fdx2" << false;
        QTest::newRow("txt") << "note.txt" << false;
    }
    void openChecksTheExtension() {
        QFETCH(QString, name);
        QFETCH(bool, opened);
        CommandFixture f;
        f.Show();
        const QString made = f.MakeFile(QStringLiteral("made.FDX"), "made");
        const QString path = f.Folder() + name;
        // The same good page file is copied to each name, so only the name can decide whether it
        // opens.
        QFile::copy(made, path);
        // A page of 10 labels is put in between. After a refusal the count must still be 10, and
        // after an opening the text "made" must have come from the file, not from the page that
        // was shown before.
        f.NewPage(Ten);
        f.UI.Log.clear();
        f.UI.OpenAnswers.push_back(path);
        f.Form->Open1->trigger();
        if (opened) {
            QCOMPARE(f.Form->CurrentFileName, path);
            QCOMPARE(Text(*f.Form, 1), QStringLiteral("made"));
        } else {
            QCOMPARE(f.UI.Messages("Inform"), QStringList{"Must be a Label Page File (*.FDX)"});
            QCOMPARE(f.Form->FolioPanel->LabelsPerPage(), 10);
        }
    }

    void saveAsProposesTheNextFreeName() {
        CommandFixture f;
        TMainForm& form = f.NewPage();
        // Two empty files occupy numbers 0 and 1. Their content plays no part, and the next number
        // proposed is 2.
        for (const char* name : {"LF000000.FDX", "LF000001.FDX"}) {
            QFile file(f.Folder() + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        f.UI.SaveAnswers.push_back(std::nullopt);
        form.mnuSaveAs->trigger();
        QCOMPARE(f.UI.FileRequests.last().ProposedName, f.Folder() + "LF000002.FDX");
        QCOMPARE(f.UI.FileRequests.last().Title, QStringLiteral("Save Label Page File"));
        // The proposed name is only a proposal: with the dialog cancelled the page still has no
        // file name.
        QVERIFY(form.CurrentFileName.isEmpty());
    }

    void saveAsRefusesAnotherExtensionAndAsksAgain() {
        CommandFixture f;
        TMainForm& form = f.NewPage();
        f.Type(form, "x");
        f.UI.SaveAnswers.push_back(f.Folder() + "note.txt");
        f.UI.SaveAnswers.push_back(f.Folder() + "typed.fdx2"); // FDX after the dot: accepted
        form.mnuSaveAs->trigger();
        // "Layout" comes from NewPage, as the log is not cleared here. The refusal is followed by
        // a second Save dialog within the same command.
        QCOMPARE(f.UI.Kinds(), (QStringList{"Layout", "Save", "Inform", "Save"}));
        QCOMPARE(f.UI.Messages("Inform"), QStringList{"File extension must be: FDX"});
        // The second dialog starts again from the first proposal, not from the name that was just
        // refused.
        QCOMPARE(f.UI.FileRequests[0].ProposedName, f.UI.FileRequests[1].ProposedName);
        QVERIFY(QFileInfo::exists(f.Folder() + "typed.fdx2"));
        QVERIFY(!QFileInfo::exists(f.Folder() + "note.txt"));
        QCOMPARE(form.CurrentFileName, f.Folder() + "typed.fdx2");
        QCOMPARE(f.Recent(), QStringList{f.Folder() + "typed.fdx2"});
        QVERIFY(form.WPRichText1->isHidden()); // the editor stays closed after Save As
        QVERIFY(form.windowTitle().contains("  [typed.fdx2]"));
    }

    void saveReopensTheSameCellWithTheCaret() {
        CommandFixture f;
        f.Show();
        const QString path = f.MakeFile("five.FDX", "one");
        TMainForm& form = *f.Form;
        form.FolioPanel->ClickCell(5);
        f.Type(form, "Label five");
        // "Label five" leaves the caret at 10 and two steps to the left make it 8. The "-" typed
        // after the save must land there, giving "Label fi-ve".
        QTest::keyClick(form.WPRichText1, Qt::Key_Left);
        QTest::keyClick(form.WPRichText1, Qt::Key_Left);
        form.WPRichText1Click(); // the caret as a mouse click would remember it
        QVERIFY(form.Modified);
        form.mnuSave->trigger();
        QVERIFY(!form.Modified);
        QCOMPARE(form.CurrentCell, 5);
        QVERIFY(!form.WPRichText1->isHidden());
        QCOMPARE(form.WPRichText1->GetCaretPosition(), 8);
        f.Type(form, "-");
        QCOMPARE(Text(form, 5), QStringLiteral("Label fi-ve"));
        TFDXPagePanel reread(nullptr, 96);
        reread.LoadFromFile(path);
        // The file holds the text without the "-", which was typed only after the save.
        QCOMPARE(reread.CellRtfText(5)->RtfText()->toPlainText(), QStringLiteral("Label five"));
    }

    // Closing with unsaved changes of a page never saved: Yes, then the Save As dialog
    // cancelled. The program stays open with the page; No at the next close lets it go.
    void closingAnUnsavedUntitledPage() {
        CommandFixture f;
        TMainForm& form = f.NewPage();
        f.Type(form, "never saved");
        f.UI.AskAnswers.push_back(TUserInterface::TAnswer::Yes);
        f.UI.SaveAnswers.push_back(std::nullopt); // Save As cancelled
        // close() returns false when the window refuses to close, which is how the cancelled Save
        // As reaches the caller.
        QVERIFY(!form.close());
        // mid(1) skips the "Layout" entry that NewPage left in the log.
        QCOMPARE(f.UI.Kinds().mid(1), (QStringList{"Ask", "Save"}));
        QVERIFY(form.isVisible());
        QVERIFY(form.Modified);
        QVERIFY(!form.Savebutton->isHidden());
        QCOMPARE(Text(form, 1), QStringLiteral("never saved"));
        QVERIFY(!form.WPRichText1->isHidden()); // back in the label
        f.UI.AskAnswers.push_back(TUserInterface::TAnswer::No);
        QVERIFY(form.close());
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // "Save changes?" answered Cancel, or Yes and the save did not happen, stops the
    // command that asked: the page stays as it was, still modified, under its caption
    // and file name, with its label open again and the caret where it was.
    void commandsKeepAPageWhoseSaveDidNotHappen_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        // A titled page lies in a folder that refuses writes, so Yes fails to save it.
        QTest::addColumn<bool>("titled");
        for (const char* command :
             {"New", "Open", "Change Layout", "recent file", "handed over", "Exit"}) {
            QTest::addRow("%s, Save As cancelled", command) << QString(command) << "Yes" << false;
            QTest::addRow("%s, write refused", command) << QString(command) << "Yes" << true;
            QTest::addRow("%s, Cancel, untitled", command) << QString(command) << "Cancel" << false;
            QTest::addRow("%s, Cancel, titled", command) << QString(command) << "Cancel" << true;
        }
    }
    void commandsKeepAPageWhoseSaveDidNotHappen() {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(bool, titled);
        const bool cancel = answer == QLatin1String("Cancel");
        CommandFixture f;
        TMainForm& form = f.Show();
        const QString other = f.MakeFile(QStringLiteral("other.FDX"), QStringLiteral("other"));
        QString name; // the page's file: none, or one in a folder that refuses writes
        // Stays empty for an untitled page. Otherwise it has to live to the end of the test,
        // because the page's file lies inside the mount.
        std::unique_ptr<ScratchMount> locked;
        if (titled) {
            // The read-only folder is given a copy of other.FDX, so the page opens like any other
            // and only writing it back fails.
            locked = std::make_unique<ScratchMount>(
                ScratchMount::ReadOnly,
                QList<QPair<QString, QByteArray>>{{"locked.FDX", TestFiles::ReadAll(other)}});
            // Where such a mount cannot be made the titled rows are skipped, since nothing would
            // then stop the save.
            if (!locked->usable())
                QSKIP("cannot make a read-only folder here");
            name = locked->file(QStringLiteral("locked.FDX"));
            f.UI.OpenAnswers.push_back(name);
            form.Open1->trigger();
            QCOMPARE(form.CurrentFileName, name);
        } else {
            f.NewPage();
        }
        form.FolioPanel->ClickCell(3);
        f.Type(form, "keep me");
        // One step back from the end puts the caret at 6 of the 7 characters in "keep me". A caret
        // merely reset to the start or the end would not pass the check below.
        QTest::keyClick(form.WPRichText1, Qt::Key_Left);
        const int caret = form.WPRichText1->GetCaretPosition();
        const QString caption = form.windowTitle();
        const int labels = form.FolioPanel->LabelsPerPage();
        f.UI.Log.clear();
        f.UI.AskAnswers.push_back(cancel ? TUserInterface::TAnswer::Cancel
                                         : TUserInterface::TAnswer::Yes);
        // Only an untitled page gets as far as the Save As dialog. A titled one is written
        // straight to its file, so it needs no answer.
        if (!titled && !cancel)
            f.UI.SaveAnswers.push_back(std::nullopt);

        // New and Change Layout ask for a layout before they ask about changes and need that
        // answer as well. Open asks about changes first, and no file is queued for it, so an Open
        // dialog appearing after the failed save would be caught by OutOfAnswers.
        if (command == QLatin1String("New")) {
            f.UI.LayoutAnswers.push_back(Ten);
            form.New1->trigger();
        } else if (command == QLatin1String("Open")) {
            form.Open1->trigger();
        } else if (command == QLatin1String("Change Layout")) {
            f.UI.LayoutAnswers.push_back(Ten);
            form.mnuChangeLayout->trigger();
        } else if (command == QLatin1String("handed over")) {
            // A page handed over is dealt with later, from the event loop. The test waits first
            // for the list of pending pages to empty and then for something in the log, as the
            // checks below read the log at once.
            form.HandOverPage(other);
            QTRY_VERIFY(form.PendingHandOvers.isEmpty());
            QTRY_VERIFY(!f.UI.Log.isEmpty());
        } else if (command == QLatin1String("Exit")) {
            form.Exit1->trigger();
            QVERIFY(form.isVisible());
        } else {
            QAction* entry = nullptr;
            // The entry is found by its path, not by its place, because the place differs: in the
            // titled rows locked.FDX was opened after other.FDX and stands before it.
            for (QAction* action : form.FileMenu->actions())
                if (action->text().endsWith(QLatin1Char(' ') + other))
                    entry = action;
            QVERIFY(entry);
            entry->trigger();
        }
        QCOMPARE(f.UI.Messages("Ask"), QStringList{"Save changes?"});
        QCOMPARE(f.UI.Log[f.UI.Kinds().indexOf("Ask")].caption, QStringLiteral("Save"));
        // The last thing the user saw tells how far the command got: the question itself when
        // cancelled, the failure message when the write was refused, the Save As dialog when that
        // was dismissed.
        QCOMPARE(f.UI.Kinds().last(), cancel   ? QStringLiteral("Ask")
                                      : titled ? QStringLiteral("Inform")
                                               : "Save");
        QVERIFY(!f.UI.OutOfAnswers); // nothing asked after the save: no Open dialog
        QCOMPARE(form.FolioPanel->LabelsPerPage(), labels);
        QCOMPARE(Text(form, 3), QStringLiteral("keep me"));
        QCOMPARE(form.CurrentFileName, name);
        QCOMPARE(form.windowTitle(), caption);
        QVERIFY(form.Modified);
        QVERIFY(!form.Savebutton->isHidden());
        QCOMPARE(form.CurrentCell, 3);
        QVERIFY(!form.WPRichText1->isHidden());
        QCOMPARE(form.WPRichText1->GetCaretPosition(), caret);
        QVERIFY(f.Recent().contains(other));
    }

    // Save over a page file that another program changed since the page was opened
    // asks first; No writes nothing and keeps the page modified. A file that is as
    // the page left it, or gone, is written without a word.
    void saveOverAFileChangedElsewhere_data() {
        // The third column follows from the first: only a file that exists and differs from what
        // the page last read or wrote leads to the question.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::newRow("rewritten, Yes") << "rewritten" << true << true;
        QTest::newRow("rewritten, No") << "rewritten" << false << true;
        QTest::newRow("same size, other time, No") << "touched" << false << true;
        QTest::newRow("not changed") << "none" << true << false;
        QTest::newRow("deleted") << "deleted" << true << false;
    }
    void saveOverAFileChangedElsewhere() {
        QFETCH(QString, change);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        CommandFixture f;
        TMainForm& form = f.Show();
        const QString path = f.MakeFile("shared.FDX", "mine");
        // Opened, as a page is at start or from the recent files.
        f.UI.OpenAnswers.push_back(path);
        form.Open1->trigger();
        QCOMPARE(form.CurrentFileName, path);
        f.Type(form, "more, "); // at the start of label 1
        // Holds what the file must still contain after No. For "touched" these are the bytes of
        // the original file, since only its time is changed.
        QByteArray theirs = TestFiles::ReadAll(path);
        if (change == u"rewritten") {
            theirs += "their own bytes";
            TestFiles::WriteAll(path, theirs);
        } else if (change == u"touched") {
            // The first entry is the access time, which UTIME_OMIT leaves alone, and the second is
            // the modification time. Size and content stay as they were, so the time alone has to
            // give the change away.
            const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}}; // 2001
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        } else if (change == u"deleted") {
            QVERIFY(QFile::remove(path));
        }
        f.UI.Log.clear();
        // Queued in each row, also in those where no question is expected; there it simply stays
        // unused.
        f.UI.ConfirmAnswers.push_back(answer);
        form.mnuSave->trigger();
        QCOMPARE(f.UI.Messages("Confirm"),
                 asked ? QStringList{path + " was changed by another program since it was "
                                            "opened. Save over it?"}
                       : QStringList());
        QCOMPARE(form.CurrentFileName, path);
        QCOMPARE(form.CurrentCell, 1);
        QVERIFY(!form.WPRichText1->isHidden());
        TFDXPagePanel reread(nullptr, 96);
        // After No the other program's bytes are untouched and the page is still modified, so the
        // user can yet save it under another name.
        if (!answer) {
            QCOMPARE(TestFiles::ReadAll(path), theirs);
            QVERIFY(form.Modified);
            QVERIFY(!form.Savebutton->isHidden());
            return;
        }
        QVERIFY(!form.Modified);
        reread.LoadFromFile(path);
        // Typed before the existing "mine", and saved over the bytes the other program had added
        // in the "rewritten" row.
        QCOMPARE(reread.CellRtfText(1)->RtfText()->toPlainText(), QStringLiteral("more, mine"));
        // The file is as this save left it: the next save asks nothing.
        f.UI.Log.clear();
        f.Type(form, "!");
        form.mnuSave->trigger();
        QVERIFY(f.UI.Messages("Confirm").isEmpty());
        QVERIFY(!form.Modified);
    }

    // At closing, Yes to "Save changes?" and then No to saving over a file changed
    // elsewhere keeps the program open with the page.
    void closingOverAFileChangedElsewhere() {
        CommandFixture f;
        TMainForm& form = f.Show();
        const QString path = f.MakeFile("shared.FDX", "mine");
        form.FolioPanel->ClickCell(1);
        f.Type(form, "more, ");
        TestFiles::WriteAll(path, "not a page any more");
        f.UI.AskAnswers.push_back(TUserInterface::TAnswer::Yes);
        f.UI.ConfirmAnswers.push_back(false);
        // Yes starts a save, No to overwriting stops it, and a save that did not happen stops the
        // closing: each answer has to be passed on for this to return false.
        QVERIFY(!form.close());
        QCOMPARE(f.UI.Messages("Ask"), QStringList{"Save changes?"});
        QVERIFY(
            f.UI.Messages("Confirm").value(0).startsWith(path + " was changed by another program"));
        QCOMPARE(TestFiles::ReadAll(path), QByteArray("not a page any more"));
        QVERIFY(form.Modified);
        QCOMPARE(Text(form, 1), QStringLiteral("more, mine"));
    }

    void changeLayoutOnASavedPage() {
        CommandFixture f;
        f.Show();
        f.MakeFile("saved.FDX", "first");
        TMainForm& form = *f.Form;
        form.FolioPanel->ClickCell(12);
        f.Type(form, "twelve");
        // Saved first, so that Change Layout has no unsaved changes to ask about and no answer is
        // needed for it.
        form.mnuSave->trigger();
        f.UI.LayoutAnswers.push_back(Ten);
        form.mnuChangeLayout->trigger();
        // The page with its new layout no longer belongs to saved.FDX. It loses the name and
        // counts as modified, and plain Save is disabled, so the old file cannot be overwritten by
        // accident.
        QVERIFY(form.CurrentFileName.isEmpty());
        QVERIFY(form.Modified);
        QVERIFY(!form.mnuSave->isEnabled());
        QCOMPARE(form.FolioPanel->LabelsPerPage(), 10);
        QCOMPARE(Text(form, 1), QStringLiteral("first"));
        QVERIFY(form.WPRichText1->isHidden());
        // There is no file name in the caption any more, only the zoom.
        QCOMPARE(form.windowTitle(), QStringLiteral("Tabwright     [100%]"));
        f.UI.LayoutAnswers.push_back(std::nullopt);
        form.mnuChangeLayout->trigger();
        QCOMPARE(form.FolioPanel->LabelsPerPage(), 10);
    }

    void layoutInfoOfALayoutNotInTheLibrary() {
        CommandFixture f;
        f.Show();
        // The library does not know this layout, so the name shown can only be the one carried by
        // the page file.
        f.OpenPageOfLayout("Sheet from another office", "other.FDX");
        f.Form->mnuLayoutInfo->trigger();
        QCOMPARE(f.UI.Messages("Inform"),
                 QStringList{"Current layout is: \r\rSheet from another office"});
    }

    void layoutInfoOfAMegabyteNameIsElidedAndTheNameKept() {
        CommandFixture f;
        f.Show();
        // 1 << 20 is 1,048,576, which makes the name 1,048,581 bytes long with "Long " in front.
        const QByteArray name = "Long " + QByteArray(1 << 20, 'n');
        const QString path = f.OpenPageOfLayout(name, "long.FDX");
        f.Form->mnuLayoutInfo->trigger();
        const QStringList told = f.UI.Messages("Inform");
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].startsWith(QStringLiteral("Current layout is: \r\rLong nnn")));
        // U+2026 is the ellipsis. The message must end with it and stay under 200 characters,
        // while the page goes on holding the full name.
        QVERIFY(told[0].endsWith(QChar(0x2026)));
        QVERIFY(told[0].size() < 200);
        // Saved again, the file keeps the whole name.
        f.Form->FolioPanel->ClickCell(1);
        f.Type(*f.Form, "x");
        f.Form->mnuSave->trigger();
        QVERIFY(!f.Form->Modified);
        TFDXPagePanel reader(nullptr, 96);
        reader.LoadFromFile(path);
        // Proves that the shortening was for display only: the whole name of more than a megabyte
        // comes back from the saved file.
        QCOMPARE(reader.LayoutDescription(), name);
    }

    void failedSaveKeepsThePageModifiedAndSaysWhy() {
        CommandFixture f;
        f.Show();
        const QString path = f.MakeFile("locked.FDX", "old");
        TMainForm& form = *f.Form;
        // The bytes are taken before the save is tried, so that the end of the test can show that
        // the failed save left the old file whole.
        const QByteArray before = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        f.Type(form, " new");
        // Takes away the right to write but keeps the right to read, so the file can still be
        // compared afterwards.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        form.mnuSave->trigger();
        QVERIFY(form.Modified);
        QCOMPARE(form.CurrentFileName, path);
        QVERIFY(!form.Savebutton->isHidden());
        const QStringList told = f.UI.Messages("Inform");
        QCOMPARE(told.size(), 1);
        // The message is checked at both ends, what failed and why. The system's own wording in
        // between is left open.
        QVERIFY(told[0].startsWith("Unable to save " + path + ".\rCannot create file " + path));
        QVERIFY2(told[0].endsWith(" (the file is read-only)"), qPrintable(told[0]));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A file that is not a page file, opened with no page shown, or a page file cut
    // short, whose first labels were read before the reading failed, opened over a
    // changed page: that page stays as it was.
    void damagedFile_data() {
        QTest::addColumn<bool>("cutShort");
        QTest::newRow("not a page file") << false;
        QTest::newRow("page file cut short") << true;
    }
    void damagedFile() {
        QFETCH(bool, cutShort);
        CommandFixture f;
        TMainForm& form = f.Show();
        const QString damaged = f.Folder() + "damaged.FDX";
        QString whole;
        QString caption;
        if (cutShort) {
            whole = f.MakeFile("whole.FDX", "first label");
            form.FolioPanel->ClickCell(2);
            f.Type(form, "second label");
            form.mnuSave->trigger();
            const QByteArray bytes = TestFiles::ReadAll(whole);
            // Taking 40 bytes off the end leaves the header and the first labels readable, so the
            // reading fails only after part of the page has been taken in.
            TestFiles::WriteAll(damaged, bytes.left(bytes.size() - 40));
            // Typed after the save, so that whole.FDX and the page in the window differ. If the
            // page were put back from its file the "!" would be missing.
            f.Type(form, "!");
            // Open asks about the change before it reads the file. No lets it go on, but the old
            // page may be given up only once the new one has been read in full.
            f.UI.AskAnswers.push_back(TUserInterface::TAnswer::No);
            caption = form.windowTitle();
        } else {
            // The length is given because the data contains a zero byte, at which a plain string
            // would end: seven bytes and the seven letters of "garbage" make 14.
            TestFiles::WriteAll(damaged, QByteArray("\x01\x02\x01\x02\x21\x00\x01garbage", 14));
        }
        f.UI.OpenAnswers.push_back(damaged);
        form.Open1->trigger();
        const QString told = f.UI.Messages("Inform").last();
        QCOMPARE(told, "Unable to open " + damaged +
                           ". Possibly \rcorrupted, possibly not a Tabwright page file");
        // The help quotes it whole, with "file" for the name.
        QTextBrowser help;
        help.setSource(QUrl::fromLocalFile(TABWRIGHT_BIN_DIR "/help/page-files.html"));
        QString quoted = told;
        // The message has a space before its \r, so removing the \r alone joins the words
        // properly. simplified() does the same for line breaks in the help text, and the two can
        // then be compared.
        quoted.replace(damaged, QStringLiteral("file")).remove(QLatin1Char('\r'));
        QVERIFY2(help.toPlainText().simplified().contains(quoted), qPrintable(quoted));
        QVERIFY(!f.UI.OutOfAnswers);
        if (cutShort) {
            QCOMPARE(form.CurrentFileName, whole);
            QCOMPARE(form.windowTitle(), caption);
            QCOMPARE(Text(form, 1), QStringLiteral("first label"));
            QCOMPARE(Text(form, 2), QStringLiteral("second label!"));
            QVERIFY(form.Modified);
            QVERIFY(!form.FolioPanel->isHidden());
            QCOMPARE(form.CurrentCell, 2);
            QVERIFY(!form.WPRichText1->isHidden());
            return;
        }
        // With no page before and none read, the window must stay as empty as it was: no name, no
        // panel, no editor, and the toolbar disabled.
        QVERIFY(form.CurrentFileName.isEmpty());
        QVERIFY(form.FolioPanel->isHidden());
        QVERIFY(form.WPRichText1->isHidden());
        QVERIFY(!form.WPToolBar1->isEnabled());
        QVERIFY(!form.Modified);
        // Open cancelled afterwards does not bring the editor back either.
        f.UI.OpenAnswers.push_back(std::nullopt);
        form.Open1->trigger();
        QVERIFY(form.WPRichText1->isHidden());
    }

    // Cancelling all changes of a page whose file was deleted meanwhile.
    void cancelChangesOfADeletedFile() {
        CommandFixture f;
        TMainForm& form = f.Show();
        const QString path = f.MakeFile("gone.FDX", "x");
        f.Type(form, "y");
        QFile::remove(path);
        f.UI.ConfirmAnswers.push_back(true);
        // After the confirmation the page would be read again from its file. As that is gone there
        // is nothing to go back to, and the page is closed, typed text included.
        form.CancelButton->click();
        QCOMPARE(f.UI.Messages("Inform").last(), "File " + path + " no longer exists");
        QVERIFY(form.FolioPanel->isHidden());
        QVERIFY(form.WPRichText1->isHidden());
        QVERIFY(!form.Modified);
    }

    // Cancelling all changes of a page whose file another program damaged meanwhile:
    // the reload fails and the page stays, changes and all, still to be saved.
    void cancelChangesOfADamagedFileKeepsThePage() {
        CommandFixture f;
        TMainForm& form = f.Show();
        const QString path = f.MakeFile("damaged.FDX", "x");
        form.FolioPanel->ClickCell(1);
        f.Type(form, "y");
        TestFiles::WriteAll(path, "not a page any more");
        f.UI.ConfirmAnswers.push_back(true);
        // Unlike a deleted file, a damaged one does not close the page. The text in the window may
        // be the only good copy left, so it stays and still counts as modified.
        form.CancelButton->click();
        QVERIFY(f.UI.Messages("Inform").last().startsWith("Unable to open " + path));
        QCOMPARE(form.CurrentFileName, path);
        // "y" was typed at the start of the label, in front of the "x" that was saved.
        QCOMPARE(Text(form, 1), QStringLiteral("yx"));
        QVERIFY(form.Modified);
        QVERIFY(!form.FolioPanel->isHidden());
        QVERIFY(!form.WPRichText1->isHidden());
    }

    void cancelChangesReloads() {
        CommandFixture f;
        f.Show();
        const QString path = f.MakeFile("reload.FDX", "saved text");
        TMainForm& form = *f.Form;
        form.FolioPanel->ClickCell(1);
        // An opened label has its caret at the start, so End is needed for the typed text to
        // follow the saved text.
        QTest::keyClick(form.WPRichText1, Qt::Key_End);
        f.Type(form, " typed");
        QVERIFY(!form.CancelButton->isHidden());
        // The command runs twice: No must leave the typed text in place, and only Yes reads the
        // file again.
        f.UI.ConfirmAnswers.push_back(false);
        form.mnuCancelChanges->trigger();
        QCOMPARE(Text(form, 1), QStringLiteral("saved text typed"));
        f.UI.ConfirmAnswers.push_back(true);
        form.mnuCancelChanges->trigger();
        QCOMPARE(f.UI.Log.last().text, QStringLiteral("Cancel all changes?"));
        QCOMPARE(f.UI.Log.last().caption, QStringLiteral("CANCEL"));
        QCOMPARE(Text(form, 1), QStringLiteral("saved text"));
        QVERIFY(!form.Modified);
        QCOMPARE(form.CurrentFileName, path);
    }

    void recentFilesThroughTheFileMenu() {
        CommandFixture f;
        TMainForm& form = f.Show();
        QStringList made;
        for (int i = 1; i <= 6; ++i)
            made << f.MakeFile(QStringLiteral("p%1.FDX").arg(i), QStringLiteral("page %1").arg(i));
        // Six files were made and the list holds five. The newest, made[5], comes first, and the
        // oldest, made[0], has dropped out.
        QCOMPARE(f.Recent().size(), 5);
        QCOMPARE(f.Recent().first(), made[5]);
        QVERIFY(!f.Recent().contains(made[0]));
        const QList<QAction*> items = form.FileMenu->actions();
        // Counted from the end of the menu: five recent files, a separator before them at size - 6
        // and Exit at size - 7.
        QCOMPARE(items[items.size() - 7]->text(), QStringLiteral("E&xit"));
        QVERIFY(items[items.size() - 6]->isSeparator());
        // The entries run from made[5] down to made[1], so the fifth and last is made[1].
        QCOMPARE(items.last()->text(), "&5 " + made[1]);

        // Entry 2, whose file exists: it opens and becomes entry 1.
        QCOMPARE(items[items.size() - 4]->text(), "&2 " + made[4]);
        items[items.size() - 4]->trigger();
        QCOMPARE(form.CurrentFileName, made[4]);
        QCOMPARE(f.Recent().first(), made[4]);
        // made counts from 0 and the texts from 1, so made[4] is the page that says "page 5".
        QCOMPARE(Text(form, 1), QStringLiteral("page 5"));

        // Entry 2 again, whose file is gone: the message, and the entry is no longer listed.
        const QString gone = f.Recent()[1];
        QFile::remove(gone);
        // The actions are fetched again because the opening above changed the order of the recent
        // files.
        const QList<QAction*> now = form.FileMenu->actions();
        now[now.size() - 4]->trigger();
        QCOMPARE(f.UI.Messages("Inform").last(), "File: " + gone + "\rno longer exists");
        QVERIFY(!f.Recent().contains(gone));
        // The settings file has the list, most recent first.
        TProfileFile ini(f.IniPath());
        QCOMPARE(ini.ReadString("MRU", "F0", ""), made[4]);
    }

    // A page whose file name is not UTF-8 (the Latin-1 "caf\xe9.FDX", named with the
    // system's own call): reopened at the start and from the File menu, saved as
    // itself, shown with U+FFFD only where the user reads the name; the settings file
    // keeps the name's bytes.
    void pageWhoseNameIsNotUtf8() {
        CommandFixture f;
        f.Show();
        const QString made = f.MakeFile("made.FDX", "first");
        // The name is put together as bytes, since 0xE9 followed by a dot is not valid UTF-8 and
        // would not survive the usual conversion to a QString and back.
        const QByteArray bytes = NativeFileName::Encode(f.Folder()) + "caf\xe9.FDX";
        QVERIFY(::rename(NativeFileName::Encode(made).constData(), bytes.constData()) == 0);
        // The form meant for reading, with U+FFFD in place of the odd byte. It is not the name of
        // a real file and cannot be used to open one.
        const QString shown = NativeFileName::Display(NativeFileName::Decode(bytes));
        // Qt's own removal of the folder does not see the name.
        const auto remove = qScopeGuard([&] { ::unlink(bytes.constData()); });
        QVERIFY(f.Form->close());
        // The old form must be gone before the settings are written by hand. The Show() below then
        // starts a new one, which reads them.
        f.Form.reset();

        f.WriteIni("[MRU]\nF0=" + bytes + "\n");
        TMainForm& form = f.Show();
        // Compared as bytes: the name in the form has to turn back into exactly the name on disk.
        QCOMPARE(NativeFileName::Encode(form.CurrentFileName), bytes);
        QCOMPARE(Text(form, 1), QStringLiteral("first"));
        QVERIFY2(form.windowTitle().contains(QStringLiteral("[caf\ufffd.FDX]")),
                 qPrintable(form.windowTitle()));
        QCOMPARE(form.FileMenu->actions().last()->text(), "&1 " + shown);

        // Save As proposes the name as it reads; taken unchanged, it is the page's file.
        form.FolioPanel->ClickCell(1);
        f.Type(form, "saved ");
        QVERIFY(form.Modified);
        const QString saved = Text(form, 1);
        QVERIFY(saved.contains(QStringLiteral("saved")));
        // The answer is the readable name, as a user would give it by accepting the proposal. The
        // command has to recognise it as the page's own file.
        f.UI.SaveAnswers.push_back(shown);
        form.mnuSaveAs->trigger();
        QCOMPARE(f.UI.FileRequests.last().ProposedName, QStringLiteral("caf\ufffd.FDX"));
        QCOMPARE(NativeFileName::Encode(form.CurrentFileName), bytes);
        QVERIFY(!form.Modified);
        // No second file with U+FFFD in its name may appear, and the recent list still has one
        // entry, not one for each spelling.
        QVERIFY(!QFile::exists(shown));
        QCOMPARE(f.Recent().size(), 1);

        // Another page first, then entry 2 of the File menu opens the page again.
        f.MakeFile("other.FDX", "other");
        const QList<QAction*> items = form.FileMenu->actions();
        QCOMPARE(items.last()->text(), "&2 " + shown);
        // The entry shows the readable name but must open the file by its real bytes.
        items.last()->trigger();
        QCOMPARE(NativeFileName::Encode(form.CurrentFileName), bytes);
        QCOMPARE(Text(form, 1), saved);
        QVERIFY(f.UI.Messages("Inform").isEmpty());
        // The settings file keeps the original byte as well, so the page can be found again at the
        // next start.
        QVERIFY(f.Ini().contains("\nF0=" + bytes + "\n"));

        // Gone: the message shows the name as it reads.
        QVERIFY(::unlink(bytes.constData()) == 0);
        f.MakeFile("third.FDX", "third");
        const QList<QAction*> now = form.FileMenu->actions();
        // Three files are listed by now, third.FDX, this page and other.FDX, so the second entry
        // is the last but one.
        QCOMPARE(now[now.size() - 2]->text(), "&2 " + shown);
        now[now.size() - 2]->trigger();
        QCOMPARE(f.UI.Messages("Inform"), QStringList{"File: " + shown + "\rno longer exists"});
    }

    void startReopensTheMostRecentPage() {
        CommandFixture f;
        f.Show();
        const QString path = f.MakeFile("last.FDX", "reopened");
        QVERIFY(f.Form->close());
        // Destroying the form and starting another stands for leaving the program and running it
        // again. What passes between the two is the settings file.
        f.Form.reset();
        TMainForm& again = f.Start();
        QCOMPARE(again.CurrentFileName, path);
        QVERIFY(!again.FolioPanel->isHidden());
        QCOMPARE(Text(again, 1), QStringLiteral("reopened"));
        QVERIFY(!again.Modified);
        QCOMPARE(again.CurrentCell, 1);
    }

    // At the start a missing file is passed over in silence and its entry is kept, whereas
    // choosing such an entry from the File menu gives a message and removes it.
    void missingFirstEntryShowsNothingAndStays() {
        CommandFixture f;
        f.WriteIni("[MRU]\nF0=" + (f.Folder() + "vanished.FDX").toUtf8() + "\n");
        TMainForm& form = f.Start();
        QVERIFY(form.FolioPanel->isHidden());
        QVERIFY(f.UI.Log.isEmpty());
        QCOMPARE(form.MRUList->Files(), QStringList{f.Folder() + "vanished.FDX"});
    }

    // A first recent file that is huge, never ends or blocks, or holds a layout no
    // page can have, is refused with the open failure's message and its reason, and
    // the program starts.
    void unusableFirstEntryNeverStopsTheStart_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("40 GB") << "huge"
                               << "the file is 40 GB; at most 64 MB are read";
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        // 3 across by 67 down is 201, one more than the limit of 200.
        QTest::newRow("201 labels")
            << "many"
            << "the layout's field NumberDown: 3 across by 67 down is 201 labels, "
               "at most 200";
        QTest::newRow("labels beyond the sheet")
            << "wide"
            << "the layout's field PageWidth: the label in column 4, row 1 ends at "
               "11063, beyond the sheet's 8500";
    }
    void unusableFirstEntryNeverStopsTheStart() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        CommandFixture f;
        const QString path = f.Folder() + kind + ".FDX";
        if (kind == u"huge") {
            QFile huge(path);
            // resize() sets the length without writing any data. 40ll << 30 is 40 GB, and the ll
            // is needed because the value does not fit into an int.
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(40ll << 30));
        } else if (kind == u"many" || kind == u"wide") {
            // The header and the layout list; the cells are never reached.
            TValueWriter page;
            page.WriteBytes(QByteArray::fromHex("010201022100"));
            page.WriteListBegin();
            // The second layout has only 4 by 3, or 12, labels, so it cannot be refused for their
            // number; its width has to be the reason.
            WriteLayoutRecord(page, kind == u"many" ? GridLayout("Many", 3, 67)
                                                    : GridLayout("Wide", 4, 3));
            page.WriteListEnd();
            TestFiles::WriteAll(path, page.Bytes());
        } else {
            // Opening a FIFO for reading normally waits until someone writes to it. Nobody does
            // here, so the program must notice the kind of file before it tries, or the start
            // would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        f.WriteIni("[MRU]\nF0=" + path.toUtf8() + "\n");
        TMainForm& form = f.Start();
        // Shows that the start ran through to its end in spite of the refused file.
        QVERIFY(!form.FirstActivation);
        QCOMPARE(f.UI.Messages("Inform"),
                 QStringList{"Unable to open " + path +
                             ". Possibly \rcorrupted, possibly not a Tabwright page file\r(" +
                             reason + ")"});
        // The refused page leaves nothing behind: the panel stays hidden and there is no current
        // file name for a later Save to write to.
        QVERIFY(form.FolioPanel->isHidden());
        QVERIFY(form.CurrentFileName.isEmpty());
    }

    void saveButtonSavesOrAsksForAName() {
        CommandFixture f;
        TMainForm& form = f.NewPage();
        f.Type(form, "a");
        f.UI.SaveAnswers.push_back(f.Folder() + "button.FDX");
        form.Savebutton->click();
        QCOMPARE(form.CurrentFileName, f.Folder() + "button.FDX");
        // The first click went through Save As, which leaves the editor closed, so the label has
        // to be opened again before more is typed.
        form.FolioPanel->ClickCell(1);
        f.Type(form, "b");
        form.Savebutton->click(); // has a name: plain Save
        // Two clicks but a single Save dialog: the second click wrote to button.FDX without
        // asking.
        QCOMPARE(f.UI.Messages("Save").size(), 1);
        QVERIFY(!form.Modified);
    }
};

QTEST_MAIN(TestPageCommands)
#include "tst_pagecommands.moc"
