#include "FileChooserDriver.h"
#include "WhenShown.h"
#include "base/NativeFileName.h"
#include "widgets/FileChooser.h"
#include "widgets/NativeFolderModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Latin1Shown = QStringLiteral("caf\uFFFD.FDX");
const QString Utf8Name = QStringLiteral("caf\u00e9.FDX");
const QString FolderShown = QStringLiteral("d\uFFFDp");

// A folder of names as the system holds them: Latin-1 and UTF-8 names of page files,
// a folder whose name is not UTF-8, a hidden page, and files of other types. Qt's
// own removal does not see names that are not UTF-8: this one removes everything.
struct TFolder {
    QTemporaryDir Dir;
    QByteArray Bytes = QFile::encodeName(Dir.path()) + '/';

    TFolder() {
        for (const char* name :
             {"caf\xe9.FDX", "caf\xc3\xa9.FDX", ".hidden.FDX", "b.fdx", "c.Fdx", "d.txt", "e.fdx2"})
            Write(name, "x");
        Write("big.FDX", QByteArray(5000, 'x'));
        // The oldest file.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, Bytes + "big.FDX", old, 0);
        ::mkdir(Bytes + "d\xe9p", 0755);
        ::mkdir(Bytes + "plain", 0755);
        Write("plain/inner.FDX", "x");
    }
    ~TFolder() {
        ::nftw(
            Bytes.constData(),
            [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    void Write(const QByteArray& name, const QByteArray& content) const {
        const int fd = ::open(Bytes + name, O_CREAT | O_WRONLY | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    }
    QString Path(const QByteArray& name = {}) const { return NativeFileName::Decode(Bytes + name); }
    QString Folder() const { return Path().chopped(1); }
};

using FileChooserDriver::Listed;

TFileDialogRequest PageRequest(const QString& verb, const QString& folder) {
    return {verb + QStringLiteral(" Label Page File"),
            folder,
            QStringLiteral("FDX"),
            QStringLiteral("Label Page File"),
            QStringLiteral("FDX"),
            {}};
}

// The dialog shown as the program shows it.
struct TShown {
    TFileChooser Dialog;
    TShown(TFileChooser::TMode mode, const TFileDialogRequest& request)
        : Dialog(mode, request, {{QStringLiteral("Root"), QStringLiteral("/")}}) {
        Dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Dialog));
    }
    void Click(const QString& shown, bool twice = false) {
        FileChooserDriver::Click(Dialog, shown, twice);
    }
    void Type(const QString& text) { FileChooserDriver::Type(Dialog, text); }
};

} // namespace

class TestFileChooser : public QObject {
    Q_OBJECT

private slots:
    // Qt's folder readers leave the Latin-1 name out; the model lists it in its
    // display form and keeps its bytes, beside the UTF-8 name, folders first.
    void modelListsNamesAsTheSystemKeepsThem() {
        TFolder folder;
        TNativeFolderModel model;
        QVERIFY(model.SetFolder(folder.Folder()));
        model.SetExtensions({QStringLiteral("FDX")});
        const QStringList shown = Listed(model);
        QCOMPARE(shown.mid(0, 2), (QStringList{FolderShown, QStringLiteral("plain")}));
        QCOMPARE(shown.mid(2).size(), 5);
        for (const QString& name : {QStringLiteral("b.fdx"), QStringLiteral("c.Fdx"),
                                    QStringLiteral("big.FDX"), Latin1Shown, Utf8Name})
            QVERIFY2(shown.contains(name), qPrintable(name));
        QCOMPARE(NativeFileName::Encode(model.FilePath(shown.indexOf(Latin1Shown))),
                 folder.Bytes + "caf\xe9.FDX");
        QCOMPARE(NativeFileName::Encode(model.FilePath(shown.indexOf(Utf8Name))),
                 folder.Bytes + "caf\xc3\xa9.FDX");
        QCOMPARE(NativeFileName::Encode(model.FilePath(shown.indexOf(FolderShown))),
                 folder.Bytes + "d\xe9p");
        QVERIFY(model.IsFolder(0));
        QCOMPARE(model.index(0, TNativeFolderModel::TypeColumn).data().toString(), "Folder");
        QCOMPARE(
            model.index(shown.indexOf("big.FDX"), TNativeFolderModel::TypeColumn).data().toString(),
            "FDX File");

        model.SetShowHidden(true);
        QVERIFY(Listed(model).contains(".hidden.FDX"));
        model.SetExtensions({});
        QCOMPARE(Listed(model).size(), 10);
    }

