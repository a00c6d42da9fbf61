#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStringListModel;
class QToolButton;
class QTreeView;
class TNativeFolderModel;

// A file dialog's settings.
struct TFileDialogRequest {
    QString Title;
    QString Folder;
    QString DefaultExtension; // without the dot
    QString FilterName;       // "Label Page File"
    QString FilterExtension;  // "FDX", or several: "csv txt"; matched in any letter case
    QString ProposedName;     // save dialogs: the name to start with
};

// The file dialog's filter as the user sees it: "Label Page File (*.fdx)". The
// program's own file dialog matches it in any letter case.
QString FileDialogFilter(const TFileDialogRequest& request);

// A place offered beside the folder list.
struct TFileChooserPlace {
    QString Name;
    QString Folder; // as NativeFileName keeps it
};

// The program's file dialog for opening and saving. Qt's leaves out names that are
// not UTF-8; this one reads folders itself (TNativeFolderModel), shows such names
// with U+FFFD and gives back the name the system keeps, byte for byte.
class TFileChooser : public QDialog {
    Q_OBJECT

public:
    enum class TMode { Open, Save };

    TFileChooser(TMode mode, const TFileDialogRequest& request,
                 const QList<TFileChooserPlace>& places, QWidget* parent = nullptr);

    // The file chosen, as NativeFileName keeps it; empty until accepted.
    QString ChosenFile() const { return Chosen; }
    QString Folder() const;

    // Opens folder, kept in the Back history.
    void GoTo(const QString& folder);
    void GoBack();
    void GoForward();
    void GoUp();
    // Asks for a name and makes that folder in the one shown.
    void MakeFolder();
    // What Enter in the name field and the Open or Save button do: the folder typed
    // opens, the file typed is chosen (with an empty field, the entry picked in the list).
    void Go();

    QListWidget* PlacesList;
    QComboBox* LookIn;
    QToolButton* BackButton;
    QToolButton* ForwardButton;
    QToolButton* UpButton;
    QToolButton* NewFolderButton; // save dialogs only
    QTreeView* FileList;
    QLabel* FolderError;
    QLineEdit* FileNameEdit;
    QComboBox* FileTypes;
    QCheckBox* HiddenBox;
    QPushButton* AcceptButton;
    QPushButton* CancelButton;
    TNativeFolderModel* Model;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Show(const QString& folder);
    void ChooseRow(int row);
    void Choose(const QString& typed);
    void UpdateLookIn();
    void UpdateButtons();
    void TypeChosen(int index);
    // The names the field completes: the folder's, or those of a folder typed in it.
    void UpdateCompletion(bool folderChanged);
    // The typed text as a full name, each part matched to the folder's entries.
    QString Resolve(const QString& typed) const;

    TMode Mode;
    TFileDialogRequest Request;
    QString Chosen;
    QStringList History;
    QStringList Ahead;
    // The last file picked in the list and the text it put in the field, so that two
    // names that read the same stay apart.
    QString PickedName;
    QString PickedText;
    QCompleter* Completer;
    QStringListModel* CompletionNames;
    QString CompletedFolder; // the folder part of the text the names complete
};
