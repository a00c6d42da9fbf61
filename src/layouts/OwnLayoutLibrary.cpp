/*
 * Holds the user's layout library in memory and rewrites the whole file for each change. Load has
 * to come first: until it succeeds LoadProblem is set, and Add, Replace and Remove return that
 * text instead of writing. Past their checks, these three build a changed copy of Entries and give
 * it to Save, which adopts the copy once the write has succeeded. Whether an entry belongs to the
 * user is decided by name alone, against the names read from the shipped library.
 */
#include "OwnLayoutLibrary.h"

#include "LabelLayoutArray.h"
#include "LayoutLibrary.h"
#include "base/AtomicFile.h"
#include "base/BoundedFile.h"
#include "base/Failure.h"
#include "base/Windows1252.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Throws Failure when the file cannot be read or its header is damaged. Entries are taken
// unfiltered, so layouts the page cannot use survive a rewrite.
QList<TLabelLayoutRecord> ReadLibrary(const QString& path) {
    return LayoutLibrary::ReadEntries(BoundedFile::Read(path, BoundedFile::LayoutLibraryLimit));
}

QString Quoted(const QByteArray& name) {
    return QStringLiteral("\"") + Windows1252::Decode(name) + QStringLiteral("\"");
}

} // namespace

TOwnLayoutLibrary::TOwnLayoutLibrary(QString shippedPath, QString ownPath)
    : ShippedFile(std::move(shippedPath)), OwnFile(std::move(ownPath)) {}

QString TOwnLayoutLibrary::Load() {
    Entries.clear();
    ShippedNames.clear();
    QString shippedProblem;
    QList<TLabelLayoutRecord> shipped;
    try {
        // The shipped library is read even when the user has a file of their own, because
        // IsShipped needs its names.
        shipped = ReadLibrary(ShippedFile);
    } catch (const Failure& failure) {
        shippedProblem = failure.described();
    }
    for (const TLabelLayoutRecord& layout : shipped)
        ShippedNames.append(layout.LayoutName);
    if (QFileInfo::exists(OwnFile)) {
        try {
            Entries = ReadLibrary(OwnFile);
            LoadProblem.clear();
        } catch (const Failure& failure) {
            // Entries stays empty here. The kept message blocks later changes, which would
            // otherwise write a nearly empty library over the user's file.
            LoadProblem = QStringLiteral("Your layout library cannot be read, so it is left as "
                                         "it is: ") +
                          failure.described() + QLatin1Char('.');
        }
    } else if (shippedProblem.isEmpty()) {
        // The user's library starts as a copy of the shipped one.
        Entries = shipped;
        // Nothing is written yet: the copy becomes a file with the first successful change.
        LoadProblem.clear();
    } else {
        LoadProblem = QStringLiteral("Your layout library is made from the shipped one, which "
                                     "cannot be read: ") +
                      shippedProblem + QLatin1Char('.');
    }
    return LoadProblem;
}

// The result points into Entries, so it must not be kept across a Load or a change. Of entries
// with the same name the first is found.
const TLabelLayoutRecord* TOwnLayoutLibrary::Find(const QByteArray& name) const {
    for (const TLabelLayoutRecord& layout : Entries)
        if (SameLayoutName(layout.LayoutName, name))
            return &layout;
    return nullptr;
}

bool TOwnLayoutLibrary::IsOwn(const QByteArray& name) const {
    return Find(name) && !IsShipped(name);
}

bool TOwnLayoutLibrary::IsShipped(const QByteArray& name) const {
    for (const QByteArray& shipped : ShippedNames)
        if (SameLayoutName(shipped, name))
            return true;
    return false;
}

bool TOwnLayoutLibrary::IsFull() const {
    return Entries.size() >= TLabelLayoutArray::Capacity;
}

QString TOwnLayoutLibrary::AddProblem() const {
    // Asked before the limit: after a failed Load the list is empty and would seem to have room.
    if (!LoadProblem.isEmpty())
        return LoadProblem;
    if (IsFull())
        return QStringLiteral("The layout library holds %1 layouts, as many as it can. Delete "
                              "one of your own layouts to make room for this one.")
            .arg(TLabelLayoutArray::Capacity);
    return {};
}

// except is the name of the entry being replaced: a layout saved under its old name does not clash
// with itself, but one renamed to another entry's name is refused.
QString TOwnLayoutLibrary::NameTaken(const TLabelLayoutRecord& layout,
                                     const QByteArray& except) const {
    const TLabelLayoutRecord* same = Find(layout.LayoutName);
    if (same && !SameLayoutName(same->LayoutName, except))
        return QStringLiteral("There is a layout named %1 already: give this one a name of "
                              "its own.")
            .arg(Quoted(layout.LayoutName));
    return {};
}

QString TOwnLayoutLibrary::Add(const TLabelLayoutRecord& layout) {
    if (QString problem = AddProblem(); !problem.isEmpty())
        return problem;
    if (QString problem = NameTaken(layout, {}); !problem.isEmpty())
        return problem;
    QList<TLabelLayoutRecord> entries = Entries;
    entries.append(layout);
    return Save(entries);
}

QString TOwnLayoutLibrary::Replace(const QByteArray& name, const TLabelLayoutRecord& layout) {
    // AddProblem is not asked, since replacing keeps the number of entries and so works in a full
    // library too.
    if (!LoadProblem.isEmpty())
        return LoadProblem;
    if (!IsOwn(name))
        return QStringLiteral("The layout %1 is not one of your own: save it as a new layout.")
            .arg(Quoted(name));
    if (QString problem = NameTaken(layout, name); !problem.isEmpty())
        return problem;
    QList<TLabelLayoutRecord> entries = Entries;
    // No break: should the file hold the name twice, both entries are replaced. Remove likewise
    // drops every entry of that name.
    for (TLabelLayoutRecord& entry : entries)
        if (SameLayoutName(entry.LayoutName, name))
            entry = layout;
    return Save(entries);
}

QString TOwnLayoutLibrary::Remove(const QByteArray& name) {
    if (!LoadProblem.isEmpty())
        return LoadProblem;
    if (!IsOwn(name))
        return QStringLiteral("The layout %1 is not one of your own: it stays.").arg(Quoted(name));
    QList<TLabelLayoutRecord> entries = Entries;
    entries.removeIf(
        [&](const TLabelLayoutRecord& entry) { return SameLayoutName(entry.LayoutName, name); });
    return Save(entries);
}

// Encoded anew from Entries, not kept from the file; after a failed Load this is a header without
// layouts.
QByteArray TOwnLayoutLibrary::Bytes() const {
    return LayoutLibrary::Write(Entries);
}

QString TOwnLayoutLibrary::Save(const QList<TLabelLayoutRecord>& entries) {
    // The first save may come before the folder exists. The result is not tested here, because
    // without the folder the write below fails and gives the reason.
    QDir().mkpath(QFileInfo(OwnFile).absolutePath());
    const AtomicWriteResult result = WriteFileAtomically(OwnFile, LayoutLibrary::Write(entries));
    if (!result.ok())
        return QStringLiteral("Unable to write to %1 (%2).").arg(OwnFile, result.reason);
    // Taken over after the write, so a failed save leaves the list as it was.
    Entries = entries;
    return {};
}