    // Every column sorts both ways, with the folders first in either order.
    void modelSorts_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("firstFile");
        QTest::newRow("name up") << int(TNativeFolderModel::NameColumn) << int(Qt::AscendingOrder)
                                 << "b.fdx";
        QTest::newRow("name down")
            << int(TNativeFolderModel::NameColumn) << int(Qt::DescendingOrder) << "e.fdx2";
        QTest::newRow("size down")
            << int(TNativeFolderModel::SizeColumn) << int(Qt::DescendingOrder) << "big.FDX";
        QTest::newRow("type up") << int(TNativeFolderModel::TypeColumn) << int(Qt::AscendingOrder)
                                 << "b.fdx";
        QTest::newRow("type down")
            << int(TNativeFolderModel::TypeColumn) << int(Qt::DescendingOrder) << "d.txt";
        QTest::newRow("date up") << int(TNativeFolderModel::DateColumn) << int(Qt::AscendingOrder)
                                 << "big.FDX";
    }
    void modelSorts() {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QString, firstFile);
        TFolder folder;
        TNativeFolderModel model;
        QVERIFY(model.SetFolder(folder.Folder()));
        model.sort(column, Qt::SortOrder(order));
        QVERIFY(model.IsFolder(0) && model.IsFolder(1));
        QCOMPARE(Listed(model).value(2), firstFile);
    }

    void modelSaysWhyAFolderCannotBeRead() {
        TNativeFolderModel model;
        QVERIFY(!model.SetFolder(QStringLiteral("/no/such/folder")));
        QCOMPARE(model.Error(), QStringLiteral("No such file or directory"));
        QCOMPARE(model.rowCount(), 0);
    }

    // A page file picked in the list, by its Latin-1 or its UTF-8 name, comes back as
    // the bytes the system holds.
    void openGivesTheExactName_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1") << Latin1Shown << QByteArray("caf\xe9.FDX");
        QTest::newRow("UTF-8") << Utf8Name << QByteArray("caf\xc3\xa9.FDX");
    }
    void openGivesTheExactName() {
        QFETCH(QString, shown);
        QFETCH(QByteArray, bytes);
        TFolder folder;
        TShown chooser(TFileChooser::TMode::Open, PageRequest("Open", folder.Path()));
        QCOMPARE(chooser.Dialog.windowTitle(), QStringLiteral("Open Label Page File"));
        QCOMPARE(chooser.Dialog.Folder(), folder.Folder());
        chooser.Click(shown);
        QCOMPARE(chooser.Dialog.FileNameEdit->text(), shown);
        QTest::keyClick(chooser.Dialog.FileList, Qt::Key_Return);
        QCOMPARE(chooser.Dialog.result(), int(QDialog::Accepted));
        QCOMPARE(NativeFileName::Encode(chooser.Dialog.ChosenFile()), folder.Bytes + bytes);
    }

    // Page files show under "*.fdx" in any letter case; "All files" shows the rest.
    void filterMatchesAnyLetterCase() {
        TFolder folder;
        TShown chooser(TFileChooser::TMode::Open, PageRequest("Open", folder.Path()));
        QCOMPARE(chooser.Dialog.FileTypes->currentText(), "Label Page File (*.fdx)");
        QStringList shown = Listed(*chooser.Dialog.Model);
        QVERIFY(shown.contains("b.fdx") && shown.contains("c.Fdx") && shown.contains("big.FDX"));
        QVERIFY(!shown.contains("d.txt") && !shown.contains("e.fdx2"));
        QVERIFY(!shown.contains(".hidden.FDX"));
        chooser.Dialog.FileTypes->setCurrentIndex(1);
        QCOMPARE(chooser.Dialog.FileTypes->currentText(), "All files (*)");
        shown = Listed(*chooser.Dialog.Model);
        QVERIFY(shown.contains("d.txt") && shown.contains("e.fdx2"));
        QTest::keyClick(&chooser.Dialog, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(chooser.Dialog.HiddenBox->isChecked());
        QVERIFY(Listed(*chooser.Dialog.Model).contains(".hidden.FDX"));

        // A pattern typed shows the files it matches, in any letter case, and the
        // folders; choosing a type again shows the type's files.
        chooser.Type("CAF*");
        QVERIFY(chooser.Dialog.isVisible());
        QCOMPARE(Listed(*chooser.Dialog.Model),
                 (QStringList{FolderShown, "plain", Utf8Name, Latin1Shown}));
        chooser.Dialog.FileTypes->setCurrentIndex(0);
        QVERIFY(Listed(*chooser.Dialog.Model).contains("b.fdx"));
    }

    // Typed names: a folder opens (its name typed as shown), ".." and a full path
    // lead on, a file is chosen, one that is not there is said so.
    void typedNames() {
        TFolder folder;
        TShown chooser(TFileChooser::TMode::Open, PageRequest("Open", folder.Path()));
        TFileChooser& dialog = chooser.Dialog;
        chooser.Type(FolderShown);
        QCOMPARE(NativeFileName::Encode(dialog.Folder()), folder.Bytes + "d\xe9p");
        QVERIFY(dialog.FileNameEdit->text().isEmpty());
        QVERIFY(dialog.isVisible());
        chooser.Type("../plain");
        QCOMPARE(dialog.Folder(), folder.Path("plain"));
        chooser.Type(dialog.Folder() + "/..");
        QCOMPARE(dialog.Folder(), folder.Folder());

        QString told;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            told = box->windowTitle() + ": " + box->text();
            box->accept();
        });
        chooser.Type("missing");
        QCOMPARE(told, "Open Label Page File: missing.FDX\nFile not found.\nPlease verify the "
                       "correct file name was given.");
        QVERIFY(dialog.isVisible());

        chooser.Type("plain/../b.fdx");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ChosenFile(), folder.Path("b.fdx"));
    }

    // The name field completes the names of the folder shown, and those of a folder
    // typed in it.
    void nameFieldCompletes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("completed");
        QTest::newRow("in the folder") << "pl"
                                       << "plain";
        QTest::newRow("in a folder typed") << "plain/in"
                                           << "plain/inner.FDX";
    }
    void nameFieldCompletes() {
        QFETCH(QString, typed);
        QFETCH(QString, completed);
        TFolder folder;
        TShown chooser(TFileChooser::TMode::Open, PageRequest("Open", folder.Path()));
        QLineEdit* field = chooser.Dialog.FileNameEdit;
        field->setFocus();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->completer()->currentCompletion(), completed);
    }

    // A folder that cannot be read is said so under the list; Back leaves it.
    void unreadableFolderIsSaid() {
        TFolder folder;
        TShown chooser(TFileChooser::TMode::Open, PageRequest("Open", folder.Path()));
        chooser.Dialog.GoTo(QStringLiteral("/no/such/folder"));
        QVERIFY(chooser.Dialog.FolderError->isVisible());
        QCOMPARE(chooser.Dialog.FolderError->text(),
                 "Cannot read the folder /no/such/folder (No such file or directory)");
        QCOMPARE(chooser.Dialog.Model->rowCount(), 0);
        QTest::keyClick(&chooser.Dialog, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(chooser.Dialog.Folder(), folder.Folder());
        QVERIFY(!chooser.Dialog.FolderError->isVisible());
    }

    // Back, Forward and Up by their keys and Backspace in the list, and a place.
    void navigationKeys() {
        TFolder folder;
        TShown chooser(TFileChooser::TMode::Open, PageRequest("Open", folder.Path()));
        TFileChooser& dialog = chooser.Dialog;
        QVERIFY(!dialog.BackButton->isEnabled());
        chooser.Click(FolderShown, true);
        QCOMPARE(dialog.Folder(), folder.Path("d\xe9p"));
        QCOMPARE(dialog.LookIn->currentText(), NativeFileName::Display(folder.Path("d\xe9p")));
        QTest::keyClick(&dialog, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(dialog.Folder(), folder.Folder());
        QTest::keyClick(&dialog, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(dialog.Folder(), folder.Path("d\xe9p"));
        QTest::keyClick(&dialog, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(dialog.Folder(), folder.Folder());
        dialog.FileList->setFocus();
        QTest::keyClick(dialog.FileList, Qt::Key_Backspace);
        QCOMPARE(dialog.Folder(), NativeFolder::Parent(folder.Folder()));
        // The Look in list leads back down.
        const int own = dialog.LookIn->findData(NativeFolder::Parent(dialog.Folder()));
        QVERIFY(own > 0);
        dialog.LookIn->setCurrentIndex(own);
        emit dialog.LookIn->activated(own);
        QCOMPARE(dialog.Folder(), NativeFolder::Parent(NativeFolder::Parent(folder.Folder())));
        QTest::mouseClick(dialog.PlacesList->viewport(), Qt::LeftButton, {},
                          dialog.PlacesList->visualItemRect(dialog.PlacesList->item(0)).center());
        QCOMPARE(dialog.Folder(), QStringLiteral("/"));
        QVERIFY(!dialog.UpButton->isEnabled());
    }

    // Saved under a folder whose name is not UTF-8: the name gets the default
    // extension and comes back with the folder's bytes.
    void saveUnderAFolderThatIsNotUtf8() {
        TFolder folder;
        TFileDialogRequest request = PageRequest("Save", folder.Path());
        request.ProposedName = folder.Path("LF000000.FDX");
        TShown chooser(TFileChooser::TMode::Save, request);
        QCOMPARE(chooser.Dialog.FileNameEdit->text(), "LF000000.FDX");
        QCOMPARE(chooser.Dialog.AcceptButton->text(), "&Save");
        chooser.Click(FolderShown, true);
        chooser.Type("new");
        QCOMPARE(chooser.Dialog.result(), int(QDialog::Accepted));
        QCOMPARE(NativeFileName::Encode(chooser.Dialog.ChosenFile()),
                 folder.Bytes + "d\xe9p/new.FDX");
    }

    // Saving over a file asks first, No being the default; a proposed name shown with
    // U+FFFD saves the file of that name.
    void overwriteQuestion_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void overwriteQuestion() {
        QFETCH(bool, replace);
        TFolder folder;
        TFileDialogRequest request = PageRequest("Save", folder.Path());
        request.ProposedName = Latin1Shown;
        TShown chooser(TFileChooser::TMode::Save, request);
        QString asked;
        bool noByDefault = false;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            asked = box->windowTitle() + ": " + box->text();
            noByDefault = box->defaultButton() == box->button(QMessageBox::No);
            QTest::mouseClick(box->button(replace ? QMessageBox::Yes : QMessageBox::No),
                              Qt::LeftButton);
        });
        QTest::keyClick(chooser.Dialog.FileNameEdit, Qt::Key_Return);
        QCOMPARE(asked, "Save Label Page File: " + Latin1Shown +
                            " already exists.\nDo you want to replace it?");
        QVERIFY(noByDefault);
        if (replace) {
            QCOMPARE(chooser.Dialog.result(), int(QDialog::Accepted));
            QCOMPARE(NativeFileName::Encode(chooser.Dialog.ChosenFile()),
                     folder.Bytes + "caf\xe9.FDX");
        } else {
            QVERIFY(chooser.Dialog.isVisible());
            QVERIFY(chooser.Dialog.ChosenFile().isEmpty());
        }
    }

    // Tab walks every part in reading order, each named for a screen reader, and
    // comes back to the name field, which has the focus first.
    void keyboardWalksEveryPart() {
        TFolder folder;
        TShown chooser(TFileChooser::TMode::Save, PageRequest("Save", folder.Path()));
        TFileChooser& dialog = chooser.Dialog;
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.FileNameEdit);
        chooser.Type("plain");                        // so that Back can take the focus
        QTest::keyClicks(dialog.FileNameEdit, "new"); // and Save
        QStringList walked;
        for (int step = 0; step < 12; ++step) {
            const QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            const auto* button = qobject_cast<const QAbstractButton*>(focus);
            walked << (focus->accessibleName().isEmpty() && button ? button->text()
                                                                   : focus->accessibleName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(walked,
                 (QStringList{"File name", "Files of type", "&Save", "Cancel", "Show &hidden files",
                              "Look in", "Back (Alt+Left)", "Up (Alt+Up)", "Create New Folder",
                              "Places", "Files", "File name"}));
    }

    // New Folder makes the folder and puts it under the cursor: Enter opens it.
    void newFolder() {
        TFolder folder;
        TShown chooser(TFileChooser::TMode::Save, PageRequest("Save", folder.Path()));
        QVERIFY(chooser.Dialog.NewFolderButton->isVisible());
        QString proposed;
        WhenShown<QInputDialog>([&](QInputDialog* ask) {
            proposed = ask->textValue();
            ask->setTextValue(QStringLiteral("Accounts"));
            ask->accept();
        });
        chooser.Dialog.NewFolderButton->click();
        QCOMPARE(proposed, "New Folder");
        QVERIFY(NativeFolder::IsFolder(folder.Path("Accounts")));
        QCOMPARE(chooser.Dialog.FileList->currentIndex().data().toString(), "Accounts");
        QTest::keyClick(chooser.Dialog.FileList, Qt::Key_Return);
        QCOMPARE(chooser.Dialog.Folder(), folder.Path("Accounts"));
    }
};

QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
