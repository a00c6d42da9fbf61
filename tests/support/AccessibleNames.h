#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>

// The controls of a window that a screen reader would announce without a name: every
// control a user can work (buttons, boxes, lists, fields) and every part that takes
// the keyboard focus, as the accessibility tree gives them.
inline QStringList NamelessControls(QWidget* window) {
    static const QList<QAccessible::Role> controls = {
        QAccessible::PushButton,  QAccessible::CheckBox,   QAccessible::RadioButton,
        QAccessible::ComboBox,    QAccessible::SpinBox,    QAccessible::EditableText,
        QAccessible::Slider,      QAccessible::List,       QAccessible::Table,
        QAccessible::Tree,        QAccessible::ButtonMenu, QAccessible::ButtonDropDown,
        QAccessible::PageTabList, QAccessible::ToolBar,    QAccessible::Dialog,
        QAccessible::Window,      QAccessible::MenuItem,   QAccessible::ListItem,
        QAccessible::PageTab,     QAccessible::Graphic,    QAccessible::Canvas,
    };
    QStringList found;
    const auto describe = [](QAccessibleInterface* item) {
        QObject* object = item->object();
        QString where = object ? QString::fromLatin1(object->metaObject()->className()) : "item";
        if (object && !object->objectName().isEmpty())
            where += " " + object->objectName();
        if (object && object->parent())
            where += QStringLiteral(" in ") + object->parent()->metaObject()->className();
        return QStringLiteral("%1 (role %2)").arg(where).arg(int(item->role()));
    };
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* item,
                                                                     int depth) {
        if (!item || !item->isValid() || depth > 40)
            return;
        const QAccessible::State state = item->state();
        if (state.invisible || state.offscreen)
            return;
        // The cells of a table's other columns may be empty (a folder's size): a reader
        // names the row by its first.
        static const QList<QAccessible::Role> cells = {QAccessible::TreeItem, QAccessible::Cell,
                                                       QAccessible::Row};
        const bool control =
            controls.contains(item->role()) || (state.focusable && !cells.contains(item->role()));
        if (control && item->text(QAccessible::Name).trimmed().isEmpty())
            found << describe(item);
        // The items of long lists are checked by the first few: they come from one model.
        const int children = std::min(item->childCount(), 64);
        for (int i = 0; i < children; ++i)
            walk(item->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    return found;
}
