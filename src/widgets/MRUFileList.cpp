/*
 * Keeps a list of file names, newest first, and mirrors it as numbered items in a menu and as a
 * section of a settings file. Changes that affect the menu end in RebuildMenu, which takes out the
 * old items and inserts fresh ones at the place Holder finds. A click comes back through
 * ItemClick, which turns the item's number into an index into the list. Loaded has to run after
 * AutoSaveName and AutoSaveKey are set; with AutoSave on, the destructor writes the list back
 * under the same two names.
 */
#include "MRUFileList.h"

#include "base/Failure.h"
#include "base/NativeFileName.h"
#include "base/ProfileFile.h"

#include <QMenu>
#include <QMenuBar>

#include <cstdio>

TMRUFileList::TMRUFileList(QObject* owner) : QObject(owner) {}

TMRUFileList::~TMRUFileList() {
    if (!AutoSave)
        return;
    // An exception that leaves a destructor ends the program at once, so a refused write is caught
    // here.
    try {
        SaveToSettings();
    } catch (const Failure& failure) {
        // Nothing is left to show it on while the program ends.
        std::fprintf(stderr, "%s\n", qPrintable(failure.text()));
    }
}

void TMRUFileList::SetMaximum(int maximum) {
    // A maximum of 300 becomes 255, and -1 becomes 0, which empties the list. Raising the limit
    // drops no names, so the menu is left as it is.
    maximum = std::clamp(maximum, 0, 255);
    const bool smaller = maximum < MaximumCount;
    MaximumCount = maximum;
    if (smaller) {
        while (Names.size() > MaximumCount)
            Names.removeLast();
        RebuildMenu();
    }
}

void TMRUFileList::SetUseSubmenu(bool use) {
    if (use == Submenu)
        return;
    Submenu = use;
    RebuildMenu();
}

void TMRUFileList::SetSubmenuName(const QString& name) {
    if (name == SubmenuCaption)
        return;
    SubmenuCaption = name;
    if (Submenu)
        RebuildMenu();
}

void TMRUFileList::SetFileMenu(QMenu* menu) {
    // The old items have to go while Menu still names the menu they belong to; after the
    // assignment Holder would search from the new one.
    RemoveMenuItems();
    Menu = menu;
    RebuildMenu();
}

void TMRUFileList::AddFile(const QString& name) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < Names.size() && at < 0; ++i)
        if (Names[i].compare(name, Qt::CaseInsensitive) == 0)
            at = i;
    // A name already listed, in any letter case, moves to the front and the count stays. A new one
    // pushes out the oldest: with a maximum of 5, adding F to A B C D E leaves F A B C D.
    if (at >= 0) {
        Names.move(at, 0); // keeps the letter case it was stored with
    } else {
        Names.prepend(name);
        while (Names.size() > MaximumCount)
            Names.removeLast();
    }
    RebuildMenu();
}

QWidget* TMRUFileList::Holder(QAction** before) const {
    *before = nullptr;
    if (!Menu)
        return nullptr;
    // A menu with items of its own takes the entries at its end; an empty one puts
    // them into its parent menu, where it stands itself.
    const bool ownItems = [&] {
        // Items of this list do not count as the menu's own, so the answer is the same before and
        // after they are inserted. RemoveMenuItems relies on that to find them again.
        for (QAction* action : Menu->actions())
            if (!qobject_cast<TMRUMenuItem*>(action))
                return true;
        return false;
    }();
    if (ownItems)
        return Menu;
    QAction* own = Menu->menuAction();
    for (QObject* object : own->associatedObjects()) {
        auto* parent = qobject_cast<QWidget*>(object);
        if (parent && parent != Menu &&
            (qobject_cast<QMenu*>(parent) || qobject_cast<QMenuBar*>(parent))) {
            const QList<QAction*> actions = parent->actions();
            // After the menu's own entry and any entries already there.
            qsizetype next = actions.indexOf(own) + 1;
            // In a menu bar with File, Recent and Help, where Recent is the empty menu, next
            // starts at Help and the entries go in before it. With Recent last, before stays null
            // and they go to the end.
            while (next < actions.size() && qobject_cast<TMRUMenuItem*>(actions[next]))
                ++next;
            *before = next < actions.size() ? actions[next] : nullptr;
            return parent;
        }
    }
    return Menu;
}

