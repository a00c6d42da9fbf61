#pragma once

#include "widgets/FileChooser.h"
#include "widgets/NativeFolderModel.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTreeView>

// The program's file dialog driven as a person drives it: entries read as the list
// shows them, picked with the mouse, names typed into the name field.
namespace FileChooserDriver {

// The names a folder list shows, in its order.
inline QStringList Listed(const TNativeFolderModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, TNativeFolderModel::NameColumn).data().toString();
    return names;
}

// A click on the entry shown as shown, or a double click.
inline void Click(TFileChooser& dialog, const QString& shown, bool twice = false) {
    const int row = int(Listed(*dialog.Model).indexOf(shown));
    QVERIFY2(row >= 0, qPrintable(shown));
    const QRect place = dialog.FileList->visualRect(dialog.Model->index(row, 0));
    QTest::mouseClick(dialog.FileList->viewport(), Qt::LeftButton, {}, place.center());
    if (twice)
        QTest::mouseDClick(dialog.FileList->viewport(), Qt::LeftButton, {}, place.center());
}

// text typed over the name field's text, then Enter. Keys for what a keyboard types;
// what it cannot comes as an input method's text.
inline void Type(TFileChooser& dialog, const QString& text) {
    QLineEdit* field = dialog.FileNameEdit;
    field->setFocus();
    field->selectAll();
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(field, text);
    else
        field->insert(text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace FileChooserDriver
