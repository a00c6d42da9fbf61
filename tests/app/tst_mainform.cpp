/*
 * Drives the main window and its dialogs by script: a test queues answers for the questions a
 * command will ask, triggers the command, then checks the logged messages and requests, the
 * settings file and the state of the widgets. Answers have to be queued before the trigger,
 * because the command asks for them while it runs. Tests that need a window make their own
 * fixture, so settings, pages and answers do not pass from one to another. Create serves where the
 * preferences alone matter, Start where the layout library and window placement are needed too. A
 * few tests bypass the script and drive the real dialogs, hooking them with WhenShown before the
 * blocking call. Things shared by the whole process, such as the application font, environment and
 * URL handler, are put back by the test that changes them.
 */
#include "MainFormFixture.h"
#include "PdfPages.h"
#include "ScopedEnvironment.h"
#include "ScratchMounts.h"
#include "TestFiles.h"
#include "TestLayouts.h"
#include "WhenShown.h"
#include "app/AboutBox.h"
#include "app/ApplicationStyle.h"
#include "app/DefaultFontDialog.h"
#include "app/HelpViewer.h"
#include "app/QtUserInterface.h"
#include "app/WindowOperations.h"
#include "base/BoundedFile.h"
#include "base/ProfileFile.h"
#include "editor/WPToolBar.h"
#include "layouts/LayoutLibrary.h"
#include "page/FDXPagePanel.h"
#include "printing/LabelPrintPrep.h"
#include "printing/SheetUse.h"
#include "widgets/MRUFileList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// Receives addresses in place of the desktop's browser. It has to be a QObject with a slot,
// because QDesktopServices delivers an address by calling a named method on a receiver.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    // The name and the single QUrl argument must match the string "open" passed to setUrlHandler
    // in website(); the call is made by name at run time, so a mismatch would compile and then
    // record nothing.
    void open(const QUrl& url) { Opened << url; }
};

// What the user is told when closing cannot write the settings file.
QString RefusedAtClose(const QString& ini, const QString& reason = {}) {
    // The reason is optional: for a.ini and "the file is read-only" the first line reads "Unable
    // to write to a.ini (the file is read-only)", and with no reason the brackets go too. Lines
    // are parted by a carriage return because the tests compare the message as the window passes
    // it on, before MessageLines turns it into display lines.
    return "Unable to write to " + ini + (reason.isEmpty() ? QString() : " (" + reason + ")") +
           "\rThe settings of this session (zoom, window place, recent files) will not be "
           "kept.\rClose Tabwright again to close it without them.";
}

namespace {

// The main window on a new 30-label page with text in label 1.
TMainForm& StartWithALabel(MainFormFixture& f) {
    TMainForm& form = f.Start();
    // The layout question is answered from this queue during the trigger below, so the answer must
    // already be there.
    f.UI.LayoutAnswers.push_back(QByteArray("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"));
    form.New1->trigger();
    // The cursor edits the cell's document directly, so no cell has to be open in the editor and
    // no key events are involved. Cells count from 1.
    QTextCursor(form.FolioPanel->CellRtfText(1)->RtfText()).insertText("Label");
    return form;
}
// Print Page, with every label chosen in Labels Print.
void PrintEveryLabel(MainFormFixture& f, TMainForm& form) {
    // An answer serves one Labels Print only, so each call queues a new one. The default result
    // stands for going ahead; the tests that cancel set the result to 2.
    TScriptedUserInterface::TPrintAnswer answer;
    // This fills all positions of the array, also those beyond the sheet's 30 labels, so the
    // helper does not depend on the layout.
    answer.Selected.fill(true);
    f.UI.PrintAnswers.push_back(answer);
    form.mnuPrintPageClick();
}

} // namespace

