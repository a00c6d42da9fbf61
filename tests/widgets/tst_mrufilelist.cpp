/*
 * Checks the list of recently used files from outside: tests add, load or click paths, then
 * compare what the list holds, the captions it puts into a menu and what reaches the settings
 * file. Setup gives a test a two-item File menu with a list attached and automatic saving off, so
 * the file changes only when the test asks. The test object keeps one temporary directory and one
 * ini path, and init() deletes that ini before each test function, so no test sees the entries of
 * another.
 */
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/ProfileFile.h"
#include "widgets/MRUFileList.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Separators become "-", so one string list compares both the order and the grouping of a menu. It
// takes a QWidget because menus and menu bars both keep their actions there.
QStringList Captions(const QWidget* menu) {
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

} // namespace

class TestMRUFileList : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;
    QString Ini() const { return Dir.filePath("TABWR.ini"); }

    // The main window's File menu with its own items, and a list attached as the
    // main window attaches it.
    struct Setup {
        // Declared before the list, so the list is destroyed first, while the menu it is attached
        // to still exists.
        QMenu file{QStringLiteral("&File")};
        TMRUFileList list;
        Setup(const QString& ini) {
            file.addAction(QStringLiteral("&New "));
            file.addAction(QStringLiteral("E&xit"));
            // Saving at destruction is on by default; left on, the end of a test would write the
            // ini once more.
            list.AutoSave = false;
            list.AutoSaveName = ini;
            list.AutoSaveKey = QStringLiteral("MRU");
            list.SetFileMenu(&file);
        }
    };

    // A failed QVERIFY returns from this helper only, not from the calling test. The file closes
    // on return, so the bytes are on disk before a list reads them.
    void WriteIni(const QByteArray& bytes) {
        QFile file(Ini());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void init() { QFile::remove(Ini()); }

    void defaults() {
        TMRUFileList list;
        QCOMPARE(list.Maximum(), 5);
        QVERIFY(list.RemoveOnClick);
        QVERIFY(!list.UseSubmenu());
        QCOMPARE(list.SubmenuName(), QStringLiteral("Reopen"));
        QVERIFY(list.AutoSave);
        QCOMPARE(list.AutoSaveName, QStringLiteral("\\Software\\My Application"));
        QCOMPARE(list.AutoSaveKey, QStringLiteral("MRU Items"));
        // The save name is still the default one here, so the destructor must not save.
        list.AutoSave = false;
    }

    void emptyListAddsNothingToTheMenu() {
        Setup s(Ini());
        QCOMPARE(Captions(&s.file), (QStringList{"&New ", "E&xit"}));
    }

    // The newest path comes first, and the sixth addition pushes out the oldest, /p/1.FDX. The
    // number in a caption is the position in the list: 6.FDX gets &1.
    void sixFilesLeaveFive() {
        Setup s(Ini());
        for (int i = 1; i <= 6; ++i)
            s.list.AddFile(QStringLiteral("/p/%1.FDX").arg(i));
        QCOMPARE(s.list.Files(),
                 (QStringList{"/p/6.FDX", "/p/5.FDX", "/p/4.FDX", "/p/3.FDX", "/p/2.FDX"}));
        QCOMPARE(Captions(&s.file),
                 (QStringList{"&New ", "E&xit", "-", "&1 /p/6.FDX", "&2 /p/5.FDX", "&3 /p/4.FDX",
                              "&4 /p/3.FDX", "&5 /p/2.FDX"}));
    }

    // Paths are compared without regard to case. The third addition brings the existing entry to
    // the front, and the spelling added first is kept.
    void anotherLetterCaseMovesTheEntry() {
        Setup s(Ini());
        s.list.AddFile("/p/Taxes.FDX");
        s.list.AddFile("/p/b.FDX");
        s.list.AddFile("/P/TAXES.fdx");
        QCOMPARE(s.list.Files(), (QStringList{"/p/Taxes.FDX", "/p/b.FDX"}));
    }

    void loadKeepsFileOrderAndWholePaths() {
        // The order of the lines counts, not the key numbers: F2 comes before F0. The empty F9 is
        // dropped, and only the first '=' ends the key, so /a=b/x.FDX stays whole.
        WriteIni("[MRU]\nF2=/c.FDX\nF0=/a=b/x.FDX\nF9=\nF1=/b.FDX\n");
        Setup s(Ini());
        QVERIFY(s.list.LoadFromSettings());
        QCOMPARE(s.list.Files(), (QStringList{"/c.FDX", "/a=b/x.FDX", "/b.FDX"}));
        QCOMPARE(Captions(&s.file).mid(2),
                 (QStringList{"-", "&1 /c.FDX", "&2 /a=b/x.FDX", "&3 /b.FDX"}));
    }

    // Loading does not apply the maximum of 5, so all eight entries stay until AddFile cuts the
    // nine to five.
    void eightKeysShownThenCutAtTheNextAddition() {
        QByteArray ini = "[MRU]\n";
        for (int i = 0; i < 8; ++i)
            ini += "F" + QByteArray::number(i) + "=/f" + QByteArray::number(i) + ".FDX\n";
        WriteIni(ini);
        Setup s(Ini());
        s.list.LoadFromSettings();
        QCOMPARE(s.list.Files().size(), 8);
        s.list.AddFile("/new.FDX");
        QCOMPARE(s.list.Files().size(), 5);
        QCOMPARE(s.list.Files().first(), QStringLiteral("/new.FDX"));
    }

    void saveErasesTheSectionAndNumbersFromZero() {
        // F7 and Other must both go, since the section is replaced as a whole, while Zooming must
        // survive the save.
        WriteIni("[MRU]\nF7=/old.FDX\nOther=x\n[Zooming]\nMain=90\n");
        Setup s(Ini());
        s.list.AddFile("/b.FDX");
        s.list.AddFile("/a.FDX");
        QVERIFY(s.list.SaveToSettings());
        TProfileFile ini(Ini());
        const auto values = ini.ReadSectionValues("MRU");
        QCOMPARE(values.size(), 2);
        QCOMPARE(values[0], qMakePair(QStringLiteral("F0"), QStringLiteral("/a.FDX")));
        QCOMPARE(values[1], qMakePair(QStringLiteral("F1"), QStringLiteral("/b.FDX")));
        QCOMPARE(ini.ReadInteger("Zooming", "Main", 0), 90);
        // Without a key there is no section to use, so saving and loading both return false.
        s.list.AutoSaveKey.clear();
        QVERIFY(!s.list.SaveToSettings());
        QVERIFY(!s.list.LoadFromSettings());
    }

    void thirtyThousandEntriesKeptWhole() {
        // Every entry the file holds is kept: loaded with one read, shown with one
        // item each, written back with one replacement of the file.
        const int entries = 30000;
        QByteArray section = "[MRU]\n";
        for (int i = 0; i < entries; ++i)
            section +=
                "F" + QByteArray::number(i) + "=/labels/p" + QByteArray::number(i) + ".FDX\n";
        // The list's section stands last and is numbered from F0 in file order, so an unchanged
        // list must save to exactly the same bytes, the blank line included.
        WriteIni("[Zooming]\nMain=90\n\n" + section);
        Setup s(Ini());
        QVERIFY(s.list.LoadFromSettings());
        QCOMPARE(s.list.SettingsFile().DiskReads(), 1);
        QCOMPARE(s.list.Files().size(), entries);
        const QList<QAction*> actions = s.file.actions();
        QCOMPARE(actions.size(), 2 + 1 + entries); // own items, separator, entries
        QVERIFY(actions[2]->isSeparator());
        QCOMPARE(actions[3]->text(), QStringLiteral("&1 /labels/p0.FDX"));
        QCOMPARE(actions.last()->text(), QStringLiteral("&30000 /labels/p29999.FDX"));
        QCOMPARE(qobject_cast<TMRUMenuItem*>(actions.last())->EntryNumber, entries);
        QVERIFY(s.list.SaveToSettings());
        QCOMPARE(s.list.SettingsFile().DiskWrites(), 1);
        QFile file(Ini());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "[Zooming]\nMain=90\n\n" + section);
    }

    // The file starts with a valid entry but is one byte over the limit. An empty list therefore
    // shows that it was refused as a whole, not read in part. Saving must then throw, or the one
    // new entry would replace everything in it.
    void refusedFileStartsEmptyAndIsNotReplaced() {
        {
            QFile file(Ini());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[MRU]\nF0=/a.FDX\n");
            QVERIFY(file.resize(BoundedFile::SettingsFileLimit + 1));
        }
        Setup s(Ini());
        QVERIFY(s.list.LoadFromSettings()); // the owner tells the user, not the list
        QVERIFY(s.list.Files().isEmpty());
        s.list.AddFile("/b.FDX");
        QVERIFY_THROWS_EXCEPTION(Failure, s.list.SaveToSettings());
        QCOMPARE(QFileInfo(Ini()).size(), BoundedFile::SettingsFileLimit + 1);
    }

    void clickRemovesTheEntryThenReports() {
        Setup s(Ini());
        s.list.AddFile("/b.FDX");
        s.list.AddFile("/a.FDX");
        QList<QPair<QAction*, QString>> clicks;
        // The handler runs after the removal and gets the plain path, not the caption. A QVERIFY
        // that fails in here leaves only the lambda, before the click is recorded, so the count
        // checked after trigger() catches that too.
        s.list.OnMRUItemClick = [&](QAction* sender, const QString& name) {
            // The clicked item is still valid while its click is handled.
            QVERIFY(sender->text().startsWith("&2"));
            clicks.append({sender, name});
            QCOMPARE(s.list.Files(), QStringList{"/a.FDX"});
        };
        // /b.FDX was added first, so it is the second entry and the last action.
        QAction* second = s.file.actions().last();
        second->trigger();
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0].second, QStringLiteral("/b.FDX"));
        QCOMPARE(Captions(&s.file).mid(2), (QStringList{"-", "&1 /a.FDX"}));
        s.list.RemoveOnClick = false;
        s.list.OnMRUItemClick = [&](QAction*, const QString& name) {
            clicks.append({nullptr, name});
        };
        // Fetched again, because the first click took the old action out of the menu. With
        // RemoveOnClick off, the entry stays after its click.
        s.file.actions().last()->trigger();
        QCOMPARE(clicks.last().second, QStringLiteral("/a.FDX"));
        QCOMPARE(s.list.Files(), QStringList{"/a.FDX"});
    }

    // Lowering the maximum drops the oldest entries, /2 and /1, from list and menu at once.
    // Raising it brings nothing back; it only leaves room for later additions.
    void maximumShrinksAtOnceGrowsLater() {
        Setup s(Ini());
        for (int i = 1; i <= 5; ++i)
            s.list.AddFile(QStringLiteral("/%1").arg(i));
        s.list.SetMaximum(3);
        QCOMPARE(s.list.Files(), (QStringList{"/5", "/4", "/3"}));
        QCOMPARE(Captions(&s.file).size(), 2 + 1 + 3);
        s.list.SetMaximum(4);
        QCOMPARE(s.list.Files().size(), 3);
    }

    void submenuAndParentMenu() {
        Setup s(Ini());
        s.list.AddFile("/a.FDX");
        // The entries move below a single item, and the separator before it stays. A later change
        // of name reaches that item directly.
        s.list.SetUseSubmenu(true);
        QCOMPARE(Captions(&s.file), (QStringList{"&New ", "E&xit", "-", "Reopen"}));
        QMenu* sub = s.file.actions().last()->menu();
        QVERIFY(sub);
        QCOMPARE(Captions(sub), QStringList{"&1 /a.FDX"});
        s.list.SetSubmenuName("Recent");
        QCOMPARE(s.file.actions().last()->text(), QStringLiteral("Recent"));

        // An empty menu puts the entries into its parent, where it stands itself.
        QMenuBar bar;
        QMenu* empty = bar.addMenu("Recent files");
        bar.addMenu("&Help");
        TMRUFileList list;
        list.AutoSave = false;
        list.AddFile("/z.FDX");
        // The entry was added before a menu was attached, so attaching must show what the list
        // already holds. The next addition has to stay between the separator and Help.
        list.SetFileMenu(empty);
        QCOMPARE(Captions(&bar), (QStringList{"Recent files", "-", "&1 /z.FDX", "&Help"}));
        list.AddFile("/y.FDX");
        QCOMPARE(Captions(&bar),
                 (QStringList{"Recent files", "-", "&1 /y.FDX", "&2 /z.FDX", "&Help"}));
    }

    void ampersandInAPathIsShownAsItIs() {
        Setup s(Ini());
        s.list.AddFile("/Smith & Sons.FDX");
        // Qt takes a single & as the mark of a shortcut key, so the one in the path is doubled,
        // while the one before the number stays single.
        QCOMPARE(s.file.actions().last()->text(), QStringLiteral("&1 /Smith && Sons.FDX"));
    }

    // The inner scope ends the first list's life, which writes the file. The second list needs its
    // name and key set before Loaded(), which reads the entries back.
    void autoSaveAtDestruction() {
        {
            TMRUFileList list;
            list.AutoSaveName = Ini();
            list.AutoSaveKey = "MRU";
            list.AddFile("/kept.FDX");
        }
        QCOMPARE(TProfileFile(Ini()).ReadString("MRU", "F0", ""), QStringLiteral("/kept.FDX"));
        TMRUFileList again;
        again.AutoSaveName = Ini();
        again.AutoSaveKey = "MRU";
        again.Loaded();
        QCOMPARE(again.Files(), QStringList{"/kept.FDX"});
        again.AutoSave = false;
    }
};

QTEST_MAIN(TestMRUFileList)
#include "tst_mrufilelist.moc"
