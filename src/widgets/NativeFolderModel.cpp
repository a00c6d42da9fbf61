/*
 * Reads a folder straight from the system and offers it as a table of name, size, type and date,
 * next to helpers for paths in the same native form. SetFolder fills Entries with what the folder
 * holds; Arrange then builds Rows, the indexes of the entries that pass the filters, in sorted
 * order. The row-based methods go through Rows, so a row number holds only until the next Arrange.
 * Changing a filter or the sort order works on the entries already read and does not touch the
 * disk. Name identifies a file, while Shown is the text for the user, and two files may share it.
 */
#include "NativeFolderModel.h"

#include "base/NativeFileName.h"

#include <QCollator>
#include <QDir>
#include <QFileIconProvider>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>

namespace NativeFolder {

// The root already ends in a slash: "/" and "etc" give "/etc", "/home" and "a" give "/home/a".
QString Join(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Slashes at the end are dropped first, or "/a/b/" would give "/a/b" instead of "/a". Both "/a"
// and "/" give "/", as does a path without a slash.
QString Parent(const QString& path) {
    QString clean = path;
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

// Follows links, so a link to a folder counts as one. A path that cannot be examined gives false.
bool IsFolder(const QString& path) {
    struct stat status {};
    return ::stat(NativeFileName::Encode(path).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

QString Home() {
    // Read as raw bytes and decoded like any file name, so that a home folder whose name is not
    // UTF-8 can still be opened.
    const QByteArray home = qgetenv("HOME");
    return home.isEmpty() ? QDir::homePath() : NativeFileName::Decode(home);
}

namespace {

// Calls each with every name in folder but "." and ".."; the error number, or 0.
int ReadNames(const QString& folder, const std::function<void(const QByteArray&)>& each) {
    DIR* dir = ::opendir(NativeFileName::Encode(folder).constData());
    // A failure must not come back as 0, which tells the callers that the folder was read.
    if (!dir)
        return errno ? errno : ENOENT;
    while (const dirent* entry = ::readdir(dir)) {
        // Copied at once, because the next readdir may overwrite the entry.
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            each(name);
    }
    ::closedir(dir);
    return 0;
}

} // namespace

// Turns typed text into the name the system keeps. An exact match wins wherever it comes in the
// folder; otherwise the first name read that is displayed like the text is taken. Without a match,
// or with a folder that cannot be opened, the text comes back unchanged, as for a new file to be
// saved.
QString MatchName(const QString& folder, const QString& typed) {
    QString shownAs;
    ReadNames(folder, [&](const QByteArray& bytes) {
        const QString name = NativeFileName::Decode(bytes);
        if (name == typed)
            shownAs = name;
        else if (shownAs.isEmpty() && NativeFileName::Display(name) == typed)
            shownAs = name;
    });
    return shownAs.isEmpty() ? typed : shownAs;
}

} // namespace NativeFolder

TNativeFolderModel::TNativeFolderModel(QObject* parent) : QAbstractTableModel(parent) {
    const QFileIconProvider icons;
    FolderIcon = icons.icon(QAbstractFileIconProvider::Folder);
    FileIcon = icons.icon(QAbstractFileIconProvider::File);
}

bool TNativeFolderModel::SetFolder(const QString& folder) {
    beginResetModel();
    // Set before the reading starts, since the callback below joins each name to it.
    CurrentFolder = folder;
    ReadError.clear();
    Entries.clear();
    const int error = NativeFolder::ReadNames(folder, [this](const QByteArray& bytes) {
        TEntry entry;
        entry.Name = NativeFileName::Decode(bytes);
        entry.Shown = NativeFileName::Display(entry.Name);
        const QByteArray path =
            NativeFileName::Encode(NativeFolder::Join(CurrentFolder, entry.Name));
        // When both calls fail, the entry is still listed, with its other fields as TEntry starts
        // them.
        struct stat status {};
        // A link shows as what it leads to; a broken one as the link itself.
        if (::stat(path.constData(), &status) == 0 || ::lstat(path.constData(), &status) == 0) {
            entry.Folder = S_ISDIR(status.st_mode);
            entry.Size = qint64(status.st_size);
            entry.Modified = QDateTime::fromSecsSinceEpoch(qint64(status.st_mtime));
        }
        Entries.push_back(std::move(entry));
    });
    // The model is then an empty table; the reason is kept in ReadError and the result is false.
    if (error != 0)
        ReadError = QString::fromLocal8Bit(std::strerror(error));
    Arrange();
    endResetModel();
    return error == 0;
}

void TNativeFolderModel::SetExtensions(const QStringList& extensions) {
    beginResetModel();
    Extensions = extensions;
    Arrange();
    endResetModel();
}

void TNativeFolderModel::SetPattern(const QString& wildcard) {
    beginResetModel();
    Wildcard = wildcard;
    // The expression covers the whole name: "a*" matches "Abc" but not "cab". Shows skips it while
    // Wildcard is empty.
    WildcardMatch = QRegularExpression(QRegularExpression::wildcardToRegularExpression(wildcard),
                                       QRegularExpression::CaseInsensitiveOption);
    Arrange();
    endResetModel();
}

void TNativeFolderModel::SetShowHidden(bool show) {
    beginResetModel();
    HiddenShown = show;
    Arrange();
    endResetModel();
}

QString TNativeFolderModel::TypeText(const TEntry& entry) {
    if (entry.Folder)
        return tr("Folder");
    // A dot in first place starts a hidden name, not an extension: ".profile" and "README" are
    // both "File", while "a.tar.gz" is "GZ File".
    const qsizetype dot = entry.Shown.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? tr("File") : tr("%1 File").arg(entry.Shown.mid(dot + 1).toUpper());
}

bool TNativeFolderModel::Shows(const TEntry& entry) const {
    // Comes before the folder test, so hidden folders are left out too. The other filters never
    // apply to folders, which keeps the way into them open.
    if (!HiddenShown && entry.Name.startsWith(QLatin1Char('.')))
        return false;
    if (entry.Folder)
        return true;
    if (!Wildcard.isEmpty() && !WildcardMatch.match(entry.Shown).hasMatch())
        return false;
    if (Extensions.isEmpty())
        return true;
    // Just the part after the last dot counts: "a.tar.gz" passes for "gz" but not for "tar.gz". A
    // name without a dot fails once extensions are set.
    const qsizetype dot = entry.Name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(entry.Name).mid(dot + 1);
    return std::any_of(Extensions.begin(), Extensions.end(), [extension](const QString& wanted) {
        return extension.compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

// Rebuilds Rows from nothing, so callers must wrap it in a model reset or a layout change. With
// b.txt, .x and the folder A read in that order and hidden names off, sorting by name upwards
// gives Rows 2, 0.
void TNativeFolderModel::Arrange() {
    Rows.clear();
    for (int i = 0; i < int(Entries.size()); ++i)
        if (Shows(Entries[size_t(i)]))
            Rows.push_back(i);
    QCollator collator;
    // Digits compare as numbers, so page2 comes before page10.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(Rows.begin(), Rows.end(), [&](int a, int b) {
        const TEntry& x = Entries[size_t(a)];
        const TEntry& y = Entries[size_t(b)];
        if (x.Folder != y.Folder)
            return x.Folder; // folders first, in either order
        // The name column has no case of its own and stays at 0, which leads to the name
        // comparison below.
        int order = 0;
        switch (SortColumn) {
        case SizeColumn:
            order = x.Size < y.Size ? -1 : (x.Size > y.Size ? 1 : 0);
            break;
        case TypeColumn:
            order = collator.compare(TypeText(x), TypeText(y));
            break;
        case DateColumn:
            order = x.Modified < y.Modified ? -1 : (x.Modified > y.Modified ? 1 : 0);
            break;
        default:
            break;
        }
        if (order == 0)
            order = collator.compare(x.Shown, y.Shown);
        // Names that read the same still differ here, which gives them a fixed order.
        if (order == 0)
            order = x.Name.compare(y.Name);
        // Equal entries must give false in both directions, as the sort requires; negating the
        // ascending test would break that.
        return SortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
    });
}

void TNativeFolderModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged();
    // Kept in the model, so a folder opened or a filter set later is arranged in the same way.
    SortColumn = column;
    SortOrder = order;
    Arrange();
    emit layoutChanged();
}

QString TNativeFolderModel::NativeName(int row) const {
    return row >= 0 && row < int(Rows.size()) ? Entries[size_t(Rows[size_t(row)])].Name : QString();
}

// A row out of range has an empty name and gives the folder with a slash at its end, so the row
// should be checked first.
QString TNativeFolderModel::FilePath(int row) const {
    return NativeFolder::Join(CurrentFolder, NativeName(row));
}

bool TNativeFolderModel::IsFolder(int row) const {
    return row >= 0 && row < int(Rows.size()) && Entries[size_t(Rows[size_t(row)])].Folder;
}

// Compares native names, which tells apart files that look alike. An entry the filters hide gives
// -1, just like one that does not exist.
int TNativeFolderModel::RowOf(const QString& nativeName) const {
    for (int row = 0; row < int(Rows.size()); ++row)
        if (Entries[size_t(Rows[size_t(row)])].Name == nativeName)
            return row;
    return -1;
}

// Follows the order of the rows and leaves out what the filters hide; the same text can occur
// twice.
QStringList TNativeFolderModel::DisplayNames() const {
    QStringList names;
    for (const int i : Rows)
        names << Entries[size_t(i)].Shown;
    return names;
}

int TNativeFolderModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children: a valid parent must report none, or a tree view would offer to expand
    // them.
    return parent.isValid() ? 0 : int(Rows.size());
}

int TNativeFolderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TNativeFolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(Rows.size()))
        return {};
    const TEntry& entry = Entries[size_t(Rows[size_t(index.row())])];
    // The two custom roles are answered before the column is looked at, so an index in any column
    // will do.
    if (role == NativeNameRole)
        return entry.Name;
    if (role == IsFolderRole)
        return entry.Folder;
    if (role == Qt::DecorationRole && index.column() == NameColumn)
        return entry.Folder ? FolderIcon : FileIcon;
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case NameColumn:
        return entry.Shown;
    case SizeColumn:
        // A folder does have a size on record, but it says nothing about its contents, so the cell
        // stays blank.
        return entry.Folder ? QString() : QLocale().formattedDataSize(entry.Size);
    case TypeColumn:
        return TypeText(entry);
    case DateColumn:
        // Without a successful stat or lstat there is no date to show.
        return entry.Modified.isValid() ? QLocale().toString(entry.Modified, QLocale::ShortFormat)
                                        : QString();
    default:
        return {};
    }
}

QVariant TNativeFolderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return tr("Name");
    case SizeColumn:
        return tr("Size");
    case TypeColumn:
        return tr("Type");
    case DateColumn:
        return tr("Date Modified");
    default:
        return {};
    }
}
