#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QIcon>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

// One folder's entries as the system names them. Qt's own folder readers leave out
// names that are not UTF-8; this one reads the folder itself and keeps every name
// through NativeFileName, shown in its display form. Folders come first in any order.
class TNativeFolderModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };
    static constexpr int NativeNameRole = Qt::UserRole + 1; // the name as the system keeps it
    static constexpr int IsFolderRole = Qt::UserRole + 2;

    explicit TNativeFolderModel(QObject* parent = nullptr);

    // Reads folder (a name as NativeFileName keeps it); false when it cannot be read,
    // with the reason in Error() and no entries.
    bool SetFolder(const QString& folder);
    QString Folder() const { return CurrentFolder; }
    QString Error() const { return ReadError; }
    // Reads the folder again.
    bool Refresh() { return SetFolder(CurrentFolder); }

    // The extensions of the files shown (without the dot, in any letter case); none
    // shows every file. Folders always show.
    void SetExtensions(const QStringList& extensions);
    const QStringList& ShownExtensions() const { return Extensions; }
    // Files shown only when their name matches a wildcard pattern ("*.txt", "LF0?"), in
    // any letter case, besides the extensions; an empty pattern matches every name.
    void SetPattern(const QString& wildcard);
    QString Pattern() const { return Wildcard; }
    // Names that start with a dot show only when asked.
    void SetShowHidden(bool show);
    bool ShowHidden() const { return HiddenShown; }

    QString NativeName(int row) const;
    QString FilePath(int row) const;
    bool IsFolder(int row) const;
    // The row of the entry with that name as the system keeps it, or -1.
    int RowOf(const QString& nativeName) const;
    // The display forms of the entries shown, in their order (for completion).
    QStringList DisplayNames() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct TEntry {
        QString Name; // as NativeFileName keeps it
        QString Shown;
        bool Folder = false;
        qint64 Size = 0;
        QDateTime Modified;
    };

    static QString TypeText(const TEntry& entry);
    bool Shows(const TEntry& entry) const;
    void Arrange(); // filters and sorts the entries into Rows

    QString CurrentFolder;
    QString ReadError;
    std::vector<TEntry> Entries;
    std::vector<int> Rows; // the entries shown, in order
    QStringList Extensions;
    QString Wildcard;
    QRegularExpression WildcardMatch;
    bool HiddenShown = false;
    QIcon FolderIcon;
    QIcon FileIcon;
    int SortColumn = NameColumn;
    Qt::SortOrder SortOrder = Qt::AscendingOrder;
};

namespace NativeFolder {

// name inside folder ("/" joins without doubling).
QString Join(const QString& folder, const QString& name);
// The folder that holds path; "/" for "/" itself.
QString Parent(const QString& path);
bool IsFolder(const QString& path);
// The home folder as the system names it.
QString Home();
// The entry of folder whose name is typed (as the system keeps it or as it is shown),
// or typed itself when there is none.
QString MatchName(const QString& folder, const QString& typed);

} // namespace NativeFolder
