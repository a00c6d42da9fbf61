#pragma once

#include "LabelLayoutRecord.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

// The user's own layout library: a copy of the shipped library, made when the user
// first saves a layout of their own, which the program then reads instead of the
// shipped one. The user's layouts are told from the shipped ones by name: a layout
// whose name no layout of the shipped library has (compared as layout names are) is
// the user's, to change and to delete; a shipped one is only started from. Every
// change is written at once, atomically, or not at all.
class TOwnLayoutLibrary {
public:
    TOwnLayoutLibrary(QString shippedPath, QString ownPath);

    // Reads the user's library when it is there, else the shipped one, and the names
    // of the shipped layouts. Empty when done, else why no change can be saved (a
    // library that cannot be read is never written over).
    QString Load();

    const QList<TLabelLayoutRecord>& Layouts() const { return Entries; }
    // The entry of that name, or null.
    const TLabelLayoutRecord* Find(const QByteArray& name) const;
    bool IsOwn(const QByteArray& name) const;
    // Whether the shipped library has a layout of that name.
    bool IsShipped(const QByteArray& name) const;
    bool IsFull() const;
    // Why nothing can be added, or empty: the library at its limit, or unreadable.
    QString AddProblem() const;
    QString OwnPath() const { return OwnFile; }

    // Each writes the library and is empty when done, else says why nothing changed.
    // Replace and Remove take only the user's own layouts.
    QString Add(const TLabelLayoutRecord& layout);
    QString Replace(const QByteArray& name, const TLabelLayoutRecord& layout);
    QString Remove(const QByteArray& name);

    // The library's bytes as they were last read or written.
    QByteArray Bytes() const;

private:
    QString NameTaken(const TLabelLayoutRecord& layout, const QByteArray& except) const;
    QString Save(const QList<TLabelLayoutRecord>& entries);

    QString ShippedFile;
    QString OwnFile;
    QList<TLabelLayoutRecord> Entries;
    QByteArrayList ShippedNames;
    QString LoadProblem = QStringLiteral("The layout library has not been read.");
};
