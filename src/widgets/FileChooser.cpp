#include "FileChooser.h"

#include "NativeFolderModel.h"
#include "base/NativeFileName.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStringListModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

QString FileDialogFilter(const TFileDialogRequest& request) {
    QStringList patterns;
    for (const QString& extension :
         request.FilterExtension.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        patterns << QStringLiteral("*.") + extension.toLower();
    return QStringLiteral("%1 (%2)").arg(request.FilterName, patterns.join(QLatin1Char(' ')));
}

namespace {

QToolButton* ToolButton(QStyle::StandardPixmap icon, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon, nullptr, parent));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    return button;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The last part of a name, the folder's own name for a folder.
QString LastPart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

TFileChooser::TFileChooser(TMode mode, const TFileDialogRequest& request,
                           const QList<TFileChooserPlace>& places, QWidget* parent)
    : QDialog(parent), Mode(mode), Request(request) {
    setWindowTitle(request.Title);
    setSizeGripEnabled(true);

    Model = new TNativeFolderModel(this);
    LookIn = new QComboBox(this);
    LookIn->setAccessibleName(tr("Look in"));
    LookIn->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    LookIn->setMinimumContentsLength(20);
    BackButton = ToolButton(QStyle::SP_ArrowBack, tr("Back (Alt+Left)"), this);
    ForwardButton = ToolButton(QStyle::SP_ArrowForward, tr("Forward (Alt+Right)"), this);
    UpButton = ToolButton(QStyle::SP_FileDialogToParent, tr("Up (Alt+Up)"), this);
    NewFolderButton = ToolButton(QStyle::SP_FileDialogNewFolder, tr("Create New Folder"), this);
    NewFolderButton->setVisible(mode == TMode::Save);

    PlacesList = new QListWidget(this);
    PlacesList->setAccessibleName(tr("Places"));
    for (const TFileChooserPlace& place : places) {
        const QStyle::StandardPixmap icon =
            place.Folder == QLatin1String("/")     ? QStyle::SP_DriveHDIcon
            : place.Folder == NativeFolder::Home() ? QStyle::SP_DirHomeIcon
                                                   : QStyle::SP_DirIcon;
        auto* item = new QListWidgetItem(style()->standardIcon(icon), place.Name, PlacesList);
        item->setData(Qt::UserRole, place.Folder);
        item->setToolTip(NativeFileName::Display(place.Folder));
    }

    FileList = new QTreeView(this);
    FileList->setAccessibleName(tr("Files"));
    FileList->setModel(Model);
    FileList->setRootIsDecorated(false);
    FileList->setItemsExpandable(false);
    FileList->setUniformRowHeights(true);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileList->setSortingEnabled(true);
    FileList->sortByColumn(TNativeFolderModel::NameColumn, Qt::AscendingOrder);
    FileList->header()->setStretchLastSection(false);
    FileList->header()->setSectionResizeMode(TNativeFolderModel::NameColumn, QHeaderView::Stretch);
    FileList->header()->resizeSection(TNativeFolderModel::DateColumn, 150);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(PlacesList);
    splitter->addWidget(FileList);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 600});
    splitter->setChildrenCollapsible(false);

    FolderError = new QLabel(this);
    FolderError->setWordWrap(true);
    FolderError->hide();

    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setAccessibleName(tr("File name"));
    CompletionNames = new QStringListModel(this);
    Completer = new QCompleter(CompletionNames, this);
    Completer->setCaseSensitivity(Qt::CaseInsensitive);
    FileNameEdit->setCompleter(Completer);

    FileTypes = new QComboBox(this);
    FileTypes->setAccessibleName(tr("Files of type"));
    if (!request.FilterExtension.isEmpty())
        FileTypes->addItem(FileDialogFilter(request),
                           request.FilterExtension.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    FileTypes->addItem(tr("All files (*)"), QStringList{});

    HiddenBox = new QCheckBox(tr("Show &hidden files"), this);
    // The list's context menu: what the dialog offers for the folder shown.
    FileList->setContextMenuPolicy(Qt::ActionsContextMenu);
    if (mode == TMode::Save) {
        auto* makeFolder = new QAction(tr("&New Folder..."), FileList);
        connect(makeFolder, &QAction::triggered, this, &TFileChooser::MakeFolder);
        FileList->addAction(makeFolder);
    }
    auto* showHidden = new QAction(tr("Show &hidden files"), FileList);
    showHidden->setCheckable(true);
    connect(showHidden, &QAction::toggled, HiddenBox, &QCheckBox::setChecked);
    connect(HiddenBox, &QCheckBox::toggled, showHidden, &QAction::setChecked);
    FileList->addAction(showHidden);
    AcceptButton = new QPushButton(mode == TMode::Open ? tr("&Open") : tr("&Save"), this);
    // Enter is the field's, the list's and the places' own (keyPressEvent): a
    // default button would take it from the field while its completion shows, and
    // take it again after the field's question was answered.
    AcceptButton->setAutoDefault(false);
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Caption(tr("Look &in:"), LookIn, this));
    top->addWidget(LookIn, 1);
    for (QToolButton* button : {BackButton, ForwardButton, UpButton, NewFolderButton})
        top->addWidget(button);
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(splitter, 1, 0, 1, 3);
    grid->addWidget(FolderError, 2, 0, 1, 3);
    grid->addWidget(Caption(tr("File &name:"), FileNameEdit, this), 3, 0);
    grid->addWidget(FileNameEdit, 3, 1);
    grid->addWidget(AcceptButton, 3, 2);
    grid->addWidget(Caption(tr("Files of &type:"), FileTypes, this), 4, 0);
    grid->addWidget(FileTypes, 4, 1);
    grid->addWidget(CancelButton, 4, 2);
    grid->addWidget(HiddenBox, 5, 1);
    grid->setRowStretch(1, 1);

    setTabOrder(FileNameEdit, FileTypes);
    setTabOrder(FileTypes, AcceptButton);
    setTabOrder(AcceptButton, CancelButton);
    setTabOrder(CancelButton, HiddenBox);
    setTabOrder(HiddenBox, LookIn);
    setTabOrder(LookIn, BackButton);
    setTabOrder(BackButton, ForwardButton);
    setTabOrder(ForwardButton, UpButton);
    setTabOrder(UpButton, NewFolderButton);
    setTabOrder(NewFolderButton, PlacesList);
    setTabOrder(PlacesList, FileList);

    connect(BackButton, &QToolButton::clicked, this, &TFileChooser::GoBack);
    connect(ForwardButton, &QToolButton::clicked, this, &TFileChooser::GoForward);
    connect(UpButton, &QToolButton::clicked, this, &TFileChooser::GoUp);
    connect(NewFolderButton, &QToolButton::clicked, this, &TFileChooser::MakeFolder);
    connect(AcceptButton, &QPushButton::clicked, this, &TFileChooser::Go);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(LookIn, &QComboBox::activated, this,
            [this](int index) { GoTo(LookIn->itemData(index).toString()); });
    const auto place = [this](QListWidgetItem* item) { GoTo(item->data(Qt::UserRole).toString()); };
    connect(PlacesList, &QListWidget::itemClicked, this, place);
    connect(PlacesList, &QListWidget::itemActivated, this, place);
    // Enter or a double click; the style decides which clicks activate.
    connect(FileList, &QTreeView::activated, this,
            [this](const QModelIndex& index) { ChooseRow(index.row()); });
    connect(FileNameEdit, &QLineEdit::returnPressed, this, &TFileChooser::Go);
    connect(FileList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = FileList->selectionModel()->selectedRows();
        if (!rows.isEmpty() && !Model->IsFolder(rows.first().row())) {
            PickedName = Model->NativeName(rows.first().row());
            PickedText = NativeFileName::Display(PickedName);
            FileNameEdit->setText(PickedText);
        }
        UpdateButtons();
    });
    connect(FileNameEdit, &QLineEdit::textChanged, this, &TFileChooser::UpdateButtons);
    connect(FileNameEdit, &QLineEdit::textEdited, this, [this] { UpdateCompletion(false); });
    connect(FileTypes, &QComboBox::currentIndexChanged, this, &TFileChooser::TypeChosen);
    connect(HiddenBox, &QCheckBox::toggled, this, [this](bool show) {
        Model->SetShowHidden(show);
        UpdateCompletion(true);
    });

    const auto shortcut = [this](const QKeySequence& keys, QWidget* on, auto action) {
        auto* key = new QShortcut(keys, on);
        key->setContext(on == this ? Qt::WindowShortcut : Qt::WidgetShortcut);
        connect(key, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this, [this] { GoBack(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this, [this] { GoForward(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this, [this] { GoUp(); });
    shortcut(QKeySequence(Qt::Key_Backspace), FileList, [this] { GoUp(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this, [this] { HiddenBox->toggle(); });
    shortcut(QKeySequence(Qt::Key_F5), this, [this] { Show(Folder()); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this, [this] {
        FileNameEdit->setFocus(Qt::ShortcutFocusReason);
        FileNameEdit->selectAll();
    });

    // The folder asked for, else the home folder; a proposed full name opens its own.
    QString folder = request.Folder;
    QString proposed = request.ProposedName;
    if (proposed.startsWith(QLatin1Char('/'))) {
        folder = NativeFolder::Parent(proposed);
        proposed = LastPart(proposed);
    }
    if (folder.isEmpty() || !NativeFolder::IsFolder(folder))
        folder = NativeFolder::Home();
    else if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    TypeChosen(0);
    Show(folder);
    if (!proposed.isEmpty()) {
        PickedName = NativeFolder::MatchName(folder, proposed);
        PickedText = NativeFileName::Display(proposed);
        FileNameEdit->setText(PickedText);
    }
    FileNameEdit->setFocus();

    QSize size(820, 520);
    if (const QScreen* screen = parent ? parent->screen() : this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void TFileChooser::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
            button && event->modifiers() == Qt::NoModifier)
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TFileChooser::Folder() const {
    return Model->Folder();
}

void TFileChooser::Show(const QString& folder) {
    const bool read = Model->SetFolder(folder);
    FolderError->setText(read ? QString()
                              : tr("Cannot read the folder %1 (%2)")
                                    .arg(NativeFileName::Display(folder), Model->Error()));
    FolderError->setVisible(!read);
    UpdateCompletion(true);
    PickedName.clear();
    PickedText.clear();
    FileList->scrollToTop();
    const QSignalBlocker quiet(PlacesList);
    PlacesList->clearSelection();
    for (int row = 0; row < PlacesList->count(); ++row)
        if (PlacesList->item(row)->data(Qt::UserRole).toString() == folder)
            PlacesList->setCurrentRow(row);
    UpdateLookIn();
    UpdateButtons();
}

void TFileChooser::GoTo(const QString& folder) {
    if (folder != Folder()) {
        History << Folder();
        Ahead.clear();
    }
    Show(folder);
}

void TFileChooser::GoBack() {
    if (History.isEmpty())
        return;
    Ahead << Folder();
    Show(History.takeLast());
}

void TFileChooser::GoForward() {
    if (Ahead.isEmpty())
        return;
    History << Folder();
    Show(Ahead.takeLast());
}

void TFileChooser::GoUp() {
    if (Folder() != QLatin1String("/"))
        GoTo(NativeFolder::Parent(Folder()));
}

void TFileChooser::UpdateLookIn() {
    const QSignalBlocker quiet(LookIn);
    LookIn->clear();
    for (QString path = Folder();; path = NativeFolder::Parent(path)) {
        LookIn->addItem(style()->standardIcon(QStyle::SP_DirIcon), NativeFileName::Display(path),
                        path);
        if (path == QLatin1String("/") || path.isEmpty())
            break;
    }
    LookIn->setCurrentIndex(0);
}

void TFileChooser::UpdateButtons() {
    BackButton->setEnabled(!History.isEmpty());
    ForwardButton->setEnabled(!Ahead.isEmpty());
    UpButton->setEnabled(Folder() != QLatin1String("/"));
    AcceptButton->setEnabled(!FileNameEdit->text().isEmpty() ||
                             FileList->selectionModel()->hasSelection());
}

void TFileChooser::TypeChosen(int index) {
    Model->SetPattern({});
    Model->SetExtensions(FileTypes->itemData(index).toStringList());
    UpdateCompletion(true);
}

void TFileChooser::UpdateCompletion(bool folderChanged) {
    const QString text = FileNameEdit->text();
    const QString typedFolder = text.left(text.lastIndexOf(QLatin1Char('/')) + 1);
    if (typedFolder == CompletedFolder && !folderChanged)
        return;
    CompletedFolder = typedFolder;
    if (typedFolder.isEmpty()) {
        CompletionNames->setStringList(Model->DisplayNames());
        return;
    }
    // A path typed: the names of the folder it leads to, after what was typed.
    TNativeFolderModel listing;
    listing.SetShowHidden(Model->ShowHidden());
    listing.SetExtensions(Model->ShownExtensions());
    listing.SetPattern(Model->Pattern());
    listing.SetFolder(Resolve(typedFolder));
    QStringList names = listing.DisplayNames();
    for (QString& name : names)
        name.prepend(typedFolder);
    CompletionNames->setStringList(names);
}

void TFileChooser::Go() {
    const QModelIndexList rows = FileList->selectionModel()->selectedRows();
    if (!rows.isEmpty() && FileNameEdit->text().isEmpty()) {
        ChooseRow(rows.first().row());
        return;
    }
    Choose(FileNameEdit->text());
}

void TFileChooser::ChooseRow(int row) {
    if (row < 0 || row >= Model->rowCount())
        return;
    if (Model->IsFolder(row)) {
        GoTo(Model->FilePath(row));
        return;
    }
    PickedName = Model->NativeName(row);
    PickedText = NativeFileName::Display(PickedName);
    Choose(PickedText);
}

QString TFileChooser::Resolve(const QString& typed) const {
    if (!PickedName.isEmpty() && typed == PickedText)
        return NativeFolder::Join(Folder(), PickedName);
    QString text = typed;
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = NativeFolder::Home() + text.mid(1);
    QString path = text.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : Folder();
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            path = NativeFolder::Parent(path);
        else
            path = NativeFolder::Join(path, NativeFolder::MatchName(path, part));
    }
    return path;
}

void TFileChooser::Choose(const QString& typed) {
    if (typed.isEmpty())
        return;
    // A pattern typed picks the files shown, as the type list does.
    if (!typed.contains(QLatin1Char('/')) &&
        (typed.contains(QLatin1Char('*')) || typed.contains(QLatin1Char('?')))) {
        Model->SetPattern(typed);
        UpdateCompletion(true);
        return;
    }
    QString path = Resolve(typed);
    if (NativeFolder::IsFolder(path)) {
        GoTo(path);
        FileNameEdit->clear();
        return;
    }
    // A name without an extension takes the default one: always when saving, as the
    // user means a page file; when opening, unless the name is a file as typed.
    if (!Request.DefaultExtension.isEmpty() && !LastPart(path).contains(QLatin1Char('.')) &&
        (Mode == TMode::Save || !NativeFileName::Exists(path)))
        path += QLatin1Char('.') + Request.DefaultExtension;
    const QString shown = NativeFileName::Display(LastPart(path));
    if (Mode == TMode::Open && !NativeFileName::Exists(path)) {
        QMessageBox box(
            QMessageBox::Warning, windowTitle(),
            tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(shown),
            QMessageBox::Ok, this);
        box.exec();
        return;
    }
    if (Mode == TMode::Save && NativeFileName::Exists(path)) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        tr("%1 already exists.\nDo you want to replace it?").arg(shown),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    Chosen = path;
    accept();
}

void TFileChooser::MakeFolder() {
    QString proposed = tr("New Folder");
    for (int n = 2; NativeFileName::Exists(NativeFolder::Join(Folder(), proposed)); ++n)
        proposed = tr("New Folder %1").arg(n);
    QInputDialog ask(this);
    ask.setWindowTitle(tr("Create New Folder"));
    ask.setLabelText(tr("Name of the new folder:"));
    ask.setTextValue(proposed);
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.textValue().trimmed();
    if (name.isEmpty())
        return;
    const QString path = NativeFolder::Join(Folder(), name);
    const bool slash = name.contains(QLatin1Char('/'));
    const int made = slash ? -1 : ::mkdir(NativeFileName::Encode(path).constData(), 0777);
    const int error = errno;
    if (made != 0) {
        const QString reason = slash ? tr("a folder name cannot hold \"/\"")
                                     : QString::fromLocal8Bit(std::strerror(error));
        QMessageBox box(
            QMessageBox::Warning, windowTitle(),
            tr("Cannot create the folder %1 (%2)").arg(NativeFileName::Display(path), reason),
            QMessageBox::Ok, this);
        box.exec();
        return;
    }
    Show(Folder());
    const int row = Model->RowOf(name);
    if (row >= 0) {
        FileList->setCurrentIndex(Model->index(row, 0));
        FileList->setFocus();
    }
}