// Each private slot is run as a test by Qt Test. A slot whose name ends in _data fills the table
// for the test of the same name, which then runs once per row and fetches its columns by name and
// type.
class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    void firstRunWithoutSettings() {
        MainFormFixture f;
        // No settings file is written first, so every value checked below is a built-in default.
        TMainForm& form = f.Start();
        QCOMPARE(form.FolioPanel->Magnification(), 100);
        QVERIFY(form.HintsOn);
        QVERIFY(form.mnuShowHint->isChecked());
        QCOMPARE(form.DefaultFont, TDefaultFont{});
        QCOMPARE(form.DefaultFont.Name, QStringLiteral("Arial"));
        QCOMPARE(form.DefaultFont.Size, 10);
        QCOMPARE(form.Corrections, TPrinterCorrections{});
        // The window is not shown in this test, so isVisible would be false whatever the program
        // did; isHidden tells the panel's own state.
        QVERIFY(form.FolioPanel->isHidden());
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        QVERIFY(form.FolioPanel->LayoutCount() >= 30);
        // An absent settings file is no error: nothing at all was said or asked during the start.
        QVERIFY(f.UI.Log.isEmpty());
        TProfileFile ini(f.IniPath());
        QCOMPARE(ini.ReadBool("TMainForm_Placement", "Maximized", false), true);
        // A missing key would give the default 0, so any other value proves that the start itself
        // wrote the placement.
        QVERIFY(ini.ReadInteger("TMainForm_Placement", "Bottom", 0) != 0);
        // Centred on the screen: (1280 - 620) div 2, (1024 - 450) div 2.
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Left", -1), 330);
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Top", -1), 287);
        // Without a page file there are five spaces between the name and the zoom; captionSpacing
        // has the form with a file.
        QCOMPARE(form.windowTitle(), QStringLiteral("Tabwright     [100%]"));
    }

    void storedZoomStartsThePageView() {
        MainFormFixture f;
        f.WriteIni("[Zooming]\nMain=90\n");
        TMainForm& form = f.Create();
        QCOMPARE(form.ZoomMain, 90);
        QCOMPARE(form.FolioPanel->Magnification(), 90);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tabwright     [90%]"));
    }

    // The view takes zooms from 60 to 200. Stored values outside are moved to the nearer end, so
    // 201 gives 200 and 59 gives 60, while values inside are kept even between the steps of the
    // zoom buttons.
    void storedZoomIsKeptToTheViewsZooms_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("zoom");
        QTest::newRow("3000") << QByteArray("3000") << 200;
        QTest::newRow("100000") << QByteArray("100000") << 200;
        QTest::newRow("101") << QByteArray("101") << 101;
        QTest::newRow("200") << QByteArray("200") << 200;
        QTest::newRow("201") << QByteArray("201") << 200;
        QTest::newRow("0") << QByteArray("0") << 60;
        QTest::newRow("-50") << QByteArray("-50") << 60;
        QTest::newRow("59") << QByteArray("59") << 60;
        QTest::newRow("95, off the steps") << QByteArray("95") << 95;
        // A number that does not fit in 32 bits counts as unreadable and gives the default 100; it
        // is not cut to 200 as 100000 is.
        QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << 100;
    }
    void storedZoomIsKeptToTheViewsZooms() {
        QFETCH(QByteArray, stored);
        QFETCH(int, zoom);
        MainFormFixture f;
        f.WriteIni("[Zooming]\nMain=" + stored + "\n");
        TMainForm& form = f.Create();
        // The stored number and the view must agree: correcting just the view would leave a field
        // that closing or the next save could write back.
        QCOMPARE(form.ZoomMain, zoom);
        QCOMPARE(form.FolioPanel->Magnification(), zoom);
    }

    void preferencesAreRead() {
        MainFormFixture f;
        // One value is in hexadecimal on purpose: 0x10 has to be read as 16. The negative nudge
        // checks that the sign survives.
        f.WriteIni("[Printer]\nTopMarginNudge=12\nLeftMarginNudge=-7\nVerticalSpacing=0x10\n"
                   "HorizontalSpacing=3\n[Default Font]\nName=Times New Roman\nSize=14\nBold=1\n"
                   "Italic=0\nUnderline=1\nStrikeout=0\nColor=255\n[Hints]\nOn=0\n");
        TMainForm& form = f.Create();
        // The fields stand in the order top nudge, left nudge, vertical spacing, horizontal
        // spacing. The four values differ, so two swapped keys would show.
        QCOMPARE(form.Corrections, (TPrinterCorrections{12, -7, 16, 3}));
        // After name and size come bold, italic, underline and strikeout, then the colour; the
        // file's 1, 0, 1, 0 become true, false, true, false.
        QCOMPARE(form.DefaultFont,
                 (TDefaultFont{"Times New Roman", 14, true, false, true, false, 255}));
        QVERIFY(!form.HintsOn);
        QVERIFY(!form.mnuShowHint->isChecked());
    }

    void placementPerResolution() {
        MainFormFixture f;
        // Both sections are present so that reading the wrong one shows: at 120 dots per inch the
        // section name carries the number, while the plain name belongs to 96.
        f.WriteIni(
            "[TMainForm_Placement]\nLeft=1\nTop=2\nRight=3\nBottom=4\nMaximized=0\n"
            "[TMainForm_Placement120]\nLeft=100\nTop=50\nRight=900\nBottom=650\nMaximized=0\n");
        TMainForm& form = f.Start(120);
        // The file holds edges, the window a size: 900 - 100 is 800 wide and 650 - 50 is 600 high.
        QCOMPARE(form.geometry(), QRect(100, 50, 800, 600));
        QVERIFY(!(form.windowState() & Qt::WindowMaximized));
        // A move keeps the size, so the saved right edge has to follow the left one: 120 + 800 =
        // 920.
        form.move(120, 60);
        form.close();
        TProfileFile ini(f.IniPath());
        QCOMPARE(ini.ReadInteger("TMainForm_Placement120", "Left", 0), 120);
        QCOMPARE(ini.ReadInteger("TMainForm_Placement120", "Right", 0), 920);
        // The section of the other resolution must come through the save untouched.
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Left", 0), 1);
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Bottom", 0), 4);
    }

    void rectangleLargerThanTheScreenIsShrunkOntoIt() {
        MainFormFixture f;
        // The saved rectangle is 1400 - 300 = 1100 wide, more than the screen's 1024, and ends at
        // 900, below the screen's 768.
        f.WriteIni(
            "[TMainForm_Placement]\nLeft=300\nTop=200\nRight=1400\nBottom=900\nMaximized=0\n");
        TMainForm& form = f.Start(96, QRect(0, 0, 1024, 768));
        // As wide as the screen from its left edge; moved up by the 132 pixels it stood out.
        QCOMPARE(form.geometry(), QRect(0, 68, 1024, 700));
        TProfileFile ini(f.IniPath());
        // The corrected rectangle is written back during the start, so the file no longer holds
        // the one that did not fit.
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Left", -1), 0);
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Right", 0), 1024);
    }

    void overflowingPlacementLandsOnTheScreenAndIsSavedThere() {
        MainFormFixture f;
        // The width here is 2147483647 + 2147483648 = 4294967295, which no 32-bit int can hold.
        // Placement arithmetic therefore has to be done in a wider type before the result is cut
        // to the screen.
        f.WriteIni("[TMainForm_Placement]\nLeft=-2147483648\nTop=-2147483648\n"
                   "Right=2147483647\nBottom=2147483647\nMaximized=0\n");
        TMainForm& form = f.Start(96, QRect(0, 0, 1024, 768));
        QCOMPARE(form.geometry(), QRect(0, 0, 1024, 768));
        TProfileFile ini(f.IniPath());
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Left", -1), 0);
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Top", -1), 0);
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Right", 0), 1024);
        QCOMPARE(ini.ReadInteger("TMainForm_Placement", "Bottom", 0), 768);
    }

    // The rows give the saved edges, the usable screen areas with the primary first, and the
    // window frame. The rule they share: choose the screen the rectangle covers most, or else the
    // nearest one, shrink the rectangle to it if needed, then move it just far enough to lie
    // inside.
    void placementOnScreens_data() {
        QTest::addColumn<QList<int>>("saved"); // Left, Top, Right, Bottom
        QTest::addColumn<QList<QRect>>("screens");
        // The frame lies outside the saved rectangle, so its margins have to be kept free within
        // the screen.
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("shown"); // empty: no place, centred and maximised
        const QList<QRect> one{QRect(0, 0, 1920, 1040)};
        const QList<QRect> small{QRect(0, 0, 1024, 768)};
        const QList<QRect> sideBySide{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
        const QList<QRect> stacked{QRect(0, 0, 1920, 1040), QRect(0, -1080, 1920, 1080)};
        const QList<QRect> leftOfPrimary{QRect(0, 0, 1920, 1040), QRect(-1280, 200, 1280, 1024)};
        const int most = std::numeric_limits<int>::max();
        const int least = std::numeric_limits<int>::min();
        QTest::newRow("fits") << QList<int>{100, 50, 900, 650} << one << QMargins()
                              << QRect(100, 50, 800, 600);
        QTest::newRow("wider and taller than the screen")
            << QList<int>{300, 200, 1400, 900} << small << QMargins() << QRect(0, 68, 1024, 700);
        // The width is -4200 + 5000 = 800 and fits, so only the left edge moves, from -5000 to 0;
        // the top stays at 100.
        QTest::newRow("beyond the left edge")
            << QList<int>{-5000, 100, -4200, 700} << one << QMargins() << QRect(0, 100, 800, 600);
        // With the upper screen gone the top edge goes from -790 to 0. The next row has the same
        // numbers with that screen present and must leave them alone, so negative coordinates are
        // not wrong in themselves.
        QTest::newRow("on a monitor above that is gone")
            << QList<int>{100, -790, 900, -190} << one << QMargins() << QRect(100, 0, 800, 600);
        QTest::newRow("on that monitor while it is there")
            << QList<int>{100, -790, 900, -190} << stacked << QMargins()
            << QRect(100, -790, 800, 600);
        QTest::newRow("on the second screen") << QList<int>{2000, 100, 2800, 700} << sideBySide
                                              << QMargins() << QRect(2000, 100, 800, 600);
        // Of the 800 pixels of width, 120 lie on the first screen and 680 on the second. The
        // second one wins and the left edge moves to its start at 1920.
        QTest::newRow("mostly on the second screen")
            << QList<int>{1800, 100, 2600, 700} << sideBySide << QMargins()
            << QRect(1920, 100, 800, 600);
        // The rectangle touches neither screen. The second is nearest and ends at 3200 across and
        // 1024 down, which gives 3200 - 800 = 2400 and 1024 - 600 = 424.
        QTest::newRow("below the second screen, nearest to it")
            << QList<int>{2500, 3000, 3300, 3600} << sideBySide << QMargins()
            << QRect(2400, 424, 800, 600);
        QTest::newRow("on a screen left of the primary")
            << QList<int>{-1000, 300, -200, 900} << leftOfPrimary << QMargins()
            << QRect(-1000, 300, 800, 600);
        // The rectangle covers both screens wholly. The first has the larger area, 1920 x 1040
        // against 1280 x 1024, so the window fills that one.
        QTest::newRow("the whole range of 32 bits")
            << QList<int>{least, least, most, most} << sideBySide << QMargins()
            << QRect(0, 0, 1920, 1040);
        // Distances to the screens come close to the limit of an int here. The result is the right
        // edge of the second screen less the width: 3200 - 647 = 2553.
        QTest::newRow("far right, at the largest value")
            << QList<int>{most - 647, 0, most, 600} << sideBySide << QMargins()
            << QRect(2553, 0, 647, 600);
        // The saved top of 0 is above the left screen, which starts at 200, so the window moves
        // down as well as right.
        QTest::newRow("far left, at the least value")
            << QList<int>{least, 0, least + 800, 600} << leftOfPrimary << QMargins()
            << QRect(-1280, 200, 800, 600);
        // The title bar takes 30 pixels above the window's own area, so the highest place allowed
        // is 30, not 0; otherwise the bar could not be reached with the mouse.
        QTest::newRow("title bar above the screen")
            << QList<int>{100, -10, 900, 590} << one << QMargins(4, 30, 4, 4)
            << QRect(100, 30, 800, 600);
        // The frame takes 4 pixels on each side, which leaves 1024 - 8 = 1016 for the window,
        // starting at 4. The height fits and stays 500.
        QTest::newRow("frame wider than the screen")
            << QList<int>{0, 0, 1024, 500} << small << QMargins(4, 30, 4, 4)
            << QRect(4, 30, 1016, 500);
        // A rectangle without width, or with its edges exchanged as in the next row, is no place
        // at all; the function returns nothing and the caller falls back to centring.
        QTest::newRow("no width") << QList<int>{100, 100, 100, 600} << one << QMargins() << QRect();
        QTest::newRow("turned over")
            << QList<int>{900, 100, 100, 600} << one << QMargins() << QRect();
        QTest::newRow("no screen")
            << QList<int>{100, 50, 900, 650} << QList<QRect>() << QMargins() << QRect();
    }
    void placementOnScreens() {
        QFETCH(QList<int>, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QMargins, frame);
        QFETCH(QRect, shown);
        // The function needs no window or real screen, so arrangements that the test machine does
        // not have can be checked.
        const std::optional<QRect> place = WindowOperations::PlaceOnScreens(
            saved[0], saved[1], saved[2], saved[3], screens, frame);
        // "No place" is mapped to an empty rectangle so that one column of the table can express
        // both results.
        QCOMPARE(place.value_or(QRect()), shown);
    }

    void savedMaximisedStateIsRestored() {
        MainFormFixture f;
        f.WriteIni("[TMainForm_Placement]\nLeft=10\nTop=10\nRight=610\nBottom=410\nMaximized=1\n");
        TMainForm& form = f.Start();
        QVERIFY(form.windowState() & Qt::WindowMaximized);
    }

    void showHintsWritesTheWholeSet() {
        MainFormFixture f;
        f.WriteIni("[Zooming]\nMain=90\n");
        TMainForm& form = f.Start();
        form.FolioPanel->SetMagnification(70); // the current zoom is written only at exit
        form.mnuShowHint->trigger();
        QVERIFY(!form.HintsOn);
        TProfileFile ini(f.IniPath());
        // The command stores the preferences with the zoom they were loaded with: 90 stays in the
        // file although the view is at 70.
        QCOMPARE(ini.ReadInteger("Zooming", "Main", 0), 90);
        // This key was not in the file before. Its presence shows that the whole set was written,
        // not just the changed hint setting.
        QCOMPARE(ini.ReadInteger("Zooming", "Prop", 0), 30);
        QCOMPARE(ini.ReadString("Default Font", "Name", ""), QStringLiteral("Arial"));
        QCOMPARE(ini.ReadInteger("Printer", "HorizontalSpacing", -1), 0);
        QCOMPARE(ini.ReadBool("Hints", "On", true), false);

        // Tool tips are off for the whole application.
        QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        // The filter is called directly. True means that the event is swallowed and so the tip is
        // not shown; false lets it through to the widget.
        QVERIFY(form.eventFilter(form.ZoomPlusButton, &tip));
        form.mnuShowHint->trigger();
        QVERIFY(!form.eventFilter(form.ZoomPlusButton, &tip));
        // The same reader saw the earlier value and now sees the new one, so its reads follow the
        // file and do not come from a copy taken when it was made.
        QCOMPARE(ini.ReadBool("Hints", "On", false), true);
    }

    void toolTipDelay() {
        TApplicationStyle style;
        // The value is in milliseconds.
        QCOMPARE(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1200);
    }

    void closingSavesZoomPreferencesAndPlacement() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        form.FolioPanel->SetMagnification(80);
        // Setting the magnification alone does not touch the file; closing is what stores the
        // current zoom.
        QVERIFY(form.close());
        TProfileFile ini(f.IniPath());
        QCOMPARE(ini.ReadInteger("Zooming", "Main", 0), 80);
        QVERIFY(ini.ReadInteger("TMainForm_Placement", "Bottom", 0) != 0);
    }

    void refusedWriteAtCloseKeepsTheWindowOpen() {
        MainFormFixture f;
        // The write permission is taken away only after the start, because the start itself writes
        // the placement and so makes the file whose permissions are changed.
        TMainForm& form = f.Start();
        form.show();
        // A settings file nobody may write is refused (also for root).
        QVERIFY(QFile::setPermissions(f.IniPath(), QFile::ReadOwner | QFile::ReadGroup));
        // The close is turned down so that the user sees the message with the window still there
        // and can act on it.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(f.UI.Messages("Error"),
                 QStringList{RefusedAtClose(f.IniPath(), "the file is read-only")});
        // Mended meanwhile: the next close writes the settings.
        form.FolioPanel->SetMagnification(80);
        QFile::setPermissions(f.IniPath(), QFile::ReadOwner | QFile::WriteOwner);
        // The earlier refusal must not make this close skip the saving. Only when writing fails
        // again does the window close without it, as oversizedSettingsFileIsToldOnceAndKept shows.
        QVERIFY(form.close());
        QCOMPARE(TProfileFile(f.IniPath()).ReadInteger("Zooming", "Main", 0), 80);
    }

    // A program folder the user cannot write (an installed copy): the settings live
    // in the user's configuration folder, the start says nothing, Exit closes.
    void readOnlyProgramFolderKeepsSettingsInTheUsersFolder() {
        QFile library(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"));
        QVERIFY(library.open(QIODevice::ReadOnly));
        // The folder is mounted read-only with the library already in it, because nothing can be
        // added to it afterwards. A mount is used since plain permission bits do not stop root
        // from writing.
        ScratchMount folder(ScratchMount::ReadOnly, {{"TABWR.LLO", library.readAll()}}, 1024);
        // Mounting needs rights that a test machine may not grant; the test is then skipped and
        // not failed.
        if (!folder.usable())
            QSKIP("cannot make a read-only folder here");
        QTemporaryDir config;
        // This has to be in place before the window is made, because the window works out its
        // settings folder from the environment. The object puts the old value back at the end of
        // the test.
        const ScopedEnvironment userConfig("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        TScriptedUserInterface ui;
        // The members are the program folder with a closing slash, the resolution, the screen, the
        // user interface and the page to open, here none. The fixture is not used because its
        // folder can be written.
        TProgramContext context{folder.path() + "/", 96, QRect(0, 0, 1280, 1024), &ui, {}};
        auto form = std::make_unique<TMainForm>(context);
        form->FormActivate();
        QVERIFY(form->FolioPanel->LayoutCount() > 0); // the shipped library, read where it is
        QCOMPARE(ui.Messages("Error"), QStringList());
        form->show();
        form->FolioPanel->SetMagnification(80);
        QVERIFY(form->close());
        QCOMPARE(ui.Messages("Error"), QStringList());
        const QString ini = config.path() + QStringLiteral("/tabwright/TABWR.ini");
        QCOMPARE(TProfileFile(ini).ReadInteger("Zooming", "Main", 0), 80);
        // Besides being written in the user's folder, the settings must not have been tried in the
        // program's folder.
        QVERIFY(!QFile::exists(folder.file("TABWR.ini")));

        // A library of the user's own beside the settings is read instead.
        TestFiles::WriteAll(config.path() + QStringLiteral("/tabwright/TABWR.LLO"),
                            LayoutLibrary::Write({GridLayout("My own sheet", 2, 3)}));
        TMainForm again(context);
        again.FormActivate();
        QCOMPARE(again.FolioPanel->LayoutCount(), 1);
        // Layouts count from 1.
        QCOMPARE(again.FolioPanel->Layouts[1].LayoutName, QByteArray("My own sheet"));
    }

    void settingsAreReadOncePerOperation() {
        MainFormFixture f;
        f.WriteIni("[Zooming]\nMain=90\n[Hints]\nOn=0\n[TMainForm_Placement]\nLeft=10\nTop=10\n"
                   "Right=600\nBottom=400\nMaximized=0\n[MRU]\nF0=/gone.FDX\n");
        TMainForm& form = f.Create();
        // Zoom and hints come from two sections but from a single read of the disk. The list of
        // recent files has a reader of its own with its own count, although both use the same
        // file.
        QCOMPARE(form.SettingsFile().DiskReads(), 1); // the preferences
        QCOMPARE(form.MRUList->SettingsFile().DiskReads(), 1);
        form.LoadPreferences();
        QCOMPARE(form.SettingsFile().DiskReads(), 2);
        form.LoadWindowPlacement(); // and one read for writing the placement back
        QCOMPARE(form.SettingsFile().DiskReads(), 4);
        QCOMPARE(form.FolioPanel->Magnification(), 90);
        QVERIFY(!form.HintsOn);
    }

    void oversizedSettingsFileIsToldOnceAndKept() {
        MainFormFixture f;
        f.WriteIni("[Zooming]\nMain=90\n[MRU]\nF0=/a.FDX\n");
        {
            QFile file(f.IniPath());
            // The file is opened for reading and writing because opening for writing alone would
            // empty it; the valid text at its start is needed for the last check.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // One byte above the limit: 16 x 1024 x 1024 is 16777216, so the file becomes 16777217
            // bytes. The block closes it before the window reads it.
            QVERIFY(file.resize(BoundedFile::SettingsFileLimit + 1));
        }
        TMainForm& form = f.Start();
        const QStringList errors = f.UI.Messages("Error");
        // Preferences, recent files and placement all want this file, but the user is told once.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith("Cannot open file " + f.IniPath() + "\r"));
        QVERIFY2(errors[0].contains("the file is 16777217 bytes; at most 16777216 bytes are read"),
                 qPrintable(errors[0]));
        QCOMPARE(form.FolioPanel->Magnification(), 100);
        QVERIFY(form.MRUList->Files().isEmpty());
        // The refusal is remembered: the later operations do not read the file again.
        QCOMPARE(form.SettingsFile().DiskReads(), 1);
        form.show();
        QVERIFY(!form.close()); // writing is refused like any refused write
        QCOMPARE(f.UI.Messages("Error").last(), RefusedAtClose(f.IniPath()));
        // The second close goes through without saving, as the message promised. Without this way
        // out a file that can never be written would keep the program open for good.
        QVERIFY(form.close());
        QCOMPARE(QFileInfo(f.IniPath()).size(), BoundedFile::SettingsFileLimit + 1);
        // The size and the first lines are unchanged, so neither the start nor the two closes
        // replaced a file that could not be read.
        QVERIFY(f.Ini().startsWith("[Zooming]\nMain=90\n"));
    }

    void missingLibraryIsToldOnce() {
        MainFormFixture f;
        // The fixture puts a library in its folder, so the file has to go before the start.
        QFile::remove(f.Folder() + "TABWR.LLO");
        TMainForm& form = f.Start();
        QCOMPARE(f.UI.Messages("Error"),
                 QStringList{"Cannot open file " + f.Folder() + "TABWR.LLO"});
        QCOMPARE(form.FolioPanel->LayoutCount(), 0);
        form.FormActivate(); // only the first activation reads the library
        // The log still has just the one error, so the second activation neither repeated the
        // message nor asked anything.
        QCOMPARE(f.UI.Log.size(), 1);
    }

    void menusAndToolStrip() {
        MainFormFixture f;
        TMainForm& form = f.Create();
        QStringList file;
        for (QAction* action : form.FileMenu->actions())
            file << action->text();
        // The spaces after "&New " and "&Save " belong to the texts; commandKeys finds its items
        // by the same strings. A separator would appear as an empty text, so the list also proves
        // that this menu has none.
        QCOMPARE(file, (QStringList{"&New ", "&Open", "C&hange Layout", "Layout &Info", "&Save ",
                                    "Save &As...", "&Cancel Changes", "C&lear All Cell Contents",
                                    "&Default Editor Font", "P&rint Page", "Print Pre&view",
                                    "&Export PDF...", "Fill fro&m List...", "Print Set&up",
                                    "Printer &Fine Tuning", "Print Ali&gnment Sheet", "E&xit"}));
        QCOMPARE(form.mnuSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QStringList help;
        for (QAction* action : form.HelpMenu->actions())
            help << action->text();
        QCOMPARE(help, (QStringList{"&Contents", "Search &for Help On...", "&Help on Help",
                                    "&Show Hints", "&About"}));
        QStringList bar;
        for (QAction* action : form.menuBar()->actions())
            bar << action->text();
        QCOMPARE(bar, (QStringList{"&File", "&View", "&Help", "&Online"}));
        QStringList view;
        for (QAction* action : form.ViewMenu->actions())
            view << action->text() + QLatin1Char('\t') + action->shortcut().toString();
        QCOMPARE(view, (QStringList{"Zoom &In\tCtrl++", "Zoom &Out\tCtrl+-", "&Fit Width\t"}));
        // On many keyboards plus is typed with Shift on the key for the equals sign, so the plain
        // key has to zoom in as well. The menu shows the first shortcut only.
        QVERIFY(form.mnuZoomIn->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
        QVERIFY(form.mnuOnline->menuAction()->isVisible());
        QCOMPARE(form.mnuOnline->actions().first()->text(),
                 QStringLiteral("&Visit Our Internet Website"));
        QCOMPARE(form.ZoomPlusButton->toolTip(), QStringLiteral("Zoom In"));
        QCOMPARE(form.ZoomMinusButton->toolTip(), QStringLiteral("Zoom Out"));
        QCOMPARE(form.Printbutton->toolTip(), QStringLiteral("Print the page"));
        QCOMPARE(form.ReplicateOnebutton->toolTip(),
                 QStringLiteral("Clone current label to next label"));
        QCOMPARE(form.ReplicateAllbutton->toolTip(),
                 QStringLiteral("Clone current label to all labels"));
        QCOMPARE(form.GetSymbolbutton->toolTip(),
                 QStringLiteral("Insert a Symbol into the selected label"));
        QCOMPARE(form.Savebutton->text(), QStringLiteral("&Save"));
        QCOMPARE(form.Savebutton->toolTip(), QStringLiteral("Save changes to the page"));
        QCOMPARE(form.CancelButton->text(), QStringLiteral("&Cancel"));
        QCOMPARE(form.CancelButton->toolTip(), QStringLiteral("Cancel all changes"));
        QCOMPARE(form.Savebutton->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
        QCOMPARE(form.CancelButton->palette().color(QPalette::ButtonText), QColor(192, 0, 0));
        QStringList popup;
        for (QAction* action : form.WPPopupMenu->actions())
            popup << action->text();
        // The empty text is a separator between the label commands and the insertions.
        QCOMPARE(popup, (QStringList{"&Clear Contents", "Copy Contents to &Next Label",
                                     "Copy Contents to &All Labels", "", "Insert &Picture...",
                                     "Insert &Barcode..."}));
        QCOMPARE(form.FolioPanel->pos(), QPoint(5, 5));
        // No page and no cell are open after Create, so there is nothing the text tools could act
        // on.
        QVERIFY(!form.WPToolBar1->isEnabled());
    }

    // Every item of every menu, as the window has them (recent files included), has a
    // letter of its own within its menu; the letters the menus have always had stay.
    void everyMenuItemHasALetterOfItsOwn() {
        MainFormFixture f;
        f.WriteIni("[MRU]\nF0=/a.FDX\nF1=/b.FDX\nF2=/c.FDX\n");
        TMainForm& form = f.Create();
        // The bar's own titles are checked as a menu too, then each pull-down menu, then the
        // pop-up menu, which does not hang on the bar.
        QList<std::pair<QString, QList<QAction*>>> menus{{"menu bar", form.menuBar()->actions()}};
        for (QAction* title : form.menuBar()->actions())
            if (title->menu())
                menus.append({title->text(), title->menu()->actions()});
        menus.append({"editor's pop-up", form.WPPopupMenu->actions()});
        int items = 0;
        for (const auto& [menu, actions] : menus) {
            // The table is new for each menu, because the same letter may serve in different
            // menus; only within one menu do two items compete for it.
            QHash<QKeySequence, QString> taken;
            for (QAction* action : actions) {
                // Hidden items cannot be reached by a letter and separators have no text, so
                // neither takes part.
                if (action->isSeparator() || !action->isVisible())
                    continue;
                ++items;
                // The result is a key sequence with Alt, so "E&xit" gives Alt+X; a text without an
                // ampersand gives an empty sequence.
                const QKeySequence letter = QKeySequence::mnemonic(action->text());
                const QString item = menu + ": " + action->text();
                QVERIFY2(!letter.isEmpty(), qPrintable(item + " has no letter"));
                QVERIFY2(!taken.contains(letter),
                         qPrintable(item + " has the letter of " + taken.value(letter)));
                taken.insert(letter, action->text());
            }
        }
        QVERIFY(items >= 3 + 16 + 3 + 5 + 1 + 3); // the recent files are among them

        const QList<std::pair<QAction*, Qt::Key>> kept{
            {form.FileMenu->menuAction(), Qt::Key_F},
            {form.New1, Qt::Key_N},
            {form.Open1, Qt::Key_O},
            {form.mnuSave, Qt::Key_S},
            {form.mnuSaveAs, Qt::Key_A},
            {form.mnuCancelChanges, Qt::Key_C},
            {form.DefaultEditorFont1, Qt::Key_D},
            {form.mnuPrintPage, Qt::Key_R},
            {form.mnuPrintSetup, Qt::Key_U},
            {form.Exit1, Qt::Key_X},
            {form.HelpMenu->menuAction(), Qt::Key_H},
            {form.Contents1, Qt::Key_C},
            {form.mnuShowHint, Qt::Key_S},
            {form.About1, Qt::Key_A},
        };
        for (const auto& [action, key] : kept)
            QCOMPARE(QKeySequence::mnemonic(action->text()), QKeySequence(Qt::ALT | key));
    }

    // The help window opens wholly on the main window's small screen.
    void helpWindowFitsTheScreen() {
        MainFormFixture f;
        // This screen is handed to the window as its own and is smaller than the 1280 by 1024 of
        // the other tests, so a help window with a fixed larger size would stick out.
        const QRect screen(0, 0, 800, 480);
        TMainForm& form = f.Start(96, screen);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.Contents1->trigger();
        THelpViewer* viewer = nullptr;
        // The help opens as a window of its own and is not a child of the main window, so it is
        // looked up among the application's windows. Only a visible one counts.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<THelpViewer*>(window); shown && shown->isVisible())
                viewer = shown;
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        // The frame is included: a window whose contents fit could still have its title bar off
        // the screen.
        QVERIFY(screen.contains(viewer->frameGeometry()));
    }

    // The keys a desktop user expects, shown in the menus and working from the label
    // editor, where the user types.
    void commandKeys_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("New") << "&New " << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("Open") << "&Open" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Save") << "&Save " << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("Save As") << "Save &As..." << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("Print Page") << "P&rint Page" << QKeySequence(Qt::CTRL | Qt::Key_P);
        QTest::newRow("Exit") << "E&xit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Contents") << "&Contents" << QKeySequence(Qt::Key_F1);
    }
    void commandKeys() {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        MainFormFixture f;
        TMainForm& form = StartWithALabel(f);
        // Save is enabled only when the page has a file name. The field is set directly, so
        // UpdateControls must be called for the menu to follow; no file needs to exist.
        form.CurrentFileName = f.Folder() + "named.FDX";
        form.UpdateControls();
        QAction* action = nullptr;
        for (QAction* candidate : form.FileMenu->actions() + form.HelpMenu->actions())
            if (candidate->text() == item)
                action = candidate;
        QVERIFY(action);
        QCOMPARE(action->shortcut(), keys);
        form.show();
        // Shortcuts are delivered only in the active window, so the key would be lost if it were
        // sent earlier.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(form.WPRichText1->isVisible());
        form.WPRichText1->setFocus();
        QSignalSpy triggered(action, &QAction::triggered);
        // The key goes to the editor and not to the window: a text editor takes many Ctrl keys for
        // itself, and the command must still win.
        QTest::keySequence(form.WPRichText1, keys);
        // If two enabled actions held the same key, Qt would report it as ambiguous and trigger
        // neither, and the count would be 0.
        QCOMPARE(triggered.count(), 1);
    }

    // At most one enabled command of the window answers to each key, with or
    // without a file name.
    void everyKeyHasOneCommand_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("untitled page") << false;
        QTest::newRow("page with a file") << true;
    }
    void everyKeyHasOneCommand() {
        QFETCH(bool, named);
        MainFormFixture f;
        TMainForm& form = StartWithALabel(f);
        if (named)
            form.CurrentFileName = f.Folder() + "named.FDX";
        form.UpdateControls();
        QHash<QKeySequence, QString> owners;
        for (QAction* action : form.findChildren<QAction*>()) {
            if (action->shortcut().isEmpty() || !action->isEnabled())
                continue;
            QVERIFY2(!owners.contains(action->shortcut()),
                     qPrintable(action->shortcut().toString() + ": " + action->text() + " and " +
                                owners.value(action->shortcut())));
            owners.insert(action->shortcut(), action->text());
        }
        QVERIFY(owners.contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
    }

    // Ctrl+S on a page without a file name runs Save As, as the green Save button
    // does; once the page has a name it saves without asking.
    void ctrlSOnAnUntitledPageRunsSaveAs() {
        MainFormFixture f;
        TMainForm& form = StartWithALabel(f);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(!form.mnuSave->isEnabled()); // greyed as before, the key still works
        const QString path = f.Folder() + "named.FDX";
        // A single answer is queued for two uses of Ctrl+S. A second question would find the queue
        // empty and set OutOfAnswers, which is checked at the end.
        f.UI.SaveAnswers.push_back(path);
        QTest::keySequence(form.WPRichText1, QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(f.UI.Kinds().count("Save"), 1);
        QCOMPARE(form.CurrentFileName, path);
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!form.Modified);

        // The cell is opened again before typing, so that the change comes through the editor as a
        // user's would and sets Modified by itself.
        form.FolioPanel->ClickCell(1);
        QVERIFY(form.WPRichText1->isVisible());
        form.WPRichText1->setFocus();
        QTest::keyClicks(form.WPRichText1, "More");
        QVERIFY(form.Modified);
        QTest::keySequence(form.WPRichText1, QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(f.UI.Kinds().count("Save"), 1); // not asked again
        QVERIFY(!form.Modified);
        // Modified could be cleared without anything being written, so the file itself is searched
        // for the new text.
        QVERIFY(TestFiles::ReadAll(path).contains("More"));
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // "Clear all contents?" is asked with No for Enter, the other questions with Yes.
    void clearAllAsksWithNoForEnter() {
        MainFormFixture f;
        TMainForm& form = StartWithALabel(f);
        // Cancel Changes is enabled only for a page with a file name, so the name has to be set or
        // the second trigger would do nothing.
        form.CurrentFileName = f.Folder() + "named.FDX";
        form.UpdateControls();
        // The answers are taken in the order of the questions. Both are No, so neither command may
        // change the label, which the last check confirms.
        f.UI.ConfirmAnswers = {false, false};
        form.mnuClearAllCellContents->trigger();
        form.mnuCancelChanges->trigger();
        QCOMPARE(f.UI.Messages("Confirm"),
                 (QStringList{"Clear all contents?", "Cancel all changes?"}));
        QCOMPARE(f.UI.ConfirmPresets,
                 (QList<TUserInterface::TPreset>{TUserInterface::TPreset::No,
                                                 TUserInterface::TPreset::Yes}));
        QCOMPARE(form.FolioPanel->CellRtfText(1)->RtfText()->toPlainText(),
                 QStringLiteral("Label"));
    }

    // The real question box: Enter gives the preset answer, which is its default button.
    void questionBoxEnterGivesThePreset_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void questionBoxEnterGivesThePreset() {
        QFETCH(bool, answer);
        const auto preset = answer ? TUserInterface::TPreset::Yes : TUserInterface::TPreset::No;
        TQtUserInterface ui;
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        bool pressed = false;
        // The hook is set before Confirm is called, because Confirm does not return until the box
        // is closed; the function runs while the box is open.
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            // A failed check returns from this function early. The guard then closes the box,
            // since otherwise Confirm would wait for ever and the whole test program would hang.
            auto close = qScopeGuard([box] {
                if (box->isVisible())
                    box->reject();
            });
            QCOMPARE(box->defaultButton(),
                     box->button(answer ? QMessageBox::Yes : QMessageBox::No));
            QVERIFY(QTest::qWaitForWindowActive(box));
            // Key events go to the widget that has the focus, as from a real keyboard; the box
            // itself is used if nothing has it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                            Qt::Key_Return);
            pressed = true;
        });
        QCOMPARE(ui.Confirm(&parent, "Clear all contents?", "CANCEL", preset), answer);
        // The result alone would not do: a box that was merely rejected could give the same answer
        // as Enter on No.
        QVERIFY(pressed);
    }

    // Both strips show every control at the window's design size; nothing goes into
    // the toolbar's overflow.
    void everyControlShowsAtTheDesignSize() {
        MainFormFixture f;
        // The edges give the design size: 797 - 177 = 620 wide and 545 - 95 = 450 high.
        f.WriteIni("[TMainForm_Placement]\nLeft=177\nTop=95\nRight=797\nBottom=545\n"
                   "Maximized=0\n");
        TMainForm& form = f.Start();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(620, 450));
        // The name comes before SetModified, because the controls are updated on the change to
        // modified and Cancel shows only if the page also has a name.
        form.CurrentFileName = f.Folder() + "a.FDX";
        form.SetModified(true); // shows Save and Cancel
        TWPToolBar* toolBar = form.WPToolBar1;
        // Positions are converted to the window's coordinates, so that the bar, its controls and
        // the window can be compared with each other.
        const QRect bar(toolBar->mapTo(&form, QPoint(0, 0)), toolBar->size());
        QVERIFY(form.rect().contains(bar));
        // This is the name Qt gives the button a tool bar shows when its controls do not fit. It
        // exists even while hidden, so the visibility has to be tested.
        auto* extension = toolBar->findChild<QToolButton*>("qt_toolbar_ext_button");
        QVERIFY(extension);
        // The tool bar arranges its controls after it is shown or changed, so the check is
        // repeated for a while before it fails.
        QTRY_VERIFY2(!extension->isVisible(), "controls were moved into the overflow");
        for (QAction* action : toolBar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget* control = toolBar->widgetForAction(action);
            QVERIFY2(control && control->isVisible(), qPrintable(action->text()));
            const QRect shown(control->mapTo(&form, QPoint(0, 0)), control->size());
            QVERIFY2(bar.contains(shown), qPrintable(action->text()));
        }

        QWidget* strip = form.findChild<QWidget*>("Panel3");
        const QRect stripRect(strip->mapTo(&form, QPoint(0, 0)), strip->size());
        QVERIFY(form.rect().contains(stripRect));
        // Each control is compared with all those before it, which covers every pair. Lying inside
        // the strip is not enough, since controls squeezed together could overlap there.
        QList<QRect> taken;
        for (QWidget* control :
             QList<QWidget*>{form.ZoomPlusButton, form.ZoomMinusButton, form.Printbutton,
                             form.ReplicateOnebutton, form.ReplicateAllbutton, form.GetSymbolbutton,
                             form.Savebutton, form.CancelButton}) {
            QVERIFY2(control->isVisible(), qPrintable(control->toolTip()));
            const QRect shown(control->mapTo(&form, QPoint(0, 0)), control->size());
            QVERIFY2(stripRect.contains(shown), qPrintable(control->toolTip()));
            for (const QRect& other : taken)
                QVERIFY2(!other.intersects(shown), qPrintable(control->toolTip()));
            taken.append(shown);
            // A text button shows its whole caption.
            if (auto* button = qobject_cast<QPushButton*>(control))
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        }
    }

    // The five columns are the whole state that the controls depend on. The rows set them
    // directly, so combinations can be tested without making pages, files or printers.
    void updateControls_data() {
        QTest::addColumn<bool>("page");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("printer");
        QTest::newRow("no page") << false << false << false << false << true;
        QTest::newRow("page, no cell open") << true << false << false << false << false;
        QTest::newRow("cell open, modified, no name") << true << true << false << true << true;
        QTest::newRow("cell open, named, modified") << true << true << true << true << false;
        QTest::newRow("named, not modified") << true << false << true << false << true;
    }
    void updateControls() {
        QFETCH(bool, page);
        QFETCH(bool, editor);
        QFETCH(bool, named);
        QFETCH(bool, modified);
        QFETCH(bool, printer);
        MainFormFixture f;
        TMainForm& form = f.Create();
        // The window stays hidden in this test, so these calls set just each widget's own state;
        // that is also why the checks below use isHidden.
        form.FolioPanel->setVisible(page);
        form.WPRichText1->setVisible(editor);
        form.CurrentFileName = named ? f.Folder() + "a.FDX" : QString();
        form.PrinterAvailable = printer;
        // The field is set directly and not through SetModified, which would update the controls
        // before the test calls for it.
        form.Modified = modified;
        form.UpdateControls();
        // Save depends on the file name alone: it is enabled even for a page without changes.
        QCOMPARE(form.mnuSave->isEnabled(), named);
        // Text tools and cloning need a page and an open cell; the page alone is not enough.
        QCOMPARE(form.WPToolBar1->isEnabled(), page && editor);
        QCOMPARE(form.ReplicateOnebutton->isEnabled(), page && editor);
        QCOMPARE(form.ReplicateAllbutton->isEnabled(), page && editor);
        QCOMPARE(form.GetSymbolbutton->isEnabled(), page && editor);
        for (QAction* action : {form.mnuSaveAs, form.mnuLayoutInfo, form.mnuPrintSetup,
                                form.mnuChangeLayout, form.mnuClearAllCellContents})
            QCOMPARE(action->isEnabled(), page);
        QCOMPARE(form.ZoomPlusButton->isEnabled(), page);
        QCOMPARE(form.ZoomMinusButton->isEnabled(), page);
        // Without a printer the print commands stay enabled: asked, they say why.
        QCOMPARE(form.mnuPrintPage->isEnabled(), page);
        QCOMPARE(form.Printbutton->isEnabled(), page);
        QCOMPARE(form.mnuPrintPreview->isEnabled(), page);
        QCOMPARE(form.mnuPrintAlignmentSheet->isEnabled(), page);
        QCOMPARE(form.mnuCancelChanges->isEnabled(), page && named);
        // Save is shown for an unnamed page too, where it runs Save As. Cancel needs a file to go
        // back to, so it asks for a name as well.
        QCOMPARE(!form.Savebutton->isHidden(), modified);
        QCOMPARE(!form.CancelButton->isHidden(), modified && named);
        for (QAction* always : {form.New1, form.Open1, form.DefaultEditorFont1,
                                form.mnuPrinterFindtuning, form.Exit1, form.About1})
            QVERIFY(always->isEnabled());
    }

    void setModifiedUpdatesOnlyOnChange() {
        MainFormFixture f;
        TMainForm& form = f.Create();
        form.SetModified(true);
        QVERIFY(!form.Savebutton->isHidden());
        // The button is hidden by hand as a probe: an update of the controls would show it again,
        // so if it stays hidden no update took place.
        form.Savebutton->hide();
        form.SetModified(true); // no change: UpdateControls does not run
        QVERIFY(form.Savebutton->isHidden());
        form.SetModified(false);
        QVERIFY(form.Savebutton->isHidden());
    }

    void captionSpacing() {
        MainFormFixture f;
        TMainForm& form = f.Create();
        form.CurrentFileName = "/home/office/labels/LF000003.FDX";
        form.FolioPanel->SetMagnification(60);
        form.UpdateCaption();
        // The caption has the file name without its folder, three spaces before it and four after
        // it.
        QCOMPARE(form.windowTitle(), QStringLiteral("Tabwright   [LF000003.FDX]    [60%]"));
    }

    void centreDialog() {
        const QRect screen(0, 0, 1280, 1024);
        const QRect main(100, 50, 801, 601);
        // Over the main window, truncating: 100 + (801 - 300) div 2.
        QCOMPARE(WindowOperations::CentreDialog({300, 200}, false, false, main, screen).topLeft(),
                 QPoint(350, 250));
        // With either flag set the screen is the frame of reference and the main window is
        // ignored: (1280 - 300) / 2 = 490 and (1024 - 200) / 2 = 412.
        QCOMPARE(WindowOperations::CentreDialog({300, 200}, false, true, main, screen).topLeft(),
                 QPoint(490, 412));
        QCOMPARE(WindowOperations::CentreDialog({620, 450}, true, false, main, screen).topLeft(),
                 QPoint(330, 287));
        // A dialog larger than the screen: the division truncates toward zero.
        QCOMPARE(WindowOperations::CentreDialog({1283, 1027}, true, false, main, screen).topLeft(),
                 QPoint(-1, -1));
    }

    void messageLines() {
        QCOMPARE(MessageLines("File: /a.FDX\rno longer exists"),
                 QStringLiteral("File: /a.FDX\nno longer exists"));
        // A carriage return with a line feed counts as one line break, so no empty line appears.
        QCOMPARE(MessageLines("a\r\nb"), QStringLiteral("a\nb"));
    }

    void aboutBox() {
        TAboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("About Tabwright"));
        QStringList texts;
        for (QLabel* label : box.findChildren<QLabel*>())
            texts << label->text();
        QVERIFY(texts.contains("Tabwright"));
        QVERIFY(texts.contains("Version 2.8"));
        QVERIFY(texts.contains(QT_POINTER_SIZE == 8 ? "64-bit version" : "32-bit version"));
        QCOMPARE(box.findChildren<QPushButton*>().size(), 1);
        QCOMPARE(box.findChild<QPushButton*>()->text(), QStringLiteral("Ok"));
        // The first part looks at the box itself; this part checks that the menu item asks for it.
        // The scripted interface records the request and opens nothing.
        MainFormFixture f;
        f.Create().About1->trigger();
        QCOMPARE(f.UI.Kinds(), QStringList{"About"});
    }

    // Wide enough for its caption in a title bar, whatever the font: the caption in
    // bold, with room for the title bar's buttons, three lines of its font on each side.
    void aboutBoxFitsItsCaption_data() {
        QTest::addColumn<qreal>("points");
        // Zero means that the font of the desktop is left as it is.
        QTest::newRow("desktop font") << 0.0;
        QTest::newRow("16 pt") << 16.0;
        QTest::newRow("24 pt") << 24.0;
    }
    void aboutBoxFitsItsCaption() {
        QFETCH(qreal, points);
        const QFont before = QApplication::font();
        // The font belongs to the application and would change the sizes in later tests. The guard
        // also restores it when a check fails and leaves the test early.
        auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        if (points > 0) {
            QFont larger = before;
            larger.setPointSizeF(points);
            QApplication::setFont(larger);
        }
        // The box is made after the font is set, so that its width is worked out with that font.
        TAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QFont caption = box.font();
        caption.setBold(true);
        const QFontMetrics metrics(caption);
        // Three line heights on each side make six. With a line height of 20 and a caption 150
        // wide the box must be at least 270 wide.
        QVERIFY2(box.width() >= metrics.horizontalAdvance(box.windowTitle()) + 6 * metrics.height(),
                 qPrintable(QString::number(box.width())));
        for (QLabel* label : box.findChildren<QLabel*>())
            QVERIFY(label->width() >= label->sizeHint().width());
    }

    // Until a page is shown the page area says how to get one.
    void hintInTheEmptyPageArea() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* area = form.ScrollBox2->viewport();
        // childAt returns the widget really found at that point, so this proves that the hint is
        // shown in the middle and not covered by another widget.
        QCOMPARE(area->childAt(area->rect().center()), form.PageHint);
        QCOMPARE(form.PageHint->text(),
                 QStringLiteral("Choose File > New to start a page, or File > Open to open one."));

        f.UI.LayoutAnswers.push_back("Shipping 2 x 4 in, 10 per sheet (5163, 8163)");
        form.New1->trigger();
        QVERIFY(form.FolioPanel->isVisible());
        QVERIFY(!form.PageHint->isVisible());

        // A failed open keeps the page shown.
        const QString damaged = f.Folder() + "damaged.FDX";
        // The file exists but is no page, so opening fails while reading and not while looking for
        // the file.
        TestFiles::WriteAll(damaged, "not a page");
        f.UI.OpenAnswers.push_back(damaged);
        form.Open1->trigger();
        QVERIFY(form.FolioPanel->isVisible());
        QVERIFY(!form.PageHint->isVisible());

        // Going back to a file that is gone hides the page: the hint is back.
        const QString gone = f.Folder() + "gone.FDX";
        // The page has to have a file before Cancel Changes can go back to it, so it is saved
        // first and the file is removed behind the program's back.
        f.UI.SaveAnswers.push_back(gone);
        form.mnuSaveAs->trigger();
        QVERIFY(QFile::remove(gone));
        f.UI.ConfirmAnswers.push_back(true);
        form.mnuCancelChanges->trigger();
        QVERIFY(form.FolioPanel->isHidden());
        QCOMPARE(area->childAt(area->rect().center()), form.PageHint);
    }

    void website() {
        MainFormFixture f;
        TMainForm& form = f.Create();
        UrlCatcher catcher;
        // From here on https addresses go to the catcher, so the test opens no browser.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        form.VisitOurInternetWebsite1->trigger();
        QCOMPARE(f.UI.Messages("Inform").size(), 1);
        // With no address configured the message has to tell the user where to put one: the
        // section and the path of the settings file.
        QVERIFY(f.UI.Messages("Inform")[0].contains("[Online]"));
        QVERIFY(f.UI.Messages("Inform")[0].contains(f.IniPath()));

        // The address comes from a file that can be edited, and the desktop would open other kinds
        // of address with whatever program is registered for them. Only http and https are passed
        // on.
        TProfileFile(f.IniPath()).WriteString("Online", "Address", "file:///etc/passwd");
        form.VisitOurInternetWebsite1->trigger();
        QVERIFY(f.UI.Messages("Inform")[1].contains("is not an http or https address"));
        QVERIFY(catcher.Opened.isEmpty());

        TProfileFile(f.IniPath()).WriteString("Online", "Address", "https://labels.example.org/");
        form.VisitOurInternetWebsite1->trigger();
        // The address written after the window was made is used, so it is read at each trigger.
        // The list has this one entry, so the two earlier triggers opened nothing here.
        QCOMPARE(catcher.Opened, QList<QUrl>{QUrl("https://labels.example.org/")});
        // The handler is registered for the whole process and would take the https addresses of
        // later tests too.
        QDesktopServices::unsetUrlHandler("https");
    }

    void defaultFontDialog() {
        TDefaultFontDialog dialog(
            TDefaultFont{"Liberation Serif", 12, true, false, false, true, 0x0000FF});
        QCOMPARE(dialog.SizeBox->value(), 12);
        QVERIFY(dialog.BoldBox->isChecked());
        QVERIFY(dialog.StrikeoutBox->isChecked());
        // Colours have red in the lowest byte, so 0x0000FF is red and 0xFF0000, expected below, is
        // blue.
        QCOMPARE(dialog.ColorBox->currentText(), QStringLiteral("Red"));
        QCOMPARE(dialog.ColorBox->count(), 16);
        dialog.ItalicBox->setChecked(true);
        dialog.SizeBox->setValue(9);
        dialog.ColorBox->setCurrentIndex(12); // blue
        // The fields not touched here, name, bold, underline and strikeout, must come back as they
        // went in.
        QCOMPARE(dialog.Font(),
                 (TDefaultFont{"Liberation Serif", 9, true, true, false, true, 0xFF0000}));
        // The font list names each family once, without a foundry tag.
        for (int i = 0; i < dialog.NameBox->count(); ++i)
            QVERIFY2(!dialog.NameBox->itemText(i).contains(QLatin1Char('[')),
                     qPrintable(dialog.NameBox->itemText(i)));
        // Narrow is a family of its own and is left out. The sum is 1 only if the font is
        // installed and is listed a single time, not once per foundry.
        int sans = 0;
        for (int i = 0; i < dialog.NameBox->count(); ++i)
            sans += dialog.NameBox->itemText(i).startsWith("Liberation Sans") &&
                    !dialog.NameBox->itemText(i).contains("Narrow");
        QCOMPARE(sans, 1);
        // A colour outside the 16 is kept as it is.
        TDefaultFontDialog odd(TDefaultFont{"Arial", 10, false, false, false, false, 0x123456});
        // The unknown colour gets an entry of its own after the 16, so pressing Ok without a
        // choice does not change it to the nearest listed one.
        QCOMPARE(odd.ColorBox->count(), 17);
        QCOMPARE(odd.Font().Color, 0x123456);
    }

    void defaultEditorFontCommand() {
        MainFormFixture f;
        TMainForm& form = f.Create();
        f.UI.FontAnswers.push_back(
            TDefaultFont{"Liberation Sans", 12, false, true, false, false, 0x8000});
        form.DefaultEditorFont1->trigger();
        QCOMPARE(form.DefaultFont.Size, 12);
        TProfileFile ini(f.IniPath());
        QCOMPARE(ini.ReadString("Default Font", "Name", ""), QStringLiteral("Liberation Sans"));
        QCOMPARE(ini.ReadInteger("Default Font", "Color", 0), 0x8000);
        QCOMPARE(ini.ReadBool("Default Font", "Italic", false), true);
        f.UI.FontAnswers.push_back(std::nullopt); // cancelled: nothing written
        form.DefaultEditorFont1->trigger();
        // The size is read from the file again after the cancelled dialog and is still that of the
        // first answer.
        QCOMPARE(ini.ReadInteger("Default Font", "Size", 0), 12);
    }

    // Print Page through the seam: Labels Print's positions become PrintSelection
    // (position p is cell p + 1), its copies are pages of one job, the corrections go
    // to the page in their order; cancelled, nothing is printed.
    void printPageCommand() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(QByteArray("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"));
        form.New1->trigger();
        QVERIFY(form.FolioPanel->LabelsPerPage() == 30);
        for (int n : {1, 2, 30})
            QTextCursor(form.FolioPanel->CellRtfText(n)->RtfText()).insertText("Label");
        // Four different values, so that two corrections handed over in the wrong order would show
        // in the checks below.
        form.Corrections = {1, 2, 3, 4};
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("job.pdf"));
        QPdfWriter writer(pdf);
        f.UI.PrintDevice = &writer;

        TScriptedUserInterface::TPrintAnswer answer;
        answer.Selected[0] = true;  // cell 1
        answer.Selected[29] = true; // cell 30
        // This position lies beyond the 30 labels of the sheet. It is carried over to
        // PrintSelection[401] like the others; the page takes over the whole array without looking
        // at the layout.
        answer.Selected[400] = true;
        answer.Copies = 3;
        f.UI.PrintAnswers.push_back(answer);
        form.mnuPrintPageClick();
        QVERIFY(f.UI.Messages("Inform").isEmpty());
        QVERIFY(form.FolioPanel->PrintSelection[1]);
        QVERIFY(!form.FolioPanel->PrintSelection[2]);
        QVERIFY(form.FolioPanel->PrintSelection[30]);
        QVERIFY(form.FolioPanel->PrintSelection[401]);
        QCOMPARE(form.FolioPanel->TopMarginNudgeThousandthInches, 1);
        QCOMPARE(form.FolioPanel->LeftMarginNudgeThousandthInches, 2);
        QCOMPARE(form.FolioPanel->VerticalSpacingThousandthInches, 3);
        QCOMPARE(form.FolioPanel->HorizontalSpacingThousandthInches, 4);
        // The busy cursor must have been taken off again, or the application would go on showing
        // it.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        // The page count is checked only where this tool is installed. Three copies have to give
        // three pages in one document.
        if (!pdfinfo.isEmpty()) {
            QProcess info;
            info.start(pdfinfo, {pdf});
            QVERIFY(info.waitForFinished());
            const QString shown = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))),
                     qPrintable(shown));
        }

        // Cancelled: the selection stays as it was, nothing is printed.
        f.UI.PrintAnswers.push_back(TScriptedUserInterface::TPrintAnswer{2, {}, 1});
        form.mnuPrintPageClick();
        QVERIFY(form.FolioPanel->PrintSelection[30]);
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // Labels Print starts from the labels chosen at the page's last one, names the
    // command on its button and is told which labels hold text. Change Layout keeps
    // the labels that remain and forgets the ones it drops; a new page starts with
    // every label chosen.
    void labelsPrintKeepsThePagesChoice() {
        MainFormFixture f;
        TMainForm& form = StartWithALabel(f);
        QTextCursor(form.FolioPanel->CellRtfText(7)->RtfText()).insertText("Seven");
        QTemporaryDir out;
        QPdfWriter writer(out.filePath(QStringLiteral("job.pdf")));
        f.UI.PrintDevice = &writer;
        TScriptedUserInterface::TPrintAnswer answer;
        answer.Selected.fill(true);
        // Position 1 is kept by both layouts used below, while position 20, which is label 21,
        // exists just on the sheet with 30 labels.
        answer.Selected[1] = false;
        answer.Selected[20] = false;
        f.UI.PrintAnswers.push_back(answer);
        form.mnuPrintPageClick();
        const TScriptedUserInterface::TPrintAnswer cancelled{2, {}, 1};
        f.UI.PrintAnswers.push_back(cancelled);
        form.mnuPrintPreviewClick();
        f.UI.PrintAnswers.push_back(answer); // cancelled, what it showed is not kept
        // The answers are optional values, so the last one is changed in place. It carries a
        // changed selection and a Cancel, and the later dialogs must not start from that
        // selection.
        f.UI.PrintAnswers.back()->Result = 2;
        f.UI.PrintAnswers.back()->Selected[0] = false;
        form.mnuExportPdfClick();
        QCOMPARE(f.UI.PrintAsked.size(), 3);
        QCOMPARE(f.UI.PrintAsked[0].Command, TLabelsPrintCommand::Print);
        QCOMPARE(f.UI.PrintAsked[1].Command, TLabelsPrintCommand::Preview);
        QCOMPARE(f.UI.PrintAsked[2].Command, TLabelsPrintCommand::Export);
        for (int p = 0; p < 501; ++p) {
            // Labels 1 and 7 hold text, which are positions 0 and 6.
            QCOMPARE(f.UI.PrintAsked[0].HoldsText[p], p == 0 || p == 6);
            // The start of a dialog is what it was opened with, before its answer. The first has
            // every label chosen; the second and third have the choice made in the first.
            QVERIFY(f.UI.PrintAsked[0].Start[p]);
            QCOMPARE(f.UI.PrintAsked[1].Start[p], p != 1 && p != 20);
            QCOMPARE(f.UI.PrintAsked[2].Start[p], p != 1 && p != 20);
        }

        // Ten labels, then thirty again: label 21 was dropped and comes back chosen.
        for (const char* layout : {"Shipping 2 x 4 in, 10 per sheet (5163, 8163)",
                                   "Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"}) {
            f.UI.LayoutAnswers.push_back(QByteArray(layout));
            // The save question comes only when the page has changes, so its answer is queued only
            // then; one left over would be taken by a later question.
            if (form.Modified)
                f.UI.AskAnswers.push_back(TUserInterface::TAnswer::No);
            form.mnuChangeLayout->trigger();
            f.UI.PrintAnswers.push_back(cancelled);
            form.mnuPrintPageClick();
            for (int p = 0; p < 501; ++p)
                QCOMPARE(f.UI.PrintAsked.last().Start[p], p != 1);
        }

        f.UI.LayoutAnswers.push_back(QByteArray("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"));
        if (form.Modified)
            f.UI.AskAnswers.push_back(TUserInterface::TAnswer::No);
        form.New1->trigger();
        f.UI.PrintAnswers.push_back(cancelled);
        form.mnuPrintPageClick();
        for (bool chosen : f.UI.PrintAsked.last().Start)
            QVERIFY(chosen);
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // The same page read again (Cancel Changes) keeps its choice; another page opened
    // starts with every label chosen.
    void anotherPageStartsWithEveryLabelChosen() {
        MainFormFixture f;
        TMainForm& form = StartWithALabel(f);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("FIRST.FDX"));
        const QString second = dir.filePath(QStringLiteral("SECOND.FDX"));
        // The page object is saved directly, which gives two files with the same contents. The
        // choice can then only follow the file that is opened, not the labels.
        form.FolioPanel->Page().SaveToFile(first);
        form.FolioPanel->Page().SaveToFile(second);
        form.OpenFolioFile(first);
        QPdfWriter writer(dir.filePath(QStringLiteral("job.pdf")));
        f.UI.PrintDevice = &writer;
        TScriptedUserInterface::TPrintAnswer answer;
        answer.Selected.fill(true);
        answer.Selected[2] = false;
        f.UI.PrintAnswers.push_back(answer);
        form.mnuPrintPageClick();

        const TScriptedUserInterface::TPrintAnswer cancelled{2, {}, 1};
        // The answer is needed because going back to the file is confirmed first. The page is read
        // anew from the same path, and its choice must outlive that.
        f.UI.ConfirmAnswers.push_back(true); // "Cancel all changes?"
        form.mnuCancelChangesClick();
        f.UI.PrintAnswers.push_back(cancelled);
        form.mnuPrintPageClick();
        QVERIFY(!f.UI.PrintAsked.last().Start[2]);

        form.OpenFolioFile(second);
        f.UI.PrintAnswers.push_back(cancelled);
        form.mnuPrintPageClick();
        QVERIFY(f.UI.PrintAsked.last().Start[2]);
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // Without a printer to print on, each print command says why and prints nothing:
    // no installed printer, or printers but none the default and none chosen.
    void printCommandsSayWhyTheyCannotPrint_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("command");
        // Commands 0 to 2 are menu items and 3 is the button on the strip. With two printer states
        // this makes eight rows.
        for (int command = 0; command < 4; ++command) {
            QTest::newRow(qPrintable(QStringLiteral("no printers, command %1").arg(command)))
                << int(TPrinterState::NoPrinters) << QString(NoPrintersMessage) << command;
            QTest::newRow(qPrintable(QStringLiteral("no default, command %1").arg(command)))
                << int(TPrinterState::NoDefault) << QString(NoDefaultPrinterMessage) << command;
        }
    }
    void printCommandsSayWhyTheyCannotPrint() {
        QFETCH(int, state);
        QFETCH(QString, message);
        QFETCH(int, command);
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(QByteArray("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"));
        form.New1->trigger();
        // The state changes after the page was made, so UpdateControls is called for the window to
        // take note of it.
        f.UI.ScriptedPrinterState = TPrinterState(state);
        form.UpdateControls();
        QAction* actions[] = {form.mnuPrintPage, form.mnuPrintPreview, form.mnuPrintAlignmentSheet};
        if (command == 3) {
            // The command must be enabled, since a disabled one could not tell the user anything.
            QVERIFY(form.Printbutton->isEnabled());
            form.Printbutton->click();
        } else {
            QVERIFY(actions[command]->isEnabled());
            actions[command]->trigger();
        }
        QCOMPARE(f.UI.Messages("Inform"), QStringList{message});
        // The refusal comes before anything else: no Labels Print, no preview and no job, so the
        // user does not choose labels in vain.
        QVERIFY(f.UI.Kinds().filter(QStringLiteral("LabelsPrint")).isEmpty());
        QVERIFY(f.UI.Kinds().filter(QStringLiteral("Preview")).isEmpty());
        QVERIFY(f.UI.JobTitles.isEmpty());
        QVERIFY(!form.PrinterAvailable);
        QVERIFY(form.mnuPrintPage->isEnabled());
    }

    // Jobs carry the page file's name; a page never saved is "Untitled".
    void jobsAreNamedAfterThePage() {
        MainFormFixture f;
        TMainForm& form = StartWithALabel(f);
        QTemporaryDir out;
        QPdfWriter writer(out.filePath(QStringLiteral("job.pdf")));
        f.UI.PrintDevice = &writer;
        PrintEveryLabel(f, form);
        // Only the name counts for the job; the file does not exist. The print command is called
        // directly, so the controls need no update.
        form.CurrentFileName = f.Folder() + QStringLiteral("Shelf labels.FDX");
        PrintEveryLabel(f, form);
        QCOMPARE(f.UI.JobTitles, (QStringList{"Untitled", "Shelf labels.FDX"}));
        QVERIFY(f.UI.Messages("Inform").isEmpty());
    }

    // A printer that refuses the job: the user is told, with the printer and the
    // reason, and the busy cursor ends.
    void failingPrinterIsReported() {
        MainFormFixture f;
        TMainForm& form = StartWithALabel(f);
        QTemporaryDir out;
        // The folder "missing" is never made, so the writer cannot open its file and printing
        // fails at its very start, as with a printer that refuses.
        QPdfWriter writer(out.filePath(QStringLiteral("missing/job.pdf")));
        f.UI.PrintDevice = &writer;
        PrintEveryLabel(f, form);
        const QStringList told = f.UI.Messages("Inform");
        QCOMPARE(told.size(), 1);
        // The reason in the brackets depends on the system, so just the beginning is compared.
        QVERIFY2(told[0].startsWith(QStringLiteral("Unable to print on Test Printer (")),
                 qPrintable(told[0]));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Print Preview draws what Print Page prints, with the labels' outlines added in
    // light grey: the two PDFs differ only in outline pixels.
    void printPreviewIsThePrintedPage() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(QByteArray("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"));
        form.New1->trigger();
        for (int n : {1, 5, 30})
            QTextCursor(form.FolioPanel->CellRtfText(n)->RtfText()).insertText("Label text");
        // The corrections are not zero, so a preview that left them out would have its text in
        // another place than the print.
        form.Corrections = {20, -30, 4, 5};
        form.PrinterAvailable = true;
        form.UpdateControls();
        QVERIFY(form.mnuPrintPreview->isEnabled());
        QTemporaryDir out;
        // Both PDFs come from devices set up alike, with the same resolution, paper and margins,
        // so any difference comes from the drawing. The file is finished when its writer is
        // destroyed.
        const auto device = [&out](const QString& name) {
            auto writer = std::make_unique<QPdfWriter>(out.filePath(name));
            writer->setResolution(600);
            writer->setPageSize(QPageSize(QPageSize::Letter));
            writer->setPageMargins(QMarginsF(6, 5, 6, 5), QPageLayout::Millimeter);
            return writer;
        };
        TScriptedUserInterface::TPrintAnswer answer;
        answer.Selected.fill(true);
        {
            const auto printed = device(QStringLiteral("printed.pdf"));
            const auto previewed = device(QStringLiteral("preview.pdf"));
            f.UI.PrintDevice = printed.get();
            f.UI.PreviewDevice = previewed.get();
            // The preview first: a print marks its labels' positions used on the sheet.
            f.UI.PrintAnswers.push_back(answer);
            form.mnuPrintPreview->trigger();
            f.UI.PrintAnswers.push_back(answer);
            form.mnuPrintPage->trigger();
        }
        QCOMPARE(f.UI.Kinds().filter(QStringLiteral("Preview")).size(), 1);
        QVERIFY(f.UI.Messages("Inform").isEmpty());
        const QList<QImage> printed = PdfPages::Rasterised(out.filePath("printed.pdf"), 150);
        const QList<QImage> previewed = PdfPages::Rasterised(out.filePath("preview.pdf"), 150);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(previewed.size(), 1);
        const QImage& paper = printed.first();
        const QImage& preview = previewed.first();
        QCOMPARE(preview.size(), paper.size());
        int outline = 0, other = 0, ink = 0;
        for (int y = 0; y < paper.height(); ++y)
            for (int x = 0; x < paper.width(); ++x) {
                // The pages are compared pixel by pixel in grey, where 0 is black and 255 white.
                const int p = qGray(paper.pixel(x, y)), q = qGray(preview.pixel(x, y));
                ink += p < 128;
                if (p == q)
                    continue;
                // A pixel counts as outline where the paper is white and the preview light grey.
                // Every other difference, such as shifted or missing text, counts as other and has
                // to be zero.
                if (p > 245 && q >= 150 && q <= 240)
                    ++outline;
                else
                    ++other;
            }
        // Two blank pages would also have no difference, so the test asks for dark pixels and for
        // outlines.
        QVERIFY(ink > 100);      // the labels' text is there
        QVERIFY(outline > 5000); // 30 outlines
        QCOMPARE(other, 0);
    }

    // Export PDF: the sheet itself, its page the layout's size, the labels where the
    // layout puts them (no margins, no fine-tuning), under the page file's name.
    void exportPdfCommand() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        f.UI.LayoutAnswers.push_back(QByteArray("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)"));
        form.New1->trigger();
        form.CurrentFileName = f.Folder() + "Accounts.FDX";
        QTextCursor(form.FolioPanel->CellRtfText(1)->RtfText()).insertText("First");
        QTextCursor(form.FolioPanel->CellRtfText(30)->RtfText()).insertText("Last");
        // These are thousandths of an inch. A nudge of 100 would move the text by 10 pixels at the
        // 100 dots per inch used below, more than the 6 allowed at the left edge.
        form.Corrections = {100, 100, 10, 10}; // a printer's, not the PDF's
        form.UpdateControls();
        QVERIFY(form.mnuExportPdf->isEnabled());
        const QString pdf = f.Folder() + "out.pdf";
        TScriptedUserInterface::TPrintAnswer answer;
        answer.Selected.fill(true);
        f.UI.PrintAnswers.push_back(answer);
        // Export asks two questions, Labels Print first and then the file, and each takes its
        // answer from its own queue.
        f.UI.SaveAnswers.push_back(pdf);
        form.mnuExportPdf->trigger();
        QVERIFY2(f.UI.Messages("Inform").isEmpty(), qPrintable(f.UI.Messages("Inform").join(',')));
        const TFileDialogRequest& request = f.UI.FileRequests.last();
        QCOMPARE(request.Title, QStringLiteral("Export PDF"));
        // The proposal is the page's file name with the ending changed from FDX to pdf, without
        // its folder.
        QCOMPARE(request.ProposedName, QStringLiteral("Accounts.pdf"));
        QCOMPARE(request.DefaultExtension, QStringLiteral("pdf"));

        const TLabelLayoutRecord& layout = form.FolioPanel->CurrentLayout;
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        QVERIFY(!pdfinfo.isEmpty());
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished());
        const QString shown = QString::fromUtf8(info.readAllStandardOutput());
        // The layout is in thousandths of an inch and a PDF in points of 1/72 inch: a width of
        // 8500 gives 8500 x 72 / 1000 = 612.
        const QString size = QStringLiteral("Page size:\\s+%1 x %2 pts")
                                 .arg(layout.PageWidth * 72 / 1000)
                                 .arg(layout.PageHeight * 72 / 1000);
        QVERIFY2(shown.contains(QRegularExpression(size)), qPrintable(shown));

        // The ink of labels 1 and 30 inside their free areas, as the layout puts them.
        constexpr int Dpi = 100;
        const QList<QImage> pages = PdfPages::Rasterised(pdf, Dpi);
        QCOMPARE(pages.size(), 1);
        // One more than the number of cells, because cells count from 1.
        std::array<TCellRects, MaxCells + 1> rects;
        // The expected places are worked out with no offset, at the resolution the PDF is turned
        // into an image with, so its pixels and these rectangles use the same units.
        form.FolioPanel->Page().DeterminePrinterRectangles(rects, {}, Dpi, Dpi, false);
        const QImage& sheet = pages.first();
        for (int n : {1, 30}) {
            const TCellRect& free = rects[n].FreeRect;
            const QRect area(QPoint(free.Left, free.Top), QPoint(free.Right, free.Bottom));
            // This grows into the smallest rectangle around the dark pixels. The search goes 30
            // pixels beyond the free area, so that text sticking out of it is found and fails the
            // check instead of being overlooked.
            QRect ink;
            for (int y = 0; y < sheet.height(); ++y)
                for (int x = 0; x < sheet.width(); ++x)
                    if (qGray(sheet.pixel(x, y)) < 128 &&
                        area.adjusted(-30, -30, 30, 30).contains(x, y))
                        ink |= QRect(x, y, 1, 1);
            QVERIFY2(!ink.isNull() && area.contains(ink),
                     qPrintable(QStringLiteral("label %1").arg(n)));
            // Within a few pixels of the free area's corner, where the text starts.
            QVERIFY2(ink.left() - area.left() < 6 && ink.top() - area.top() < 12,
                     qPrintable(QStringLiteral("label %1 at %2,%3 for %4,%5")
                                    .arg(n)
                                    .arg(ink.left())
                                    .arg(ink.top())
                                    .arg(area.left())
                                    .arg(area.top())));
        }

        // A folder that cannot be written: the user is told, with the file; nothing
        // is left there. Cancelled at the file dialog, nothing is written.
        const QString blocked = f.Folder() + "no-such-folder/out.pdf";
        f.UI.PrintAnswers.push_back(answer);
        // The folder does not exist, so the file cannot be made whatever rights the user has.
        f.UI.SaveAnswers.push_back(blocked);
        form.mnuExportPdf->trigger();
        const QStringList told = f.UI.Messages("Inform");
        // The first export said nothing, so this is the only message.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("Unable to export ") + blocked),
                 qPrintable(told[0]));
        QVERIFY(!QFileInfo::exists(blocked));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        f.UI.PrintAnswers.push_back(answer);
        f.UI.SaveAnswers.push_back(std::nullopt);
        form.mnuExportPdf->trigger();
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // The real Labels Print shows the command, the labels with text and the start it is
    // given, and hands back what the user chose there.
    void labelsPrintDialogTakesTheStartAndHandsBackTheChoice() {
        TQtUserInterface ui;
        // Positions count from 0 here, so index 2 is the label the dialog calls 3.
        std::array<bool, 501> holdsText{};
        holdsText[2] = true;
        std::array<bool, 501> selected;
        selected.fill(true);
        selected[0] = false;
        selected[4] = false;
        // The function is set up before the dialog is opened, because ChooseLabelsToPrint returns
        // only when the dialog is closed.
        WhenShown<TLabelPrintPrep>([](TLabelPrintPrep* dialog) {
            // Whatever the checks find, the dialog closes and the test goes on.
            auto close = qScopeGuard([dialog] { dialog->reject(); });
            QCOMPARE(dialog->BitBtn1->text(), QStringLiteral("Pre&view"));
            QVERIFY(dialog->Selection.HoldsText[2]);
            QVERIFY(!dialog->Selection.HoldsText[3]);
            QVERIFY(!dialog->Selection.LabelSelected[4]);
            // The sheet gets the focus a moment after the dialog is shown, so the check waits for
            // it.
            QTRY_VERIFY(dialog->PaintBox1->hasFocus());
            // The description is what a screen reader says of the current label. The first one was
            // passed in as not chosen.
            QCOMPARE(dialog->PaintBox1->accessibleDescription(),
                     QStringLiteral("Label 1 of 30, not to print"));
            // One label is switched on and another off, so the result can be neither the start
            // handed back unchanged nor a full sheet.
            dialog->Selection.LabelSelected[0] = true;
            dialog->Selection.LabelSelected[1] = false;
            // The sheet's used positions are shown, named where a label holds text,
            // and handed back as the user leaves them.
            QVERIFY(dialog->Selection.Used[2]);
            QCOMPARE(dialog->StartAtLabel->value(), 1);
            QCOMPARE(
                dialog->UsedMessage->text(),
                QStringLiteral("Label 3 holds text but is on a used position; it will not print"));
            dialog->Selection.Used[9] = true;
            // From here the click closes the dialog. A reject by the guard afterwards would
            // replace its result with Cancel.
            close.dismiss();
            dialog->BitBtn1->click();
        });
        int copies = 0;
        std::array<bool, 501> used{};
        used[2] = true;
        // The last three arguments go both ways: selected and used are the start and then the
        // user's choice, and copies is filled in.
        QCOMPARE(ui.ChooseLabelsToPrint(nullptr, GridLayout("Grid", 3, 10),
                                        TLabelsPrintCommand::Preview, holdsText, selected, used,
                                        copies),
                 TLabelPrintPrep::ResultPrint);
        QCOMPARE(copies, 1);
        for (int p = 0; p < 30; ++p) {
            // Position 4 was not chosen from the start, position 1 was switched off in the dialog,
            // and position 0 was switched on there.
            QCOMPARE(selected[p], p != 1 && p != 4);
            QCOMPARE(used[p], p == 2 || p == 9);
        }
    }

    // The real preview dialog asks for the pages as a preview and shows them.
    void previewDialogShowsThePages() {
        TQtUserInterface ui;
        QList<bool> asked;
        // The value -1 stays if the dialog never appears or has no preview widget, and then fails
        // the comparison with 2.
        int pages = -1;
        WhenShown<QPrintPreviewDialog>([&pages](QPrintPreviewDialog* dialog) {
            if (auto* widget = dialog->findChild<QPrintPreviewWidget*>())
                pages = widget->pageCount();
            // The dialog has to be closed here, or PreviewPrint would not return.
            dialog->reject();
        });
        QList<TPrintJobOutcome::TKind> outcomes;
        ui.PreviewPrint(
            nullptr, QStringLiteral("Untitled"),
            [&asked](QPagedPaintDevice& device, bool preview) {
                asked << preview;
                QPainter painter(&device);
                painter.drawText(QPointF(100, 100), QStringLiteral("page one"));
                device.newPage();
                painter.drawText(QPointF(100, 100), QStringLiteral("page two"));
            },
            [&outcomes](const TPrintJobOutcome& outcome) { outcomes << outcome.Kind; });
        QVERIFY(!asked.isEmpty());
        QVERIFY(!asked.contains(false));
        QCOMPARE(pages, 2);
        // Previews are no jobs: nothing to tell.
        QVERIFY(!outcomes.contains(TPrintJobOutcome::TKind::Failed));
    }

    // A page named on the command line opens at start instead of the last one; one
    // handed over later by another copy comes after the save question.
    void pageFromTheCommandLine() {
        MainFormFixture f;
        // The page is made with a panel alone and saved to the fixture's folder. No main window
        // takes part, so neither the settings nor the list of recent files changes.
        auto makePage = [&f](const char* name, const char* text) {
            TFDXPagePanel maker(nullptr, 96);
            maker.AddLayout(GridLayout("Ten", 2, 5));
            maker.SetLayout("Ten", false);
            QTextCursor(maker.CellRtfText(1)->RtfText()).insertText(QString::fromLatin1(text));
            const QString path = f.Folder() + QLatin1String(name);
            maker.SaveToFile(path);
            return path;
        };
        const QString last = makePage("last.FDX", "last one");
        const QString named = makePage("named.FDX", "named one");
        const QString other = makePage("other.FDX", "other one");
        // Without a page on the command line this most recent file would be the one opened, so it
        // is there to be passed over.
        f.WriteIni("[MRU]\nF0=" + last.toUtf8() + "\n");
        // The page to open is part of what the window is made with, so it must be set before
        // Start.
        f.StartFile = named;
        TMainForm& form = f.Start();
        QCOMPARE(form.CurrentFileName, named);
        QCOMPARE(form.FolioPanel->CellRtfText(1)->RtfText()->toPlainText(),
                 QStringLiteral("named one"));

        // Changed, then another page handed over: Save changes? No drops the change.
        QTextCursor(form.FolioPanel->CellRtfText(2)->RtfText()).insertText("change");
        form.SetModified(true);
        // The answer No drops the change; the page handed over is then opened at once.
        f.UI.AskAnswers.push_back(TUserInterface::TAnswer::No);
        form.OpenPageFromOutside(other);
        QCOMPARE(f.UI.Log.last().caption, QStringLiteral("Save"));
        QCOMPARE(form.CurrentFileName, other);

        // A page that is not there is said so; the shown page stays.
        form.OpenPageFromOutside(f.Folder() + "missing.FDX");
        QCOMPARE(f.UI.Messages("Inform").last(),
                 QStringLiteral("File: ") + f.Folder() + "missing.FDX\rdoes not exist");
        QCOMPARE(form.CurrentFileName, other);
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // Page files are proposed in the current page's folder, else the last one used,
    // else the program folder, else the documents folder, never in one that cannot
    // be written.
    void pageFilesAreProposedWhereTheyCanBeWritten() {
        MainFormFixture f;
        QTemporaryDir current, last;
        // Only the folder of the recent file matters; old.FDX itself is never made.
        f.WriteIni("[MRU]\nF0=" + QFile::encodeName(last.filePath("old.FDX")) + "\n");
        TMainForm& form = f.Create();
        QCOMPARE(form.PageFolder(), last.path() + "/"); // the last one used
        form.CurrentFileName = current.filePath(QStringLiteral("now.FDX"));
        QCOMPARE(form.PageFolder(), current.path() + "/");
        // The file dialog is cancelled, as only the folder it proposes is of interest and the
        // current page has to keep its name.
        f.UI.SaveAnswers.push_back(std::nullopt);
        form.mnuSaveAsClick();
        QCOMPARE(f.UI.FileRequests.last().Folder, current.path() + "/");
        // The current page's folder does not exist, so the choice falls back to the next in the
        // order, the folder of the last file.
        form.CurrentFileName = QStringLiteral("/no/such/folder/now.FDX");
        QCOMPARE(form.PageFolder(), last.path() + "/");

        // An installed copy: its folder read-only, no page yet: the documents folder.
        QFile library(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"));
        QVERIFY(library.open(QIODevice::ReadOnly));
        ScratchMount folder(ScratchMount::ReadOnly, {{"TABWR.LLO", library.readAll()}}, 1024);
        if (!folder.usable())
            QSKIP("cannot make a read-only folder here");
        QTemporaryDir config, documents;
        // Qt reads the place of the documents folder from this file in the configuration folder,
        // so the test can name one of its own and keep away from the user's.
        TestFiles::WriteAll(config.filePath(QStringLiteral("user-dirs.dirs")),
                            "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents.path()) + "\"\n");
        const ScopedEnvironment userConfig("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        TScriptedUserInterface ui;
        // This window has no current page, no recent file and a program folder that refuses
        // writing, so the documents folder is what remains.
        TMainForm installed({folder.path() + "/", 96, QRect(0, 0, 1280, 1024), &ui, {}});
        QCOMPARE(installed.PageFolder(), documents.path() + "/");
        QCOMPARE(installed.DefaultPageFileName(), documents.path() + "/LF000000.FDX");

        // Installed under a prefix this user may write (root's /usr/local, a user's
        // ~/.local): bin/ still takes neither pages nor settings.
        QTemporaryDir prefix;
        // An installed tree in small: the program in bin, the shared files in share/tabwright
        // beside it.
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("share/tabwright"))));
        QVERIFY(QFile::copy(QStringLiteral(TABWRIGHT_BIN_DIR "/TABWR.LLO"),
                            prefix.filePath(QStringLiteral("share/tabwright/TABWR.LLO"))));
        TMainForm writable(
            {prefix.filePath(QStringLiteral("bin/")), 96, QRect(0, 0, 1280, 1024), &ui, {}});
        // The folder bin can be written here, so a test for write permission alone would have
        // chosen it.
        QCOMPARE(writable.PageFolder(), documents.path() + "/");
        QCOMPARE(writable.SettingsFileName(), config.path() + "/tabwright/TABWR.ini");
        QCOMPARE(writable.HelpFolder(), prefix.filePath(QStringLiteral("share/tabwright/help")));
    }

    void printSetupRunsTheSetupDialog() {
        MainFormFixture f;
        TMainForm& form = f.Start();
        // No page is shown, so the item would be disabled, and triggering a disabled action does
        // nothing.
        form.mnuPrintSetup->setEnabled(true);
        form.mnuPrintSetup->trigger();
        QCOMPARE(f.UI.Log.last().kind, QStringLiteral("PrinterSetup"));
    }

    // The dialog edits the program-wide corrections; Ok stores them at once, Cancel
    // leaves them and the settings file alone.
    void printerFineTuningCommand() {
        MainFormFixture f;
        // The page is not needed: the corrections belong to the program, and the command is
        // enabled without one.
        TMainForm& form = f.Create();
        form.Corrections = {3, -4, 5, -6};
        QVERIFY(form.mnuPrinterFindtuning->isEnabled());
        f.UI.FineTuneAnswers.push_back(TPrinterCorrections{0, 0, 0, 0});
        form.mnuPrinterFindtuning->trigger();
        QCOMPARE(f.UI.FineTuneShown.last(), (TPrinterCorrections{3, -4, 5, -6}));
        QCOMPARE(form.Corrections, TPrinterCorrections{});
        TProfileFile ini(f.IniPath());
        for (const char* key :
             {"TopMarginNudge", "LeftMarginNudge", "VerticalSpacing", "HorizontalSpacing"})
            QCOMPARE(ini.ReadString("Printer", key, "unset"), QStringLiteral("0"));

        f.UI.FineTuneAnswers.push_back(TPrinterCorrections{7, 8, 9, 10});
        form.mnuPrinterFindtuning->trigger();
        QCOMPARE(ini.ReadInteger("Printer", "HorizontalSpacing", 0), 10);
        const QByteArray saved = TestFiles::ReadAll(f.IniPath());
        f.UI.FineTuneAnswers.push_back(std::nullopt);
        form.mnuPrinterFindtuning->trigger();
        QCOMPARE(form.Corrections, (TPrinterCorrections{7, 8, 9, 10}));
        // The file is compared byte by byte, so a Cancel that wrote the same values in another
        // form would be noticed too.
        QCOMPARE(TestFiles::ReadAll(f.IniPath()), saved);
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // Values for one printer alone go to its own section and are what printing on it
    // uses; another printer keeps the program-wide values. "for all printers" makes
    // them the program-wide values and the printer has none of its own again. An old
    // settings file with only [Printer] works as before.
    void fineTuningPerPrinter() {
        MainFormFixture f;
        // The lines end as in a file written on Windows; a later check makes sure that adding a
        // section keeps those endings.
        f.WriteIni("[Printer]\r\nTopMarginNudge=12\r\nLeftMarginNudge=-7\r\n"
                   "VerticalSpacing=3\r\nHorizontalSpacing=1\r\n");
        TMainForm& form = f.Start();
        QCOMPARE(form.Corrections, (TPrinterCorrections{12, -7, 3, 1}));
        // This printer has no section yet, so it gets the program-wide values.
        QCOMPARE(form.CorrectionsFor(QStringLiteral("Test Printer")),
                 (TPrinterCorrections{12, -7, 3, 1}));
        f.UI.FineTuneThisPrinterOnly = true;
        f.UI.FineTuneAnswers.push_back(TPrinterCorrections{20, 30, 4, 5});
        form.mnuPrinterFindtuning->trigger();
        QCOMPARE(f.UI.FineTuneShown.last(), (TPrinterCorrections{12, -7, 3, 1}));
        // The second value shown tells the dialog whether the printer has values of its own; so
        // far it has none.
        QCOMPARE(f.UI.FineTuneOwnShown.last(), false);
        QCOMPARE(form.Corrections, (TPrinterCorrections{12, -7, 3, 1}));
        TProfileFile ini(f.IniPath());
        // The values go to a section named after the printer, while the plain section keeps its
        // -7.
        QCOMPARE(ini.ReadInteger("Printer:Test Printer", "LeftMarginNudge", 0), 30);
        QCOMPARE(ini.ReadInteger("Printer", "LeftMarginNudge", 0), -7);
        QVERIFY(f.Ini().startsWith("[Printer]\r\nTopMarginNudge=12\r\n"));

        // Printing on that printer uses its own values; the dialog shows them as its own.
        form.FolioPanel->SetLayout("Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)", false);
        form.PrinterAvailable = true;
        QTemporaryDir out;
        QPdfWriter writer(out.filePath(QStringLiteral("job.pdf")));
        f.UI.PrintDevice = &writer;
        TScriptedUserInterface::TPrintAnswer answer;
        answer.Selected.fill(true);
        f.UI.PrintAnswers.push_back(answer);
        form.mnuPrintPageClick();
        QCOMPARE(form.FolioPanel->TopMarginNudgeThousandthInches, 20);
        QCOMPARE(form.FolioPanel->LeftMarginNudgeThousandthInches, 30);
        QCOMPARE(form.FolioPanel->VerticalSpacingThousandthInches, 4);
        QCOMPARE(form.FolioPanel->HorizontalSpacingThousandthInches, 5);
        QCOMPARE(form.CorrectionsFor(QStringLiteral("Other")), (TPrinterCorrections{12, -7, 3, 1}));
        // The dialog is opened and cancelled just to see what it is given.
        f.UI.FineTuneAnswers.push_back(std::nullopt);
        form.mnuPrinterFindtuning->trigger();
        QCOMPARE(f.UI.FineTuneShown.last(), (TPrinterCorrections{20, 30, 4, 5}));
        QCOMPARE(f.UI.FineTuneOwnShown.last(), true);

        // Another printer chosen in the dialog, for all printers.
        f.UI.FineTuneThisPrinterOnly = false;
        f.UI.FineTunePrinterChosen = QStringLiteral("Test Printer");
        f.UI.FineTuneAnswers.push_back(TPrinterCorrections{1, 1, 1, 1});
        form.mnuPrinterFindtuning->trigger();
        QCOMPARE(form.Corrections, (TPrinterCorrections{1, 1, 1, 1}));
        QVERIFY(ini.ReadSectionValues("Printer:Test Printer").isEmpty());
        QCOMPARE(ini.ReadInteger("Printer", "TopMarginNudge", 0), 1);
        QVERIFY(!f.UI.OutOfAnswers);
    }

    // Print Page remembers the positions it printed on for the layout, in the settings
    // file, and the next Labels Print, also after the program started again, starts
    // with them used; nothing prints there. A preview, a cancelled dialog and a job
    // the printer refused remember nothing; "New sheet" (no position used) forgets.
    void usedLabelsRememberedAcrossARestart() {
        const QByteArray layout = "Address 1 x 2-5/8 in, 30 per sheet (5160, 8160)";
        MainFormFixture f;
        QTemporaryDir out;
        QPdfWriter writer(out.filePath(QStringLiteral("job.pdf")));
        f.UI.PrintDevice = &writer;
        f.UI.PreviewDevice = &writer;
        TScriptedUserInterface::TPrintAnswer answer;
        answer.Selected.fill(true);
        {
            TMainForm& form = f.Start();
            form.FolioPanel->SetLayout(layout, false);
            for (int n : {1, 2, 4})
                QTextCursor(form.FolioPanel->CellRtfText(n)->RtfText()).insertText("Label");
            form.PrinterAvailable = true;
            // Label 1 is chosen and holds text, but its position is marked used, so it is not
            // printed. The position stays used all the same, because the user said so.
            std::array<bool, 501> used{};
            used[0] = true; // the user marked label 1 used
            f.UI.UsedAnswers.push_back(used);
            f.UI.PrintAnswers.push_back(answer);
            form.mnuPrintPageClick();
            QVERIFY(f.UI.Messages("Inform").isEmpty());
            QVERIFY(!form.FolioPanel->PrintSelection[1]);
            QVERIFY(form.FolioPanel->PrintSelection[2]);
            // Cell 3 is empty: its place stays free.
            QCOMPARE(
                TProfileFile(f.IniPath())
                    .ReadString(SheetUse::Section(QString::fromLatin1(layout)), "Positions", {}),
                QStringLiteral("1-2,4"));
            // A preview and a cancelled dialog change nothing.
            const QByteArray saved = f.Ini();
            // This answer would clear the used positions, so the comparison below shows that a
            // preview does not store what was set in its dialog.
            f.UI.UsedAnswers.push_back(std::array<bool, 501>{});
            f.UI.PrintAnswers.push_back(answer);
            form.mnuPrintPreviewClick();
            f.UI.PrintAnswers.push_back(std::nullopt);
            form.mnuPrintPageClick();
            QCOMPARE(f.Ini(), saved);
            // The window is destroyed while the fixture and its folder live on, which stands for
            // ending the program. The reference above ends with the block, so it cannot be used
            // afterwards.
            f.Form.reset();
        }
        TMainForm& again = f.Start();
        again.FolioPanel->SetLayout(layout, false);
        // The new window has a new page, on which only label 5 holds text.
        QTextCursor(again.FolioPanel->CellRtfText(5)->RtfText()).insertText("Label");
        again.PrinterAvailable = true;
        f.UI.PrintAnswers.push_back(answer);
        again.mnuPrintPageClick();
        const auto& asked = f.UI.PrintAsked.last().Used;
        for (int p = 0; p < 30; ++p)
            QCOMPARE(asked[p], p == 0 || p == 1 || p == 3);
        QVERIFY(!again.FolioPanel->PrintSelection[4]);
        QVERIFY(again.FolioPanel->PrintSelection[5]);
        TProfileFile ini(f.IniPath());
        // No change to the used positions was scripted, so the offered ones stay and label 5 is
        // added, which makes 4 and 5 a range.
        QCOMPARE(ini.ReadString(SheetUse::Section(QString::fromLatin1(layout)), "Positions", {}),
                 QStringLiteral("1-2,4-5"));
        // New sheet: printed on a sheet with nothing used, only label 5 is used after.
        f.UI.UsedAnswers.push_back(std::array<bool, 501>{});
        answer.Selected.fill(false);
        answer.Selected[4] = true;
        f.UI.PrintAnswers.push_back(answer);
        again.mnuPrintPageClick();
        // The list is replaced and not added to: the old positions were on the sheet that was
        // taken out.
        QCOMPARE(ini.ReadString(SheetUse::Section(QString::fromLatin1(layout)), "Positions", {}),
                 QStringLiteral("5"));
        // A job that fails: the user is told, and the sheet is as it was.
        const QByteArray saved = f.Ini();
        // As in failingPrinterIsReported, the folder does not exist and the job fails when it
        // begins. Its labels were not printed, so their positions must stay free.
        QPdfWriter refusing(out.filePath(QStringLiteral("missing/job.pdf")));
        f.UI.PrintDevice = &refusing;
        answer.Selected.fill(true);
        f.UI.PrintAnswers.push_back(answer);
        again.mnuPrintPageClick();
        // The other prints of this test told the user nothing, so this one message belongs to the
        // failed job.
        QCOMPARE(f.UI.Messages("Inform").size(), 1);
        QCOMPARE(f.Ini(), saved);
        QVERIFY(!f.UI.OutOfAnswers);
    }
};

// This makes the program's main function, with a QApplication and a run over the slots of the
// class. The include after it is needed because classes with Q_OBJECT are defined in this source
// file, and their generated code has to see those definitions.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
