#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class TProfileFile;

// A menu item added by the recent-files list; its entry number is 1 for the first
// entry, 0 for the separator and the submenu item.
class TMRUMenuItem : public QAction {
    Q_OBJECT

public:
    TMRUMenuItem(const QString& text, int entryNumber, QObject* parent)
        : QAction(text, parent), EntryNumber(entryNumber) {}
    const int EntryNumber;
};

// The most recently used page files, most recent first, shown as numbered entries at
// the end of a menu and kept in a section of a settings file.
class TMRUFileList : public QObject {
    Q_OBJECT

public:
    // (Sender: the clicked item, AFilename: its file).
    using TMRUClick = std::function<void(QAction* Sender, const QString& AFilename)>;

    explicit TMRUFileList(QObject* owner = nullptr);
    ~TMRUFileList() override;

    int Maximum() const { return MaximumCount; }
    void SetMaximum(int maximum);
    bool RemoveOnClick = true;
    bool UseSubmenu() const { return Submenu; }
    void SetUseSubmenu(bool use);
    const QString& SubmenuName() const { return SubmenuCaption; }
    void SetSubmenuName(const QString& name);
    TMRUClick OnMRUItemClick;
    QMenu* FileMenu() const { return Menu; }
    void SetFileMenu(QMenu* menu);
    bool AutoSave = true;
    QString AutoSaveName = QStringLiteral("\\Software\\My Application");
    QString AutoSaveKey = QStringLiteral("MRU Items");

    const QStringList& Files() const { return Names; }

    void AddFile(const QString& name);
    void RebuildMenu();
    void RemoveMenuItems();
    void ItemClick(QAction* sender);
    // Reads the section in file order, without cutting to Maximum. False without names.
    bool LoadFromSettings();
    // Erases the section and writes F0, F1, ...; throws Failure on a refused write.
    bool SaveToSettings();
    // What a form runs once the list is set up: loading when AutoSave is on.
    void Loaded();
    // The settings file AutoSaveName names, kept while the name stays.
    TProfileFile& SettingsFile();

private:
    // The menu that holds the entries and the action they follow there (null: the end).
    QWidget* Holder(QAction** before) const;

    QStringList Names;
    std::unique_ptr<TProfileFile> Settings;
    QPointer<QMenu> Menu;
    int MaximumCount = 5;
    bool Submenu = false;
    QString SubmenuCaption = QStringLiteral("Reopen");
};