void TMRUFileList::RemoveMenuItems() {
    QAction* before = nullptr;
    QWidget* holder = Holder(&before);
    if (!holder)
        return;
    // This is a copy of the action list, so taking items out of the holder does not disturb the
    // loop. Items are told by their type, which leaves the menu's own actions in place.
    const QList<QAction*> actions = holder->actions();
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        if (auto* item = qobject_cast<TMRUMenuItem*>(actions[i])) {
            holder->removeAction(item);
            // The item whose click is running stays valid until that click returns.
            item->deleteLater();
        }
    }
}

void TMRUFileList::RebuildMenu() {
    if (!Menu)
        return;
    RemoveMenuItems();
    if (Names.isEmpty())
        return;
    QAction* before = nullptr;
    QWidget* holder = Holder(&before);
    auto* separator = new TMRUMenuItem(QString(), 0, holder);
    separator->setSeparator(true);
    holder->insertAction(before, separator);
    QWidget* target = holder;
    QAction* targetBefore = before;
    if (Submenu) {
        auto* submenu = new QMenu(SubmenuCaption, holder);
        auto* item = new TMRUMenuItem(SubmenuCaption, 0, holder);
        item->setMenu(submenu);
        holder->insertAction(before, item);
        // The submenu goes with its item.
        connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
        // The numbered entries go to the end of the submenu, while the separator and the submenu's
        // item stay in the holder.
        target = submenu;
        targetBefore = nullptr;
    }
    // All entries in one insertion.
    QList<QAction*> items;
    items.reserve(Names.size());
    for (qsizetype i = 0; i < Names.size(); ++i) {
        QString path = NativeFileName::Display(Names[i]);
        path.replace(QLatin1Char('&'), QStringLiteral("&&")); // shown, not an accelerator
        // The path is filled in last, so a %1 within a file name is not taken for a placeholder.
        // As first entry, R&D.fdx gets the text "&1 R&&D.fdx", with the digit as its access key.
        auto* item =
            new TMRUMenuItem(QStringLiteral("&%1 %2").arg(i + 1).arg(path), int(i + 1), target);
        connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
        items.append(item);
    }
    target->insertActions(targetBefore, items);
}

void TMRUFileList::ItemClick(QAction* sender) {
    auto* item = qobject_cast<TMRUMenuItem*>(sender);
    if (!item || item->EntryNumber < 1 || item->EntryNumber > Names.size())
        return;
    const int index = item->EntryNumber - 1;
    QString name;
    // Copied before the removal below, after which the index stands for another file or for none.
    if (OnMRUItemClick)
        name = Names[index];
    if (RemoveOnClick) {
        Names.removeAt(index);
        RebuildMenu();
    }
    // Called last, so the handler finds the list and menu already up to date and can put the file
    // back in front with AddFile.
    if (OnMRUItemClick)
        OnMRUItemClick(sender, name);
}

TProfileFile& TMRUFileList::SettingsFile() {
    // After AutoSaveName changes, the next call replaces the object, and references handed out
    // before are no longer valid.
    if (!Settings || Settings->FileName() != AutoSaveName)
        Settings = std::make_unique<TProfileFile>(AutoSaveName);
    return *Settings;
}

bool TMRUFileList::LoadFromSettings() {
    if (AutoSaveName.isEmpty() || AutoSaveKey.isEmpty())
        return false;
    QList<QPair<QString, QString>> values;
    try {
        values = SettingsFile().ReadSectionValues(AutoSaveKey);
    } catch (const Failure&) {
        // A refused settings file: its owner tells the user when it reads its own
        // values from it; the list starts empty.
    }
    Names.reserve(values.size());
    // The keys are not looked at: the order of the lines in the section becomes the order of the
    // list.
    for (const auto& [key, value] : values)
        if (!value.isEmpty())
            Names.append(value); // "key=value" cut after its first "=" is the value whole
    RebuildMenu();
    return true;
}

bool TMRUFileList::SaveToSettings() {
    if (AutoSaveName.isEmpty() || AutoSaveKey.isEmpty())
        return false;
    QList<QPair<QString, QString>> values;
    values.reserve(Names.size());
    // Keys count from 0 and menu entries from 1, so the first name is F0 here and entry 1 in the
    // menu.
    for (qsizetype i = 0; i < Names.size(); ++i)
        values.append({QStringLiteral("F%1").arg(i), Names[i]});
    SettingsFile().ReplaceSection(AutoSaveKey, values);
    return true;
}

void TMRUFileList::Loaded() {
    if (AutoSave)
        LoadFromSettings();
}
